#pragma once

#include "game/exit_status.h"

// The whole program: start-up, the frame loop, shut-down. Returns the exit status
// (game/exit_status.h).
int run_game();
