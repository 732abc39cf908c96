/*
 * Tests the Tank class apart from drawing: construction with shared pictures and empty slots, the
 * colours per tank, spawn column picks, reset and spawn between rounds, clock restarts, credits,
 * damage with its jolt, spark and destruction debris, the spark pool and barrel launches. Most
 * tests use TankTest, which stands tank 4 at (150, 120), aimed at 300 degrees with power 40, in
 * GameTest's world. queue_draws fixes the next random draws so that positions, angles and powers
 * can be traced exactly. sound_requests counts every sound asked for, by kind.
 */
#include <cmath>
#include <cstdlib>
#include <set>

#include "playfield/raster.h"
#include "core/clock.h"
#include "core/random.h"
#include "core/sound.h"
#include "support/fixtures.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

namespace {

// Eight distinct codes, so reset's copy can be checked key by key.
const KeyBinding KEYS = {101, 102, 103, 104, 105, 106, 107, 108};

// Tank 4 standing alive at (150, 120), ready to be hit.
class TankTest : public GameTest {
  protected:
    // tanks[4] is a global that every test shares; GameTest parks it again between tests.
    Tank& tank = tanks[4];

    void SetUp() override {
        GameTest::SetUp();
        tank.alive = true;
        tank.x = 150;
        tank.y = 120;
        tank.angle = 300;
        tank.power = 40;
    }
};

// A Tank built outside the tanks array, before any reset. Its constructor gives the barrel, slot
// and spark defaults checked below, and the pictures of ./pics/ that test_main makes reachable.
TEST(TankConstruction, NewTankHasItsPicturesAndEmptySlots) {
    Tank fresh;
    ASSERT_NE(fresh.body_image, nullptr);
    ASSERT_NE(fresh.autopilot_image, nullptr);
    EXPECT_EQ(fresh.get_body_image(), fresh.body_image);
    EXPECT_EQ(fresh.body_image->w, 9);
    EXPECT_EQ(fresh.body_image->h, 8);
    EXPECT_TRUE(fresh.body_image->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(fresh.body_image->format->colorkey, 0x00FF00u);
    EXPECT_TRUE(fresh.autopilot_image->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(fresh.autopilot_image->format->colorkey, 0u);
    EXPECT_EQ(fresh.angle, 270);
    EXPECT_EQ(fresh.wins, 0);
    EXPECT_EQ(fresh.credits, 0);
    EXPECT_EQ(fresh.state, 0);
    EXPECT_FALSE(fresh.is_alive());
    EXPECT_EQ(fresh.health, 0);
    EXPECT_EQ(fresh.fall_speed, 0);
    EXPECT_EQ(fresh.autopilot, PLAYER_DRIVES);
    EXPECT_EQ(fresh.free_projectile_slot(), 0);
    for (const Spark& spark : fresh.sparks) EXPECT_FALSE(spark.is_active());
    for (int s = 0; s < 6; ++s) {
        EXPECT_FALSE(fresh.slot_hit[s]);
        EXPECT_EQ(fresh.projectiles[s].owner, -1);
    }
    // Every tank shows the same two pictures, loaded once: the new tank shares them.
    EXPECT_EQ(fresh.body_image, tanks[0].body_image);
    EXPECT_EQ(fresh.autopilot_image, tanks[9].autopilot_image);
    for (const Projectile& p : fresh.projectiles) {
        EXPECT_EQ(p.shot_image, tanks[0].projectiles[0].shot_image);
        EXPECT_EQ(p.border_image, tanks[0].projectiles[0].border_image);
    }
}

using TankColour = GameTest;

// tank_color depends only on the index; tank 0's colour is the one tank_draw_test expects.
TEST_F(TankColour, EachTankHasItsOwnColour) {
    const Uint32 colours[TANK_COUNT] = {0x800000, 0xCDB34D, 0x1A669A, 0x6719E7, 0xB4CC34,
                                        0x017F81, 0x4E32CE, 0x9BE51B, 0xE89868, 0x354BB5};
    for (int i = 0; i < TANK_COUNT; ++i) EXPECT_EQ(tank_color(tanks[i]), colours[i]) << i;
}

// Spawn x is the centre of one of ten 32-pixel columns, 32 * column + 16. spawn_columns marks the
// columns taken, so ten picks use each column once. The eleventh finds all ten taken, clears the
// marks and takes one, which leaves exactly one mark.
TEST_F(TankTest, TenSpawnPicksArePermutationAndTheEleventhStartsAfresh) {
    for (unsigned char& slot : spawn_columns) slot = 0;
    for (int seed = 1; seed <= 5; ++seed) {
        std::srand(seed);
        std::set<int> columns;
        for (int pick = 0; pick < 10; ++pick) {
            const float x = pick_spawn_column();
            const int column = static_cast<int>(x) / 32;
            EXPECT_EQ(x, 32.0f * column + 16) << x;
            EXPECT_TRUE(column >= 0 && column < 10) << x;
            columns.insert(column);
        }
        EXPECT_EQ(columns.size(), 10u);
        const int eleventh = static_cast<int>(pick_spawn_column()) / 32;
        int taken = 0;
        for (int s = 0; s < TANK_COUNT; ++s)
            if (spawn_columns[s]) ++taken;
        EXPECT_EQ(taken, 1);
        EXPECT_NE(spawn_columns[eleventh], 0);
        for (unsigned char& slot : spawn_columns) slot = 0;
    }
}

// Draw 32767 names no column and is drawn again. Draw 0 gives column 0, x = 16. Draw 100 names
// column 0 again, now taken, so a third draw, 3277, gives column 1: 32 * 1 + 16 = 48. Draw 32766
// gives the last column, 9, so x = 304.
TEST_F(TankTest, SpawnDrawNamingNoColumnOrATakenOneIsDrawnAgain) {
    for (unsigned char& slot : spawn_columns) slot = 0;
    queue_draws({32767, 0});
    EXPECT_EQ(pick_spawn_column(), 16);
    queue_draws({32767, 100, 3277});  // top draw, column 0 again, then column 1
    EXPECT_EQ(pick_spawn_column(), 48);
    queue_draws({32766});
    EXPECT_EQ(pick_spawn_column(), 304);
}

TEST_F(TankTest, ResetStartsARoundAndKeepsWhatOutlivesIt) {
    for (unsigned char& slot : spawn_columns) slot = 0;
    tank.health = 3;
    tank.state = TANK_IN_PLAY;
    tank.power = 55;
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.holding_power_up = tank.holding_aim_right = true;
    tank.fall_speed = 2;
    tank.credits = 17;
    tank.wins = 2;
    tank.survived_last_round = true;
    tank.charging_shell = true;
    tank.charge_shell_since = 5;
    tank.saved_aims[2] = SavedAim{200, 12};
    tank.enemies_left = 3;
    // A shell in flight, a hit flag and a running spark are set up so that reset's clearing of
    // slots can be told from what it keeps.
    tank.projectiles[1].launch(4, SHOT_LIGHT, 0, 0, 270, 10, 1);
    tank.slot_hit[1] = true;
    tank.sparks[0].start(4, 15, 1, 1);
    // A clock unlike the fixture's 100000, so the clocks reset stamps can be seen.
    set_test_clock(123456);
    queue_draws({16383});  // column 4

    // The new index is 7, and the x comes from a spawn pick: draw 16383 gives column 4, so x = 4 *
    // 32 + 16 = 144. State 1 means waiting, not alive, until spawn.
    tank.reset(7, KEYS);

    EXPECT_EQ(tank.index, 7);
    EXPECT_EQ(tank.health, 20);
    EXPECT_EQ(tank.get_state(), 1);
    EXPECT_EQ(tank.x, 144);
    EXPECT_EQ(tank.y, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(tank.keys[k], KEYS[k]);
    EXPECT_EQ(tank.power, 30);
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    EXPECT_FALSE(tank.is_alive());
    EXPECT_FALSE(tank.holding_power_up || tank.holding_power_down || tank.holding_aim_left ||
                 tank.holding_aim_right);
    for (Uint32 clock : {tank.fall_start_time, tank.last_shot_time, tank.aim_right_since,
                         tank.aim_left_since, tank.power_down_since, tank.power_up_since})
        EXPECT_EQ(clock, 123456u);
    EXPECT_EQ(tank.fall_speed, 0);
    for (int s = 0; s < 6; ++s) {
        EXPECT_FALSE(tank.projectiles[s].is_active());
        EXPECT_FALSE(tank.slot_hit[s]);
    }
    // Left as they were.
    EXPECT_EQ(tank.angle, 300);
    EXPECT_EQ(tank.credits, 17);
    EXPECT_EQ(tank.wins, 2);
    EXPECT_TRUE(tank.survived_last_round);
    EXPECT_TRUE(tank.charging_shell);
    EXPECT_EQ(tank.charge_shell_since, 5u);
    EXPECT_EQ(tank.saved_aims[2].angle, 200);
    EXPECT_EQ(tank.enemies_left, 3);
    EXPECT_TRUE(tank.sparks[0].is_active());
    // Other tests check the owner of tank 4's shots and sparks as 4, so the shared tank gets its
    // index back.
    tank.index = 4;
}

// Spawn needs health 1 or more. It puts the tank in play (state 2) and alive, resets power to 30
// and drops any charge. A tank new to the round starts at y = -5, above the field; a survivor of
// the last round keeps its y.
TEST_F(TankTest, SpawnPutsAHealthyTankIntoPlay) {
    struct Case {
        bool survived;
        float y_after;
    };
    for (const Case c : {Case{false, -5}, Case{true, 88}}) {
        tank.state = TANK_WAITING;
        tank.alive = false;
        tank.power = 50;
        tank.y = 88;
        tank.charging_shell = tank.charging_dirt = true;
        tank.survived_last_round = c.survived;
        tank.spawn();
        EXPECT_EQ(tank.get_state(), 2);
        EXPECT_TRUE(tank.is_alive());
        EXPECT_EQ(tank.power, 30);
        EXPECT_FALSE(tank.charging_shell || tank.charging_dirt);
        EXPECT_EQ(tank.y, c.y_after);
    }
}

// Below 1 health, spawn leaves state, power, position and charges as they were.
TEST_F(TankTest, SpawnOfATankBelowOneHealthChangesNothing) {
    tank.health = 0.5f;
    tank.state = TANK_WAITING;
    tank.alive = false;
    tank.power = 50;
    tank.y = 88;
    tank.charging_shell = true;
    tank.spawn();
    EXPECT_EQ(tank.get_state(), 1);
    EXPECT_FALSE(tank.is_alive());
    EXPECT_EQ(tank.power, 50);
    EXPECT_EQ(tank.y, 88);
    EXPECT_TRUE(tank.charging_shell);
}

// Only the shot, power and aim clocks restart; the fall and charge clocks keep their values.
TEST_F(TankTest, RestartClocksRestartsTheIdleClocksOnly) {
    tank.fall_start_time = 7;
    tank.charge_dirt_since = 8;
    set_test_clock(200000);
    tank.restart_clocks();
    for (Uint32 clock : {tank.last_shot_time, tank.power_down_since, tank.power_up_since,
                         tank.aim_right_since, tank.aim_left_since})
        EXPECT_EQ(clock, 200000u);
    EXPECT_EQ(tank.fall_start_time, 7u);
    EXPECT_EQ(tank.charge_dirt_since, 8u);
}

TEST_F(TankTest, CreditsAddUpAndClear) {
    tank.add_credits(3);
    tank.add_credits(9);
    EXPECT_EQ(tank.credits, 12);
    tank.clear_credits();
    EXPECT_EQ(tank.credits, 0);
}

// The test's rule is that a hit destroys only below 1 health: 11 - 10 = 1 survives. The two queued
// draws are the jolt's, and 16384 puts the tank all but back at x = 150. A survivor keeps its aim,
// requests the hit sound, launches no debris and gets one spark of kind 15 at its jolted spot.
TEST_F(TankTest, HitLeavingExactlyOneHealthIsSurvived) {
    tank.health = 11;
    queue_draws({16384, 0});
    EXPECT_FALSE(tank.take_damage(10));
    EXPECT_EQ(tank.health, 1);
    EXPECT_TRUE(tank.is_alive());
    EXPECT_EQ(tank.angle, 300);
    EXPECT_EQ(sound_requests[SOUND_TANK_HIT], 1u);
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 0u);
    for (const Projectile& p : tank.projectiles) EXPECT_FALSE(p.is_active());
    // The hit flashes a spark at the jolted tank.
    const Spark& spark = tank.sparks[0];
    EXPECT_TRUE(spark.is_active());
    EXPECT_EQ(spark.kind, 15);
    EXPECT_EQ(spark.owner, 4);
    EXPECT_EQ(spark.x, tank.x);
    EXPECT_EQ(spark.y, tank.y);
    EXPECT_FALSE(tank.sparks[1].is_active());
}

// 10.99 - 10 = 0.99 is below 1. Destruction requests the destroyed sound instead of the hit sound,
// makes no spark and turns the barrel back up to 270.
TEST_F(TankTest, HitLeavingLessThanOneHealthDestroys) {
    tank.health = 10.99f;
    EXPECT_TRUE(tank.take_damage(10));
    EXPECT_LT(tank.health, 1);
    EXPECT_FALSE(tank.is_alive());
    EXPECT_EQ(tank.angle, 270);
    EXPECT_EQ(sound_requests[SOUND_TANK_HIT], 0u);
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 1u);
    EXPECT_FALSE(tank.sparks[0].is_active());
}

TEST_F(TankTest, SuddenDeathDamageDestroysAFreshTank) {
    EXPECT_TRUE(tank.take_damage(20));
    EXPECT_EQ(tank.health, 0);
    EXPECT_FALSE(tank.is_alive());
}

// The first draw moves x linearly from -5 (draw 0) to +5 (draw 32767). The second lifts y from 0
// to 5 pixels, only ever upward since y grows down. Draw 16383 gives a shift within 0.001 of zero.
// The seeded runs then check those bounds over ordinary draws.
TEST_F(TankTest, JoltThrowsTheTankSidewaysAndOnlyUpward) {
    struct Case {
        int r1, r2;
        float dx, dy;
    };
    for (const Case c : {Case{0, 0, -5, 0}, Case{32767, 32767, 5, -5}, Case{16383, 0, 0, 0}}) {
        tank.x = 150;
        tank.y = 120;
        tank.health = 20;
        queue_draws({c.r1, c.r2});
        tank.take_damage(10);
        EXPECT_NEAR(tank.x - 150, c.dx, 0.001) << c.r1;
        EXPECT_NEAR(tank.y - 120, c.dy, 0.001) << c.r2;
    }
    for (int seed = 1; seed <= 50; ++seed) {
        std::srand(seed);
        tank.x = 150;
        tank.y = 120;
        tank.health = 20;
        tank.take_damage(10);
        EXPECT_LE(std::fabs(tank.x - 150), 5.0f);
        EXPECT_LE(tank.y, 120.0f);
        EXPECT_GE(tank.y, 115.0f);
    }
}

// Slots 0 and 2 are busy with heavy shells, so debris fills the four free slots, 1, 3, 4 and 5,
// with light shells and leaves the busy ones alone. The jolt draws 16383 and 0 keep the tank at
// (150, 120).
TEST_F(TankTest, DebrisFillsTheFreeSlotsTheFirstFromTheBarrelTip) {
    tank.health = 1;
    tank.projectiles[0].launch(4, SHOT_HEAVY, 10, 10, 270, 1, 0);
    tank.projectiles[2].launch(4, SHOT_HEAVY, 20, 20, 270, 1, 2);
    // The two launches above may request sounds, so only the destruction's requests are counted
    // from here.
    for (unsigned& count : sound_requests) count = 0;
    // Jolt; then per debris shell r (and p for all but the first).
    queue_draws({16383, 0, 777, 0, 0, 32767, 32767, 16384, 0, 16384, 32767});

    EXPECT_TRUE(tank.take_damage(5));

    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 1u);
    EXPECT_EQ(sound_requests[SOUND_LIGHT_SHELL_LAUNCHED], 4u);  // four light launches
    EXPECT_EQ(tank.projectiles[0].kind, SHOT_HEAVY);
    EXPECT_EQ(tank.projectiles[0].x, 10);
    EXPECT_EQ(tank.projectiles[2].kind, SHOT_HEAVY);
    EXPECT_EQ(tank.projectiles[2].x, 20);
    for (int s : {1, 3, 4, 5}) {
        const Projectile& p = tank.projectiles[s];
        EXPECT_TRUE(p.is_active()) << s;
        EXPECT_EQ(p.kind, SHOT_LIGHT) << s;
        EXPECT_EQ(p.owner, 4) << s;
        EXPECT_EQ(p.slot, s);
    }
    const float jolted_x = 150, jolted_y = 120;
    ASSERT_NEAR(tank.x, jolted_x, 0.001);
    ASSERT_NEAR(tank.y, jolted_y, 0.001);
    // From the barrel tip along the aim the tank had (300 degrees, power 40).
    const Projectile& tip = tank.projectiles[1];
    // cos 300 = 0.5 and sin 300 = -sqrt(3)/2. A six-pixel barrel gives a tip at (150 + 3, 120 -
    // 5.196). Power 40 gives a velocity of (20, -34.64).
    EXPECT_NEAR(tip.x, jolted_x + 3, 0.001);
    EXPECT_NEAR(tip.y, jolted_y - 6 * std::sqrt(3.0f) / 2, 0.001);
    EXPECT_NEAR(tip.vx, 20, 0.001);
    EXPECT_NEAR(tip.vy, -40 * std::sqrt(3.0f) / 2, 0.001);
    // The rest from six pixels above the centre, each with its own angle and power.
    for (int s : {3, 4, 5}) {
        EXPECT_NEAR(tank.projectiles[s].x, jolted_x, 0.001) << s;
        EXPECT_NEAR(tank.projectiles[s].y, jolted_y - 6, 0.001) << s;
    }
    // The draws map an angle of 0 to -180 degrees and a power of 10 to 70. Slot 3 (0, 0) gets
    // angle 0 and power 10; slot 4 (32767, 32767) gets -180 and 70; slot 5 (16384, 0) gets about
    // -90 and 10.
    EXPECT_NEAR(tank.projectiles[3].vx, 10, 0.001);  // angle 0, power 10
    EXPECT_NEAR(tank.projectiles[3].vy, 0, 0.001);
    EXPECT_NEAR(tank.projectiles[4].vx, -70, 0.001);  // angle -180, power 70
    EXPECT_NEAR(tank.projectiles[4].vy, 0, 0.01);
    EXPECT_NEAR(tank.projectiles[5].vx, 0, 0.01);  // about -90 (straight up), power 10
    EXPECT_NEAR(tank.projectiles[5].vy, -10, 0.001);
    EXPECT_EQ(tank.angle, 270);
}

// With no free slot, destruction still happens (not alive, barrel up), but no debris is launched
// and no shell in flight is touched.
TEST_F(TankTest, DestructionWithEverySlotInFlightLaunchesNothing) {
    for (int s = 0; s < 6; ++s)
        tank.projectiles[s].launch(4, SHOT_MEDIUM, 10.0f * s, 10, 270, 1, s);
    EXPECT_EQ(tank.free_projectile_slot(), -1);
    for (unsigned& count : sound_requests) count = 0;
    tank.health = 2;
    EXPECT_TRUE(tank.take_damage(5));
    EXPECT_EQ(sound_requests[SOUND_LIGHT_SHELL_LAUNCHED], 0u);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(tank.projectiles[s].kind, SHOT_MEDIUM);
        EXPECT_EQ(tank.projectiles[s].x, 10.0f * s);
    }
    EXPECT_EQ(tank.angle, 270);
    EXPECT_FALSE(tank.is_alive());
}

