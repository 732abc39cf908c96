#!/usr/bin/env bash
# The real program without a display (dummy video and audio drivers): the start-up report,
# the exit statuses, quitting on a signal, and start-up with a picture or a sound missing.
# Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# --- A normal headless start: the report, frames until a signal, status 0.
for signal in TERM INT; do
    start_game "$repo"
    expect "start-up report completes ($signal run)" started
    expect "audio line" has_line out "Opened audio at 22050 Hz 16 bit stereo"
    expect "joystick count" has_line out "0 joysticks found"
    expect "no joystick report" bash -c "! grep -q 'Opened Joystick' '$work/out'"
    expect "CD error on standard error" has_prefix err "Couldn't open default CD-ROM drive: "
    expect "no CD opened" bash -c "! grep -q 'CD drive opened' '$work/out'"
    expect "no start-up errors besides the CD" \
        bash -c "[ \"\$(grep -vc '^Couldn.t open default CD-ROM drive: ' '$work/err')\" = 0 ]"
    sleep 0.5
    expect "still running frames before SIG$signal" kill -0 "$game_pid"
    stop_game "$signal"
    expect "SIG$signal ends the game with status 0 (got $status)" [ "$status" = 0 ]
done

# --- SDL cannot start: status -1 (255) and the message on standard output.
start_game "$repo" SDL_VIDEODRIVER=no_such_driver
finish_game
expect "failed SDL start gives -1 (got $status)" [ "$status" = 255 ]
expect "SDL failure message" has_prefix out "Couldn't initialize SDL: "

# --- A missing picture: named on standard error, everything released, status -3 (253).
for picture in dirt15.png background.png tank_ai_.png shot_blk.png explosion15border.png; do
    dir="$(copy_assets "pics/$picture")"
    start_game "$dir"
    finish_game
    expect "missing $picture gives -3 (got $status)" [ "$status" = 253 ]
    expect "missing $picture is named" has_prefix err "Couldn't load picture ./pics/$picture: "
    expect "missing $picture is named once" [ "$(count_lines err 'load picture')" = 1 ]
    expect "missing $picture stops before the joysticks" \
        bash -c "! grep -q 'joysticks found' '$work/out'"
done

# --- A missing sound: the game runs, and the file is named once (it is loaded twice).
dir="$(copy_assets "sounds/hit_metal01.wav")"
start_game "$dir"
expect "start-up completes without a sound file" started
expect "missing sound is named" has_prefix err "Couldn't load sound ./sounds/hit_metal01.wav: "
expect "missing sound is named once, and no other" [ "$(count_lines err 'load sound')" = 1 ]
sleep 0.3
expect "still running frames without the sound" kill -0 "$game_pid"
stop_game TERM
expect "game without a sound ends with status 0 (got $status)" [ "$status" = 0 ]

# --- A missing and a damaged piece of music: each named once, and the game plays on.
dir="$(copy_assets "music/quiet_ridge.ogg")"
head -c 3000 /dev/urandom >"$dir/music/dusk_patrol.ogg"
start_game "$dir"
expect "start-up completes without two pieces of music" started
expect "missing music is named" has_prefix err "Couldn't load music ./music/quiet_ridge.ogg: "
expect "damaged music is named" has_prefix err "Couldn't load music ./music/dusk_patrol.ogg: "
expect "each bad piece is named once, and no other" [ "$(count_lines err 'music')" = 2 ]
sleep 0.3
expect "still running frames without the music" kill -0 "$game_pid"
stop_game TERM
expect "game without its music ends with status 0 (got $status)" [ "$status" = 0 ]

summary
