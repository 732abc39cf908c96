#pragma once

// The ground of a round, painted straight into the Playfield: 0 is sky, anything else ground.

// The colour every pixel carries once it has fallen.
constexpr int FALLEN_DIRT_COLOUR = 0x00D25A;

// Paints one random hill profile over whatever the Playfield holds (322 draws of the dice).
void generate_terrain_layer(int colour);

// One pass that lets every unsupported run of ground fall onto what lies below it.
void settle_terrain();
