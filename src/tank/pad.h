#pragma once
#include <SDL.h>

#include "tank/tank.h"

// A pad: a stick and four buttons, whether a real joystick or a player on another machine.
// Its readings reach tank `number` through one latch per input, one change per poll.

// The latches in order: stick up, down, left, right, buttons 0, 1, 2, 3.
constexpr int PAD_INPUT_COUNT = 8;
constexpr int PAD_BUTTON_COUNT = 4;

// Per pad, true while the game treats an input as held.
typedef bool JoyLatch[PAD_INPUT_COUNT];

// A stick counts as pushed beyond this reading; exactly at it, it keeps what it was.
constexpr int STICK_DEAD_ZONE = 3500;

// One reading of a pad: stick x (negative left), y (negative up), and the four buttons.
struct PadState {
    Sint16 x;
    Sint16 y;
    bool buttons[PAD_BUTTON_COUNT];
};

bool operator==(const PadState& a, const PadState& b);
inline bool operator!=(const PadState& a, const PadState& b) {
    return !(a == b);
}

// Reads button b of a pad when its turn comes; `source` is the caller's pad.
typedef bool (*PadButtonReader)(const void* source, int button);

// One latch step: the inputs in latch order, a press tested before a release within each; the
// first change goes to the ten tanks (on_pad_down / on_pad_up with `number`) and its latch,
// and the step returns true. Buttons are read only when their turn comes. False: no change.
bool step_pad_latch(JoyLatch& latch, int number, int x, int y, PadButtonReader read_button,
                    const void* source);

// The same step for a whole reading at hand.
bool step_pad_latch(JoyLatch& latch, int number, const PadState& pad);

// Lets go of every input the latch holds, all at once, in latch order.
void release_pad_latch(JoyLatch& latch, int number);
