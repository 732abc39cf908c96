#include "core/dimensions.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/random.h"
#include "support/fixtures.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// Tank 0 with a 9x8 body of its own, standing off the field (beyond the edges is ground) and
// not alive unless a test says so.
class UpdateTest : public GameTest {
  protected:
    Tank& tank = tanks[0];
    SDL_Surface* body = nullptr;
    SDL_Surface* saved_body = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        body = make_surface(9, 8);
        saved_body = tank.body_image;
        tank.body_image = body;
    }

    void TearDown() override {
        tank.body_image = saved_body;
        SDL_FreeSurface(body);
        GameTest::TearDown();
    }

    // Ground on the Screen: every pixel of rows top..239.
    void ground_from_row(int top) {
        for (int y = top; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) put_pixel(Screen, x, y, 0x123456);
    }
};

TEST_F(UpdateTest, PowerIsClampedAndTheAngleWrappedIntoRange) {
    struct Case {
        float power_before, power_after;
        float angle_before, angle_after;
    };
    const Case cases[] = {
        {-3, 0, 725, 185},  {70, 65, 100, 280},       {65, 65, 180, 180},
        {0, 0, 360, 360},   {30, 30, 179.5f, 359.5f}, {30, 30, 360.5f, 180.5f},
        {30, 30, 720, 360}, {30, 30, 1085, 185},      {30, 30, -90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.power_before << ", " << c.angle_before);
        tank.power = c.power_before;
        tank.angle = c.angle_before;
        tank.update(Screen, Playfield);
        EXPECT_FLOAT_EQ(tank.power, c.power_after);
        EXPECT_FLOAT_EQ(tank.angle, c.angle_after);
    }
}

// The clamps come after the held controls of the same frame.
TEST_F(UpdateTest, HeldControlsAreAppliedBeforeTheClamps) {
    tank.power = 60;
    tank.holding_power_up = true;
    tank.angle = 185;
    tank.holding_aim_left = true;
    advance_test_clock(1000);  // +12 power, -40 degrees
    tank.update(Screen, Playfield);
    EXPECT_FLOAT_EQ(tank.power, 65);
    EXPECT_FLOAT_EQ(tank.angle, 325);
}

TEST_F(UpdateTest, TheAutopilotTakesOverAfterMoreThanTenIdleSeconds) {
    tank.alive = true;
    queue_draws({16384, 0});  // the new aim; then tank 0's strategy holds its fire
    set_test_clock(110000);   // every idle clock exactly 10000 ms old
    tank.update(Screen, Playfield);
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    EXPECT_FLOAT_EQ(tank.angle, 270);

    advance_test_clock(1);
    tank.update(Screen, Playfield);
    EXPECT_EQ(tank.autopilot, AUTOPILOT_DRIVES);
    EXPECT_FLOAT_EQ(tank.angle, 180 + 180 * 16384 / 32767.0f);
}

TEST_F(UpdateTest, AnyRecentControlKeepsTheAutopilotAway) {
    tank.alive = true;
    Uint32 Tank::*clocks[] = {&Tank::aim_left_since, &Tank::aim_right_since, &Tank::power_up_since,
                              &Tank::power_down_since, &Tank::last_shot_time};
    for (Uint32 Tank::*recent : clocks) {
        for (Uint32 Tank::*clock : clocks) tank.*clock = 100000;
        tank.*recent = 101000;
        set_test_clock(111000);
        tank.update(Screen, Playfield);
        EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    }
}

// A dead tank is neither taken over nor driven: no draw is made for it.
TEST_F(UpdateTest, ADestroyedTankStopsAfterItsShotsAndSparks) {
    tank.alive = false;
    set_test_clock(200000);
    queue_draws({1234});
    tank.update(Screen, Playfield);
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.update(Screen, Playfield);
    EXPECT_EQ(draw15(), 1234);
}

// The takeover's strategy runs in the same frame: tank 0 fires the aim it was just given.
TEST_F(UpdateTest, TheStrategyRunsInTheFrameOfTheTakeover) {
    tank.alive = true;
    tank.x = 100;
    tank.y = 100;
    ground_from_row(104);
    queue_draws({0, 32767});  // aim 180, then a shot this frame
    set_test_clock(110001);
    tank.update(Screen, Playfield);
    EXPECT_EQ(tank.autopilot, AUTOPILOT_DRIVES);
    ASSERT_TRUE(tank.projectiles[0].is_active());
    EXPECT_NEAR(tank.projectiles[0].vx, -30, 0.01);  // power 30 straight to the left
}

