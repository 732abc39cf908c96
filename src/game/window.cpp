#include "game/window.h"

#include <algorithm>
#include <cstdio>

#include "core/assets.h"
#include "core/dimensions.h"
#include "game/input.h"
#include "game/pace.h"
#include "game/scaler.h"

constexpr int LARGEST_DEFAULT_SCALE = 8;

// A video mode the game asks for. `direct`: the Screen is the mode's surface itself.
struct VideoMode {
    int w, h, bpp;
    Uint32 flags;
    bool direct;
};

// The modes of the original game: a 320x240 window, and a 320x240 full screen reached by
// widening that window.
constexpr VideoMode ORIGINAL_WINDOW = {SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL,
                                       WINDOWED_MODE, true};
constexpr VideoMode ORIGINAL_FULL_SCREEN = {SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL,
                                            FULL_SCREEN_MODE, true};

static int desktop_w = 0, desktop_h = 0;         // 0 when the driver does not tell
static int display_bpp = SCREEN_BITS_PER_PIXEL;  // the display's own depth: no second conversion
static bool scaled = false;                      // a resize re-fits the picture (scale above 1)
static VideoMode current = ORIGINAL_WINDOW;      // the last mode that worked
static VideoMode window_to_restore = ORIGINAL_WINDOW;
static SDL_Surface* video = nullptr;    // the surface of the current mode
static SDL_Surface* picture = nullptr;  // the Screen when it is not the video surface

int default_scale(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    const int scale = fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, w * 3 / 4, h * 3 / 4);
    return std::min(scale, LARGEST_DEFAULT_SCALE);
}

static VideoMode scaled_window(int w, int h) {
    return {std::max(w, SCREEN_WIDTH), std::max(h, SCREEN_HEIGHT), display_bpp,
            SDL_SWSURFACE | SDL_RESIZABLE, false};
}

static VideoMode desktop_full_screen() {
    // Without a desktop size the full screen keeps the window's size.
    const int w = desktop_w > 0 ? desktop_w : current.w;
    const int h = desktop_h > 0 ? desktop_h : current.h;
    return {w, h, display_bpp, SDL_SWSURFACE | SDL_FULLSCREEN, false};
}

// Sets a mode and points the Screen at what the game draws into; false when SDL refused.
static bool apply(const VideoMode& mode) {
    SDL_Surface* surface = set_video_mode(mode.w, mode.h, mode.bpp, mode.flags);
    if (!surface) return false;
    video = surface;
    current = mode;
    if (mode.direct) {
        Screen = video;
        return true;
    }
    if (!picture)
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT,
                                       SCREEN_BITS_PER_PIXEL, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!picture) return false;
    Screen = picture;  // every frame draws it afresh from the Playfield
    return true;
}

enum class ModeChange { APPLIED, KEPT_LAST, FAILED };

// Asks for a mode; when SDL refuses it, the last mode that worked comes back. When neither can
// be had the game cannot be shown: the failure is printed and the caller quits with -2.
static ModeChange change_mode(const VideoMode& mode) {
    const VideoMode last = current;
    if (apply(mode)) return ModeChange::APPLIED;
    if (apply(last)) return ModeChange::KEPT_LAST;
    std::printf("Couldn't set %dx%d, %dbit video mode: %s\n", mode.w, mode.h, mode.bpp,
                SDL_GetError());
    video = nullptr;
    if (mode.direct) Screen = nullptr;
    return ModeChange::FAILED;
}

bool open_window(const WindowRequest& request) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info) {
        desktop_w = info->current_w;
        desktop_h = info->current_h;
        if (info->vfmt && info->vfmt->BitsPerPixel >= 16) display_bpp = info->vfmt->BitsPerPixel;
    }
    const int scale = request.scale > 0 ? request.scale : default_scale(desktop_w, desktop_h);
    scaled = scale > 1;
    const VideoMode window =
        scaled ? scaled_window(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale) : ORIGINAL_WINDOW;
    window_to_restore = window;
    if (request.full_screen && apply(desktop_full_screen())) return true;
    if (apply(window)) return true;
    // The scaled window may be beyond what the display offers; the original one may not be.
    scaled = false;
    window_to_restore = ORIGINAL_WINDOW;
    if (apply(ORIGINAL_WINDOW)) return true;
    std::printf("Couldn't set %dx%d, %dbit video mode: %s\n", window.w, window.h, window.bpp,
                SDL_GetError());
    return false;
}

bool window_is_full_screen() {
    return video && (current.flags & SDL_FULLSCREEN);
}

bool resize_window(int w, int h) {
    // A full screen keeps its size; only the window follows resizes.
    if (window_is_full_screen() && !current.direct) return true;
    if (!scaled)
        return change_mode(w > SCREEN_WIDTH ? ORIGINAL_FULL_SCREEN : ORIGINAL_WINDOW) !=
               ModeChange::FAILED;
    const VideoMode mode = scaled_window(w, h);
    // A window manager may confirm the size it was given: nothing to do.
    if (video && mode.w == current.w && mode.h == current.h && !current.direct) return true;
    const ModeChange change = change_mode(mode);
    if (change == ModeChange::APPLIED) window_to_restore = mode;
    return change != ModeChange::FAILED;
}

bool toggle_full_screen() {
    if (window_is_full_screen()) {
        const VideoMode back = current.direct ? ORIGINAL_WINDOW : window_to_restore;
        return change_mode(back) != ModeChange::FAILED;
    }
    if (video) window_to_restore = current;
    return change_mode(desktop_full_screen()) != ModeChange::FAILED;
}

void present_screen() {
    if (!video) return;
    if (!current.direct && picture) {
        if (SDL_MUSTLOCK(video) && SDL_LockSurface(video) < 0) return;
        const int scale = fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, video->w, video->h);
        enlarge_centred(picture, video, scale);
        if (SDL_MUSTLOCK(video)) SDL_UnlockSurface(video);
    }
    SDL_Flip(video);
}

SDL_Surface* window_surface() {
    return video;
}

void close_window() {
    if (Screen == picture) Screen = nullptr;
    SDL_FreeSurface(picture);
    picture = nullptr;
    video = nullptr;
    Screen = nullptr;
    current = window_to_restore = ORIGINAL_WINDOW;
    scaled = false;
}

void present_when_due(Pace& presents) {
    const Uint32 now = SDL_GetTicks();
    if (pace_wait(presents, now) > 0) return;
    pace_start(presents, now);
    present_screen();
}
