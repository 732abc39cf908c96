#pragma once

// The whole program: start-up, the frame loop, shut-down. Returns the exit status.
// With a host port, remote players may join on it.
int run_game(unsigned short host_port = 0);
