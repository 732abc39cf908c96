/*
 * Unit tests for the computer players' building blocks and the strategies built from them. Helpers
 * mark tanks alive at a spot and feed the random draws through queue_draws. A trailing MARKER draw
 * that must still come out next shows exactly how many draws a call took. The sections build
 * upward: sensing the field, aim rules that set angle and power, weapon rules that choose and pay
 * for a shell, the pacing gate on last_shot_time, the per-slot repeat of hits, and run_strategy
 * choosing a strategy by tank index.
 */
#include <cmath>
#include <vector>

#include "autopilot/autopilot_rules.h"
#include "core/clock.h"
#include "core/random.h"
#include "support/fixtures.h"
#include "tank/tank.h"

// The computer players: what they see of the field, how they aim, what they pay and how
// often they shoot. Tanks are parked and dead unless a test places them; the clock stands at
// 100000 ms.

namespace {

// ready() stamps the last shot 5000 ms before this, far past the 1250 ms gap, so a strategy may
// fire at once.
constexpr Uint32 NOW = 100000;
constexpr int MARKER = 12345;  // a queued draw that must still be waiting after a call

// Only life and position are set; every other field keeps what earlier steps left, which is why
// looping tests call park_all_tanks(NOW) before reusing indices.
Tank& place(int i, float x, float y) {
    Tank& tank = tanks[i];
    tank.alive = true;
    tank.x = x;
    tank.y = y;
    return tank;
}

// A live tank on autopilot whose pause is long over.
Tank& ready(int i, float x, float y) {
    Tank& tank = place(i, x, y);
    tank.autopilot = AUTOPILOT_DRIVES;
    // NOW - 5000 clears the more-than-1250 ms gate that the pacing tests probe.
    tank.last_shot_time = NOW - 5000;
    return tank;
}

// Tests use this count to tell whether a call launched a shell, and that it launched no more than
// one.
int active_slots(const Tank& tank) {
    int count = 0;
    for (const Projectile& shot : tank.projectiles)
        if (shot.is_active()) ++count;
    return count;
}

// The slot carries a shell of this kind that left with this angle and power.
void expect_shot(const Projectile& shot, int kind, float angle, float power) {
    // Velocity is power along the angle in degrees: angle 270 with power 30 gives vx near 0 and vy
    // -30.
    const double radians = angle * M_PI / 180.0;
    EXPECT_TRUE(shot.is_active());
    EXPECT_EQ(shot.kind, kind);
    EXPECT_NEAR(shot.vx, power * std::cos(radians), 1e-3);
    EXPECT_NEAR(shot.vy, power * std::sin(radians), 1e-3);
}

class Autopilot : public GameTest {};

// ---- What the tank sees ----

TEST_F(Autopilot, SideCountsSkipDeadTanksAndTheTanksOwnColumn) {
    Tank& me = place(0, 100, 100);
    me.enemies_left = me.enemies_right = 7;
    // Calling with counts stuck at 7 and getting 0 shows the method overwrites its outputs rather
    // than adding to them.
    me.count_enemies_by_side(me.enemies_left, me.enemies_right);
    EXPECT_EQ(me.enemies_left, 0);
    EXPECT_EQ(me.enemies_right, 0);

    place(1, 50, 100);
    place(2, 20, 100).alive = false;
    place(3, 100, 30);  // same column: neither side
    place(4, 200, 100);
    place(5, 300, 100);
    place(6, 310, 100).alive = false;
    // Left holds only tank 1, since tank 2 is dead; right holds tanks 4 and 5, since tank 6 is
    // dead; tank 3 shares x 100.
    me.count_enemies_by_side(me.enemies_left, me.enemies_right);
    EXPECT_EQ(me.enemies_left, 1);
    EXPECT_EQ(me.enemies_right, 2);
}

TEST_F(Autopilot, NearestEnemyIsSignedAndIgnoresDeadTanks) {
    Tank& me = place(0, 100, 100);
    EXPECT_EQ(me.nearest_enemy_dx(), 0.0f);  // alone
    place(1, 40, 100);
    place(2, 130, 100);
    place(3, 110, 100).alive = false;
    // The dead tank at +10 is skipped, so the live one at +30 beats the one at -60; with tank 2
    // killed, -60 is all that is left.
    EXPECT_FLOAT_EQ(me.nearest_enemy_dx(), 30.0f);
    tanks[2].alive = false;
    EXPECT_FLOAT_EQ(me.nearest_enemy_dx(), -60.0f);
}

// Both neighbours are 30 px away; index 2 wins the tie whether it stands left or right.
TEST_F(Autopilot, NearestEnemyTieGoesToTheHigherIndex) {
    Tank& me = place(5, 100, 100);
    place(1, 70, 100);
    place(2, 130, 100);
    EXPECT_FLOAT_EQ(me.nearest_enemy_dx(), 30.0f);
    tanks[1].x = 130;
    tanks[2].x = 70;
    EXPECT_FLOAT_EQ(me.nearest_enemy_dx(), -30.0f);
}

TEST_F(Autopilot, NearestEnemyInTheSameColumnGivesZero) {
    Tank& me = place(0, 100, 100);
    place(1, 90, 100);
    place(2, 100, 40);
    EXPECT_EQ(me.nearest_enemy_dx(), 0.0f);
}

// The reach is inclusive: 320 px counts, 320.5 px is out of range and yields 0 as if nobody were
// there.
TEST_F(Autopilot, NearestEnemyReachesExactly320Pixels) {
    Tank& me = place(0, 0, 100);
    place(1, 320.5f, 100);
    EXPECT_EQ(me.nearest_enemy_dx(), 0.0f);
    tanks[1].x = 320;
    EXPECT_FLOAT_EQ(me.nearest_enemy_dx(), 320.0f);
}

// Smaller y is higher; a live tank at equal y does not take the top, and a dead one above is
// ignored until it lives.
TEST_F(Autopilot, HighestUnlessALiveTankStandsHigher) {
    Tank& me = place(0, 100, 100);
    EXPECT_TRUE(me.is_highest());  // alone
    place(1, 200, 50).alive = false;
    place(2, 250, 100);  // level
    place(3, 300, 150);
    EXPECT_TRUE(me.is_highest());
    tanks[1].alive = true;
    EXPECT_FALSE(me.is_highest());
}

// ---- Aim rules ----

TEST_F(Autopilot, NearestTargetPowerGrowsWithDistanceUpTo65) {
    struct Case {
        float dx;
        float power;
    };
    // The table fits power = 13 + |dx| / 5, capped at 65: 100 px gives 33, 50 px gives 23, and 260
    // px reaches 65 exactly.
    for (Case c :
         std::vector<Case>{{100, 33}, {50, 23}, {260, 65}, {300, 65}, {-100, 33}, {-300, 65}}) {
        SCOPED_TRACE(c.dx);
        // Leftward cases start the tank 300 px further right so the target still stands at x 10 or
        // more.
        Tank& me = place(0, 10 + (c.dx < 0 ? 300 : 0), 100);
        place(1, me.x + c.dx, 100);
        queue_draws({0});
        EXPECT_TRUE(aim_nearest_target(me));
        EXPECT_NEAR(me.power, c.power, 1e-4);
    }
}

TEST_F(Autopilot, NearestTargetLobsTowardsTheTargetsSide) {
    struct Case {
        float dx;
        int draw;
        float angle;
    };
    // A target on the right gives angles 280 to 340, one on the left 200 to 260; draw 0 picks the
    // low end, 32767 the high end.
    for (Case c :
         std::vector<Case>{{40, 0, 280}, {40, 32767, 340}, {-40, 0, 200}, {-40, 32767, 260}}) {
        SCOPED_TRACE(c.dx);
        Tank& me = place(0, 100, 100);
        place(1, 100 + c.dx, 100);
        queue_draws({c.draw, MARKER});
        EXPECT_TRUE(aim_nearest_target(me));
        EXPECT_FLOAT_EQ(me.angle, c.angle);
        EXPECT_EQ(draw15(), MARKER);  // one draw, for the angle only
    }
}

// Both refusals return false before any draw, so the held aim and the queued MARKER stay
// untouched.
TEST_F(Autopilot, NearestTargetDeclinesWithoutTouchingTheAim) {
    Tank& me = place(0, 100, 100);
    me.angle = 222;
    me.power = 44;
    queue_draws({MARKER});
    EXPECT_FALSE(aim_nearest_target(me));  // nobody alive
    place(1, 100, 60);
    EXPECT_FALSE(aim_nearest_target(me));  // somebody right on top
    EXPECT_EQ(me.angle, 222);
    EXPECT_EQ(me.power, 44);
    EXPECT_EQ(draw15(), MARKER);
}

TEST_F(Autopilot, CrowdBandAimsTowardsTheSideWithMoreTanks) {
    struct Case {
        std::vector<float> others;
        int draw;
        float angle;
        float power;
    };
    // Two draws, angle first, then power: the left band spans 180 to 269 and the mirrored band 271
    // to 360, power 20 to 65. Sides are counted afresh on each call.
    const std::vector<Case> cases = {
        {{50, 150}, 0, 180, 20},           // equal counts: left band
        {{50, 150}, 32767, 269, 65},       //
        {{50, 150, 250}, 0, 271, 20},      // more on the right: mirrored band
        {{50, 150, 250}, 32767, 360, 65},  //
        {{20, 50, 150}, 32767, 269, 65},   // more on the left
        {{}, 32767, 269, 65},              // nobody: equal counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.others.size());
        park_all_tanks(NOW);
        Tank& me = place(0, 100, 100);
        for (size_t k = 0; k < c.others.size(); ++k)
            place(1 + static_cast<int>(k), c.others[k], 100);
        me.enemies_left = 9;  // stale counts must not be used
        me.enemies_right = 0;
        queue_draws({c.draw, c.draw, MARKER});
        EXPECT_TRUE(aim_crowd_band(me));
        EXPECT_FLOAT_EQ(me.angle, c.angle);
        EXPECT_FLOAT_EQ(me.power, c.power);
        EXPECT_EQ(draw15(), MARKER);
    }
}

// Tank 2 at y 50 is highest, so the angle is flat with no draw: 180 with one tank each side.
// Adding tank 3 on the right flips it to 360.
TEST_F(Autopilot, HilltopShootsFlatFromTheTop) {
    Tank& me = place(2, 100, 50);
    place(0, 50, 100);
    place(1, 150, 100);
    queue_draws({32767, MARKER});  // the only draw is the power
    EXPECT_TRUE(aim_hilltop(me));
    EXPECT_EQ(me.angle, 180);  // equal counts: flat to the left
    EXPECT_FLOAT_EQ(me.power, 65);
    EXPECT_EQ(draw15(), MARKER);

    place(3, 250, 100);
    queue_draws({0, MARKER});
    EXPECT_TRUE(aim_hilltop(me));
    EXPECT_EQ(me.angle, 360);
    EXPECT_FLOAT_EQ(me.power, 20);
    EXPECT_EQ(draw15(), MARKER);
}

// With a live tank higher, hilltop falls back to the crowd band and its two draws: one tank per
// side gives the left band, and tank 3 tips it to the right band.
TEST_F(Autopilot, HilltopLobsTowardsTheCrowdWhenSomebodyIsHigher) {
    Tank& me = place(2, 100, 100);
    place(0, 50, 100);
    place(1, 150, 40);  // higher, on the right
    queue_draws({0, 32767});
    aim_hilltop(me);
    EXPECT_FLOAT_EQ(me.angle, 180);
    EXPECT_FLOAT_EQ(me.power, 65);

    place(3, 250, 100);
    queue_draws({0, 0});
    aim_hilltop(me);
    EXPECT_FLOAT_EQ(me.angle, 271);
    EXPECT_FLOAT_EQ(me.power, 20);
    queue_draws({32767, 32767});
    aim_hilltop(me);
    EXPECT_FLOAT_EQ(me.angle, 360);
}

TEST_F(Autopilot, LadderAlternatesAndClimbs) {
    struct Case {
        bool left, right;  // live tanks on each side
        float angle, power;
        int draw;
        float new_angle, new_power;
    };
    // Power climbs 2 with draw 0 and 4 with draw 32767; a result above 65 wraps to 12. With tanks
    // on both sides the angle alternates between 240 and 300.
    const std::vector<Case> cases = {
        {true, true, 250, 30, 0, 240, 32},      // above 240: go to 240
        {true, true, 240, 30, 32767, 300, 34},  // 240 itself: go to 300
        {true, true, 300, 63, 0, 240, 65},      // reaches 65 exactly
        {true, true, 300, 64, 0, 240, 12},      // 66 passes the top: back to 12
        {true, false, 200, 30, 0, 240, 32},     // nobody right: always 240
        {false, true, 250, 30, 0, 300, 32},     // nobody left: always 300
        {false, false, 200, 30, 0, 240, 32},    // nobody at all: 240
    };
    for (const Case& c : cases) {
        // Folding angle and both flags into one number keeps every case's trace distinct.
        SCOPED_TRACE(c.angle + 1000 * c.left + 10000 * c.right);
        park_all_tanks(NOW);
        Tank& me = place(6, 100, 100);
        if (c.left) place(0, 50, 100);
        if (c.right) place(1, 150, 100);
        me.angle = c.angle;
        me.power = c.power;
        queue_draws({c.draw, MARKER});
        EXPECT_TRUE(aim_ladder(me));
        EXPECT_FLOAT_EQ(me.angle, c.new_angle);
        EXPECT_FLOAT_EQ(me.power, c.new_power);
        EXPECT_EQ(draw15(), MARKER);
    }
}

// The step is (index + 3.71) × 1.37: 5.0827 for tank 0 and 9.1927 for tank 3. Each call takes one
// power draw, 0 giving 20 and 32767 giving 65.
TEST_F(Autopilot, SweepTurnsByItsTankNumber) {
    Tank& me = place(0, 100, 100);
    me.angle = 358;
    queue_draws({0, 32767});
    aim_sweep(me);
    EXPECT_FLOAT_EQ(me.angle, 363.0827f);  // the update wraps it to 183.0827
    EXPECT_FLOAT_EQ(me.power, 20);
    Tank& other = place(3, 100, 100);
    other.angle = 200;
    aim_sweep(other);
    EXPECT_FLOAT_EQ(other.angle, 200 + 6.71f * 1.37f);
    EXPECT_FLOAT_EQ(other.power, 65);
}

// ---- Weapon rules ----

TEST_F(Autopilot, WeaponRulesPayForWhatTheCreditsAllow) {
    struct Case {
        WeaponRule rule;
        int credits;
        int kind, credits_left;
        Uint32 pause;
    };
    // Light is free and adds no pause; medium costs 4 and adds 1000 ms; heavy costs 8 and adds
    // 4000 ms. Heaviest_affordable steps down to medium, then light, as credits run short.
    const std::vector<Case> cases = {
        {WeaponRule::light, 3, 1, 3, 0},
        {WeaponRule::light, 7, 1, 7, 0},
        {WeaponRule::light, 9, 1, 9, 0},
        {WeaponRule::medium_if_affordable, 3, 1, 3, 0},
        {WeaponRule::medium_if_affordable, 4, 5, 0, 1000},
        {WeaponRule::medium_if_affordable, 7, 5, 3, 1000},
        {WeaponRule::medium_if_affordable, 9, 5, 5, 1000},
        {WeaponRule::heaviest_affordable, 3, 1, 3, 0},
        {WeaponRule::heaviest_affordable, 7, 5, 3, 1000},
        {WeaponRule::heaviest_affordable, 8, 9, 0, 4000},
        {WeaponRule::heaviest_affordable, 9, 9, 1, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule) * 100 + c.credits);
        park_all_tanks(NOW);
        Tank& me = place(3, 100, 100);
        me.credits = c.credits;
        me.angle = 300;
        me.power = 25;
        // The return value is the extra pause. Slot 4 is filled even though lower slots are free,
        // so fire_slot uses the slot it is given.
        EXPECT_EQ(fire_slot(me, 4, c.rule), c.pause);
        EXPECT_EQ(me.credits, c.credits_left);
        expect_shot(me.projectiles[4], c.kind, 300, 25);
        EXPECT_EQ(me.projectiles[4].owner, 3);
        EXPECT_EQ(me.projectiles[4].slot, 4);
        EXPECT_EQ(active_slots(me), 1);
    }
}

