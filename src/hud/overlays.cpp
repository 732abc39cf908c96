#include "hud/overlays.h"

void draw_falling_banner() {}
void draw_scroll_layer(SDL_Surface*, int, float, int, Uint32&) {}
void draw_sky_layers() {}
void draw_winner_halo(SDL_Surface*, float, float, int, Uint32, float&) {}
