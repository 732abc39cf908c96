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
# each; a stretch ends after a tenth of a second of silence. A second argument reads only that
# many bytes from the start.
sound_stretches() {
    local bytes="${2:-$(stat -c %s "$1")}"
    head -c $((bytes - bytes % 4)) "$1" | od -An -v -td2 -w4 | awk '
        { a = $1 < 0 ? -$1 : $1; t = NR / 22050 }
        a > 64 { if (!on) { start = t; on = 1 } last = t; next }
        on && t - last > 0.1 { printf "%.2f %.2f\n", start, last; on = 0 }
        END { if (on) printf "%.2f %.2f\n", start, last }'
}
# The seconds of sound in a list of stretches within its first 1.5 s, counted from the start of
# its first stretch: a tap's click and shot, and nothing the autopilots do seconds later.
heard_in_first_stretches() {
    awk '$1 < first + 1.5 || NR == 1 {
             if (NR == 1) first = $1
             end = $2 < first + 1.5 ? $2 : first + 1.5
             s += end - $1
         }
         END { exit !(s >= 0.4) }' "$1"
}
# Whether the first N bytes of a recording end in at least 0.3 s of silence.
quiet_at() {
    local bytes="$2"
    sound_stretches "$1" "$bytes" |
        awk -v end="$((bytes / 4))" '{ last = $2 } END { exit !(end / 22050 - last >= 0.3) }'
}
# Bytes written so far to a recording.
recorded() { stat -c %s "$1" 2>/dev/null || echo 0; }

# A tap of H (tank 1) starts the round with sound still off; then, with sound on, two taps of
# Caps Lock in the round. A tap that fires sounds the click and the shot (and the clang of the
# shell falling back onto tank 0, which survives it), well over 0.4 s of sound; a toggling Caps
# Lock gives the click alone (the key-down) and fires only on the second tap (the key-up).
# The recording's timeline is not the wall clock's (the disk driver writes at its own pace, and
# a busy machine stretches it), so each tap is judged by the part of the file written after it
# was sent: the first tap's part ends when the game has gone quiet again (5 s at most), well
# before the idle tanks' autopilots begin to shoot.
two_taps() { # library folder, or "" for the classic library
    local label="$1" libs="$2" before=0 after=0
    rm -f "$work/sound.raw"
    if [ -n "$libs" ]; then
        start_game "$repo" LD_LIBRARY_PATH="$libs" \
            SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
    else
        start_game "$repo" -u LD_LIBRARY_PATH \
            SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
    fi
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
    before="$(recorded "$work/sound.raw")"
    send_key Caps_Lock
    sleep 0.5
    for _ in $(seq 45); do
        after="$(recorded "$work/sound.raw")"
        quiet_at "$work/sound.raw" "$after" && break
        sleep 0.1
    done
    send_key Caps_Lock
    sleep 1.5
    stop_game TERM
    tail -c +$((before + 1)) "$work/sound.raw" | head -c $((after - before)) >"$work/first.raw"
    sound_stretches "$work/first.raw" >"$work/sounds"
    expect "$label: the first tap fires (click and shot, 0.4 s or more of sound)" \
        heard_in_first_stretches "$work/sounds"
    tail -c +$((after + 1)) "$work/sound.raw" >"$work/second.raw"
    sound_stretches "$work/second.raw" >"$work/sounds"
    expect "$label: the second tap fires too" heard_in_first_stretches "$work/sounds"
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
