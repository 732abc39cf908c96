#pragma once
#include "game/options.h"

#include "game/exit_status.h"

// The whole program: start-up, the frame loop, shut-down. Returns the exit status
// (game/exit_status.h). With options.host_port set, remote players may join on that port.
int run_game(const Options& options = Options());

// Every tank reset with its key set and put into play, none a survivor; no joystick input is
// held. Start-up calls it once; tests call it to start like the game.
void put_tanks_in_start_state();

// Whether SDL, finding no display, fell back to a driver nobody asked for by name (text art,
// or an offscreen driver that shows nothing); the game then ends with EXIT_NO_DISPLAY.
bool fell_back_without_display();
