#include "core/clock.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// The eight controls of a tank, shared by its keys and its joystick: the position of a key in
// `keys` and of a flag among the pad arguments name the same role.
enum ControlRole {
    POWER_UP = 0,
    POWER_DOWN = 1,
    AIM_LEFT = 2,
    AIM_RIGHT = 3,
    FIRE_SHELL = 4,
    FIRE_DIRT = 5,
    FIRE_SHELL_TOO = 6,
    FIRE_DIRT_TOO = 7,
};

// Rates of the held controls, per millisecond. Power gets only a third of its rate as the
// top-up at release; the angle its full rate.
constexpr double POWER_RATE = 0.012;
constexpr double POWER_RELEASE_RATE = 0.004;
constexpr double AIM_RATE = 0.04;

// Shots leave at least this far apart (ms): a fire within it is dropped.
constexpr Uint32 SHOT_SPACING = 50;

static Uint32 ms_since(Uint32 since) {
    return game_ticks() - since;
}

static void press_role(Tank& tank, int role) {
    const bool in_play = tank.get_state() == TANK_IN_PLAY;
    switch (role) {
        case POWER_UP:
            if (in_play) {
                tank.holding_power_up = true;
                tank.power_up_since = game_ticks();
            }
            break;
        case POWER_DOWN:
            if (in_play) {
                tank.holding_power_down = true;
                tank.power_down_since = game_ticks();
            }
            break;
        case AIM_LEFT:
            if (in_play) {
                tank.holding_aim_left = true;
                tank.aim_left_since = game_ticks();
            }
            break;
        case AIM_RIGHT:
            if (in_play) {
                tank.holding_aim_right = true;
                tank.aim_right_since = game_ticks();
            }
            break;
        case FIRE_SHELL:
        case FIRE_SHELL_TOO:
            tank.press_fire_shell();
            break;
        case FIRE_DIRT:
        case FIRE_DIRT_TOO:
            tank.press_fire_dirt();
            break;
    }
}

// A release tops the value up for the time since the hold clock was last set, so a short tap
// between two frames still moves the barrel. The hold clock itself stays.
static void release_role(Tank& tank, int role) {
    const bool in_play = tank.get_state() == TANK_IN_PLAY;
    switch (role) {
        case POWER_UP:
            tank.holding_power_up = false;
            if (in_play) tank.power += ms_since(tank.power_up_since) * POWER_RELEASE_RATE;
            break;
        case POWER_DOWN:
            tank.holding_power_down = false;
            if (in_play) tank.power -= ms_since(tank.power_down_since) * POWER_RELEASE_RATE;
            break;
        case AIM_LEFT:
            tank.holding_aim_left = false;
            if (in_play) tank.angle -= ms_since(tank.aim_left_since) * AIM_RATE;
            break;
        case AIM_RIGHT:
            tank.holding_aim_right = false;
            if (in_play) tank.angle += ms_since(tank.aim_right_since) * AIM_RATE;
            break;
        case FIRE_SHELL:
        case FIRE_SHELL_TOO:
            tank.release_fire_shell();
            break;
        case FIRE_DIRT:
        case FIRE_DIRT_TOO:
            tank.release_fire_dirt();
            break;
    }
}

// The role of a key: the first binding that matches, or -1.
static int role_of_key(const Tank& tank, int code) {
    for (int role = 0; role < 8; ++role)
        if (tank.keys[role] == code) return role;
    return -1;
}

// The role of a pad call: the first flag set, or -1.
static int role_of_flags(const int flags[8]) {
    for (int role = 0; role < 8; ++role)
        if (flags[role] != 0) return role;
    return -1;
}

// Fires a shot of the kind's weight (or the heaviest lighter one the credits pay for) from the
// lowest free slot.
static void fire(Tank& tank, int owner, int kind) {
    const Uint32 now = game_ticks();
    if (now - tank.last_shot_time <= SHOT_SPACING) return;
    const ShotWeight* weight = &shot_weight(kind);
    // A light shot costs nothing, so the downgrade ends there.
    while (weight->kind != SHOT_LIGHT && tank.credits < weight->cost)
        weight = &lighter_weight(*weight);
    const int slot = tank.free_projectile_slot();
    if (slot < 0) return;
    tank.credits -= weight->cost;
    tank.launch_from_barrel(slot, owner, weight->kind);
    tank.last_shot_time = now;
}

