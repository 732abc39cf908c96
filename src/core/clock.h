#pragma once
#include <SDL.h>

// The one clock of the game: every tick the game reads comes from here.

// Milliseconds since start-up: SDL_GetTicks, or the driven time once a test has set it.
Uint32 game_ticks();

// Tests and replays drive time: from now on game_ticks() returns t.
void set_test_clock(Uint32 t);

// Moves the driven time on by ms (wrapping like the real tick counter).
void advance_test_clock(Uint32 ms);

// Hands time back to SDL_GetTicks.
void use_real_clock();
