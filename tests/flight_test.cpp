/*
 * Tests how one in-flight shot steps through time and ends. Each test drives one projectile slot
 * of tank 7 by hand against a controlled Playfield and test clock. A test places the shot with
 * place_shot, advances the clock and calls step, which sorts the result into still flying, gone
 * off a side (told apart by the side-exit sound request) or an impact. The cases pin down the
 * motion per elapsed millisecond, the margins the shot picture adds at the screen edges, what
 * counts as ground, and what an impact leaves behind: a crater or dirt mark, damage, credits and
 * sparks.
 */
#include <cmath>

#include "core/dimensions.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "shot/projectile.h"
#include "support/fixtures.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// Colour of the solid rows drawn by fill_ground_from; the rest of the field is 0, which the shot
// flies through.
static const int GROUND = 0xFFFFFF;
// Index of the sound request that step() reads to tell a shot that left by a side from one that
// went off.
static const int SIDE_EXIT_SOUND = 14;

enum Outcome { FLIES, GONE, IMPACT };

class FlightTest : public GameTest {
  protected:
    Projectile* shot = nullptr;
    // The slot's own picture, put back in TearDown so the slot does not keep pointing at
    // shot_picture once that is freed.
    SDL_Surface* loaded_shot_image = nullptr;
    SDL_Surface* shot_picture = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        use_marker_stamps();  // an impact shows where it went off and what it was
        // A slot of a tank that stays parked carries the shot under test, with a shot picture
        // of a size each test picks instead of the artwork's.
        shot = &tanks[7].projectiles[2];
        loaded_shot_image = shot->shot_image;
        // The 4x4 default gives margins of 2 px, half the width and half the height, as the margin
        // cases show.
        use_shot_picture(4, 4);
    }

    void TearDown() override {
        // Restored before the test picture is freed below, so the slot never refers to freed
        // memory.
        shot->shot_image = loaded_shot_image;
        shot->clear();
        SDL_FreeSurface(shot_picture);
        free_marker_stamps();
        GameTest::TearDown();
    }

    void use_shot_picture(int w, int h) {
        // Frees any earlier test picture first; SDL_FreeSurface ignores null, so the first call is
        // harmless.
        SDL_FreeSurface(shot_picture);
        shot_picture = make_surface(w, h);
        shot->shot_image = shot_picture;
    }

    // A shot standing still at (x, y), last stepped now: a step without time passing only
    // runs the tests on where it is.
    void place_shot(int owner, int kind, float x, float y, float vx = 0, float vy = 0) {
        shot->active = true;
        shot->owner = owner;
        shot->kind = kind;
        shot->slot = 2;
        shot->x = x;
        shot->y = y;
        shot->vx = vx;
        shot->vy = vy;
        shot->last_tick = game_ticks();
    }

    Outcome step() {
        shot->step(Screen, Playfield);
        if (shot->active) return FLIES;
        // The exit counter is not reset here, so after one side exit every later stop reads as
        // GONE until a test clears it.
        return sound_requests[SIDE_EXIT_SOUND] > 0 ? GONE : IMPACT;
    }

    // Sky above the given row, solid ground from it down.
    static void fill_ground_from(int row) {
        // A row at or past SCREEN_HEIGHT leaves the whole field as sky.
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                put_pixel(Playfield, x, y, y >= row ? GROUND : 0);
    }

    // Counts live sparks over every tank, so a spark of any owner is seen.
    static int active_sparks() {
        int count = 0;
        for (const Tank& tank : tanks)
            for (const Spark& spark : tank.sparks)
                if (spark.active) ++count;
        return count;
    }
};

