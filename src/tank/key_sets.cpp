#include "tank/key_sets.h"

// Four players share the keyboard; tanks 4-9 get F12 everywhere, which works as power up for
// all six at once (the first binding decides). Their other controls are joysticks 4-9.
const KeyBinding key_sets[TANK_COUNT] = {
    {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_LCTRL, SDLK_LSHIFT, SDLK_CAPSLOCK, SDLK_TAB},
    {SDLK_i, SDLK_k, SDLK_j, SDLK_l, SDLK_h, SDLK_n, SDLK_g, SDLK_c},
    {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RCTRL, SDLK_RSHIFT, SDLK_RETURN,
     SDLK_BACKSPACE},
    {SDLK_KP8, SDLK_KP5, SDLK_KP4, SDLK_KP6, SDLK_KP1, SDLK_KP0, SDLK_KP2, SDLK_KP7},
    {SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12},
    {SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12},
    {SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12},
    {SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12},
    {SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12},
    {SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12, SDLK_F12},
};

void setup_tanks() {
    for (int i = 0; i < TANK_COUNT; ++i) tanks[i].reset(i, key_sets[i]);
}
