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

// A stick counts as pushed beyond this reading; exactly at it, it keeps what it was.
constexpr int STICK_DEAD_ZONE = 3500;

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

// Whether input i (stick up, down, left, right, buttons 0-3) is pushed or let go, read now;
// a stick exactly at the dead-zone edge is neither.
struct InputReading {
    bool pushed;
    bool let_go;
};

static InputReading read_input(SDL_Joystick* handle, int input, int x, int y) {
    switch (input) {
        case 0:
            return {y<-STICK_DEAD_ZONE, y> - STICK_DEAD_ZONE};
        case 1:
            return {y > STICK_DEAD_ZONE, y < STICK_DEAD_ZONE};
        case 2:
            return {x<-STICK_DEAD_ZONE, x> - STICK_DEAD_ZONE};
        case 3:
            return {x > STICK_DEAD_ZONE, x < STICK_DEAD_ZONE};
        default: {
            const bool down = read_joystick_button(handle, input - 4) != 0;
            return {down, !down};
        }
    }
}

static void report_to_tanks(int number, int input, bool pressed) {
    int flags[8] = {};
    flags[input] = 1;
    for (Tank& tank : tanks) {
        if (pressed)
            tank.on_pad_down(number, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                             flags[6], flags[7]);
        else
            tank.on_pad_up(number, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                           flags[6], flags[7]);
    }
}

// One change per call, presses before releases within an input and inputs in latch order, so
// changes that happen together reach the tanks over several polls.
bool poll_joystick(SDL_Joystick* handle, int number) {
    if (number < 0 || number >= TANK_COUNT) return false;
    JoyLatch& latch = joy_latches[number];
    const int x = read_joystick_axis(handle, 0);
    const int y = read_joystick_axis(handle, 1);
    for (int input = 0; input < 8; ++input) {
        const InputReading reading = read_input(handle, input, x, y);
        if (reading.pushed && !latch[input]) {
            report_to_tanks(number, input, true);
            latch[input] = true;
            return true;
        }
        if (reading.let_go && latch[input]) {
            report_to_tanks(number, input, false);
            latch[input] = false;
            return true;
        }
    }
    return false;
}
