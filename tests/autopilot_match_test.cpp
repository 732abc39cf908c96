#include <cstdlib>

#include "core/clock.h"
#include "core/game_state.h"
#include "game/frame.h"
#include "support/fixtures.h"
#include "tank/tank.h"

// Ten computer players left alone on real hills: the whole chain of takeover, aiming, flight,
// blasts, credits and destruction, driven through the game's own frame body with a steady
// clock.

namespace {

constexpr Uint32 FRAME_MS = 16;
constexpr Uint32 SUDDEN_DEATH_MS = 60000;  // the frame at a round's minute destroys every tank

struct RoundLog {
    int launches[TANK_COUNT] = {};  // shells fired by each tank while it lived
    int credits_earned = 0;         // every rise of any tank's credits, summed
    bool all_engaged = false;       // every tank was on autopilot at some point together
    Uint32 last_frame = 0;          // ms into the round of the last frame played
    int alive_at_end = 0;
    bool ended = false;  // fewer than two tanks were left before the minute was up
};

int alive_count() {
    int alive = 0;
    for (Tank& tank : tanks) alive += tank.is_alive() ? 1 : 0;
    return alive;
}

// The game's pictures and its start, with a round about to be set up by the next frame.
class AutopilotMatch : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        start_tanks_like_the_game();
    }

    // Frames of the real frame body from the round's set-up until fewer than two tanks are
    // left, or until the last frame before sudden death: shells alone decide the round.
    RoundLog play_round() {
        RoundLog log;
        playing = true;
        round_pending = true;
        run_frame();  // sets the round up and plays its first frame
        const Uint32 start = round_start;
        int credits_before[TANK_COUNT];
        for (int i = 0; i < TANK_COUNT; ++i) credits_before[i] = tanks[i].credits;
        for (;;) {
            int engaged = 0;
            for (int i = 0; i < TANK_COUNT; ++i) {
                if (tanks[i].credits > credits_before[i])
                    log.credits_earned += tanks[i].credits - credits_before[i];
                credits_before[i] = tanks[i].credits;
                if (tanks[i].autopilot == AUTOPILOT_DRIVES) ++engaged;
            }
            if (engaged == TANK_COUNT) log.all_engaged = true;
            log.last_frame = game_ticks() - start;
            log.alive_at_end = alive_count();
            log.ended = !playing;
            if (log.ended || log.last_frame + FRAME_MS >= SUDDEN_DEATH_MS) return log;

            advance_test_clock(FRAME_MS);
            bool was_flying[TANK_COUNT][6];
            bool was_alive[TANK_COUNT];
            for (int i = 0; i < TANK_COUNT; ++i) {
                was_alive[i] = tanks[i].alive;
                for (int s = 0; s < 6; ++s) was_flying[i][s] = tanks[i].projectiles[s].is_active();
            }
            run_frame();
            // A destroyed tank's debris fills its slots too: count only tanks still alive.
            for (int i = 0; i < TANK_COUNT; ++i)
                if (was_alive[i] && tanks[i].alive)
                    for (int s = 0; s < 6; ++s)
                        if (!was_flying[i][s] && tanks[i].projectiles[s].is_active())
                            ++log.launches[i];
        }
    }
};

TEST_F(AutopilotMatch, TenComputerPlayersShootMostOfTheFieldAwayWithinARound) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const RoundLog log = play_round();

        EXPECT_TRUE(log.all_engaged);
        for (int i = 0; i < TANK_COUNT; ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(log.launches[i], 0);
        }
        EXPECT_GT(log.credits_earned, 0);
        EXPECT_LT(log.last_frame, SUDDEN_DEATH_MS);
        // Shells alone, no sudden death: most of the field is shot away within the minute.
        EXPECT_LE(log.alive_at_end, 5);
        advance_test_clock(100000);
    }
}

}  // namespace
