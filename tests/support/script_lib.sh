# Helpers of the script tests, which run the real program. A test sources this file first:
#   source "$(dirname "$0")/support/script_lib.sh"
# with the path of the game as its own first argument. Sourcing sets `set -u` and:
#   game, repo, work       the game (absolute path), the repo root (where the test runs), and a
#                          fresh temporary folder, removed at exit unless KEEP_WORK is set
#   game_pid, xvfb_pid     what cleanup stops at exit, by pid; empty when nothing runs
#   stop_pid PID           stops a game started in the background (SIGTERM, SIGKILL 8 s later)
# Counting checks:
#   expect WHAT COMMAND...  counts COMMAND's success as a pass; a failure prints "FAIL: WHAT"
#                          and show_failure (by default the game's output; a test may redefine it)
#   show_file TITLE FILE    the first 20 lines of $work/FILE under a title, for show_failure
#   give_up WHAT           a failure that ends the test at once, with the closing line
#   summary                the closing line "N passed, N failed"; succeeds when none failed
# Reading the game's output ($work/out and $work/err; FILE is out or err):
#   has_line FILE TEXT, has_prefix FILE TEXT, count_lines FILE PATTERN
# Running the game:
#   copy_assets [PATH...]  a fresh copy of pics/, sounds/ and music/ without the PATHs (relative
#                          to the copy); prints its folder
#   start_game DIR [ENV...] [-- OPTION...]
#                          starts the game in DIR in the background, with env's arguments ENV
#                          (NAME=value, -u NAME) and the game's OPTIONs, under a time limit of
#                          game_time_limit seconds (60; empty for none)
#   wait_for FILE PATTERN  waits (30 s at most) for a line of the game's output; fails if the
#                          game ended first. started: the same for the end of the start-up report
#   finish_game            waits for the game to end; its exit status goes into $status
#   stop_game [SIGNAL]     sends SIGNAL (TERM) and then does finish_game
# An X server of the test's own and the game's window in it:
#   start_xvfb WxH         starts Xvfb on a display number it picks itself (so parallel tests
#                          never share one) and exports DISPLAY; gives up if it does not start
#   excuse_leaks LIBRARY   tells LeakSanitizer to excuse what that library never frees
#   find_window            waits (30 s at most) for the window titled Zandreth; its id in $window
#   focus_window, send_key KEY, press KEY (focus_window, then send_key)
#   window_is WxH, window_becomes WxH (waits 10 s at most)
#   quit_with_escape       presses Escape until the game has gone, then finish_game

set -u
[ $# -ge 1 ] || {
    echo "usage: bash $0 <path to the zandreth binary>" >&2
    exit 2
}
game="$(realpath "$1")"
repo="$(pwd)"
work="$(mktemp -d)"
game_pid=""
xvfb_pid=""
game_time_limit=60
lsan_options="${LSAN_OPTIONS:-}" # the caller's own, kept beside the excused libraries

# A game still running is asked to stop first: timeout passes SIGTERM on to the game (and kills
# it 5 s later); a SIGKILL alone would end timeout and leave the game behind.
stop_pid() {
    kill -TERM "$1" 2>/dev/null
    for _ in $(seq 80); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    [ -n "$game_pid" ] && stop_pid "$game_pid"
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
show_file() {
    echo "  $1:" && sed 's/^/    /' "$work/$2" 2>/dev/null | head -20 | cat -v
}
show_failure() {
    show_file "standard output" out
    show_file "standard error" err
}
expect() {
    local what="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what (after ${SECONDS}s)"
        show_failure
    fi
}
summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" = 0 ]
}
give_up() {
    failed=$((failed + 1))
    echo "FAIL: $*"
    summary
    exit 1
}

has_line() { grep -qxF -- "$2" "$work/$1"; }
has_prefix() { grep -q "^$(printf '%s' "$2" | sed 's/[][\.*^$]/\\&/g')" "$work/$1"; }
count_lines() { grep -c -- "$2" "$work/$1"; }

copy_assets() {
    local dir file
    dir="$(mktemp -d "$work/assets.XXXXXX")"
    cp -r "$repo/pics" "$repo/sounds" "$repo/music" "$dir/"
    for file in "$@"; do
        rm -f "${dir:?}/$file"
    done
    echo "$dir"
}

start_game() {
    local dir="$1" environment=() options=() limit=()
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        environment+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    options=("$@")
    [ -n "$game_time_limit" ] && limit=(timeout -k 5 "$game_time_limit")
    : >"$work/out" && : >"$work/err" # no wait may see the last run's lines
    (cd "$dir" && exec env "${environment[@]}" "${limit[@]}" "$game" "${options[@]}" \
        >"$work/out" 2>"$work/err" </dev/null) &
    game_pid=$!
}
wait_for() {
    for _ in $(seq 300); do
        grep -q -- "$2" "$work/$1" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
started() { wait_for out "joysticks found"; }
finish_game() {
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}
stop_game() {
    kill -"${1:-TERM}" "$game_pid" 2>/dev/null
    finish_game
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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
    # LeakSanitizer they would fail every run.
    excuse_leaks libX11.so
}
excuse_leaks() {
    echo "leak:$1" >>"$work/lsan.supp"
    export LSAN_OPTIONS="suppressions=$work/lsan.supp${lsan_options:+:$lsan_options}"
}

find_window() {
    window="$(timeout -k 2 30 xdotool search --sync --name '^Zandreth$' 2>/dev/null | head -1)"
    [ -n "$window" ]
}
focus_window() { timeout -k 1 10 xdotool windowfocus --sync "$window" 2>/dev/null; }
send_key() { timeout -k 1 5 xdotool key "$1" 2>/dev/null; }
press() {
    focus_window
    send_key "$1"
}
window_is() {
    timeout -k 1 5 xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: $1\$"
}
window_becomes() {
    for _ in $(seq 100); do
        window_is "$1" && return 0
        sleep 0.1
    done
    return 1
}
# A key sent while the window is still settling can be lost: focus and press again, a few times
# at most. The game quits on Escape's press, which would leave the key held in the server.
quit_with_escape() {
    for _ in $(seq 5); do
        press Escape
        timeout -k 1 5 xdotool keyup Escape 2>/dev/null
        for _ in $(seq 20); do
            kill -0 "$game_pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    finish_game
}
