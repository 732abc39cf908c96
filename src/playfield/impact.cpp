/*
 * blast and drop_dirt leave everything unchanged, and near_any_tank always answers false.
 */
#include "playfield/impact.h"

void blast(int, int, int, int, int) {}

void drop_dirt(int, int, int) {}

bool near_any_tank(float, float) {
    return false;
}
