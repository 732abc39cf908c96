#pragma once
#include <SDL.h>

// The window the game is shown in. The game always draws into the 320x240 24-bit Screen;
// at scale 1 in a window the Screen is the window's own surface (the original window), at any
// other scale and in full screen it is a picture of its own that presenting enlarges onto the
// window, centred, with black bars.

// How the window opens: scale 0 picks the largest that fits the desktop comfortably.
struct WindowRequest {
    int scale = 0;
    bool full_screen = false;
};

// Reads the desktop's size and depth (before any video mode is set), then opens the window;
// false when no video mode could be set.
bool open_window(const WindowRequest& request);

// The window's scale for a desktop of w x h: the largest whole scale that leaves a quarter of
// each side free for panels and title bars (1920x1080 gives 3); at least 1, at most 8.
int default_scale(int desktop_w, int desktop_h);

// The window was resized to w x h. At scale 1 a width above 320 goes to the original 320x240
// full screen and anything else back to the original window; a scaled window takes the new
// size and fits the picture into it. False when no video mode at all could be set.
bool resize_window(int w, int h);

// F11: full screen at the desktop's own resolution, or back to the window it left. False when
// no video mode at all could be set.
bool toggle_full_screen();

// Copies the Screen to the display: enlarged when it is a picture of its own, then flipped.
void present_screen();

// Presents when the last present lies a period of `presents` back: every frame runs in full,
// the picture goes to the display only as often as it can show it.
struct Pace;
void present_when_due(Pace& presents);

// Whether the display is full screen now.
bool window_is_full_screen();

// The window's surface (the Screen itself in the original window), or null.
SDL_Surface* window_surface();

// Frees the Screen's own picture and forgets the window and its modes; SDL_Quit closes the
// window itself.
void close_window();