// ---- Pacing ----

TEST_F(Autopilot, ShotsComeOnlyAfterMoreThan1250Ms) {
    // Exactly 1250 ms is refused and keeps the old stamp; 1251 ms fires and stamps NOW.
    Tank& me = ready(9, 100, 100);
    place(1, 200, 100);
    me.last_shot_time = NOW - 1250;
    me.autopilot_nearest();
    EXPECT_EQ(active_slots(me), 0);
    EXPECT_EQ(me.last_shot_time, NOW - 1250);
    me.last_shot_time = NOW - 1251;
    me.autopilot_nearest();
    EXPECT_EQ(active_slots(me), 1);
    EXPECT_EQ(me.last_shot_time, NOW);
}

// A repeat of slot 0 with the given strategy, then the wait until the next shot.
void expect_wait_after_repeat(Tank& me, void (Tank::*strategy)(), int kind, Uint32 wait) {
    me.credits = 9;
    me.slot_hit[0] = true;
    me.saved_aims[0] = SavedAim{300, 30};
    (me.*strategy)();
    ASSERT_EQ(me.projectiles[0].kind, kind);
    EXPECT_EQ(me.last_shot_time, NOW + wait - 1251);
    // The stamp lies ahead of the clock now: a negative difference, no shot.
    advance_test_clock(500);
    (me.*strategy)();
    EXPECT_EQ(active_slots(me), 1);
    // The clock now stands at NOW + wait - 1, exactly 1250 ms past the stamp, still one short of
    // the gate.
    advance_test_clock(wait - 501);
    (me.*strategy)();
    EXPECT_EQ(active_slots(me), 1);
    advance_test_clock(1);
    (me.*strategy)();
    EXPECT_EQ(active_slots(me), 2);
}

