#!/usr/bin/env bash
# The real program in a real window under Xvfb: titled "Zandreth", 320x240, and Escape,
# SIGTERM and SIGINT each end it with status 0 after the ordered shut-down.
# Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
start_xvfb 640x480

# --- Escape quits.
start_game "$repo"
expect "the window titled Zandreth appears" find_window
expect "the window is 320x240" window_is 320x240
quit_with_escape
expect "Escape ends the game with status 0 (got $status)" [ "$status" = 0 ]
expect "the start-up report was printed" has_line out "0 joysticks found"

# --- Signals quit too.
for signal in TERM INT; do
    start_game "$repo"
    expect "the window appears (SIG$signal run)" find_window
    sleep 0.3
    expect "still running before SIG$signal" kill -0 "$game_pid"
    stop_game "$signal"
    expect "SIG$signal ends the game with status 0 (got $status)" [ "$status" = 0 ]
done

summary
