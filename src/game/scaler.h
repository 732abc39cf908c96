#pragma once
#include <SDL.h>

// Nearest-neighbour enlargement of the game's picture onto the window's surface.

// The largest whole scale at which a w x h picture fits into an area of area_w x area_h;
// at least 1.
int fitting_scale(int w, int h, int area_w, int area_h);

// Copies `picture` (3 bytes a pixel) onto `target` (2, 3 or 4 bytes a pixel, any channel
// order), every pixel a scale x scale block, centred, with everything around it black. When the
// enlargement does not fit, the scale comes down until it does; blocks that would still stick
// out stay black. The caller locks `target` when it must be locked.
void enlarge_centred(const SDL_Surface* picture, SDL_Surface* target, int scale);