TEST_F(Autopilot, AMediumShotAddsASecondToThePause) {
    Tank& me = ready(9, 100, 100);
    place(1, 200, 100);
    // 2251 is the 1000 ms medium pause plus the 1251 ms minimum.
    expect_wait_after_repeat(me, &Tank::autopilot_nearest, 5, 2251);
}

TEST_F(Autopilot, AHeavyShotAddsFourSecondsToThePause) {
    Tank& me = ready(8, 100, 100);
    place(1, 200, 100);
    // 5251 is the 4000 ms heavy pause plus the 1251 ms minimum.
    expect_wait_after_repeat(me, &Tank::autopilot_nearest_heavy, 9, 5251);
}

TEST_F(Autopilot, PacingWorksAcrossTheTickCounterWrap) {
    set_test_clock(500);
    Tank& me = place(9, 100, 100);
    place(1, 200, 100);
    // Unsigned subtraction wraps: 500 - (2^32 - 801) mod 2^32 is 1301, above 1250, so the shot
    // goes.
    me.last_shot_time = 0xFFFFFFFFu - 800;  // 1301 ms ago, before the counter wrapped
    me.autopilot_nearest();
    EXPECT_EQ(active_slots(me), 1);
    EXPECT_EQ(me.last_shot_time, 500u);
}

