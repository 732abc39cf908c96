#!/usr/bin/env bash
# A remote player's real window under Xvfb: every one of the four key sets drives the player's
# one seat on a headless host (power up, aim right, fire shell of each set reach tank 9), and
# Escape leaves with status 0. Loopback only, UDP port 47190.
# Called from the repo root with the path of the game.
set -u
game="$(realpath "$1")"
repo="$(pwd)"
work="$(mktemp -d)"
port=47190
xvfb_pid=""
host_pid=""
player_pid=""
# The games run under timeout, which passes a SIGTERM on to the game (which then quits in
# order); SIGKILL follows for anything still there.
stop() {
    [ -n "$1" ] || return 0
    kill -TERM "$1" 2>/dev/null
    for _ in $(seq 30); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
}
cleanup() {
    stop "$player_pid"
    stop "$host_pid"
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
        for f in host.out player.out player.err host.trace; do
            echo "  $f:" && sed 's/^/    /' "$work/$f" 2>/dev/null | tail -15
        done
    fi
}
give_up() {
    echo "FAIL: $*"
    echo "0 passed, 1 failed"
    exit 1
}
wait_for() { # file, text, tenths of a second
    for _ in $(seq "$3"); do
        grep -qF -- "$2" "$work/$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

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
echo "leak:libX11.so" >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

(cd "$repo" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZANDRETH_TEST_LOOPBACK_ONLY=1 \
    ZANDRETH_NET_TRACE="$work/host.trace" timeout -k 5 120 "$game" --host "$port" \
    >"$work/host.out" 2>"$work/host.err") &
host_pid=$!
wait_for host.out "Hosting on UDP port $port" 300 || give_up "the host did not start"

(cd "$repo" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    timeout -k 5 120 "$game" --join "127.0.0.1:$port" >"$work/player.out" 2>"$work/player.err") &
player_pid=$!
wait_for player.out "at seat 9" 300 || give_up "the player did not join: $(cat "$work/player.err")"
window="$(timeout -k 1 20 xdotool search --sync --name '^Zandreth$' | head -1)"
[ -n "$window" ] || give_up "no window titled Zandreth"
timeout -k 1 10 xdotool windowfocus --sync "$window" || give_up "cannot focus the window"

# Each set's power up (input 0), aim right (input 3) and first fire-shell key (input 4).
sets=("w d Control_L" "i l h" "Up Right Control_R" "KP_8 KP_6 KP_1")
inputs=(0 3 4)
for set in "${sets[@]}"; do
    read -r -a keys <<<"$set"
    for k in 0 1 2; do
        before="$(grep -c "^seat 9 input ${inputs[$k]} " "$work/host.trace" 2>/dev/null)"
        timeout -k 1 5 xdotool keydown "${keys[$k]}"
        sleep 0.3
        timeout -k 1 5 xdotool keyup "${keys[$k]}"
        for _ in $(seq 50); do
            [ "$(grep -c "^seat 9 input ${inputs[$k]} " "$work/host.trace")" -ge $((before + 2)) ] && break
            sleep 0.1
        done
        expect "${keys[$k]} pressed and let go on seat 9 as input ${inputs[$k]}" \
            bash -c "tail -n +$((before + 1)) <(grep '^seat 9 input ${inputs[$k]} ' '$work/host.trace') |
                     head -2 | tr '\n' ' ' | grep -q 'press.*release'"
    done
done
expect "no other tank was touched" bash -c "! grep -q '^seat [0-8] ' '$work/host.trace'"

timeout -k 1 5 xdotool key Escape
timeout -k 1 5 xdotool keyup Escape
status=0
for _ in $(seq 100); do
    kill -0 "$player_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$player_pid" || status=$?
player_pid=""
expect "Escape leaves with status 0 (got $status)" [ "$status" = 0 ]
expect "the host frees the seat" wait_for host.out "seat 9 left (127.0.0.1:" 100

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
