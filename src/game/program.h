#pragma once
#include <SDL.h>

#include "game/options.h"

#include "game/exit_status.h"

// The whole program: start-up, the frame loop, shut-down. Returns the exit status
// (game/exit_status.h). With options.host_port set, remote players may join on that port.
int run_game(const Options& options = Options());

// Every tank reset with its key set and put into play, none a survivor; no joystick input is
// held. Start-up calls it once; tests call it to start like the game.
void put_tanks_in_start_state();

// Start-up as far as the window, for the game and for a remote player alike: into the data
// folder, keys by their place and Caps Lock as a plain key, SDL with `subsystems`, a real
// display (not a fallback nobody asked for) and the window with its caption. 0, or the exit
// status when one of them failed (SDL is shut down again then).
int open_sdl_and_window(const Options& options, Uint32 subsystems);
