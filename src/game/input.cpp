#include "game/input.h"

#include <cstdio>

#include "core/assets.h"
#include "core/dimensions.h"
#include "core/music.h"
#include "core/sound.h"
#include "game/window.h"
#include "tank/tank.h"

JoyLatch joy_latches[TANK_COUNT] = {};
SDL_Joystick* joysticks[TANK_COUNT] = {};
int quit_status = 0;

Sint16 (*read_joystick_axis)(SDL_Joystick*, int) = SDL_JoystickGetAxis;
Uint8 (*read_joystick_button)(SDL_Joystick*, int) = SDL_JoystickGetButton;
SDL_Surface* (*set_video_mode)(int, int, int, Uint32) = SDL_SetVideoMode;
void (*update_joysticks)() = SDL_JoystickUpdate;

// A resize or full-screen switch that leaves the game without any video mode ends it.
static bool keep_window(bool shown) {
    if (!shown) quit_status = EXIT_NO_VIDEO_MODE;
    return shown;
}

// A key no tank plays with may be one of the game's own: false means quit.
static bool handle_free_key(int code) {
    switch (code) {
        case SDLK_ESCAPE:
            return false;
        case SDLK_F1:
            sound_enabled = true;
            break;
        case SDLK_F2:
            sound_enabled = false;
            if (cd_drive) cd_device.stop(cd_drive);
            stop_music();
            break;
        case SDLK_F11:
            return keep_window(toggle_full_screen());
    }
    return true;
}

// Every tank hears every key; each reacts only to its own.
static bool handle_key_down(int code) {
    bool taken = false;
    for (Tank& tank : tanks)
        if (tank.on_key_down(code)) taken = true;
    return taken || handle_free_key(code);
}

static void handle_key_up(int code) {
    for (Tank& tank : tanks) tank.on_key_up(code);
}

// True when one of the joysticks reported a change.
static bool poll_joysticks() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) update_joysticks();
    bool changed = false;
    for (int j = 0; j < TANK_COUNT; ++j)
        if (joysticks[j] && poll_joystick(joysticks[j], j)) changed = true;
    return changed;
}

bool poll_input() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_VIDEORESIZE:
                if (!keep_window(resize_window(event.resize.w, event.resize.h))) return false;
                break;
            case SDL_KEYDOWN:
                if (!handle_key_down(event.key.keysym.sym)) return false;
                break;
            case SDL_KEYUP:
                handle_key_up(event.key.keysym.sym);
                break;
            case SDL_QUIT:
                return false;
        }
        // A joystick change holds the rest of the queue back until the next frame.
        if (poll_joysticks()) return true;
    }
    return true;
}

// The real joystick's buttons, read through input's seam when the latch step asks.
static bool read_handle_button(const void* handle, int button) {
    return read_joystick_button(static_cast<SDL_Joystick*>(const_cast<void*>(handle)), button) != 0;
}

// One change per call, presses before releases within an input and inputs in latch order, so
// changes that happen together reach the tanks over several polls.
bool poll_joystick(SDL_Joystick* handle, int number) {
    if (number < 0 || number >= TANK_COUNT) return false;
    const int x = read_joystick_axis(handle, 0);
    const int y = read_joystick_axis(handle, 1);
    return step_pad_latch(joy_latches[number], number, x, y, read_handle_button, handle);
}
