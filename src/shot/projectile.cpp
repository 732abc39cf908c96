/*
 * Holds one shot's state, launch and drawing. Each constructed projectile fetches its two pictures
 * through shared_picture. launch plays the kind's launch sound, turns power and an angle in
 * degrees into a velocity, and stamps the game clock. draw plots a pixel, a 12-point ring or a
 * 20-point ring around the rounded position, chosen by the kind's weight. is_active and clear read
 * and reset only the active flag.
 */
#include "shot/projectile.h"

#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/sound.h"
#include "shot/shot_kinds.h"

Projectile::Projectile()
    : last_tick(0),
      shot_image(nullptr),
      border_image(nullptr),
      active(false),
      owner(-1),
      kind(0),
      slot(0),
      x(0),
      y(0),
      vx(0),
      vy(0) {
    // This runs for every projectile constructed, including static ones built before main.
    load_pictures();
}

void Projectile::load_pictures() {
    shot_image = shared_picture("./pics/shot_blk.png", 0);
    border_image = shared_picture("./pics/explosion15border.png", 0x00FF00);
}

void Projectile::launch(int owner, int kind, float x, float y, float angle, float power, int slot) {
    play_sound(shot_weight(kind).launch_sound);
    active = true;
    this->x = x;
    this->y = y;
    this->owner = owner;
    // At angle 0 this gives (power, 0); since y grows downward, 270 points straight up.
    vx = rotate_x(power, 0, angle);
    vy = rotate_y(power, 0, angle);
    this->kind = kind;
    last_tick = game_ticks();
    this->slot = slot;
}

bool Projectile::is_active() const {
    return active;
}

void Projectile::clear() {
    active = false;
}

// Offsets of the hollow rings drawn for medium and heavy shots, top row first.
struct Offset {
    int dx, dy;
};

// The outline of a 5x5 square without its corners: 12 points. HEAVY_RING traces a rounded 9x9
// outline of 20 points.
static const Offset MEDIUM_RING[] = {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 0},
                                     {2, 0},   {-2, 1}, {2, 1},  {-1, 2},  {0, 2},  {1, 2}};

static const Offset HEAVY_RING[] = {
    {-1, -4}, {0, -4}, {1, -4}, {-2, -3}, {2, -3}, {-3, -2}, {3, -2}, {-4, -1}, {4, -1}, {-4, 0},
    {4, 0},   {-4, 1}, {4, 1},  {-3, 2},  {3, 2},  {-2, 3},  {2, 3},  {-1, 4},  {0, 4},  {1, 4}};

static const int DIRT_COLOUR = 0x00F200;
static const int SHELL_COLOUR = 0x09FBF1;

void Projectile::draw(SDL_Surface* surface) {
    // An owner of -1 is drawn in DIRT_COLOUR; any other owner gets SHELL_COLOUR.
    const int colour = owner == -1 ? DIRT_COLOUR : SHELL_COLOUR;
    const int cx = round_half_up(x);
    const int cy = round_half_up(y);
    switch (shot_weight(kind).kind) {
        case SHOT_LIGHT:
            put_pixel(surface, cx, cy, colour);
            break;
        case SHOT_MEDIUM:
            for (const Offset& o : MEDIUM_RING) put_pixel(surface, cx + o.dx, cy + o.dy, colour);
            break;
        // Any weight other than light or medium draws the heavy ring. put_pixel drops each point
        // that falls outside the surface on its own.
        default:
            for (const Offset& o : HEAVY_RING) put_pixel(surface, cx + o.dx, cy + o.dy, colour);
            break;
    }
}