TEST_F(FlightTest, StepChangesVelocityByElapsedTimeAndThenPosition) {
    wind = 0.01f;
    place_shot(0, 1, 100, 50, 5, 0);
    advance_test_clock(10);
    EXPECT_EQ(step(), FLIES);
    // Velocity changes first and position then moves by the new velocity: vy gains 0.1 per ms (0
    // to 1), vx gains wind per ms (5 + 0.01 * 10 = 5.1), then y = 50 + 1 * 10 / 100 = 50.1 and x =
    // 100 + 5.1 * 0.1 = 100.51.
    EXPECT_NEAR(shot->vy, 1, 1e-5);
    EXPECT_NEAR(shot->vx, 5.1, 1e-5);
    EXPECT_NEAR(shot->y, 50.1, 1e-4);
    EXPECT_NEAR(shot->x, 100.51, 1e-4);
    EXPECT_EQ(shot->last_tick, 100010u);

    // No time passed: nothing moves.
    EXPECT_EQ(step(), FLIES);
    EXPECT_NEAR(shot->x, 100.51, 1e-4);
    EXPECT_NEAR(shot->vy, 1, 1e-5);
}

TEST_F(FlightTest, ElapsedTimeIsAnUnsignedDifferenceAcrossTheTickWrap) {
    place_shot(0, 1, 100, 50);
    // Six ticks before the wrap, so with the clock at 4 the unsigned difference is 10 ms, giving
    // the same 0.1 px fall as the first test.
    shot->last_tick = 0xFFFFFFFAu;
    set_test_clock(4);
    EXPECT_EQ(step(), FLIES);
    EXPECT_NEAR(shot->vy, 1, 1e-5);
    EXPECT_NEAR(shot->y, 50.1, 1e-4);
    EXPECT_EQ(shot->last_tick, 4u);
}

TEST_F(FlightTest, ShotFiredStraightUpComesBackDownInItsOwnColumn) {
    fill_ground_from(150);
    shot->launch(0, 1, 100, 100, 270, 30, 2);
    float highest = 100, widest = 0;
    int steps = 0;
    // Capped at 1000 steps so a shot that never lands ends the loop instead of hanging the test.
    while (shot->active && steps < 1000) {
        advance_test_clock(10);
        step();
        ++steps;
        if (shot->active) {
            highest = std::fmin(highest, shot->y);
            widest = std::fmax(widest, std::fabs(shot->x - 100));
        }
    }
    ASSERT_FALSE(shot->active);
    EXPECT_LT(highest, 60);  // it rose some 45 px
    EXPECT_LT(widest, 0.001);
    // It went off on the ground below its start, with a light crater and a spark for tank 0.
    const Spark& spark = tanks[0].sparks[0];
    ASSERT_TRUE(spark.active);
    EXPECT_EQ(spark.kind, SHOT_LIGHT);
    EXPECT_NEAR(spark.x, 100, 0.001);
    const int ry = round_half_up(spark.y);
    EXPECT_GE(ry, 150);
    EXPECT_EQ(get_pixel(Playfield, 100, ry), CRATER_MARK[0]);
    EXPECT_EQ(sound_requests[SIDE_EXIT_SOUND], 0u);
}

struct MarginCase {
    int w, h;
    float x, y;
    Outcome outcome;
};

TEST_F(FlightTest, ShotLeavesOrFallsOutByTheMarginsOfItsPicture) {
    // A side exit happens only past half the picture width beyond an edge (-2 and 322 for width 4,
    // -3 and 323 for width 6). Past half its height below the bottom the shot impacts instead (242
    // for height 4, 245 for height 10). Exactly on a limit it still flies.
    const MarginCase cases[] = {
        {4, 4, -2, 100, FLIES},     {4, 4, -2.01f, 100, GONE},     {4, 4, 322, 100, FLIES},
        {4, 4, 322.01f, 100, GONE}, {6, 4, -3, 100, FLIES},        {6, 4, -3.01f, 100, GONE},
        {6, 4, 322.9f, 100, FLIES}, {4, 4, 100, 242, FLIES},       {4, 4, 100, 242.01f, IMPACT},
        {4, 10, 100, 245, FLIES},   {4, 10, 100, 245.01f, IMPACT},
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        // Each case starts from parked tanks and a cleared exit counter, since step() reads that
        // counter cumulatively.
        park_all_tanks(100000);
        sound_requests[SIDE_EXIT_SOUND] = 0;
        use_shot_picture(c.w, c.h);
        place_shot(0, 1, c.x, c.y);
        EXPECT_EQ(step(), c.outcome);
        EXPECT_EQ(tanks[0].sparks[0].active, c.outcome == IMPACT);
        EXPECT_EQ(count_nonzero_pixels(Playfield), 0);  // every stamp lands off the field
        if (c.outcome == FLIES) {
            EXPECT_FLOAT_EQ(shot->x, c.x);
            EXPECT_FLOAT_EQ(shot->y, c.y);
        }
    }
}

