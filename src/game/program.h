#pragma once

// The whole program: start-up, the frame loop, shut-down. Returns the exit status.
int run_game();
