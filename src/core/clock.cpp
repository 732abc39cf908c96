/*
 * Ticks come from SDL_GetTicks until a test sets or advances the driven time, and stay driven
 * until use_real_clock.
 */
#include "core/clock.h"

static bool clock_driven = false;
static Uint32 driven_ticks = 0;

Uint32 game_ticks() {
    return clock_driven ? driven_ticks : SDL_GetTicks();
}

void set_test_clock(Uint32 t) {
    clock_driven = true;
    driven_ticks = t;
}

void advance_test_clock(Uint32 ms) {
    clock_driven = true;
    driven_ticks += ms;
}

void use_real_clock() {
    clock_driven = false;
}
