#include <cmath>

#include "playfield/raster.h"
#include "core/clock.h"
#include "core/random.h"
#include "tank/tank.h"

// A tank left alone this long (ms) on all five idle clocks is driven by the computer.
constexpr Uint32 IDLE_BEFORE_AUTOPILOT = 10000;

// Keeps the barrel within 180..360: past 360 it comes round again, and a barrel turned left
// past 180 comes back pointing right. 180 and 360 themselves stay.
static float wrapped_angle(float angle) {
    if (angle > 360) {
        // The remainder, as taking 360 away again and again would leave it (360 for a multiple).
        angle = std::fmod(angle, 360.0f);
        if (angle == 0) angle = 360;
    }
    if (angle < 180) angle += 180;
    return angle;
}

static bool idle_for_long(const Tank& tank, Uint32 now) {
    const Uint32 clocks[5] = {tank.aim_left_since, tank.aim_right_since, tank.power_up_since,
                              tank.power_down_since, tank.last_shot_time};
    for (Uint32 since : clocks)
        if (now - since <= IDLE_BEFORE_AUTOPILOT) return false;
    return true;
}

void Tank::update(SDL_Surface* screen, SDL_Surface* playfield) {
    apply_held_controls();

    if (power < 0)
        power = 0;
    else if (power > MAX_POWER)
        power = MAX_POWER;
    angle = wrapped_angle(angle);

    // Odd but deliberate: the ground test reads the Screen as drawn so far this frame, so a
    // tank stands on the ground and on anything drawn before it, tanks and shots included.
    fall(screen);

    // A shell that hits in this step is still drawn once where it ended.
    for (Projectile& shot : projectiles) {
        if (!shot.is_active()) continue;
        shot.step(screen, playfield);
        shot.draw(screen);
    }
    for (Spark& spark : sparks)
        if (spark.is_active()) spark.step(screen);

    // A destroyed tank's shells and sparks run out, but it aims and shoots no more.
    if (!alive) return;

    if (autopilot == PLAYER_DRIVES) {
        if (!idle_for_long(*this, game_ticks())) return;
        autopilot = AUTOPILOT_DRIVES;
        angle = 180.0f + 180.0f * draw15() / static_cast<float>(DRAW_MAX);
    }
    run_strategy();
}