// ---- The remembering frame ----

TEST_F(Autopilot, Tank8RepeatsAHitWithItsHeaviestShell) {
    // Slots 0 and 1 are busy, so slot 2 is the lowest free one, and its hit flag turns this turn
    // into a repeat.
    Tank& me = ready(8, 100, 100);
    place(1, 0, 100);  // 100 px to the left
    me.credits = 9;
    me.projectiles[0].active = true;
    me.projectiles[1].active = true;
    me.slot_hit[2] = true;
    me.saved_aims[2] = SavedAim{230, 40};
    queue_draws({MARKER});
    me.autopilot_nearest_heavy();
    expect_shot(me.projectiles[2], 9, 230, 40);
    // The heavy shell costs 8 of the 9 credits. The hit flag is cleared but the saved aim stays
    // for the next repeat.
    EXPECT_EQ(me.credits, 1);
    EXPECT_FALSE(me.slot_hit[2]);
    EXPECT_EQ(me.saved_aims[2].angle, 230);
    EXPECT_EQ(me.saved_aims[2].power, 40);
    EXPECT_EQ(me.last_shot_time, NOW + 4000);
    EXPECT_EQ(draw15(), MARKER);  // a repeat draws nothing
}

TEST_F(Autopilot, Tank8AimsAFreshShotAtItsNeighbour) {
    Tank& me = ready(8, 100, 100);
    place(1, 0, 100);
    me.credits = 9;
    me.projectiles[0].active = true;
    me.projectiles[1].active = true;
    queue_draws({16384});
    me.autopilot_nearest_heavy();
    // Draw 16384 on the 200 to 260 band for a leftward target gives about 230.002; 100 px away
    // gives power 33.
    const float angle = static_cast<float>(200 + 16384 * (60.0 / 32767));
    expect_shot(me.projectiles[2], 1, angle, 33);
    EXPECT_FLOAT_EQ(me.saved_aims[2].angle, angle);
    EXPECT_FLOAT_EQ(me.saved_aims[2].power, 33);
    // A fresh shot from this tank is light, so credits stay and no pause is added.
    EXPECT_EQ(me.credits, 9);
    EXPECT_EQ(me.last_shot_time, NOW);
}