// Health 0 still counts as below 1, so a second hit runs destruction again. The second sound, the
// barrel set back up and debris in all six cleared slots show it.
TEST_F(TankTest, DestroyedTankGoesThroughDestructionAgain) {
    tank.health = 1;
    EXPECT_TRUE(tank.take_damage(1));
    for (Projectile& p : tank.projectiles) p.clear();
    tank.angle = 200;
    EXPECT_TRUE(tank.take_damage(20));
    EXPECT_EQ(tank.health, -20);
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 2u);
    EXPECT_EQ(sound_requests[SOUND_TANK_HIT], 0u);
    EXPECT_EQ(tank.angle, 270);
    EXPECT_EQ(tank.free_projectile_slot(), -1);
}

// The pool holds 100 sparks. emit_spark fills the lowest free one, and a spark emitted to a full
// pool is dropped without touching any other. After slots 60 and 30 are freed, the next spark
// takes 30, the lower.
TEST_F(TankTest, FullSparkPoolDropsTheSparkAndAFreedSlotIsReusedFirst) {
    for (int i = 0; i < 100; ++i) tank.emit_spark(1, static_cast<float>(i), 7);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(tank.sparks[i].is_active());
        ASSERT_EQ(tank.sparks[i].x, i);
    }
    tank.emit_spark(9, 500, 500);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(tank.sparks[i].x, i);
        EXPECT_EQ(tank.sparks[i].kind, SHOT_LIGHT);
    }
    tank.sparks[60].clear();
    tank.sparks[30].clear();
    tank.emit_spark(9, 500, 501);
    EXPECT_TRUE(tank.sparks[30].is_active());
    EXPECT_EQ(tank.sparks[30].kind, SHOT_HEAVY);
    EXPECT_EQ(tank.sparks[30].y, 501);
    EXPECT_FALSE(tank.sparks[60].is_active());
    // A surviving hit with a full pool still counts, without a spark.
    tank.health = 20;
    EXPECT_FALSE(tank.take_damage(2));
    EXPECT_EQ(tank.health, 18);
    EXPECT_EQ(tank.sparks[60].kind, 15);
}