// The fire keys' flags in `fire_keys_down`, or null for a power or aim key.
static bool* fire_key_flag(Tank& tank, int role) {
    return role >= FIRE_SHELL ? &tank.fire_keys_down[role - FIRE_SHELL] : nullptr;
}

// A held key comes back as more key-downs wherever the system repeats it, and which keys it
// repeats differs from one system to the next. A fire key that is already down therefore
// ignores them: the charge runs from the first press to the release. Power and aim keys take
// every key-down as a press.
bool Tank::on_key_down(int code) {
    const int role = role_of_key(*this, code);
    if (role < 0) return false;
    if (bool* down = fire_key_flag(*this, role)) {
        if (*down) return true;
        *down = true;
    }
    press_role(*this, role);
    return true;
}

bool Tank::on_key_up(int code) {
    const int role = role_of_key(*this, code);
    if (role < 0) return false;
    if (bool* down = fire_key_flag(*this, role)) *down = false;
    release_role(*this, role);
    return true;
}

void Tank::on_pad_down(int number, int up, int down, int left, int right, int button0, int button1,
                       int button2, int button3) {
    if (number != index) return;
    const int flags[8] = {up, down, left, right, button0, button1, button2, button3};
    const int role = role_of_flags(flags);
    if (role >= 0) press_role(*this, role);
}

void Tank::on_pad_up(int number, int up, int down, int left, int right, int button0, int button1,
                     int button2, int button3) {
    if (number != index) return;
    const int flags[8] = {up, down, left, right, button0, button1, button2, button3};
    const int role = role_of_flags(flags);
    if (role >= 0) release_role(*this, role);
}

// Held power and aim move at their rate for the time since the clock was last set; a frame
// that applies a hold hands the tank back to its player.
void Tank::apply_held_controls() {
    if (holding_power_up && !holding_power_down) {
        autopilot = PLAYER_DRIVES;
        power += ms_since(power_up_since) * POWER_RATE;
        power_up_since = game_ticks();
    } else if (holding_power_down && !holding_power_up) {
        autopilot = PLAYER_DRIVES;
        power -= ms_since(power_down_since) * POWER_RATE;
        power_down_since = game_ticks();
    }
    if (holding_aim_left && !holding_aim_right) {
        autopilot = PLAYER_DRIVES;
        angle -= ms_since(aim_left_since) * AIM_RATE;
        aim_left_since = game_ticks();
    } else if (holding_aim_right && !holding_aim_left) {
        autopilot = PLAYER_DRIVES;
        angle += ms_since(aim_right_since) * AIM_RATE;
        aim_right_since = game_ticks();
    }
}

// A fire press starts the charge. It also ends a finished intermission, and a tank that sat
// out (but still has health) joins the round with it.
void Tank::press_fire_shell() {
    if (state == TANK_IN_PLAY) play_sound(SOUND_SHELL_FIRE_PRESSED);
    if (!is_playing()) start_play_if_ready();
    if (!alive && health >= 1) spawn();
    charging_shell = true;
    charge_shell_since = game_ticks();
}

void Tank::press_fire_dirt() {
    if (state == TANK_IN_PLAY) play_sound(SOUND_DIRT_FIRE_PRESSED);
    if (!is_playing()) start_play_if_ready();
    if (!alive && health >= 1) spawn();
    charging_dirt = true;
    charge_dirt_since = game_ticks();
}

void Tank::release_fire_shell() {
    if (!charging_shell) return;
    charging_shell = false;
    if (!alive) return;
    const ShotWeight& weight = charged_weight(ms_since(charge_shell_since));
    autopilot = PLAYER_DRIVES;
    fire_shell(weight.kind);
}

void Tank::release_fire_dirt() {
    if (!charging_dirt) return;
    charging_dirt = false;
    if (!alive) return;
    const ShotWeight& weight = charged_weight(ms_since(charge_dirt_since));
    play_sound(weight.dirt_release_sound);
    autopilot = PLAYER_DRIVES;
    fire_dirt(weight.kind);
}

void Tank::fire_shell(int kind) {
    fire(*this, index, kind);
}

// Dirt bombs belong to nobody: they earn no credits.
void Tank::fire_dirt(int kind) {
    fire(*this, -1, kind);
}
