#pragma once
#include <SDL.h>

// Copying a whole picture onto a surface, as the frame copies the Playfield onto the Screen,
// and part of a colour-keyed picture, as the intermission draws its sky.

// Copies `from` onto `to` at (0, 0), clipped to `to`'s clip rectangle: the same bytes as
// SDL_UpperBlit(from, nullptr, to, {0, 0}). Between the two 24-bit byte orders (a loaded
// picture keeps red in the low byte, the screen in the high byte) the game swaps the bytes
// itself, many pixels at a time; every other pair of formats goes through SDL's blit.
void copy_whole_surface(SDL_Surface* from, SDL_Surface* to);

// Copies the `source` part of `from` (all of it when null) onto `to` with its top left corner
// at (x, y): the same bytes as SDL_UpperBlit(from, source, to, {x, y}), clipped the same way.
// A colour-keyed picture in the loaded byte order onto the Screen's the game draws itself,
// leaving the key's pixels alone; everything else goes through SDL's blit.
void copy_keyed_rect(SDL_Surface* from, const SDL_Rect* source, SDL_Surface* to, int x, int y);
