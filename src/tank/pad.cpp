/*
 * Turns pad readings into tank press and release calls, one change per poll. step_pad_latch reads
 * the eight inputs in latch order against their latches; the first press or release it finds goes
 * to every tank and flips that latch. The PadState overload runs a stored reading through the same
 * step, and release_pad_latch reports every held input as let go.
 */
#include "tank/pad.h"

bool operator==(const PadState& a, const PadState& b) {
    if (a.x != b.x || a.y != b.y) return false;
    for (int b_index = 0; b_index < PAD_BUTTON_COUNT; ++b_index)
        if (a.buttons[b_index] != b.buttons[b_index]) return false;
    return true;
}

// Whether input i (stick up, down, left, right, buttons 0-3) is pushed or let go, read now;
// a stick exactly at the dead-zone edge is neither.
struct InputReading {
    bool pushed;
    bool let_go;
};

static InputReading read_input(int input, int x, int y, PadButtonReader read_button,
                               const void* source) {
    switch (input) {
        case 0:
            // Up is pushed below -3500 and let go above it, so a reading of exactly -3500 leaves
            // the latch unchanged.
            return {y<-STICK_DEAD_ZONE, y> - STICK_DEAD_ZONE};
        case 1:
            return {y > STICK_DEAD_ZONE, y < STICK_DEAD_ZONE};
        case 2:
            return {x<-STICK_DEAD_ZONE, x> - STICK_DEAD_ZONE};
        case 3:
            return {x > STICK_DEAD_ZONE, x < STICK_DEAD_ZONE};
        default: {
            const bool down = read_button(source, input - 4);
            return {down, !down};
        }
    }
}

static void report_to_tanks(int number, int input, bool pressed) {
    // Only this input's flag is set, so the tank's role lookup finds exactly this role; tanks with
    // another number ignore the call.
    int flags[PAD_INPUT_COUNT] = {};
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

bool step_pad_latch(JoyLatch& latch, int number, int x, int y, PadButtonReader read_button,
                    const void* source) {
    // A pad number outside the tanks changes nothing and reports no change.
    if (number < 0 || number >= TANK_COUNT) return false;
    for (int input = 0; input < PAD_INPUT_COUNT; ++input) {
        const InputReading reading = read_input(input, x, y, read_button, source);
        if (reading.pushed && !latch[input]) {
            report_to_tanks(number, input, true);
            latch[input] = true;
            // Returning at once means a reading that changes several inputs needs several polls,
            // and buttons after this input are not read.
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

static bool button_of_state(const void* source, int button) {
    // `source` is the PadState passed by the overload below; `button` runs 0..3.
    return static_cast<const PadState*>(source)->buttons[button];
}

bool step_pad_latch(JoyLatch& latch, int number, const PadState& pad) {
    return step_pad_latch(latch, number, pad.x, pad.y, button_of_state, &pad);
}

void release_pad_latch(JoyLatch& latch, int number) {
    if (number < 0 || number >= TANK_COUNT) return;
    for (int input = 0; input < PAD_INPUT_COUNT; ++input) {
        if (!latch[input]) continue;
        report_to_tanks(number, input, false);
        latch[input] = false;
    }
}
