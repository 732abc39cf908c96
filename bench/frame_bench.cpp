#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/assets.h"
#include "core/clock.h"
#include "game/frame.h"
#include "core/game_state.h"
#include "game/input.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// Whole frames of a round with the game's own pictures (run from the repo root): what one pass
// of the main loop costs before SDL_Flip, with ten tanks standing on fresh ground, and with ten
// autopilots fighting.

namespace {

// A round set up and played for `warm_up_ms` of driven time in 16 ms frames.
bool start_round(Uint32 warm_up_ms) {
    set_test_clock(100000);
    std::srand(99);
    reset_game_state();
    Screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!Screen || !load_pictures()) return false;
    std::memset(spawn_columns, 0, sizeof spawn_columns);
    setup_tanks();
    for (Tank& tank : tanks) tank.spawn();
    playing = true;
    for (Uint32 t = 0; t <= warm_up_ms; t += 16) {
        run_frame();
        advance_test_clock(16);
    }
    return true;
}

void finish_round() {
    free_pictures();
    SDL_FreeSurface(Screen);
    Screen = nullptr;
    use_real_clock();
}

// Ten tanks have landed; nobody has been idle long enough for the autopilot.
void BM_RoundFrameTanksStanding(benchmark::State& state) {
    if (!start_round(3000)) {
        state.SkipWithError("the pictures did not load; run from the repo root");
        return;
    }
    for (auto _ : state) run_frame();  // the clock stands still: every frame is alike
    finish_round();
}

// Autopilots in charge and shooting: shells, blasts, falling ground and sparks.
void BM_RoundFrameAutopilotsFighting(benchmark::State& state) {
    if (!start_round(15000)) {
        state.SkipWithError("the pictures did not load; run from the repo root");
        return;
    }
    for (auto _ : state) {
        run_frame();
        advance_test_clock(16);
        // Keep the fight going: a round that ends is set up afresh by the next frame.
        if (!playing) playing = true;
    }
    finish_round();
}

}  // namespace

BENCHMARK(BM_RoundFrameTanksStanding)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundFrameAutopilotsFighting)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
