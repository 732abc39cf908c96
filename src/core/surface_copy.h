#pragma once
#include <SDL.h>

// Copying a whole picture onto a surface, as the frame copies the Playfield onto the Screen.

// Copies `from` onto `to` at (0, 0), clipped to `to`'s clip rectangle: the same bytes as
// SDL_UpperBlit(from, nullptr, to, {0, 0}). Between the two 24-bit byte orders (a loaded
// picture keeps red in the low byte, the screen in the high byte) the game swaps the bytes
// itself, many pixels at a time; every other pair of formats goes through SDL's blit.
void copy_whole_surface(SDL_Surface* from, SDL_Surface* to);
