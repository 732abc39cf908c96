#!/usr/bin/env bash
# The real program against bad starts: signals before SDL is up and SIGHUP, no display,
# a background picture of the wrong format, a picture that cannot be read, and sounds with
# damaged headers. Every one must end in a message and a defined status, never a crash.
# Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# --- A signal before SDL is up: start-up stops where the handlers are in place (before the
# tanks load their pictures) until the signal has arrived; then the game quits in order.
for signal in TERM INT HUP; do
    start_game "$repo" ZANDRETH_TEST_PAUSE_AT_START=1
    expect "start-up pauses for the SIG$signal test" \
        wait_for err "^Start-up paused: waiting for a signal$"
    stop_game "$signal"
    expect "SIG$signal before SDL_Init ends with status 0 (got $status)" [ "$status" = 0 ]
    expect "SIG$signal before SDL_Init: start-up completed in order" \
        has_line out "0 joysticks found"
done

# --- SIGHUP (the terminal closed) while running: the same orderly end as SIGTERM.
start_game "$repo"
expect "start-up report completes (SIGHUP run)" started
sleep 0.3
expect "still running frames before SIGHUP" kill -0 "$game_pid"
stop_game HUP
expect "SIGHUP while running ends with status 0 (got $status)" [ "$status" = 0 ]

# --- Started with SIGHUP ignored (nohup): it stays ignored. No time limit here, because
# timeout would catch the signal itself; the game inherits the ignoring from this shell.
trap '' HUP
game_time_limit="" start_game "$repo"
trap - HUP
expect "start-up report completes (nohup run)" started
kill -HUP "$game_pid" 2>/dev/null
sleep 0.5
expect "an ignored SIGHUP leaves the game running" kill -0 "$game_pid"
stop_game TERM
expect "SIGTERM after an ignored SIGHUP ends with status 0 (got $status)" [ "$status" = 0 ]

# --- No display: without DISPLAY and SDL_VIDEODRIVER, SDL 1.2 falls back to its text-mode
# driver (caca), and sdl12-compat to SDL2's invisible offscreen driver. Caca needs a terminal
# description (without TERM the text library itself exits 1 inside SDL_Init), so TERM is set
# to the plainest one. SDL2 says on standard error that XDG_RUNTIME_DIR is unset: its line,
# not the game's.
no_display() {
    start_game "$repo" -u DISPLAY -u SDL_VIDEODRIVER -u CACA_DRIVER -u XDG_RUNTIME_DIR \
        TERM=dumb SDL_AUDIODRIVER=dummy "$@"
}
game_lines() { grep -vc "XDG_RUNTIME_DIR" "$work/err"; }
no_display
finish_game
if [ "$status" = 255 ] && grep -q "^Couldn't initialize SDL: " "$work/out"; then
    echo "SKIP: this SDL has no fallback driver (it fails without a display instead)"
else
    expect "no display gives -4 (got $status)" [ "$status" = 252 ]
    expect "no display: the one line" \
        has_line err "No display: set DISPLAY, or SDL_VIDEODRIVER=dummy to run headless"
    expect "no display: nothing else of the game's on standard error" [ "$(game_lines)" = 1 ]
fi

# Asked for by name, the text-mode driver is the user's choice: the game runs, and SIGTERM
# still ends it in order (the text library's own handler does not take over). sdl12-compat
# has no text-mode driver.
no_display SDL_VIDEODRIVER=caca
if ! started && grep -q "^Couldn't initialize SDL: " "$work/out"; then
    finish_game
    echo "SKIP: this SDL has no text-mode driver"
else
    expect "text mode on request runs" started
    sleep 0.3
    expect "text mode on request still running" kill -0 "$game_pid"
    stop_game TERM
    expect "text mode on request ends with status 0 on SIGTERM (got $status)" [ "$status" = 0 ]
    expect "text mode on request: no display line" bash -c "! grep -q 'No display' '$work/err'"
fi

