#pragma once
#include <SDL.h>

// The intermission's overlays on the Screen: the banner that falls onto the survivor, the
// scrolling sky bands, and the halo around a match winner.

// Drops the win picture onto the last winner; sets intermission_ready once it has landed,
// or at once when there is no living last winner.
void draw_falling_banner();

// One band 320 pixels wide scrolling at speed px/ms, bobbing by sine (1), cosine (other
// nonzero) or not at all (0). clock is the tick of offset 0; it restarts when the band wraps.
void draw_scroll_layer(SDL_Surface* picture, int y, float speed, int bob_mode, Uint32& clock);

// The nine sky layers, back to front, each with its own entry of scroll_clocks.
void draw_sky_layers();

// Eight turning arcs of pixels around (cx, cy); advances angle from the first two sky clocks.
void draw_winner_halo(SDL_Surface* surface, float cx, float cy, int radius, Uint32 colour,
                      float& angle);
