#pragma once
#include <SDL.h>

#include <vector>

#include "core/game_state.h"
#include "tank/tank.h"

// The game's whole state for the benchmarks: pictures loaded from ./pics/ (run from the repo
// root), a driven clock, and snapshots that put a frame's starting point back exactly, so a
// benchmark times the same work on every iteration however fast the machine is.

// Pictures, a 320x240 Screen of the video surface's layout, the driven clock at `now`, the
// dice seeded, the game state fresh and the tanks reset and put into play as the program
// starts them. False when the pictures did not load.
bool open_world(Uint32 now, unsigned seed);

// Frees what open_world made and hands the clock back.
void close_world();

// Runs frames of 16 ms of driven time until `ms` have passed.
void run_frames_for(Uint32 ms);

// Everything a frame reads or changes: the Playfield's pixels, the tanks, the spawn columns,
// the round and match state, the clock. The dice are seeded afresh on restore.
struct WorldSnapshot {
    std::vector<Uint8> playfield;
    std::vector<Tank> tanks;
    unsigned char spawn_columns[TANK_COUNT];
    bool round_pending, playing, intermission_ready;
    int last_winner, rounds_left;
    Uint32 round_start, intermission_start;
    float wind, halo_angle;
    Uint32 scroll_clocks[SKY_LAYER_COUNT];
    Uint32 now;
    unsigned seed;
};

WorldSnapshot take_snapshot(unsigned seed);
void restore_snapshot(const WorldSnapshot& snapshot);

// Each tank alive, standing still on the ground, driven by no one and with nothing in flight.
bool all_tanks_standing();

// The bytes of the Playfield, all rows.
std::vector<Uint8> playfield_bytes();
void set_playfield_bytes(const std::vector<Uint8>& bytes);

// Every Playfield pixel random: a third solid, in the ground's colours, so nearly every column
// has runs to drop.
void fill_playfield_with_noise(unsigned seed);
