/*
 * Defines the round and match globals with their start values; reset_game_state writes the same
 * values back, so both places must change together.
 */
#include "core/game_state.h"

bool round_pending = true;
bool playing = false;
bool intermission_ready = false;
int last_winner = -1;
int rounds_left = ROUNDS_PER_MATCH;
Uint32 round_start = 0;
Uint32 intermission_start = 0;
float wind = 0;
float halo_angle = 0;
Uint32 scroll_clocks[SKY_LAYER_COUNT] = {};

bool is_playing() {
    return playing;
}

void start_play_if_ready() {
    // Before the intermission is ready this does nothing, and it never sets playing back to false.
    if (intermission_ready) playing = true;
}

float get_wind() {
    return wind;
}

void reset_game_state() {
    round_pending = true;
    playing = false;
    intermission_ready = false;
    last_winner = -1;
    rounds_left = ROUNDS_PER_MATCH;
    round_start = 0;
    intermission_start = 0;
    wind = 0;
    halo_angle = 0;
    for (Uint32& clock : scroll_clocks) clock = 0;
}
