#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

// Small helpers that most tests share.

// A blank surface of w x h pixels and 1..4 bytes per pixel. Three bytes give the Screen's
// layout (red in the high byte); every pixel starts 0.
SDL_Surface* make_surface(int w, int h, int bytes_per_pixel = 3);

// Counts the pixels of a surface that are not 0.
int count_nonzero_pixels(SDL_Surface* surface);

// Every tank out of the way: not alive, far off the field, health 20, no credits or wins,
// no shots, sparks, hit flags or autopilot, state 2, all clocks at `now`.
void park_all_tanks(Uint32 now);

// The usual test world: the clock driven at 100000 ms, srand(1), no queued draws, fresh
// game state, sound off with no requests counted, a blank 320x240 Screen and Playfield,
// and every tank parked. TearDown frees the two surfaces and hands the clock back.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