TEST_F(FlightTest, SideExitComesBeforeTheTankNearby) {
    Tank& tank = place_tank(1, -4, 100);
    // The shot sits just past the 2 px margin, with the tank 2 px beyond it; leaving comes first,
    // so the tank is not hurt and tank 0 earns nothing.
    place_shot(0, 9, -2.01f, 100);
    EXPECT_EQ(step(), GONE);
    EXPECT_FLOAT_EQ(tank.health, 20);
    EXPECT_EQ(tanks[0].credits, 0);
}

TEST_F(FlightTest, ImpactBelowTheScreenNeedsNoGroundAndHurtsTanksInRange) {
    Tank& tank = place_tank(1, 103, 238);
    place_shot(0, 1, 100, 241.91f);  // falls 0.1 px in 10 ms
    advance_test_clock(10);
    EXPECT_EQ(step(), IMPACT);
    // Past 242, the bottom margin of the 4 px picture, so the shot goes off with no ground under
    // it.
    EXPECT_NEAR(shot->y, 242.01, 1e-3);
    // Blast at (100, 242), 5 px from the tank.
    EXPECT_NEAR(tank.health, 20 - 0.1 * 13, 1e-4);
    EXPECT_EQ(tanks[0].credits, 5);
}

struct GroundCase {
    float x, y;
    bool solid_field;
    Outcome outcome;
};

TEST_F(FlightTest, OnlySolidPixelsInsideTheScreenCountAsGround) {
    // An unrounded position left of 0 or above row 0 flies on even over a solid field, as do x =
    // 320 and y = 240. Inside, the rounded position decides: 319.5 or 239.7 rounds onto column 320
    // or row 240 and impacts even over an empty field.
    const GroundCase cases[] = {
        {100, 100, false, FLIES},    {100, 100, true, IMPACT},     {100, -50, true, FLIES},
        {100, -0.4f, true, FLIES},   {-0.3f, 100, true, FLIES},    {-0.5f, 100, true, FLIES},
        {319.4f, 100, false, FLIES}, {319.5f, 100, false, IMPACT}, {319.7f, 100, false, IMPACT},
        {100, 239.4f, false, FLIES}, {100, 239.7f, false, IMPACT}, {320, 100, true, FLIES},
        {100, 240, true, FLIES},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.solid_field ? " solid" : ""));
        park_all_tanks(100000);
        fill_ground_from(c.solid_field ? 0 : 240);
        place_shot(0, 1, c.x, c.y);
        EXPECT_EQ(step(), c.outcome);
        if (c.outcome == IMPACT) {
            // The crater lands at the rounded position, when that lies on the field.
            const int rx = round_half_up(c.x), ry = round_half_up(c.y);
            EXPECT_EQ(get_pixel(Playfield, rx, ry),
                      rx < 320 && ry < SCREEN_HEIGHT ? CRATER_MARK[0] : -1);
        }
    }
    EXPECT_EQ(sound_requests[SIDE_EXIT_SOUND], 0u);
}

TEST_F(FlightTest, ShotAboveTheTopFliesOnAndComesBackDown) {
    fill_ground_from(0);
    // While above the top the shot meets no ground even though the field is solid everywhere, so
    // it flies for all 20 steps.
    place_shot(0, 1, 100, -50, 0, -1);
    for (int i = 0; i < 20; ++i) {
        advance_test_clock(10);
        ASSERT_EQ(step(), FLIES);
    }
    // Gravity turns it; it goes off at its first position inside the screen.
    float previous_y = shot->y;
    int steps = 0;
    while (shot->active && steps < 1000) {
        previous_y = shot->y;
        advance_test_clock(10);
        step();
        ++steps;
    }
    EXPECT_FALSE(shot->active);
    EXPECT_LT(previous_y, 0);
    EXPECT_GE(shot->y, 0);
}

