#include "game/input.h"

#include <cstdio>

#include "core/assets.h"
#include "core/dimensions.h"
#include "core/music.h"
#include "core/sound.h"
#include "tank/tank.h"

JoyLatch joy_latches[TANK_COUNT] = {};
SDL_Joystick* joysticks[TANK_COUNT] = {};
int quit_status = 0;

Sint16 (*read_joystick_axis)(SDL_Joystick*, int) = SDL_JoystickGetAxis;
Uint8 (*read_joystick_button)(SDL_Joystick*, int) = SDL_JoystickGetButton;
SDL_Surface* (*set_video_mode)(int, int, int, Uint32) = SDL_SetVideoMode;

// The game always draws at 320x240: a window dragged wider goes full screen, anything else
// back to the window. When no mode can be had, the game cannot draw and quits.
static bool resize_screen(int width) {
    const Uint32 mode = width > SCREEN_WIDTH ? FULL_SCREEN_MODE : WINDOWED_MODE;
    Screen = set_video_mode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, mode);
    if (!Screen)
        Screen = set_video_mode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, WINDOWED_MODE);
    if (Screen) return true;
    std::printf("Couldn't set 320x240, 24bit video mode: %s\n", SDL_GetError());
    quit_status = EXIT_NO_VIDEO_MODE;
    return false;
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
            if (cd_drive) stop_cd(cd_drive);
            stop_music();
            break;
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
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickUpdate();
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
                if (!resize_screen(event.resize.w)) return false;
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
