#pragma once
#include <initializer_list>

// The game's dice. Every random choice of the game is a draw of 0..32767 made here from the
// C library's rand (which on this platform runs up to 2^31 - 1), so the whole game can be
// replayed with srand.

constexpr int DRAW_MAX = 32767;

// One draw, 0..32767.
int draw15();

// Tests: the next draws return these values, in order, before rand takes over again.
void queue_draws(std::initializer_list<int> values);

// Tests: forget any queued draws.
void clear_queued_draws();
