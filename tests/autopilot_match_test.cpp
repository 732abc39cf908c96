#include <cstdlib>
#include <cstring>

#include "playfield/terrain.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "game/input.h"
#include "core/random.h"
#include "support/fixtures.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// Ten computer players left alone on real hills: the whole chain of takeover, aiming, flight,
// blasts, credits and destruction, driven frame by frame with a steady clock.

namespace {

constexpr Uint32 FRAME_MS = 16;
constexpr Uint32 ROUND_MS = 60000;  // sudden death would end the round here

struct RoundLog {
    int launches[TANK_COUNT] = {};  // shells each tank's own update started
    int credits_earned = 0;         // every rise of any tank's credits, summed
    bool all_engaged = false;       // every tank was on autopilot at some point together
    Uint32 last_frame = 0;          // ms into the round of the last frame played
    int alive_at_end = 0;
};

class AutopilotMatch : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The blasts stamp the real crater and dirt pictures.
        const char* craters[3] = {"./pics/explosion5_.png", "./pics/explosion15.png",
                                  "./pics/explosion31.png"};
        const char* dirt[3] = {"./pics/dirt5.png", "./pics/dirt15.png", "./pics/dirt31.png"};
        for (int k = 0; k < 3; ++k) {
            explosion_pictures[k] = load_picture(craters[k], 0x00FF00);
            dirt_pictures[k] = load_picture(dirt[k], 0x00FF00);
            ASSERT_NE(explosion_pictures[k], nullptr);
            ASSERT_NE(dirt_pictures[k], nullptr);
        }
    }

    void TearDown() override {
        for (int k = 0; k < 3; ++k) {
            SDL_FreeSurface(explosion_pictures[k]);
            SDL_FreeSurface(dirt_pictures[k]);
            explosion_pictures[k] = dirt_pictures[k] = nullptr;
        }
        GameTest::TearDown();
    }

    // A round set up the way the frame body does it: two hill layers, every tank reset onto
    // its own column and dropped in, a wind of the round.
    void set_up_round() {
        generate_terrain_layer(0x0CDC14);
        generate_terrain_layer(0x0CF06C);
        std::memset(spawn_columns, 0, sizeof spawn_columns);
        setup_tanks();
        for (Tank& tank : tanks) {
            if (tank.get_state() != 1) continue;
            tank.spawn();
            tank.restart_clocks();
        }
        wind = static_cast<float>(draw15() * 0.024 / DRAW_MAX - 0.012);
    }

    // Frames until fewer than two tanks are left or the round's minute is up.
    RoundLog play_round() {
        RoundLog log;
        const Uint32 start = game_ticks();
        int credits_before[TANK_COUNT];
        for (int i = 0; i < TANK_COUNT; ++i) credits_before[i] = tanks[i].credits;
        for (;;) {
            settle_terrain();
            SDL_Rect corner = {0, 0, 0, 0};
            SDL_UpperBlit(Playfield, nullptr, Screen, &corner);
            int alive = 0;
            int engaged = 0;
            for (int i = 0; i < TANK_COUNT; ++i) {
                Tank& tank = tanks[i];
                bool was_flying[6];
                for (int s = 0; s < 6; ++s) was_flying[s] = tank.projectiles[s].is_active();
                const bool was_alive = tank.alive;
                tank.update(Screen, Playfield);
                if (was_alive)
                    for (int s = 0; s < 6; ++s)
                        if (!was_flying[s] && tank.projectiles[s].is_active()) ++log.launches[i];
                tank.draw(Screen, Playfield);
                if (tank.is_alive()) ++alive;
                if (tank.autopilot == 1) ++engaged;
            }
            for (int i = 0; i < TANK_COUNT; ++i) {
                if (tanks[i].credits > credits_before[i])
                    log.credits_earned += tanks[i].credits - credits_before[i];
                credits_before[i] = tanks[i].credits;
            }
            if (engaged == TANK_COUNT) log.all_engaged = true;
            log.last_frame = game_ticks() - start;
            log.alive_at_end = alive;
            if (alive < 2 || log.last_frame >= ROUND_MS) return log;
            advance_test_clock(FRAME_MS);
        }
    }
};

TEST_F(AutopilotMatch, TenComputerPlayersShootMostOfTheFieldAwayWithinARound) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        park_all_tanks(game_ticks());
        set_up_round();
        const RoundLog log = play_round();

        EXPECT_TRUE(log.all_engaged);
        for (int i = 0; i < TANK_COUNT; ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(log.launches[i], 0);
        }
        EXPECT_GT(log.credits_earned, 0);
        // Shells alone, no sudden death: most of the field is shot away within the minute.
        EXPECT_LE(log.alive_at_end, 5);
        advance_test_clock(100000);
    }
}

}  // namespace
