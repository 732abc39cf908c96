#pragma once
#include <SDL.h>

// The intermission's overlays on the Screen: the banner that falls onto the survivor, the
// scrolling sky bands, and the halo around a match winner.

// Draws the win picture falling onto the last winner (nothing when there is no living one).
void draw_falling_banner();

// Whether the banner has landed on the last winner; true at once when there is no living one.
bool banner_has_landed();

// One band 320 pixels wide scrolling at speed px/ms, bobbing by sine (1), cosine (other
// nonzero) or not at all (0). clock is the tick of offset 0; it restarts when the band wraps.
void draw_scroll_layer(SDL_Surface* picture, int y, float speed, int bob_mode, Uint32& clock);

// The nine sky layers, back to front, each with its own entry of scroll_clocks.
void draw_sky_layers();

// Eight turning arcs of pixels around (cx, cy), turned by angle.
void draw_winner_halo(SDL_Surface* surface, float cx, float cy, int radius, Uint32 colour,
                      float angle);

// The halo's angle one frame on, paced by the first two sky clocks.
float next_halo_angle(float angle);
