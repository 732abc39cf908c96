#pragma once

// The whole program: start-up, the frame loop, shut-down. Returns the exit status.
int run_game();

// The exit status when there is no display and SDL fell back to a text-mode driver nobody
// asked for: the game says so in one line and stops before the first frame.
constexpr int EXIT_NO_DISPLAY = -4;
