#!/usr/bin/env bash
# The real program in a real window under Xvfb: titled "Zandreth", 320x240, and Escape,
# SIGTERM and SIGINT each end it with status 0 after the ordered shut-down.
# Called from the repo root with the path of the game.
set -u
game="$(realpath "$1")"
repo="$(pwd)"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
expect() { # description, then a command that must succeed
    local what="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what (after ${SECONDS}s)"
        echo "  standard output:" && sed 's/^/    /' "$work/out" 2>/dev/null | head -20
        echo "  standard error:" && sed 's/^/    /' "$work/err" 2>/dev/null | head -20
    fi
}
give_up() {
    echo "FAIL: $*"
    echo "0 passed, 1 failed"
    exit 1
}

# Our own X server on a display number it picks itself, so parallel tests never share one.
Xvfb -displayfd 3 -screen 0 640x480x24 -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || give_up "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq 100); do
    timeout -k 1 2 xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done

# Xlib keeps two tiny strings of its own (strdup inside libX11) that it never frees; under
# LeakSanitizer they would fail every run. Only that library is excused.
echo "leak:libX11.so" >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

start_game() {
    (cd "$repo" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        timeout -k 5 60 "$game" >"$work/out" 2>"$work/err") &
    game_pid=$!
}
find_window() {
    window="$(timeout -k 2 30 xdotool search --sync --name '^Zandreth$' 2>/dev/null | head -1)"
    [ -n "$window" ]
}
finish_game() { # the exit status goes into $status
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}

# --- Escape quits.
start_game
expect "the window titled Zandreth appears" find_window
expect "the window is 320x240" \
    bash -c "timeout -k 1 5 xdotool getwindowgeometry '$window' | grep -q 'Geometry: 320x240'"
# A key sent while the window is still settling can be lost: focus and press again, a few times
# at most, until the game has gone.
for _ in $(seq 5); do
    timeout -k 1 10 xdotool windowfocus --sync "$window" 2>/dev/null
    timeout -k 1 5 xdotool key Escape 2>/dev/null
    timeout -k 1 5 xdotool keyup Escape 2>/dev/null
    for _ in $(seq 20); do
        kill -0 "$game_pid" 2>/dev/null || break 2
        sleep 0.1
    done
done
finish_game
expect "Escape ends the game with status 0 (got $status)" [ "$status" = 0 ]
expect "the start-up report was printed" grep -qxF "0 joysticks found" "$work/out"

# --- Signals quit too.
for signal in TERM INT; do
    start_game
    expect "the window appears (SIG$signal run)" find_window
    sleep 0.3
    expect "still running before SIG$signal" kill -0 "$game_pid"
    kill -"$signal" "$game_pid" 2>/dev/null
    finish_game
    expect "SIG$signal ends the game with status 0 (got $status)" [ "$status" = 0 ]
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
