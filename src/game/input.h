#pragma once
#include <SDL.h>

#include "game/exit_status.h"
#include "tank/pad.h"
#include "tank/tank.h"

// Keyboard and joystick input: the events of a frame reach the tanks from here.

// Per joystick, its latches (tank/pad.h): true while the game treats an input as held.
extern JoyLatch joy_latches[TANK_COUNT];
extern SDL_Joystick* joysticks[TANK_COUNT];  // joystick j drives tank j; null when absent

// The exit status input asks for when it quits: 0, or EXIT_NO_VIDEO_MODE when a resize or F11 left
// the game without a video mode.
extern int quit_status;

// Drains the event queue and polls the joysticks; false when the game must quit.
bool poll_input();

// Reads one joystick and reports at most one change to the tanks; true when it reported one.
bool poll_joystick(SDL_Joystick* handle, int number);

// Where input reads the devices: SDL's own calls, unless a test puts its fakes here.
extern Sint16 (*read_joystick_axis)(SDL_Joystick* handle, int axis);     // SDL_JoystickGetAxis
extern Uint8 (*read_joystick_button)(SDL_Joystick* handle, int button);  // SDL_JoystickGetButton
extern SDL_Surface* (*set_video_mode)(int w, int h, int bpp, Uint32 flags);  // SDL_SetVideoMode
extern void (*update_joysticks)();  // SDL_JoystickUpdate: reads every joystick's state anew