TEST_F(UpdateTest, ShotsOfADeadTankKeepFlyingAndAreDrawn) {
    Projectile& shot = tank.projectiles[3];
    shot.launch(0, SHOT_LIGHT, 160.2f, 50.4f, 270, 0, 3);  // hangs in the empty sky this instant
    tank.projectiles[4].x = 200;
    tank.projectiles[4].y = 50;  // inactive: not drawn
    tank.update(Screen, Playfield);
    EXPECT_TRUE(shot.is_active());
    EXPECT_EQ(get_pixel(Screen, 160, 50), 0x09FBF1);
    EXPECT_EQ(count_nonzero_pixels(Screen), 1);
}

TEST_F(UpdateTest, ATankSpawnedAboveTheFieldFallsOntoTheGround) {
    tank.x = 100;
    tank.y = -5;
    ground_from_row(20);
    // Each frame 1000 ms apart: the step grows by 3 pixels a frame until the ground row
    // (4 pixels below the centre) reaches the ground.
    const float expected_y[] = {-2, 4, 13, 25, 25};
    const float expected_step[] = {3, 6, 9, 12, 0};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        advance_test_clock(1000);
        tank.fall(Screen);
        EXPECT_FLOAT_EQ(tank.y, expected_y[frame]);
        EXPECT_FLOAT_EQ(tank.fall_speed, expected_step[frame]);
    }
    EXPECT_EQ(tank.fall_start_time, game_ticks());
}

TEST_F(UpdateTest, UpdateLetsTheTankFallOnTheScreen) {
    tank.x = 100;
    tank.y = 50;
    advance_test_clock(100);
    tank.update(Screen, Playfield);
    EXPECT_FLOAT_EQ(tank.y, 50.3f);
    // Ground on the Playfield alone does not hold it: the frame's Screen counts.
    for (int x = 0; x < SCREEN_WIDTH; ++x) put_pixel(Playfield, x, 54, 1);
    advance_test_clock(100);
    tank.update(Screen, Playfield);
    EXPECT_FLOAT_EQ(tank.fall_speed, 0.6f);
}

// More than half the width (5 of 9 columns) must be ground on the row below the body.
TEST_F(UpdateTest, StandingNeedsMoreThanHalfTheWidth) {
    tank.x = 100;  // columns 96..104
    tank.y = 100;  // row 104
    for (int x = 96; x < 100; ++x) put_pixel(Screen, x, 104, 1);
    advance_test_clock(100);
    tank.fall(Screen);
    EXPECT_FLOAT_EQ(tank.fall_speed, 0.3f);
    tank.y = 100;
    put_pixel(Screen, 104, 104, 1);
    advance_test_clock(100);
    tank.fall(Screen);
    EXPECT_FLOAT_EQ(tank.fall_speed, 0);
    EXPECT_FLOAT_EQ(tank.y, 100);
    EXPECT_EQ(tank.fall_start_time, game_ticks());
    // Half a pixel lower the ground row rounds to 105, which is empty.
    tank.y = 100.5f;
    advance_test_clock(100);
    tank.fall(Screen);
    EXPECT_FLOAT_EQ(tank.fall_speed, 0.3f);
}

// Beyond the edges is ground: a tank stands on the bottom edge and where more than half of
// it hangs over a side.
TEST_F(UpdateTest, BeyondTheEdgesIsGround) {
    struct Case {
        float x, y;
        bool stands;
    };
    const Case cases[] = {
        {100, 236, true},      // ground row 240
        {100, 235.4f, false},  // ground row 239
        {-1.5f, 100, true},    // columns -5..3: five outside
        {-0.5f, 100, false},   // columns -4..4: four outside
        {320.5f, 100, true},   // columns 316..324
        {318.5f, 100, false},  // columns 314..322
        {-40, -40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        tank.x = c.x;
        tank.y = c.y;
        tank.fall_start_time = game_ticks();
        advance_test_clock(100);
        tank.fall(Screen);
        EXPECT_EQ(tank.fall_speed == 0, c.stands);
        EXPECT_FLOAT_EQ(tank.y, c.stands ? c.y : c.y + 0.3f);
    }
}
