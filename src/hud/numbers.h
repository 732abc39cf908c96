#pragma once
#include <SDL.h>

// Numbers on screen in the 7x10 digit strip, the round countdown, and what is painted into
// the Playfield at a round's start: each tank's number and its stack of win markers.

// Writes value in decimal with its left edge at x; a minus sign keeps its cell but draws nothing.
void draw_number(SDL_Surface* surface, int x, int y, int value);

// The seconds left in the round, two digits at the top right of the Screen.
void draw_countdown();

// Each tank's number under its column, into the Playfield.
void draw_tank_labels();

// One win picture per win, stacked upward under each tank, into the Playfield.
void draw_win_markers();
