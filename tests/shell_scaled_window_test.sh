#!/usr/bin/env bash
# The real program on a 1920x1080 desktop under Xvfb: the default window is 3x (960x720) and
# shows the game's 320x240 frame enlarged by whole pixels; F11 fills the desktop with the frame
# enlarged 4x, centred between black bars, and F11 again brings the window back; --scale 1 is
# the original 320x240 window. Called from the repo root with the path of the game.
source "$(dirname "$0")/support/script_lib.sh"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
start_xvfb 1920x1080

shot() { # file: what the window shows, wherever it sits on the desktop
    local geometry position
    geometry="$(timeout -k 1 5 xdotool getwindowgeometry "$window")"
    position="$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/+\1+\2/p')"
    size="$(echo "$geometry" | sed -n 's/.*Geometry: \([0-9x]*\).*/\1/p')"
    xwd -root -silent | convert xwd:- -crop "$size$position" +repage "$work/$1"
}
differing_pixels() { # two pictures of one size
    compare -metric AE "$work/$1" "$work/$2" null: 2>&1 | cut -d' ' -f1
}
# The picture is its own 320x240 frame enlarged `scale` times: every block is one colour.
is_whole_pixel_enlargement() { # picture, scale, frame to keep
    local w=$((320 * $2)) h=$((240 * $2))
    convert "$work/$1" -sample 320x240 "$work/$3"
    convert "$work/$3" -sample "${w}x${h}" "$work/enlarged.png"
    [ "$(differing_pixels "$1" enlarged.png)" = 0 ]
}
all_black() { # picture
    [ "$(convert "$work/$1" -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ]
}
# A 320x240 frame shows the game's rounds-left overlay (pics/matches.png, drawn at the top
# left corner of every ready intermission frame) in its place: at least half of the overlay's
# pixels, the rest hidden by the scrolling bands and the tanks. A frame one pixel off keeps
# under half.
shows_overlay() { # frame
    local overlay="$repo/pics/matches.png" visible kept
    convert "$overlay" -alpha off -fill white +opaque black "$work/mask.png"
    convert "$overlay" -alpha off "$work/$1" -compose difference -composite -colorspace gray \
        -threshold 0 -negate "$work/same.png"
    visible="$(convert "$work/mask.png" -format '%[fx:int(mean*w*h+0.5)]' info:)"
    kept="$(convert "$work/mask.png" "$work/same.png" -compose multiply -composite \
        -format '%[fx:int(mean*w*h+0.5)]' info:)"
    [ $((kept * 2)) -gt "$visible" ]
}

# --- The original window, as a reference frame of the game.
start_game "$repo" -- --scale 1
expect "the --scale 1 window appears" find_window
expect "the --scale 1 window is 320x240" window_becomes 320x240
sleep 1
shot original.png
expect "the original window shows the game's overlay" shows_overlay original.png
quit_with_escape
expect "--scale 1 ends with status 0 (got $status)" [ "$status" = 0 ]

# --- The default window on this desktop: 3x.
start_game "$repo"
expect "the default window appears" find_window
expect "the default window is 960x720" window_becomes 960x720
sleep 1
shot window.png
expect "the window shows a 320x240 frame enlarged 3x" is_whole_pixel_enlargement window.png 3 frame3.png
expect "the enlarged frame is the game's picture" shows_overlay frame3.png

# --- F11: the whole desktop, the frame enlarged 4x (1280x960) in the middle, black around.
press F11
expect "F11 fills the desktop" window_becomes 1920x1080
# With no window manager, SDL2 (sdl12-compat) leaves the full-screen window where the window
# was; a desktop's manager puts it in the corner.
timeout -k 1 5 xdotool windowmove "$window" 0 0 2>/dev/null
sleep 1
shot full.png
convert "$work/full.png" -crop 1280x960+320+60 +repage "$work/full_picture.png"
expect "full screen shows the frame enlarged 4x" is_whole_pixel_enlargement full_picture.png 4 frame4.png
expect "the full-screen frame is the game's picture" shows_overlay frame4.png
convert "$work/full.png" -crop 320x1080+0+0 +repage "$work/bar_left.png"
convert "$work/full.png" -crop 320x1080+1600+0 +repage "$work/bar_right.png"
convert "$work/full.png" -crop 1280x60+320+0 +repage "$work/bar_top.png"
convert "$work/full.png" -crop 1280x60+320+1020 +repage "$work/bar_bottom.png"
for bar in left right top bottom; do
    expect "the $bar bar is black" all_black "bar_$bar.png"
done

press F11
expect "F11 again brings the 960x720 window back" window_becomes 960x720
sleep 1
shot back.png
expect "the window again shows the frame enlarged 3x" is_whole_pixel_enlargement back.png 3 frame_back.png
expect "the frame is the game's picture again" shows_overlay frame_back.png
expect "still running after F11 twice" kill -0 "$game_pid"
quit_with_escape
expect "Escape ends the scaled game with status 0 (got $status)" [ "$status" = 0 ]

summary
