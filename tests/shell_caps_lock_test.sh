#!/usr/bin/env bash
# Caps Lock is one of tank 0's fire keys: under a real X server every tap of it must fire once,
# with the classic SDL 1.2 (which reports a lock key as a toggle unless told otherwise) and with
# sdl12-compat when it is installed. What the game does is heard: its sound goes to a file
# (the disk audio driver), and a tap that fires sounds the loader's click and the shot, about
# 0.6 s together, where a press alone is a click of 0.14 s.
# Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
export SDL_VIDEODRIVER=x11
show_failure() {
    show_file "sounds heard (start-end in seconds of the recording)" sounds
    show_file "standard error" err
}

# A fresh X server of our own: its Caps Lock starts off.
start_xvfb 640x480
excuse_leaks libSDL2

# The stretches of sound in a raw recording (16-bit stereo at 22050 Hz), one "start end" line
# each; a stretch ends after a tenth of a second of silence.
sound_stretches() {
    od -An -v -td2 -w4 "$1" | awk '
        { a = $1 < 0 ? -$1 : $1; t = NR / 22050 }
        a > 64 { if (!on) { start = t; on = 1 } last = t; next }
        on && t - last > 0.1 { printf "%.2f %.2f\n", start, last; on = 0 }
        END { if (on) printf "%.2f %.2f\n", start, last }'
}

# A tap of H (tank 1) starts the round with sound still off; then, with sound on, two taps of
# Caps Lock in the round. The first must sound click and shot at once; a toggling Caps Lock
# would give a click alone (the key-down) and fire only on the second tap (the key-up). The
# first shell falls back onto tank 0, which sounds the clang of a hit that it survives.
two_taps() { # library folder or "" for the classic library
    local label="$1" libs="$2"
    rm -f "$work/sound.raw"
    start_game "$repo" ${libs:+LD_LIBRARY_PATH="$libs"} \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
    if ! find_window; then
        expect "$label: the window appears" false
        stop_game TERM
        return
    fi
    focus_window
    sleep 0.5
    send_key h
    sleep 1.5
    send_key F1
    sleep 0.5
    send_key Caps_Lock
    sleep 1.5
    send_key Caps_Lock
    sleep 1.5
    stop_game TERM
    sound_stretches "$work/sound.raw" >"$work/sounds"
    expect "$label: the first tap fires (click and shot, 0.4 s or longer)" \
        awk 'NR == 1 && $2 - $1 >= 0.4 { fired = 1 } END { exit !fired }' "$work/sounds"
    expect "$label: the second tap is heard too" [ "$(wc -l <"$work/sounds")" -ge 2 ]
}

two_taps "classic SDL 1.2" ""
compat=""
for folder in /usr/lib/*/sdl12-compat /usr/lib/sdl12-compat; do
    [ -e "$folder/libSDL-1.2.so.0" ] && compat="$folder" && break
done
if [ -n "$compat" ]; then
    two_taps "sdl12-compat" "$compat"
else
    echo "sdl12-compat is not installed: only the classic library was tried"
fi

summary
