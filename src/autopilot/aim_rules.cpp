#include <cmath>

#include "autopilot/autopilot_rules.h"
#include "core/random.h"

// A draw from 0 to n inclusive, in double precision; the aims store it into their floats.
static double draw_up_to(double n) {
    return draw15() * (n / DRAW_MAX);
}

static void count_sides(Tank& tank) {
    tank.count_enemies_by_side(tank.enemies_left, tank.enemies_right);
}

static bool more_on_the_right(const Tank& tank) {
    return tank.enemies_left < tank.enemies_right;
}

bool aim_crowd_band_by_counts(Tank& tank) {
    tank.angle = static_cast<float>(180 + draw_up_to(89));
    tank.power = static_cast<float>(20 + draw_up_to(45));
    // Mirrored past straight up: 271..360. Equal counts keep the left band.
    if (more_on_the_right(tank)) tank.angle += 91;
    return true;
}

bool aim_crowd_band(Tank& tank) {
    count_sides(tank);
    return aim_crowd_band_by_counts(tank);
}

bool aim_hilltop(Tank& tank) {
    count_sides(tank);
    if (tank.is_highest())
        tank.angle = more_on_the_right(tank) ? 360.0f : 180.0f;  // straight down the slope
    else if (more_on_the_right(tank))
        tank.angle = static_cast<float>(271 + draw_up_to(89));
    else
        tank.angle = static_cast<float>(180 + draw_up_to(89));
    tank.power = static_cast<float>(20 + draw_up_to(45));
    return true;
}

bool aim_nearest_target(Tank& tank) {
    const float dx = tank.nearest_enemy_dx();
    if (dx == 0) return false;
    // Roughly the power that lobs a shell that far on level ground.
    tank.power = 13 + std::fabs(0.2f * dx);
    if (tank.power > MAX_POWER) tank.power = MAX_POWER;
    if (dx > 0)
        tank.angle = static_cast<float>(280 + draw_up_to(60));
    else
        tank.angle = static_cast<float>(200 + draw_up_to(60));
    return true;
}

bool aim_ladder(Tank& tank) {
    count_sides(tank);
    tank.angle = tank.angle > 240 ? 240.0f : 300.0f;
    if (tank.enemies_right < 1)
        tank.angle = 240;
    else if (tank.enemies_left < 1)
        tank.angle = 300;
    tank.power = static_cast<float>(tank.power + 2 + draw_up_to(2));
    // Past the top of the ladder it starts again from a short lob.
    if (tank.power > MAX_POWER) tank.power = 12;
    return true;
}

bool aim_sweep(Tank& tank) {
    // The update wraps an angle that passes 360 back into the left half.
    tank.angle = static_cast<float>(tank.angle + (tank.index + 3.71) * 1.37);
    tank.power = static_cast<float>(20 + draw_up_to(45));
    return true;
}
