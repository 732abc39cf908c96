#!/usr/bin/env bash
# The real program without a display (dummy video and audio drivers): the start-up report,
# the exit statuses, quitting on a signal, and start-up with a picture or a sound missing.
# Called from the repo root with the path of the game.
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

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "FAIL: $*"
    echo "  standard output:" && sed 's/^/    /' "$work/out" 2>/dev/null | head -20
    echo "  standard error:" && sed 's/^/    /' "$work/err" 2>/dev/null | head -20
}
expect() { # description, then a command that must succeed
    local what="$1"
    shift
    if "$@"; then pass; else fail "$what"; fi
}
has_line() { grep -qxF -- "$2" "$work/$1"; }
has_prefix() { grep -q "^$(printf '%s' "$2" | sed 's/[][\.*^$]/\\&/g')" "$work/$1"; }

# Starts the game in a directory with extra environment; its output goes to $work/out and
# $work/err. timeout passes on the signals sent to it and ends a hung game.
start_game() {
    local dir="$1"
    shift
    : >"$work/out" && : >"$work/err"  # no wait may see the last run's lines
    (cd "$dir" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" \
        timeout -k 5 60 "$game" >"$work/out" 2>"$work/err") &
    game_pid=$!
}

# Waits (at most 30 s) until the start-up report is complete or the game has ended.
wait_for_startup() {
    for _ in $(seq 300); do
        grep -q "joysticks found" "$work/out" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits for the game to end; its exit status goes into $status.
finish_game() {
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}

# A copy of the assets without one file.
assets_without() {
    local dir="$work/assets_$RANDOM"
    mkdir -p "$dir"
    cp -r "$repo/pics" "$repo/sounds" "$repo/music" "$dir/"
    rm -f "$dir/$1"
    echo "$dir"
}

# --- A normal headless start: the report, frames until a signal, status 0.
for signal in TERM INT; do
    start_game "$repo"
    expect "start-up report completes ($signal run)" wait_for_startup
    expect "audio line" has_line out "Opened audio at 22050 Hz 16 bit stereo"
    expect "joystick count" has_line out "0 joysticks found"
    expect "no joystick report" bash -c "! grep -q 'Opened Joystick' '$work/out'"
    expect "CD error on standard error" has_prefix err "Couldn't open default CD-ROM drive: "
    expect "no CD opened" bash -c "! grep -q 'CD drive opened' '$work/out'"
    expect "no start-up errors besides the CD" \
        bash -c "[ \"\$(grep -vc '^Couldn.t open default CD-ROM drive: ' '$work/err')\" = 0 ]"
    sleep 0.5
    expect "still running frames before SIG$signal" kill -0 "$game_pid"
    kill -"$signal" "$game_pid" 2>/dev/null
    finish_game
    expect "SIG$signal ends the game with status 0 (got $status)" [ "$status" = 0 ]
done

# --- SDL cannot start: status -1 (255) and the message on standard output.
start_game "$repo" SDL_VIDEODRIVER=no_such_driver
finish_game
expect "failed SDL start gives -1 (got $status)" [ "$status" = 255 ]
expect "SDL failure message" has_prefix out "Couldn't initialize SDL: "

# --- A missing picture: named on standard error, everything released, status -3 (253).
for picture in dirt15.png background.png tank_ai_.png shot_blk.png explosion15border.png; do
    dir="$(assets_without "pics/$picture")"
    start_game "$dir"
    finish_game
    expect "missing $picture gives -3 (got $status)" [ "$status" = 253 ]
    expect "missing $picture is named" has_prefix err "Couldn't load picture ./pics/$picture: "
    expect "missing $picture is named once" \
        bash -c "[ \"\$(grep -c 'load picture' '$work/err')\" = 1 ]"
    expect "missing $picture stops before the joysticks" \
        bash -c "! grep -q 'joysticks found' '$work/out'"
done

# --- A missing sound: the game runs, and the file is named once (it is loaded twice).
dir="$(assets_without "sounds/hit_metal01.wav")"
start_game "$dir"
expect "start-up completes without a sound file" wait_for_startup
expect "missing sound is named" has_prefix err "Couldn't load sound ./sounds/hit_metal01.wav: "
expect "missing sound is named once, and no other" \
    bash -c "[ \"\$(grep -c 'load sound' '$work/err')\" = 1 ]"
sleep 0.3
expect "still running frames without the sound" kill -0 "$game_pid"
kill -TERM "$game_pid" 2>/dev/null
finish_game
expect "game without a sound ends with status 0 (got $status)" [ "$status" = 0 ]

# --- A missing and a damaged piece of music: each named once, and the game plays on.
dir="$(assets_without "music/quiet_ridge.ogg")"
head -c 3000 /dev/urandom >"$dir/music/dusk_patrol.ogg"
start_game "$dir"
expect "start-up completes without two pieces of music" wait_for_startup
expect "missing music is named" has_prefix err "Couldn't load music ./music/quiet_ridge.ogg: "
expect "damaged music is named" has_prefix err "Couldn't load music ./music/dusk_patrol.ogg: "
expect "each bad piece is named once, and no other" \
    bash -c "[ \"\$(grep -c 'music' '$work/err')\" = 2 ]"
sleep 0.3
expect "still running frames without the music" kill -0 "$game_pid"
kill -TERM "$game_pid" 2>/dev/null
finish_game
expect "game without its music ends with status 0 (got $status)" [ "$status" = 0 ]

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