# --- A background of another format is refused; any 24-bit RGB one is taken.
declare -A background_formats=(
    [palette]="PNG8:"
    [grey]="-colorspace Gray PNG:"
    [rgba]="PNG32:"
    [16-bit-bmp]="-define bmp:subtype=RGB565 BMP3:"
)
for format in "${!background_formats[@]}"; do
    dir="$(copy_assets)"
    read -r -a options <<<"${background_formats[$format]}"
    last=$((${#options[@]} - 1))
    convert "$repo/pics/background.png" "${options[@]:0:$last}" \
        "${options[$last]}$dir/pics/background.png"
    start_game "$dir"
    finish_game
    expect "$format background gives -3 (got $status)" [ "$status" = 253 ]
    expect "$format background is named" \
        has_line err "Couldn't load picture ./pics/background.png: not a 24-bit RGB picture"
    expect "$format background is the only message besides the CD" \
        [ "$(grep -vc "^Couldn't open default CD-ROM drive: " "$work/err")" = 1 ]
    expect "$format background stops before the joysticks" \
        bash -c "! grep -q 'joysticks found' '$work/out'"
done
dir="$(copy_assets)"
convert "$repo/pics/background.png" "PNG48:$dir/pics/background.png"  # loads as 24-bit
start_game "$dir"
expect "a 16-bit-per-channel RGB background loads" started
stop_game TERM
expect "16-bit-per-channel RGB background ends with status 0 (got $status)" [ "$status" = 0 ]

# --- A picture that exists but cannot be read: a directory in its place (root reads any
# file, so permissions cannot show it). Tank pictures load before main, the rest after.
for picture in dirt15.png tank_blk.png; do
    dir="$(copy_assets)"
    rm "$dir/pics/$picture" && mkdir "$dir/pics/$picture"
    start_game "$dir"
    finish_game
    expect "unreadable $picture gives -3 (got $status)" [ "$status" = 253 ]
    expect "unreadable $picture is named with the system's reason" \
        has_line err "Couldn't load picture ./pics/$picture: Is a directory"
done

# --- Sounds with headers that used to crash SDL's converter at start-up: each is named
# with its reason, only its effect is silent, and the game runs and quits with 0.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)) && le16 $((($1 >> 16) & 65535)); }
write_wav() { # file, encoding, channels, rate, block align, bits per sample
    printf '%b' "RIFF$(le32 100)WAVEfmt $(le32 16)$(le16 "$2")$(le16 "$3")$(le32 "$4")" >"$1"
    printf '%b' "$(le32 $(($4 * $5)))$(le16 "$5")$(le16 "$6")data$(le32 64)" >>"$1"
    head -c 64 /dev/zero >>"$1"
}
dir="$(copy_assets)"
write_wav "$dir/sounds/TARGET03.WAV" 1 0 22050 0 16       # no channels
write_wav "$dir/sounds/big_explosion.wav" 1 1 1 2 16      # 1 Hz, and played in every round
write_wav "$dir/sounds/hit_metal01.wav" 17 1 22050 0 4    # IMA ADPCM, block align 0
expect "the test's WAV writer writes 108 bytes" [ "$(wc -c <"$dir/sounds/TARGET03.WAV")" = 108 ]
start_game "$dir"
expect "start-up completes with damaged sounds" started
sleep 0.3
expect "still running frames with damaged sounds" kill -0 "$game_pid"
stop_game TERM
expect "damaged sounds: status 0 on SIGTERM (got $status)" [ "$status" = 0 ]
expect "no channels named" \
    has_line err "Couldn't load sound ./sounds/TARGET03.WAV: 0 channels, not 1 to 8"
expect "1 Hz named" has_line err \
    "Couldn't load sound ./sounds/big_explosion.wav: a rate of 1 Hz, not 4000 to 192000"
expect "IMA ADPCM named" \
    has_line err "Couldn't load sound ./sounds/hit_metal01.wav: encoding 17 is not plain PCM"
expect "each damaged sound named once, no other" [ "$(count_lines err 'load sound')" = 3 ]

summary
