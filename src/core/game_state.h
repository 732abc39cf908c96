#pragma once
#include <SDL.h>

// Round and match bookkeeping: the few globals that the frame body owns and that the tanks,
// the shots and the overlays read. Their meaning frame by frame is in frame.h.

constexpr int ROUNDS_PER_MATCH = 12;
constexpr int ROUND_SECONDS = 60;  // then sudden death ends the round
constexpr int SKY_LAYER_COUNT = 9;

extern bool round_pending;         // the next round frame sets up a new round first
extern bool playing;               // a round is in progress (false during the intermission)
extern bool intermission_ready;    // the banner has landed: the intermission may end
extern int last_winner;            // survivor of the last round that had one, -1 before
extern int rounds_left;            // rounds still to play in this match; 0 or less: match over
extern Uint32 round_start;         // tick at which the current round was set up
extern Uint32 intermission_start;  // tick at which the current intermission began
extern float wind;                 // this round's sideways pull on shots, per ms
extern float halo_angle;           // turn of the match winner's halo, never reset
extern Uint32
    scroll_clocks[SKY_LAYER_COUNT];  // per sky layer, the tick at which its scroll offset was 0

// Whether a round is being played.
bool is_playing();

// A fire press during a finished intermission starts the next round.
void start_play_if_ready();

// This round's wind.
float get_wind();

// Tests: every variable back to its start-of-program value.
void reset_game_state();
