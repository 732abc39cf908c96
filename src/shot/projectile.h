#pragma once
#include <SDL.h>

// A shell or dirt bomb in flight. Every tank owns six of these slots.
// ShotKind is a plain int: 1 light, 5 medium, 9 heavy (anything but 1 and 5 counts as heavy
// for sounds, patterns and stamps); 31 is the chain blast of a destroyed tank.
class Projectile {
  public:
    Uint32 last_tick;         // tick of the launch and of each flight step
    SDL_Surface* shot_image;  // ./pics/shot_blk.png: its size is the margin for leaving the screen
    SDL_Surface* border_image;  // ./pics/explosion15border.png: loaded and kept, never drawn
    bool active;                // the slot carries a shot
    int owner;                  // tank that fired it; -1 for a dirt bomb
    int kind;                   // ShotKind
    int slot;                   // the owner's slot 0..5 it was fired from
    float x, y;                 // position in pixels, y growing downward
    float vx, vy;               // velocity in pixels per 100 ms

    Projectile();  // loads its pictures

    // Takes its two pictures from the shared set (after the game moved to its data folder).
    void load_pictures();

    // Starts a shot at (x, y) along angle with the given power, with its launch sound.
    void launch(int owner, int kind, float x, float y, float angle, float power, int slot);

    bool is_active() const;

    void clear();

    // Draws the shot's pattern: a pixel for a light one, a ring of radius 2 or 4 otherwise.
    void draw(SDL_Surface* surface);

    // One flight step: gravity and wind by the elapsed time, then the side exit, the fall
    // below the screen, the tank proximity and the ground test, and the impact.
    void step(SDL_Surface* screen, SDL_Surface* playfield);
};
