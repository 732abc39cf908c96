#include <benchmark/benchmark.h>

#include <cstring>

#include "combat/impact.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/surface_copy.h"
#include "game/frame.h"
#include "playfield/raster.h"
#include "playfield/terrain.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"
#include "world.h"

// What one pass of the main loop costs before SDL_Flip, beside the floor of what a frame must
// touch: one read of every Playfield pixel and one copy of its bytes. Every case that changes
// the game's state starts each iteration from the same snapshot, so the work timed is the same
// on every machine. bench/ratios.py turns the medians into the table of bench/README.md.

namespace {

constexpr Uint32 START = 100000;
constexpr unsigned SEED = 99;

// Frames run per iteration by the cases that follow a fight for a while.
constexpr int FIGHT_FRAMES = 32;

bool skip_without_world(benchmark::State& state, Uint32 warm_up_ms) {
    if (!open_world(START, SEED)) {
        state.SkipWithError("the pictures did not load; run from the repo root");
        return true;
    }
    playing = true;
    run_frames_for(warm_up_ms);
    return false;
}

// Times `work` on every iteration, each started from the same snapshot (restored untimed).
template <typename Work>
void time_from_snapshot(benchmark::State& state, const WorldSnapshot& snapshot, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        restore_snapshot(snapshot);
        state.ResumeTiming();
        work();
    }
}

// --- baselines ----------------------------------------------------------------------------

// Every pixel of a round's Playfield read as its value, the solid ones counted: the least a
// settling pass must do.
void BM_BareReadOfThePlayfield(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    const int bytes = Playfield->format->BytesPerPixel;
    for (auto _ : state) {
        int solid = 0;
        for (int y = 0; y < Playfield->h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(Playfield->pixels) + y * Playfield->pitch;
            for (int x = 0; x < Playfield->w; ++x) {
                const Uint8* p = row + x * bytes;
                solid += (p[0] | p[1] << 8 | p[2] << 16) != 0;
            }
        }
        benchmark::DoNotOptimize(solid);
    }
    close_world();
}

// The Playfield's bytes copied onto the Screen unchanged: the least a copy must do.
void BM_MemcpyOfThePlayfield(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    const size_t bytes = static_cast<size_t>(Playfield->pitch) * Playfield->h;
    for (auto _ : state) {
        std::memcpy(Screen->pixels, Playfield->pixels, bytes);
        benchmark::ClobberMemory();
    }
    close_world();
}

// --- the settling pass and the copy ---------------------------------------------------------

// The ground of a round three seconds in: nothing loose, as in most frames.
void BM_SettleRoundGround(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    for (auto _ : state) settle_terrain();
    close_world();
}

// A black disc of diameter 31, as the heavy crater stamps it, centred 20 rows under the ground
// of column 160: the 5 rows above it hang in the air.
void BM_SettleGroundCutLooseByAHeavyCrater(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    int top = 0;
    while (top < 240 && get_pixel(Playfield, 160, top) == 0) ++top;
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -15; dx <= 15; ++dx)
            if (dx * dx + dy * dy <= 15 * 15 + 15) put_pixel(Playfield, 160 + dx, top + 20 + dy, 0);
    const std::vector<Uint8> cratered = playfield_bytes();
    for (auto _ : state) {
        state.PauseTiming();
        set_playfield_bytes(cratered);
        state.ResumeTiming();
        settle_terrain();
    }
    if (playfield_bytes() == cratered) state.SkipWithError("the crater cut nothing loose");
    close_world();
}

// Loose noise over the whole field: every column has runs to drop.
void BM_SettleLooseNoise(benchmark::State& state) {
    if (skip_without_world(state, 0)) return;
    fill_playfield_with_noise(7);
    const std::vector<Uint8> noise = playfield_bytes();
    for (auto _ : state) {
        state.PauseTiming();
        set_playfield_bytes(noise);
        state.ResumeTiming();
        settle_terrain();
    }
    close_world();
}

void BM_CopyPlayfieldToScreen(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    for (auto _ : state) {
        copy_whole_surface(Playfield, Screen);
        benchmark::ClobberMemory();
    }
    close_world();
}

