#include "playfield/terrain.h"

void generate_terrain_layer(int) {}

void settle_terrain() {}
