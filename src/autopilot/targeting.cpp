#include <cmath>

#include "core/dimensions.h"
#include "tank/tank.h"

// What an autopilot knows of the field: only live tanks count, and every helper looks at the
// ten tanks in index order.

void Tank::count_enemies_by_side(int& left, int& right) {
    left = 0;
    right = 0;
    for (const Tank& other : tanks) {
        if (!other.alive) continue;
        // A tank in the very same column (this one included) is on neither side.
        if (other.x < x) ++left;
        if (other.x > x) ++right;
    }
}

float Tank::nearest_enemy_dx() {
    // Nobody within a screen's width: distance 0, which the strategies read as "no target".
    float best_dx = 0;
    float best_distance = SCREEN_WIDTH;
    for (int j = 0; j < TANK_COUNT; ++j) {
        const Tank& other = tanks[j];
        if (!other.alive || j == index) continue;
        const float distance = std::fabs(other.x - x);
        // "Or equal": among equally near tanks the later one, the higher index, wins.
        if (distance <= best_distance) {
            best_distance = distance;
            best_dx = other.x - x;
        }
    }
    return best_dx;
}

bool Tank::is_highest() {
    int higher = 0;
    for (const Tank& other : tanks)
        if (other.alive && other.y < y) ++higher;
    return higher == 0;
}
