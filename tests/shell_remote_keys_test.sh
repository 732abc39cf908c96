#!/usr/bin/env bash
# A remote player's real window under Xvfb: every one of the four key sets drives the player's
# one seat on a headless host (power up, aim right and fire shell of each set reach tank 9),
# and Escape leaves with status 0, which frees the seat. Loopback only, UDP port 47190.
# Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
port=47190
host_pid=""

# The host is a second game beside the one the helpers run (the player); it is stopped the
# same way, through timeout with SIGTERM first.
stop_host() {
    [ -n "$host_pid" ] || return 0
    stop_pid "$host_pid"
    host_pid=""
}
trap 'stop_host; cleanup' EXIT
show_failure() {
    show_file "player's output" out
    show_file "player's errors" err
    show_file "host's output" host.out
    echo "  host's trace (last lines):" && tail -15 "$work/host.trace" 2>/dev/null | sed 's/^/    /'
}
host_says() { # text, tenths of a second
    for _ in $(seq "$2"); do
        grep -qF -- "$1" "$work/host.out" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
seat_changes() { grep -c "^seat 9 input $1 " "$work/host.trace" 2>/dev/null; }

start_xvfb 640x480
(cd "$repo" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZANDRETH_TEST_LOOPBACK_ONLY=1 \
    ZANDRETH_NET_TRACE="$work/host.trace" timeout -k 5 120 "$game" --host "$port" \
    >"$work/host.out" 2>"$work/host.err" </dev/null) &
host_pid=$!
host_says "Hosting on UDP port $port" 300 || give_up "the host did not start"

game_time_limit=120
start_game "$repo" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy -- --join "127.0.0.1:$port"
wait_for out "at seat 9" || give_up "the player did not join"
find_window || give_up "no window titled Zandreth"
focus_window || give_up "cannot focus the window"

# Each set's power up (input 0), aim right (input 3) and first fire-shell key (input 4).
sets=("w d Control_L" "i l h" "Up Right Control_R" "KP_8 KP_6 KP_1")
inputs=(0 3 4)
for set in "${sets[@]}"; do
    read -r -a keys <<<"$set"
    for k in 0 1 2; do
        before="$(seat_changes "${inputs[$k]}")"
        timeout -k 1 5 xdotool keydown "${keys[$k]}"
        sleep 0.3
        timeout -k 1 5 xdotool keyup "${keys[$k]}"
        for _ in $(seq 50); do
            [ "$(seat_changes "${inputs[$k]}")" -ge $((before + 2)) ] && break
            sleep 0.1
        done
        expect "${keys[$k]} pressed and let go on seat 9 as input ${inputs[$k]}" \
            bash -c "grep '^seat 9 input ${inputs[$k]} ' '$work/host.trace' | tail -n +$((before + 1)) |
                     head -2 | tr '\n' ' ' | grep -q 'press.*release'"
    done
done
expect "no other tank was touched" bash -c "! grep -q '^seat [0-8] ' '$work/host.trace'"

quit_with_escape
expect "Escape leaves with status 0 (got $status)" [ "$status" = 0 ]
expect "the host frees the seat" host_says "seat 9 left (127.0.0.1:" 100
summary
