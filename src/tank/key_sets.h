#pragma once
#include "tank/tank.h"

// The keyboard's share of the players: which keys drive which tank.

// The fixed key set of each tank (tanks 4-9 have F12 alone; joysticks drive the rest).
extern const KeyBinding key_sets[TANK_COUNT];

// Resets every tank with its number and key set.
void setup_tanks();