// Stamping even without a target means a tank that loses its mark waits a full gap before trying
// again.
TEST_F(Autopilot, NoTargetStillStampsTheTime) {
    Tank& me = ready(9, 100, 100);
    place(1, 100, 20);  // same column
    me.autopilot_nearest();
    EXPECT_EQ(active_slots(me), 0);
    EXPECT_EQ(me.last_shot_time, NOW);
    tanks[1].x = 150;  // it moves away: the next try comes a pause later
    advance_test_clock(1250);
    me.autopilot_nearest();
    EXPECT_EQ(active_slots(me), 0);
    advance_test_clock(1);
    me.autopilot_nearest();
    EXPECT_EQ(active_slots(me), 1);
}

// With no free slot the call stops before stamping, and the hit flag waits for a slot to clear.
TEST_F(Autopilot, AllSixSlotsBusyLeavesTheStampAlone) {
    Tank& me = ready(9, 100, 100);
    place(1, 150, 100);
    for (Projectile& shot : me.projectiles) shot.active = true;
    me.slot_hit[0] = true;
    me.autopilot_nearest();
    EXPECT_EQ(me.last_shot_time, NOW - 5000);
    EXPECT_TRUE(me.slot_hit[0]);
}

TEST_F(Autopilot, Tank7SharesARepeatedAimWithEverySlot) {
    Tank& me = ready(7, 100, 100);
    place(1, 150, 100);
    me.credits = 9;
    me.projectiles[0].active = true;
    // Each slot starts with a different aim, so finding 250/44 in all six shows the repeat wrote
    // every slot.
    for (int s = 0; s < 6; ++s) me.saved_aims[s] = SavedAim{200.0f + s, 10.0f + s};
    me.slot_hit[1] = true;
    me.saved_aims[1] = SavedAim{250, 44};
    me.autopilot_nearest_shared();
    // Light even with 9 credits, so nothing is paid.
    expect_shot(me.projectiles[1], 1, 250, 44);  // always light
    EXPECT_EQ(me.credits, 9);
    for (const SavedAim& aim : me.saved_aims) {
        EXPECT_EQ(aim.angle, 250);
        EXPECT_EQ(aim.power, 44);
    }
}