// SDL's own converting blit of the same two surfaces, for comparison.
void BM_SdlBlitPlayfieldToScreen(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    for (auto _ : state) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_UpperBlit(Playfield, nullptr, Screen, &at);
        benchmark::ClobberMemory();
    }
    close_world();
}

// --- round frames ---------------------------------------------------------------------------

// Ten tanks have landed; nobody has been idle long enough for the autopilot. The clock stands
// still, so every frame is alike.
void BM_RoundFrameTanksStanding(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    if (!all_tanks_standing()) {
        state.SkipWithError("the tanks are not standing");
        close_world();
        return;
    }
    for (auto _ : state) run_frame();
    if (!all_tanks_standing()) state.SkipWithError("the tanks did not stay standing");
    close_world();
}

// Ten autopilots fifteen seconds into a round, fighting: each iteration replays the same
// half second of it from a snapshot (shells, blasts, falling ground, sparks).
void BM_RoundFrameAutopilotsFighting(benchmark::State& state) {
    if (skip_without_world(state, 15000)) return;
    const WorldSnapshot fight = take_snapshot(SEED);
    int autopilots = 0;
    for (const Tank& tank : tanks) autopilots += tank.is_alive() && tank.autopilot;
    for (auto _ : state) {
        state.PauseTiming();
        restore_snapshot(fight);
        state.ResumeTiming();
        for (int f = 0; f < FIGHT_FRAMES; ++f) {
            run_frame();
            advance_test_clock(16);
        }
    }
    // The same frames once more, untimed, to show what they hold.
    restore_snapshot(fight);
    long shots = 0;
    for (int f = 0; f < FIGHT_FRAMES; ++f) {
        run_frame();
        advance_test_clock(16);
        for (const Tank& tank : tanks)
            for (const Projectile& shot : tank.projectiles) shots += shot.is_active();
    }
    if (autopilots < 8) state.SkipWithError("the autopilots are not in charge");
    if (!playing) state.SkipWithError("the round ended within the replayed frames");
    if (shots == 0) state.SkipWithError("nobody fired");
    state.counters["frames"] = FIGHT_FRAMES;
    state.counters["autopilots"] = autopilots;
    state.counters["shells_per_frame"] = static_cast<double>(shots) / FIGHT_FRAMES;
    close_world();
}

// The first frame of a round: two layers of ground, the tanks set up, labels and markers.
void BM_RoundSetUpFrame(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    round_pending = true;
    const WorldSnapshot before = take_snapshot(SEED);
    time_from_snapshot(state, before, [] { run_frame(); });
    if (round_pending) state.SkipWithError("no round was set up");
    close_world();
}

// Sixty seconds into a round: sudden death destroys all ten tanks, each bursts into six
// debris shells, and the round ends, all in one frame.
void BM_RoundEndTenDestructions(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    round_start = game_ticks() - 61000;
    const WorldSnapshot before = take_snapshot(SEED);
    time_from_snapshot(state, before, [] { run_frame(); });
    int debris = 0;
    int destroyed = 0;
    for (const Tank& tank : tanks) {
        destroyed += tank.health < 1;
        for (const Projectile& shot : tank.projectiles) debris += shot.is_active();
    }
    if (destroyed != TANK_COUNT || playing) state.SkipWithError("the round did not end");
    state.counters["destroyed"] = destroyed;
    state.counters["debris_in_flight"] = debris;
    close_world();
}

// A round frame with the tanks standing on a field of loose noise.
void BM_RoundFrameOnLooseNoise(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    fill_playfield_with_noise(7);
    const WorldSnapshot before = take_snapshot(SEED);
    time_from_snapshot(state, before, [] { run_frame(); });
    close_world();
}

