#pragma once
#include "game/options.h"

// The whole program: start-up, the frame loop, shut-down. Returns the exit status.
int run_game(const Options& options = Options());