// The saved aim was never written and is still zero, so the shell leaves with zero velocity in
// both axes.
TEST_F(Autopilot, ARepeatAtProgramStartFiresAShellWithNoSpeed) {
    Tank& me = ready(5, 100, 100);
    place(1, 150, 100);
    me.slot_hit[0] = true;  // flagged by its player's shell before the takeover
    me.autopilot_crowd();
    expect_shot(me.projectiles[0], 1, 0, 0);
}

// ---- The single-shell frame ----

TEST_F(Autopilot, Tank4KeepsOneShellInTheAir) {
    // With the target on the right, draws 0,0 give the mirrored band's 271 at power 20. Tank 4
    // uses slot 0 and never writes saved aims.
    Tank& me = ready(4, 100, 100);
    place(1, 150, 100);
    queue_draws({0, 0});
    me.autopilot_single_shell();
    expect_shot(me.projectiles[0], 1, 271, 20);
    EXPECT_EQ(me.last_shot_time, NOW);
    advance_test_clock(3000);
    // While its shell flies, no new one starts even 3000 ms later; last_tick still shows the first
    // launch.
    me.autopilot_single_shell();
    EXPECT_EQ(active_slots(me), 1);
    EXPECT_EQ(me.projectiles[0].last_tick, NOW);  // not launched again

    me.projectiles[0].clear();
    queue_draws({32767, 32767});
    me.autopilot_single_shell();
    expect_shot(me.projectiles[0], 1, 360, 65);
    EXPECT_EQ(me.projectiles[0].last_tick, NOW + 3000);
    EXPECT_EQ(active_slots(me), 1);
    for (const SavedAim& aim : me.saved_aims) EXPECT_EQ(aim.angle, 0);
}

// A repeat fires the aim the tank holds now, not a saved one; 7 credits cannot buy heavy (8), so
// medium takes 4 and adds 1000 ms.
TEST_F(Autopilot, Tank4RepeatsItsCurrentAimAfterAHit) {
    Tank& me = ready(4, 100, 100);
    place(1, 150, 100);
    me.credits = 7;
    me.angle = 250;
    me.power = 40;
    me.slot_hit[0] = true;
    queue_draws({MARKER});
    me.autopilot_single_shell();
    expect_shot(me.projectiles[0], 5, 250, 40);
    EXPECT_EQ(me.credits, 3);
    EXPECT_FALSE(me.slot_hit[0]);
    EXPECT_EQ(me.last_shot_time, NOW + 1000);
    EXPECT_EQ(draw15(), MARKER);

    // Its shell has landed: the pause still counts from the shot.
    me.projectiles[0].clear();
    advance_test_clock(2250);
    me.autopilot_single_shell();
    EXPECT_EQ(active_slots(me), 0);
    advance_test_clock(1);
    me.autopilot_single_shell();
    EXPECT_EQ(active_slots(me), 1);
}