// The spark goes to the pool of the tank named as owner. An owner outside 0..TANK_COUNT - 1 makes
// no spark anywhere.
TEST_F(TankTest, ImpactSparkGoesToTheShootersPool) {
    spark_for_owner(6, 5, 33, 44);
    const Spark& spark = tanks[6].sparks[0];
    EXPECT_TRUE(spark.is_active());
    EXPECT_EQ(spark.owner, 6);
    EXPECT_EQ(spark.kind, SHOT_MEDIUM);
    EXPECT_EQ(spark.x, 33);
    EXPECT_EQ(spark.y, 44);
    for (int t = 0; t < TANK_COUNT; ++t) EXPECT_EQ(tanks[t].sparks[0].is_active(), t == 6) << t;
    spark_for_owner(-1, 5, 33, 44);  // no tank: nothing to do
    spark_for_owner(TANK_COUNT, 5, 33, 44);
    EXPECT_FALSE(tanks[6].sparks[1].is_active());
}

// At angle 180 the six-pixel barrel tip is at (150 - 6, 120), and power 25 gives vx = -25. The
// owner and slot are stored as given, even -1. Filling slot 1 moves the lowest free slot on to 2.
TEST_F(TankTest, BarrelLaunchUsesTheLowestFreeSlotsTip) {
    tank.projectiles[0].launch(4, SHOT_LIGHT, 0, 0, 270, 1, 0);
    const int s = tank.free_projectile_slot();
    ASSERT_EQ(s, 1);
    tank.angle = 180;
    tank.power = 25;
    tank.launch_from_barrel(s, -1, 9);
    const Projectile& p = tank.projectiles[1];
    EXPECT_TRUE(p.is_active());
    EXPECT_EQ(p.owner, -1);
    EXPECT_EQ(p.kind, SHOT_HEAVY);
    EXPECT_EQ(p.slot, 1);
    EXPECT_NEAR(p.x, 144, 0.001);
    EXPECT_NEAR(p.y, 120, 0.001);
    EXPECT_NEAR(p.vx, -25, 0.001);
    EXPECT_EQ(sound_requests[SOUND_HEAVY_SHELL_LAUNCHED], 1u);
    EXPECT_EQ(tank.free_projectile_slot(), 2);
}

}  // namespace
