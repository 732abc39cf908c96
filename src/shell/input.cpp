/*
 * Input tables start zeroed, and poll_input returns false, so run_game's frame loop ends at once.
 */
#include "shell/input.h"

const KeyBinding key_sets[10] = {};
JoyLatch joy_latches[10] = {};
int quit_status = 0;

void setup_tanks() {}

bool poll_input() {
    return false;
}

bool poll_joystick(SDL_Joystick*, int) {
    return false;
}