// ---- The sporadic frame ----

TEST_F(Autopilot, SporadicGateOpensAt32440) {
    // The gate draw comes first. 32439 keeps it shut, leaving stamp and aim alone, while 32440 or
    // more opens it.
    Tank& me = ready(1, 100, 100);
    place(2, 150, 100);
    me.angle = 222;
    queue_draws({32439});
    me.autopilot_sporadic_crowd();
    EXPECT_EQ(active_slots(me), 0);
    EXPECT_EQ(me.last_shot_time, NOW - 5000);
    EXPECT_EQ(me.angle, 222);

    queue_draws({32440, 0, 0});
    me.autopilot_sporadic_crowd();
    EXPECT_EQ(active_slots(me), 1);
    EXPECT_EQ(me.last_shot_time, NOW);
}

TEST_F(Autopilot, SporadicFiresTheHeldAimThenChoosesTheNext) {
    Tank& me = ready(1, 100, 100);
    place(2, 150, 100);  // more tanks on the right
    me.angle = 222;
    me.power = 33;
    me.credits = 4;
    // After the gate draw, 0 and 32767 pick the next aim: 271 because the crowd is on the right,
    // power 65. The held 222/33 leaves as medium, since the 4 credits pay for it exactly.
    queue_draws({32767, 0, 32767, MARKER});
    me.autopilot_sporadic_crowd();
    expect_shot(me.projectiles[0], 5, 222, 33);
    EXPECT_EQ(me.credits, 0);
    EXPECT_FLOAT_EQ(me.angle, 271);
    EXPECT_FLOAT_EQ(me.power, 65);
    EXPECT_EQ(me.last_shot_time, NOW + 1000);
    EXPECT_EQ(draw15(), MARKER);
}

TEST_F(Autopilot, Tank0TurnsByAFixedStepAfterEachShot) {
    // This tank fires its held aim as a light shell, then turns by its sweep step of 5.0827; draw
    // 0 sets power 20.
    Tank& me = ready(0, 100, 100);
    me.angle = 358;
    me.power = 30;
    queue_draws({32440, 0});
    me.autopilot_sporadic_sweep();
    expect_shot(me.projectiles[0], 1, 358, 30);
    EXPECT_FLOAT_EQ(me.angle, 363.0827f);
    EXPECT_FLOAT_EQ(me.power, 20);
    EXPECT_EQ(me.last_shot_time, NOW);
    for (const SavedAim& aim : me.saved_aims) EXPECT_EQ(aim.power, 0);
}

// Pacing is checked before the gate draw, so the queued 32767 is still waiting.
TEST_F(Autopilot, SporadicDrawsNothingDuringThePause) {
    Tank& me = ready(0, 100, 100);
    me.last_shot_time = NOW - 1250;
    queue_draws({32767});
    me.autopilot_sporadic_sweep();
    EXPECT_EQ(draw15(), 32767);
    EXPECT_EQ(active_slots(me), 0);
}

// Here the gate draw is spent, yet full slots leave aim and stamp as they were.
TEST_F(Autopilot, SporadicWithEverySlotBusyKeepsItsAimAndStamp) {
    Tank& me = ready(0, 100, 100);
    me.angle = 300;
    for (Projectile& shot : me.projectiles) shot.active = true;
    queue_draws({32767, MARKER});
    me.autopilot_sporadic_sweep();
    EXPECT_EQ(me.angle, 300);
    EXPECT_EQ(me.last_shot_time, NOW - 5000);
    EXPECT_EQ(draw15(), MARKER);  // the gate draw was made
}

// ---- The strategy of each tank number ----

struct Expected {
    int kind, credits;
    float shot_angle, shot_power;  // what left the barrel
    float angle, power;            // the aim held afterwards
};

// Tank i at (100, 100), a higher tank at (200, 50), 9 credits, aim 270 / 30, every draw 32767.
Tank& set_scene(int i) {
    park_all_tanks(NOW);
    Tank& me = ready(i, 100, 100);
    place((i + 1) % TANK_COUNT, 200, 50);
    me.credits = 9;
    me.angle = 270;
    me.power = 30;
    queue_draws({32767, 32767, 32767, 32767, 32767});
    return me;
}

