#include "tank/tank.h"

#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/random.h"
#include "core/sound.h"
#include "shot/shot_kinds.h"

// Every tank starts a round, and every newcomer enters, with this power.
constexpr float START_POWER = 30;
constexpr float STRAIGHT_UP = 270;

// A destroyed tank bursts into this many light shells.
constexpr int DEBRIS_SHELLS = 6;

// Shots leave the barrel this far out from the tank's centre.
constexpr float BARREL_TIP = 6;

// A tank's own hit flashes a spark that grows like a medium-heavy shell's.
constexpr int TANK_HIT_SPARK = 15;

Tank tanks[TANK_COUNT];
unsigned char spawn_columns[TANK_COUNT] = {};

// Every field starts at zero or false except the few a new tank needs; the slots are built
// before the pictures are loaded, as members are constructed before the body runs.
Tank::Tank()
    : index(0),
      body_image(nullptr),
      autopilot_image(nullptr),
      keys{},
      state(0),
      holding_power_up(false),
      holding_power_down(false),
      holding_aim_left(false),
      holding_aim_right(false),
      charging_shell(false),
      charging_dirt(false),
      fire_keys_down{},
      aim_left_since(0),
      aim_right_since(0),
      power_up_since(0),
      power_down_since(0),
      charge_shell_since(0),
      charge_dirt_since(0),
      angle(270),
      alive(false),
      power(0),
      health(0),
      last_shot_time(0),
      credits(0),
      enemies_left(0),
      enemies_right(0),
      saved_aims{},
      fall_start_time(0),
      fall_speed(0),
      x(0),
      y(0),
      autopilot(0),
      survived_last_round(false),
      wins(0),
      slot_hit{} {
    load_pictures();
    for (Spark& spark : sparks) spark.clear();
}

// In the order construction loads them: the shots' pictures first, then the tank's own.
void Tank::load_pictures() {
    for (Projectile& shot : projectiles) shot.load_pictures();
    body_image = shared_picture("./pics/tank_blk.png", 0x00FF00);
    autopilot_image = shared_picture("./pics/tank_ai_.png", 0);
}

void Tank::reset(int number, const KeyBinding codes) {
    index = number;
    health = START_HEALTH;
    state = TANK_WAITING;
    x = pick_spawn_column();
    for (int k = 0; k < 8; ++k) keys[k] = codes[k];
    y = 0;
    power = START_POWER;
    autopilot = PLAYER_DRIVES;
    alive = false;
    holding_power_up = holding_power_down = false;
    holding_aim_left = holding_aim_right = false;
    const Uint32 now = game_ticks();
    fall_start_time = last_shot_time = now;
    aim_right_since = aim_left_since = now;
    power_down_since = power_up_since = now;
    fall_speed = 0;
    for (int s = 0; s < PROJECTILE_SLOTS; ++s) {
        projectiles[s].clear();
        slot_hit[s] = false;
    }
}

void Tank::spawn() {
    if (health < 1) return;
    alive = true;
    power = START_POWER;
    charging_dirt = false;
    charging_shell = false;
    // A newcomer drops in from just above the top edge; a survivor stays where it stands.
    if (!survived_last_round) y = -5;
    state = TANK_IN_PLAY;
}

void Tank::set_state(int new_state) {
    state = new_state;
}

int Tank::get_state() const {
    return state;
}

void Tank::restart_clocks() {
    const Uint32 now = game_ticks();
    last_shot_time = now;
    power_down_since = power_up_since = now;
    aim_right_since = aim_left_since = now;
}

bool Tank::is_alive() const {
    return alive;
}

SDL_Surface* Tank::get_body_image() const {
    return body_image;
}

void Tank::add_credits(int amount) {
    credits += amount;
}

void Tank::clear_credits() {
    credits = 0;
}

bool Tank::take_damage(float amount) {
    health -= amount;
    const double half = amount * 0.5;
    // The blast jolts the tank sideways either way, and only ever upward.
    const int r1 = draw15();
    x += amount * r1 / DRAW_MAX - half;
    const int r2 = draw15();
    y -= half * r2 / DRAW_MAX;

    if (health >= 1) {
        play_sound(SOUND_TANK_HIT);
        emit_spark(TANK_HIT_SPARK, x, y);
        return false;
    }

    // Destroyed: the tank bursts into six light shells, one from the barrel tip and the rest
    // thrown upward from just above its centre at random angles and powers.
    play_sound(SOUND_TANK_DESTROYED);
    alive = false;
    for (int d = 0; d < DEBRIS_SHELLS; ++d) {
        const int s = free_projectile_slot();
        if (s < 0) continue;
        // Every shell spends an angle draw, even the first, which leaves along the barrel and
        // does not use it: the dice must run the same way whichever shell is first.
        const int r = draw15();
        if (d == 0) {
            launch_from_barrel(s, index, SHOT_LIGHT);
        } else {
            const int p = draw15();
            projectiles[s].launch(index, SHOT_LIGHT, x, y - 6, -180.0f * r / DRAW_MAX,
                                  10 + 60.0f * p / DRAW_MAX, s);
        }
    }
    angle = STRAIGHT_UP;  // the wreck's barrel points to the sky until the next round
    return true;
}

void Tank::emit_spark(int kind, float spark_x, float spark_y) {
    // A full pool drops the spark: it is only decoration.
    for (Spark& spark : sparks) {
        if (spark.is_active()) continue;
        spark.start(index, kind, spark_x, spark_y);
        return;
    }
}

int Tank::free_projectile_slot() const {
    for (int s = 0; s < PROJECTILE_SLOTS; ++s)
        if (!projectiles[s].is_active()) return s;
    return -1;
}

void Tank::launch_from_barrel(int s, int owner, int kind) {
    projectiles[s].launch(owner, kind, x + rotate_x(BARREL_TIP, 0, angle),
                          y + rotate_y(BARREL_TIP, 0, angle), angle, power, s);
}

float pick_spawn_column() {
    int taken = 0;
    for (unsigned char slot : spawn_columns)
        if (slot) ++taken;
    if (taken == TANK_COUNT)
        for (unsigned char& slot : spawn_columns) slot = 0;
    int s;
    // The top draw would name an eleventh column: draw again, as for a taken one.
    do {
        s = TANK_COUNT * draw15() / DRAW_MAX;
    } while (s >= TANK_COUNT || spawn_columns[s]);
    spawn_columns[s] = 1;
    return 32.0f * s + 16;
}

Uint32 tank_color(const Tank& tank) {
    // Each byte wraps on its own, so the ten colours spread round the colour wheel.
    const Uint8 i = static_cast<Uint8>(tank.index);
    const Uint8 high = static_cast<Uint8>(77 * i + 128);
    const Uint8 middle = static_cast<Uint8>(179 * i);
    const Uint8 low = static_cast<Uint8>(77 * i);
    return static_cast<Uint32>(high) << 16 | static_cast<Uint32>(middle) << 8 | low;
}

void spark_for_owner(int t, int kind, float x, float y) {
    // Only a shell fired by a tank has a pool to go to.
    if (t < 0 || t >= TANK_COUNT) return;
    tanks[t].emit_spark(kind, x, y);
}
