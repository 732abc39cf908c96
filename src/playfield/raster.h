#pragma once
#include <SDL.h>

// Pixels and the few shapes the game draws by hand. Pixel values are raw: what is written is
// stored as it stands (low byte first on 3-byte surfaces), with no conversion through the
// surface's format. On the Playfield 0 is sky and anything else is ground.
// If a surface cannot be locked, a read returns -1 (as outside the surface: solid) and a
// write is dropped, so nothing falls through ground that could not be read. A single pixel
// locks the surface for itself; a line once for all its pixels, a ring once per angle step.

// The pixel at (x, y); -1 outside the surface, 0 for a depth other than 1 to 4 bytes.
int get_pixel(SDL_Surface* surface, int x, int y);

// Writes a pixel; nothing outside the surface or for a depth other than 1 to 4 bytes.
void put_pixel(SDL_Surface* surface, int x, int y, int colour);

// v + 0.5, truncated toward zero: how every pixel coordinate is rounded (so -1.49 gives 0).
// Values beyond the int range, and NaN, give INT_MAX or INT_MIN: off every surface.
int round_half_up(float v);

// The vector (a, b) turned by angle degrees (y grows downward, so 270 points up).
float rotate_x(float a, float b, float angle);
float rotate_y(float a, float b, float angle);

// Plots the trunc(|AB|) pixels from B towards A; A itself is never plotted.
void draw_line(double xa, double ya, double xb, double yb, int colour, SDL_Surface* surface);

// The offset (dx, dy) mirrored eight ways around (cx, cy): the four quarter turns of it and of
// its mirror image, each sum rounded with round_half_up.
void put_eight_way(SDL_Surface* surface, float cx, float cy, float dx, float dy, int colour);

// An outline of the given radius by eight-way symmetry over one octant.
void draw_ring(SDL_Surface* surface, float cx, float cy, int radius, int colour);