TEST_F(Autopilot, EachTankNumberHasItsOwnFreshShot) {
    // From the scene: nearest gives 100 px → power 33 and draw 32767 → 340. The crowd band leans
    // right → 360/65. The ladder from 270 with only a right tank → 300, power +4. Sporadic tanks
    // fire the held 270/30 as medium.
    const Expected expected[TANK_COUNT] = {
        {5, 5, 270, 30, 270 + 3.71f * 1.37f, 65},  // sporadic sweep
        {5, 5, 270, 30, 360, 65},                  // sporadic crowd
        {1, 9, 360, 65, 360, 65},                  // hilltop, somebody higher
        {5, 5, 360, 65, 360, 65},                  // crowd band, medium
        {5, 5, 360, 65, 360, 65},                  // single shell
        {1, 9, 360, 65, 360, 65},                  // crowd band, light
        {1, 9, 300, 34, 300, 34},                  // ladder
        {1, 9, 340, 33, 340, 33},                  // nearest target
        {1, 9, 340, 33, 340, 33},
        {1, 9, 340, 33, 340, 33},
    };
    for (int i = 0; i < TANK_COUNT; ++i) {
        SCOPED_TRACE(i);
        Tank& me = set_scene(i);
        me.run_strategy();
        const Expected& e = expected[i];
        expect_shot(me.projectiles[0], e.kind, e.shot_angle, e.shot_power);
        EXPECT_EQ(me.credits, e.credits);
        EXPECT_FLOAT_EQ(me.angle, e.angle);
        EXPECT_FLOAT_EQ(me.power, e.power);
        // Tanks 0, 1 and 4 never save an aim, so saved_aims[0] keeps 0 for them.
        const bool remembers = i != 0 && i != 1 && i != 4;
        EXPECT_EQ(me.saved_aims[0].angle, remembers ? e.angle : 0);
    }
}

TEST_F(Autopilot, EachTankNumberHasItsOwnRepeat) {
    // Sporadic tanks fire the held aim as medium and keep the flag. Tank 4 repeats its current
    // 270/30. Tank 7 repeats light, tank 9 medium, and the rest buy heavy with 8 of their 9
    // credits.
    const Expected expected[TANK_COUNT] = {
        {5, 5, 270, 30, 0, 0},     // sporadic: ignores the hit
        {5, 5, 270, 30, 0, 0},     //
        {9, 1, 250, 40, 250, 40},  // saved aim, heaviest affordable
        {9, 1, 250, 40, 250, 40},  //
        {9, 1, 270, 30, 270, 30},  // single shell: the current aim
        {9, 1, 250, 40, 250, 40},  //
        {9, 1, 250, 40, 250, 40},  //
        {1, 9, 250, 40, 250, 40},  // shared, always light
        {9, 1, 250, 40, 250, 40},  //
        {5, 5, 250, 40, 250, 40},  // medium if affordable
    };
    for (int i = 0; i < TANK_COUNT; ++i) {
        SCOPED_TRACE(i);
        Tank& me = set_scene(i);
        me.slot_hit[0] = true;
        me.saved_aims[0] = SavedAim{250, 40};
        me.run_strategy();
        const Expected& e = expected[i];
        expect_shot(me.projectiles[0], e.kind, e.shot_angle, e.shot_power);
        EXPECT_EQ(me.credits, e.credits);
        if (e.angle != 0) {
            EXPECT_FLOAT_EQ(me.angle, e.angle);
            EXPECT_FLOAT_EQ(me.power, e.power);
        }
        EXPECT_EQ(me.slot_hit[0], i <= 1);  // only the sporadic ones leave it set
        // Only tank 7 copies the repeated aim into its other slots.
        EXPECT_EQ(me.saved_aims[1].angle, i == 7 ? 250 : 0);
    }
}

TEST_F(Autopilot, AnyOtherTankNumberAimsAtTheNearest) {
    // With index 42 the copy takes the fallback strategy, and its shell's owner follows that index
    // field.
    Tank stray = tanks[9];  // a copy outside the array, so it never counts itself
    stray.index = 42;
    stray.alive = true;
    stray.x = 100;
    stray.y = 100;
    stray.last_shot_time = NOW - 5000;
    place(1, 200, 100);
    queue_draws({0});
    stray.run_strategy();
    expect_shot(stray.projectiles[0], 1, 280, 33);
    EXPECT_EQ(stray.projectiles[0].owner, 42);
}

}  // namespace
