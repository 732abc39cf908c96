#include <initializer_list>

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

// Rates of the held controls, per millisecond.
constexpr double POWER_RATE = 0.012;
constexpr double POWER_RELEASE_RATE = 0.004;
constexpr double AIM_RATE = 0.04;

// Shots leave at least this far apart (ms): a fire within it is dropped.
constexpr Uint32 SHOT_SPACING = 50;

static Uint32 ms_since(Uint32 since) {
    return game_ticks() - since;
}

// The four held controls, in role order: the flag that says it is held, its hold clock, the
// value it moves and the rates (signed: down and left take away) while held and at release.
// Power gets only a third of its rate as the top-up at release; the angle its full rate.
struct HeldControl {
    bool Tank::*holding;
    Uint32 Tank::*since;
    float Tank::*value;
    double held_rate;
    double release_rate;
};

static const HeldControl HELD_CONTROLS[4] = {
    {&Tank::holding_power_up, &Tank::power_up_since, &Tank::power, POWER_RATE, POWER_RELEASE_RATE},
    {&Tank::holding_power_down, &Tank::power_down_since, &Tank::power, -POWER_RATE,
     -POWER_RELEASE_RATE},
    {&Tank::holding_aim_left, &Tank::aim_left_since, &Tank::angle, -AIM_RATE, -AIM_RATE},
    {&Tank::holding_aim_right, &Tank::aim_right_since, &Tank::angle, AIM_RATE, AIM_RATE},
};

static bool is_held_control(int role) {
    return role >= POWER_UP && role <= AIM_RIGHT;
}

static bool is_fire_shell(int role) {
    return role == FIRE_SHELL || role == FIRE_SHELL_TOO;
}

// Only a tank in play starts a hold; fire presses have their own rules.
static void press_role(Tank& tank, int role) {
    if (is_held_control(role)) {
        const HeldControl& control = HELD_CONTROLS[role];
        if (tank.get_state() != TANK_IN_PLAY) return;
        tank.*control.holding = true;
        tank.*control.since = game_ticks();
    } else if (is_fire_shell(role)) {
        tank.press_fire_shell();
    } else {
        tank.press_fire_dirt();
    }
}

// A release tops the value up for the time since the hold clock was last set, so a short tap
// between two frames still moves the barrel. The hold clock itself stays.
static void release_role(Tank& tank, int role) {
    if (is_held_control(role)) {
        const HeldControl& control = HELD_CONTROLS[role];
        tank.*control.holding = false;
        if (tank.get_state() == TANK_IN_PLAY)
            tank.*control.value += ms_since(tank.*control.since) * control.release_rate;
    } else if (is_fire_shell(role)) {
        tank.release_fire_shell();
    } else {
        tank.release_fire_dirt();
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
    // Power up against down, then left against right: holding both of a pair moves nothing.
    for (int first : {POWER_UP, AIM_LEFT}) {
        const HeldControl& one = HELD_CONTROLS[first];
        const HeldControl& other = HELD_CONTROLS[first + 1];
        const bool one_held = this->*one.holding, other_held = this->*other.holding;
        if (one_held == other_held) continue;
        const HeldControl& held = one_held ? one : other;
        autopilot = PLAYER_DRIVES;
        this->*held.value += ms_since(this->*held.since) * held.held_rate;
        this->*held.since = game_ticks();
    }
}

// A fire press clicks (on a tank in play) and starts the charge. It also ends a finished
// intermission, and a tank that sat out (but still has health) joins the round with it.
static void press_fire(Tank& tank, bool& charging, Uint32& since, SoundRequest click) {
    if (tank.state == TANK_IN_PLAY) play_sound(click);
    if (!is_playing()) start_play_if_ready();
    if (!tank.alive && tank.health >= 1) tank.spawn();
    charging = true;
    since = game_ticks();
}

// A fire release ends the charge; a live tank then fires the weight the charge reached, which
// hands the tank back to its player. Null when nothing is fired.
static const ShotWeight* release_fire(Tank& tank, bool& charging, Uint32 since) {
    if (!charging) return nullptr;
    charging = false;
    if (!tank.alive) return nullptr;
    tank.autopilot = PLAYER_DRIVES;
    return &charged_weight(ms_since(since));
}

void Tank::press_fire_shell() {
    press_fire(*this, charging_shell, charge_shell_since, SOUND_SHELL_FIRE_PRESSED);
}

void Tank::press_fire_dirt() {
    press_fire(*this, charging_dirt, charge_dirt_since, SOUND_DIRT_FIRE_PRESSED);
}

void Tank::release_fire_shell() {
    if (const ShotWeight* weight = release_fire(*this, charging_shell, charge_shell_since))
        fire_shell(weight->kind);
}

void Tank::release_fire_dirt() {
    if (const ShotWeight* weight = release_fire(*this, charging_dirt, charge_dirt_since)) {
        play_sound(weight->dirt_release_sound);
        fire_dirt(weight->kind);
    }
}

void Tank::fire_shell(int kind) {
    fire(*this, index, kind);
}

// Dirt bombs belong to nobody: they earn no credits.
void Tank::fire_dirt(int kind) {
    fire(*this, -1, kind);
}
