#!/usr/bin/env bash
# The real program's command line and data folder, headless: --help, --version, bad options
# ending with status 2 before anything opens, --data and an installed game started from
# another folder. Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run() { # runs the game to its end (30 s at most) in folder $1 with the options after it
    local dir="$1"
    shift
    game_time_limit=30 start_game "$dir" -- "$@"
    finish_game
}
lines() { wc -l <"$work/$1"; }

# --- Help and version: standard output, status 0, no window.
run "$repo" --help
expect "--help ends with 0 (got $status)" [ "$status" = 0 ]
for word in --fullscreen --scale --fps --present-hz --sound --data --version F11 Escape; do
    expect "--help names $word" grep -q -- "$word" "$work/out"
done
expect "--help opens nothing" bash -c "! grep -q 'Opened audio\|joysticks found\|CD-ROM' '$work/out' '$work/err'"
run "$repo" --version
expect "--version ends with 0 (got $status)" [ "$status" = 0 ]
expect "--version prints the version" grep -qx "zandreth [0-9][0-9.]*" "$work/out"

# --- Bad command lines: one line naming the culprit and --help, status 2, nothing opened.
check_bad() { # the word the message must name, then the arguments
    local named="$1"
    shift
    run "$repo" "$@"
    expect "'$*' ends with 2 (got $status)" [ "$status" = 2 ]
    expect "'$*' prints one line" [ "$(lines err)" = 1 ]
    expect "'$*' names $named" grep -qF -- "$named" "$work/err"
    expect "'$*' points to --help" grep -qF -- "--help" "$work/err"
    expect "'$*' opens nothing" [ "$(lines out)" = 0 ]
}
check_bad "--frobnicate" --frobnicate
check_bad "--scale" --scale 0
check_bad "--scale" --scale 9
check_bad "'fast'" --fps fast
check_bad "--present-hz" --present-hz
check_bad "$work/nowhere" --data "$work/nowhere"

# --- --data: the game started in an empty folder plays from the data folder it was given.
mkdir -p "$work/empty"
data="$(copy_assets)"
start_game "$work/empty" -- --data "$data" --sound --fps 250 --present-hz 30
expect "--data: the game starts in an empty folder" started
sleep 0.5
expect "--data: frames run" kill -0 "$game_pid"
stop_game TERM
expect "--data: SIGTERM ends with 0 (got $status)" [ "$status" = 0 ]
expect "--data: no file is missing" bash -c "! grep -q \"Couldn't load\" '$work/err'"

# --- Without --data, from an empty folder: nothing found, the pictures are named, status -3.
run "$work/empty"
expect "no data anywhere ends with -3 (got $status)" [ "$status" = 253 ]
expect "no data anywhere names the pictures" grep -q "Couldn't load picture ./pics/" "$work/err"

# --- cmake --install: the installed game finds its data from any folder.
if [ -n "${ZANDRETH_BUILD_DIR:-}" ]; then
    cmake --install "$ZANDRETH_BUILD_DIR" --prefix "$work/prefix" >"$work/install.log" 2>&1
    expect "cmake --install succeeds" [ $? = 0 ]
    for file in bin/zandreth share/zandreth/pics/background.png \
        share/zandreth/sounds/SHOUTS.WAV share/applications/zandreth.desktop \
        share/icons/hicolor/64x64/apps/zandreth.png; do
        expect "installed $file" [ -s "$work/prefix/$file" ]
    done
    expect "the menu entry starts zandreth" grep -qx "Exec=zandreth" \
        "$work/prefix/share/applications/zandreth.desktop"
    game="$work/prefix/bin/zandreth"
    start_game "$work/empty"
    expect "the installed game starts from another folder" started
    stop_game TERM
    expect "the installed game ends with 0 (got $status)" [ "$status" = 0 ]
    expect "the installed game misses no file" bash -c "! grep -q \"Couldn't load\" '$work/err'"
fi

summary