TEST_F(FlightTest, ShellGoesOffNearADestroyedTanksLastPosition) {
    Tank& wreck = place_tank(1, 150, 100);
    wreck.alive = false;
    // At 4.5 px from the wreck the shot flies on, at 3 px it goes off: a destroyed tank still sets
    // off shells near where it stood, but takes no damage and earns its shooter nothing.
    place_shot(0, 1, 154.5f, 100);
    EXPECT_EQ(step(), FLIES);
    place_shot(0, 1, 153, 100);
    EXPECT_EQ(step(), IMPACT);
    EXPECT_EQ(get_pixel(Playfield, 153, 100), CRATER_MARK[0]);
    EXPECT_FLOAT_EQ(wreck.health, 20);
    EXPECT_EQ(tanks[0].credits, 0);
}

TEST_F(FlightTest, ShellImpactBlastsAtTheRoundedPositionAndSparksForItsOwner) {
    fill_ground_from(100);
    Tank& target = place_tank(1, 107, 100);
    // 100.6 and 99.6 round half up to (101, 100), where the kind-5 crater mark lands, 6 px from
    // the target at 107. The spark keeps the unrounded position, and slot 3 is recorded in
    // slot_hit.
    place_shot(0, 5, 100.6f, 99.6f);
    shot->slot = 3;
    EXPECT_EQ(step(), IMPACT);
    EXPECT_EQ(get_pixel(Playfield, 101, 100), CRATER_MARK[1]);
    EXPECT_NEAR(target.health, 20 - 0.5 * 12, 1e-4);
    EXPECT_EQ(tanks[0].credits, 6);
    EXPECT_TRUE(tanks[0].slot_hit[3]);
    const Spark& spark = tanks[0].sparks[0];
    ASSERT_TRUE(spark.active);
    EXPECT_EQ(spark.owner, 0);
    EXPECT_EQ(spark.kind, SHOT_MEDIUM);
    EXPECT_FLOAT_EQ(spark.x, 100.6f);
    EXPECT_FLOAT_EQ(spark.y, 99.6f);
}

TEST_F(FlightTest, DirtBombDropsDirtOfItsKindAndStartsNoSpark) {
    const int kinds[] = {1, 5, 9};
    const float damages[] = {0, 7.5f, 13.5f};  // 3 px away: outside the light dirt radius
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kinds[k]);
        park_all_tanks(100000);
        fill_ground_from(0);
        Tank& tank = place_tank(2, 104, 121);
        // Owner -1, so no tank earns credits. Kinds 1, 5 and 9 leave DIRT_MARK[0], [1] and [2];
        // the tank 3 px from (101, 121) is out of reach of kind 1 and loses more for the larger
        // kinds.
        place_shot(-1, kinds[k], 100.6f, 120.6f);
        EXPECT_EQ(step(), IMPACT);
        EXPECT_EQ(get_pixel(Playfield, 101, 121), DIRT_MARK[k]);
        EXPECT_NEAR(tank.health, 20 - damages[k], 1e-4);
        // A surviving tank flashes a spark of its own; the bomb itself starts none.
        EXPECT_EQ(active_sparks(), damages[k] > 0 ? 1 : 0);
        for (const Tank& t : tanks) EXPECT_EQ(t.credits, 0);
    }
}

TEST_F(FlightTest, MissingShotPictureLeavesNoMargin) {
    // With no picture the margins are zero: any x below 0 leaves, y past 240 impacts, and
    // positions on the edges still fly.
    shot->shot_image = nullptr;
    place_shot(0, 1, -0.01f, 100);
    EXPECT_EQ(step(), GONE);
    sound_requests[SIDE_EXIT_SOUND] = 0;
    place_shot(0, 1, 0, 100);
    EXPECT_EQ(step(), FLIES);
    place_shot(0, 1, 100, 240);
    EXPECT_EQ(step(), FLIES);
    place_shot(0, 1, 100, 240.01f);
    EXPECT_EQ(step(), IMPACT);
}
