#pragma once

#include "game/exit_status.h"

// The whole program: start-up, the frame loop, shut-down. Returns the exit status
// (game/exit_status.h). With a host port, remote players may join on it.
int run_game(unsigned short host_port = 0);
