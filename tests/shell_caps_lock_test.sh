#!/usr/bin/env bash
# Caps Lock is one of tank 0's fire keys: under a real X server every tap of it must fire once,
# with the classic SDL 1.2 (which reports a lock key as a toggle unless told otherwise) and with
# sdl12-compat when it is installed. What the game does is heard: its sound goes to a file
# (the disk audio driver), and a tap that fires sounds the loader's click and the shot, about
# 0.6 s together, where a press alone is a click of 0.14 s.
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
        echo "FAIL: $what"
        echo "  sounds heard (start-end in seconds of the recording):" && sed 's/^/    /' "$work/sounds"
        echo "  standard error:" && sed 's/^/    /' "$work/err" 2>/dev/null | head -20
    fi
}
give_up() {
    echo "FAIL: $*"
    echo "0 passed, 1 failed"
    exit 1
}

# A fresh X server of our own: its Caps Lock starts off.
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
echo "leak:libSDL2" >>"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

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
    (cd "$repo" && exec env ${libs:+LD_LIBRARY_PATH="$libs"} SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
        timeout -k 5 60 "$game" >"$work/out" 2>"$work/err") &
    game_pid=$!
    local window
    window="$(timeout -k 2 30 xdotool search --sync --name '^Zandreth$' 2>/dev/null | head -1)"
    if [ -z "$window" ]; then
        expect "$label: the window appears" false
        return
    fi
    timeout -k 1 10 xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.5
    timeout -k 1 5 xdotool key h
    sleep 1.5
    timeout -k 1 5 xdotool key F1
    sleep 0.5
    timeout -k 1 5 xdotool key Caps_Lock
    sleep 1.5
    timeout -k 1 5 xdotool key Caps_Lock
    sleep 1.5
    kill -TERM "$game_pid" 2>/dev/null
    wait "$game_pid"
    game_pid=""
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

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
