#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/clock.h"
#include "support/fixtures.h"
#include "tank/pad.h"

// A pad reading as a plain record (a remote seat's) goes through the latch like a joystick:
// one change per step, in latch order, presses before releases; letting go of a pad releases
// all it held at once.

namespace {

class PadTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        for (int i = 0; i < TANK_COUNT; ++i) place_tank(i, 20.0f + 30 * i, 100);
    }
    JoyLatch latch = {};
};

std::vector<int> held(const JoyLatch& latch) {
    std::vector<int> inputs;
    for (int i = 0; i < PAD_INPUT_COUNT; ++i)
        if (latch[i]) inputs.push_back(i);
    return inputs;
}

TEST_F(PadTest, OneChangePerStepInLatchOrder) {
    // Up-left with buttons 1 and 3: up, left, button 1, button 3, one step each.
    const PadState pushed = {-20000, -20000, {false, true, false, true}};
    const std::vector<std::vector<int>> steps = {{0}, {0, 2}, {0, 2, 5}, {0, 2, 5, 7}};
    for (const std::vector<int>& expected : steps) {
        EXPECT_TRUE(step_pad_latch(latch, 6, pushed));
        EXPECT_EQ(held(latch), expected);
    }
    EXPECT_FALSE(step_pad_latch(latch, 6, pushed));
    EXPECT_TRUE(tanks[6].holding_power_up);
    EXPECT_TRUE(tanks[6].holding_aim_left);
    EXPECT_TRUE(tanks[6].charging_dirt);
    EXPECT_FALSE(tanks[5].holding_power_up);  // the pad's number picks the tank

    // From full up to full down: the release of up comes first, the press of down next.
    const PadState down = {-20000, 32767, {false, true, false, true}};
    EXPECT_TRUE(step_pad_latch(latch, 6, down));
    EXPECT_EQ(held(latch), (std::vector<int>{2, 5, 7}));
    EXPECT_TRUE(step_pad_latch(latch, 6, down));
    EXPECT_EQ(held(latch), (std::vector<int>{1, 2, 5, 7}));
    EXPECT_TRUE(tanks[6].holding_power_down);
    EXPECT_FALSE(tanks[6].holding_power_up);
}

TEST_F(PadTest, TheDeadZoneEdgeKeepsWhatItWas) {
    const PadState edge = {0, STICK_DEAD_ZONE, {}};
    EXPECT_FALSE(step_pad_latch(latch, 3, edge));  // presses nothing
    EXPECT_TRUE(step_pad_latch(latch, 3, PadState{0, STICK_DEAD_ZONE + 1, {}}));
    EXPECT_FALSE(step_pad_latch(latch, 3, edge));  // and releases nothing
    EXPECT_TRUE(latch[1]);
    EXPECT_TRUE(step_pad_latch(latch, 3, PadState{0, STICK_DEAD_ZONE - 1, {}}));
    EXPECT_FALSE(latch[1]);
}

TEST_F(PadTest, LettingGoReleasesEverythingAtOnce) {
    const PadState all = {32767, -32768, {true, false, false, false}};
    while (step_pad_latch(latch, 8, all)) {
    }
    ASSERT_TRUE(tanks[8].holding_aim_right && tanks[8].holding_power_up && tanks[8].charging_shell);
    advance_test_clock(1000);  // past the spacing between two shots
    release_pad_latch(latch, 8);
    EXPECT_TRUE(held(latch).empty());
    EXPECT_FALSE(tanks[8].holding_aim_right);
    EXPECT_FALSE(tanks[8].holding_power_up);
    EXPECT_FALSE(tanks[8].charging_shell);
    int flying = 0;
    for (const Projectile& shot : tanks[8].projectiles)
        if (shot.active) ++flying;
    EXPECT_EQ(flying, 1) << "letting go of a charged fire button fires, as on a joystick";
}

TEST_F(PadTest, APadNumberOutsideTheTanksDoesNothing) {
    const PadState up = {0, -32768, {}};
    EXPECT_FALSE(step_pad_latch(latch, TANK_COUNT, up));
    EXPECT_FALSE(step_pad_latch(latch, -1, up));
    EXPECT_TRUE(held(latch).empty());
}

}  // namespace