// A round frame with every one of the ten tanks' hundred sparks alight.
void BM_RoundFrameAllSparks(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    for (Tank& tank : tanks)
        for (int s = 0; s < 100; ++s)
            tank.sparks[s].start(tank.index, s % 3 == 0 ? 9 : 15, 3.0f * s + tank.index,
                                 40.0f + 15 * tank.index);
    const WorldSnapshot before = take_snapshot(SEED);
    int alight = 0;
    time_from_snapshot(state, before, [] { run_frame(); });
    for (const Tank& tank : tanks)
        for (const Spark& spark : tank.sparks) alight += spark.is_active();
    if (alight != 1000) state.SkipWithError("not all sparks stayed alight");
    state.counters["sparks"] = alight;
    close_world();
}

// Between rounds, the intermission ready: the rounds-left plaque, the survivor and the nine
// scrolling sky layers.
void BM_IntermissionFrame(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    playing = false;
    round_pending = true;
    intermission_ready = true;
    intermission_start = game_ticks();
    rounds_left = 5;
    for (int i = 1; i < TANK_COUNT; ++i) tanks[i].alive = false;
    const WorldSnapshot before = take_snapshot(SEED);
    time_from_snapshot(state, before, [] {
        advance_test_clock(16);
        run_frame();
    });
    if (playing) state.SkipWithError("the round started");
    close_world();
}

// --- shots and blasts on their own ----------------------------------------------------------

// Sixty shells in the sky over an empty field, stepped and drawn for half a second.
void BM_ShotsInFlight(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    SDL_FillRect(Playfield, nullptr, 0);
    for (Tank& tank : tanks) {
        tank.x = -1000;  // out of the shots' way
        for (int s = 0; s < PROJECTILE_SLOTS; ++s)
            tank.projectiles[s].launch(tank.index, s % 3 == 0 ? SHOT_HEAVY : SHOT_LIGHT,
                                       30.0f + 26 * tank.index, 150.0f + 5 * s, 260.0f + 4 * s, 30,
                                       s);
    }
    const WorldSnapshot before = take_snapshot(SEED);
    int flying = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore_snapshot(before);
        state.ResumeTiming();
        for (int f = 0; f < FIGHT_FRAMES; ++f) {
            advance_test_clock(16);
            for (Tank& tank : tanks)
                for (Projectile& shot : tank.projectiles) {
                    if (!shot.is_active()) continue;
                    shot.step(Screen, Playfield);
                    if (shot.is_active()) shot.draw(Screen);
                }
        }
    }
    for (const Tank& tank : tanks)
        for (const Projectile& shot : tank.projectiles) flying += shot.is_active();
    if (flying != 60) state.SkipWithError("shells left the sky");
    state.counters["frames"] = FIGHT_FRAMES;
    state.counters["shells"] = flying;
    close_world();
}

// Ten heavy shells going off on the ground of a round, one every 32 columns: craters,
// splash damage, credits and sparks.
void BM_HeavyBlasts(benchmark::State& state) {
    if (skip_without_world(state, 3000)) return;
    int ground[TANK_COUNT];
    for (int i = 0; i < TANK_COUNT; ++i) {
        ground[i] = 0;
        while (ground[i] < 240 && get_pixel(Playfield, 16 + 32 * i, ground[i]) == 0) ++ground[i];
    }
    const WorldSnapshot before = take_snapshot(SEED);
    for (auto _ : state) {
        state.PauseTiming();
        restore_snapshot(before);
        state.ResumeTiming();
        for (int i = 0; i < TANK_COUNT; ++i) blast(i, SHOT_HEAVY, 16 + 32 * i, ground[i], 0);
    }
    if (playfield_bytes() == before.playfield) state.SkipWithError("no crater was cut");
    state.counters["blasts"] = TANK_COUNT;
    close_world();
}

}  // namespace

BENCHMARK(BM_BareReadOfThePlayfield)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfThePlayfield)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettleRoundGround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettleGroundCutLooseByAHeavyCrater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettleLooseNoise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPlayfieldToScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlBlitPlayfieldToScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundFrameTanksStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundFrameAutopilotsFighting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundSetUpFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundEndTenDestructions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundFrameOnLooseNoise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundFrameAllSparks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntermissionFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotsInFlight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeavyBlasts)->Unit(benchmark::kMicrosecond);
