#!/usr/bin/env bash
# The real program's command line and data folder, headless: --help, --version, bad options
# ending with status 2 before anything opens, --data and an installed game started from
# another folder. Called from the repo root with the path of the game.
set -u
game="$(realpath "$1")"
repo="$(pwd)"
work="$(mktemp -d)"
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

passed=0
failed=0
expect() { # description, then a command that must succeed
    local what="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
        echo "  standard output:" && sed 's/^/    /' "$work/out" 2>/dev/null | head -20
        echo "  standard error:" && sed 's/^/    /' "$work/err" 2>/dev/null | head -20
    fi
}
run() { # runs the game to its end in folder $1 with the options after it; status in $status
    local dir="$1"
    shift
    status=0
    (cd "$dir" && exec timeout -k 5 30 "$game" "$@" >"$work/out" 2>"$work/err") || status=$?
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
mkdir -p "$work/empty" "$work/data"
cp -r "$repo/pics" "$repo/sounds" "$repo/music" "$work/data/"
start() { # folder, then options; runs in the background
    local dir="$1"
    shift
    (cd "$dir" && exec timeout -k 5 60 "$game" "$@" >"$work/out" 2>"$work/err") &
    game_pid=$!
}
started() { # the start-up report completes within 30 s
    for _ in $(seq 300); do
        grep -q "joysticks found" "$work/out" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
stop() { # SIGTERM; the status goes into $status
    kill -TERM "$game_pid" 2>/dev/null
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}
start "$work/empty" --data "$work/data" --sound --fps 250 --present-hz 30
expect "--data: the game starts in an empty folder" started
sleep 0.5
expect "--data: frames run" kill -0 "$game_pid"
stop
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
    start "$work/empty"
    expect "the installed game starts from another folder" started
    stop
    expect "the installed game ends with 0 (got $status)" [ "$status" = 0 ]
    expect "the installed game misses no file" bash -c "! grep -q \"Couldn't load\" '$work/err'"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
