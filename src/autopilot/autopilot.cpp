#include "tank/tank.h"

void Tank::count_enemies_by_side(int& left, int& right) {
    left = right = 0;
}
float Tank::nearest_enemy_dx() {
    return 0;
}
bool Tank::is_highest() {
    return true;
}
void Tank::run_strategy() {}
void Tank::autopilot_sporadic_sweep() {}
void Tank::autopilot_sporadic_crowd() {}
void Tank::autopilot_hilltop() {}
void Tank::autopilot_crowd_medium() {}
void Tank::autopilot_single_shell() {}
void Tank::autopilot_crowd() {}
void Tank::autopilot_power_ladder() {}
void Tank::autopilot_nearest_shared() {}
void Tank::autopilot_nearest_heavy() {}
void Tank::autopilot_nearest() {}
