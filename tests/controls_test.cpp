#include <cstring>

#include "playfield/raster.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "game/input.h"
#include "core/sound.h"
#include "support/fixtures.h"
#include "tank/key_sets.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// Tank 0 in play at (100, 100) with the first key set; every tank has its own key set.
class ControlsTest : public GameTest {
  protected:
    Tank& tank = tanks[0];

    void SetUp() override {
        GameTest::SetUp();
        for (int i = 0; i < TANK_COUNT; ++i)
            std::memcpy(tanks[i].keys, key_sets[i], sizeof(KeyBinding));
        tank.alive = true;
        tank.x = 100;
        tank.y = 100;
    }

    // Holds the tank's fire-shell key for ms and lets go.
    void charge_shell_for(Uint32 ms) {
        tank.on_key_down(SDLK_LCTRL);
        advance_test_clock(ms);
        tank.on_key_up(SDLK_LCTRL);
    }

    void charge_dirt_for(Uint32 ms) {
        tank.on_key_down(SDLK_LSHIFT);
        advance_test_clock(ms);
        tank.on_key_up(SDLK_LSHIFT);
    }
};

// What each of the eight slots of a key binding starts when its key is pressed in play, in the
// documented role order: power up, power down, aim left, aim right, fire shell, fire dirt,
// fire shell, fire dirt. (Which physical keys fill the slots is checked against the README.)
TEST_F(ControlsTest, EachKeyPressStartsItsRole) {
    struct Case {
        int slot;
        bool Tank::*flag;
    };
    const Case cases[] = {
        {0, &Tank::holding_power_up},  {1, &Tank::holding_power_down}, {2, &Tank::holding_aim_left},
        {3, &Tank::holding_aim_right}, {4, &Tank::charging_shell},     {5, &Tank::charging_dirt},
        {6, &Tank::charging_shell},    {7, &Tank::charging_dirt},
    };
    const KeyBinding own_keys = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8};
    std::memcpy(tank.keys, own_keys, sizeof(KeyBinding));
    bool Tank::*all_flags[] = {&Tank::holding_power_up, &Tank::holding_power_down,
                               &Tank::holding_aim_left, &Tank::holding_aim_right,
                               &Tank::charging_shell,   &Tank::charging_dirt};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const int code = own_keys[c.slot];
        for (bool Tank::*flag : all_flags) tank.*flag = false;
        EXPECT_TRUE(tank.on_key_down(code));
        for (bool Tank::*flag : all_flags) EXPECT_EQ(tank.*flag, flag == c.flag);
        EXPECT_TRUE(tank.on_key_up(code));
        EXPECT_FALSE(tank.*c.flag);
    }
}

TEST_F(ControlsTest, HoldClocksStartAtThePress) {
    advance_test_clock(700);
    tank.on_key_down(SDLK_w);
    tank.on_key_down(SDLK_s);
    tank.on_key_down(SDLK_a);
    tank.on_key_down(SDLK_d);
    EXPECT_EQ(tank.power_up_since, 100700u);
    EXPECT_EQ(tank.power_down_since, 100700u);
    EXPECT_EQ(tank.aim_left_since, 100700u);
    EXPECT_EQ(tank.aim_right_since, 100700u);
}

TEST_F(ControlsTest, AKeyOfNoBindingIsUnclaimedAndChangesNothing) {
    EXPECT_FALSE(tank.on_key_down(SDLK_UP));  // tank 2's key
    EXPECT_FALSE(tank.on_key_up(SDLK_UP));
    EXPECT_FALSE(tank.on_key_down(SDLK_ESCAPE));
    EXPECT_FALSE(tank.holding_power_up);
    EXPECT_FALSE(tank.charging_shell);
    EXPECT_FLOAT_EQ(tank.power, 30);
}

// The same key in all eight bindings: the first one decides, so it is power up only.
TEST_F(ControlsTest, F12IsPowerUpOnlyForTheTanksThatBindItEverywhere) {
    Tank& six = tanks[6];
    EXPECT_TRUE(six.on_key_down(SDLK_F12));
    EXPECT_TRUE(six.holding_power_up);
    EXPECT_FALSE(six.holding_power_down);
    EXPECT_FALSE(six.holding_aim_left);
    EXPECT_FALSE(six.charging_shell);
    EXPECT_FALSE(six.charging_dirt);
    advance_test_clock(500);
    EXPECT_TRUE(six.on_key_up(SDLK_F12));
    EXPECT_FALSE(six.holding_power_up);
    EXPECT_FLOAT_EQ(six.power, 32);  // the power-up release top-up
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED] + sound_requests[SOUND_DIRT_FIRE_PRESSED],
              0u);
}

TEST_F(ControlsTest, PowerAndAimKeysOutsidePlayAreClaimedButDoNothing) {
    tank.state = TANK_WAITING;
    for (int code : {SDLK_w, SDLK_s, SDLK_a, SDLK_d}) EXPECT_TRUE(tank.on_key_down(code));
    EXPECT_FALSE(tank.holding_power_up || tank.holding_power_down || tank.holding_aim_left ||
                 tank.holding_aim_right);
    EXPECT_EQ(tank.power_up_since, 100000u);
    EXPECT_EQ(tank.aim_left_since, 100000u);
    advance_test_clock(1000);
    for (int code : {SDLK_w, SDLK_s, SDLK_a, SDLK_d}) EXPECT_TRUE(tank.on_key_up(code));
    EXPECT_FLOAT_EQ(tank.power, 30);
    EXPECT_FLOAT_EQ(tank.angle, 270);
}

// A release tops up for the time since the hold clock was set, and leaves the clock alone.
TEST_F(ControlsTest, ReleaseTopUps) {
    struct Case {
        int code;
        float power, angle;
    };
    const Case cases[] = {
        {SDLK_w, 32, 270},  // 500 ms at 0.004
        {SDLK_s, 28, 270},
        {SDLK_a, 30, 250},  // 500 ms at 0.04
        {SDLK_d, 30, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        tank.power = 30;
        tank.angle = 270;
        set_test_clock(200000);
        tank.on_key_down(c.code);
        advance_test_clock(500);
        tank.on_key_up(c.code);
        EXPECT_FLOAT_EQ(tank.power, c.power);
        EXPECT_FLOAT_EQ(tank.angle, c.angle);
    }
    EXPECT_EQ(tank.aim_right_since, 200000u);
}

TEST_F(ControlsTest, HeldControlsMoveByTheirRateAndRestartTheirClock) {
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.on_key_down(SDLK_w);
    tank.on_key_down(SDLK_d);
    advance_test_clock(250);
    tank.apply_held_controls();
    EXPECT_FLOAT_EQ(tank.power, 33);   // 250 ms at 0.012
    EXPECT_FLOAT_EQ(tank.angle, 280);  // 250 ms at 0.04
    EXPECT_EQ(tank.power_up_since, 100250u);
    EXPECT_EQ(tank.aim_right_since, 100250u);
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    advance_test_clock(500);
    tank.apply_held_controls();
    EXPECT_FLOAT_EQ(tank.power, 39);
    EXPECT_FLOAT_EQ(tank.angle, 300);
    // The release only adds the time since the last frame applied the hold.
    advance_test_clock(100);
    tank.on_key_up(SDLK_w);
    tank.on_key_up(SDLK_d);
    EXPECT_FLOAT_EQ(tank.power, 39.4f);
    EXPECT_FLOAT_EQ(tank.angle, 304);
}

// Each held control alone, applied by a frame, moves by its rate and ends the autopilot.
TEST_F(ControlsTest, EachHeldControlAloneTakesTheTankBack) {
    struct Case {
        int code;
        float power, angle;
    };
    const Case cases[] = {
        {SDLK_w, 42, 270}, {SDLK_s, 18, 270}, {SDLK_a, 30, 230}, {SDLK_d, 30, 310}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        tank.power = 30;
        tank.angle = 270;
        tank.autopilot = AUTOPILOT_DRIVES;
        tank.on_key_down(c.code);
        advance_test_clock(1000);
        tank.apply_held_controls();
        tank.on_key_up(c.code);  // at once: no top-up
        EXPECT_FLOAT_EQ(tank.power, c.power);
        EXPECT_FLOAT_EQ(tank.angle, c.angle);
        EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    }
}

TEST_F(ControlsTest, BothPowerKeysHeldCancelUntilOneIsLetGo) {
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.on_key_down(SDLK_w);
    tank.on_key_down(SDLK_s);
    for (int frame = 0; frame < 20; ++frame) {
        advance_test_clock(100);
        tank.apply_held_controls();
    }
    EXPECT_FLOAT_EQ(tank.power, 30);
    EXPECT_EQ(tank.autopilot, AUTOPILOT_DRIVES);  // nothing was applied
    tank.on_key_up(SDLK_w);
    EXPECT_FLOAT_EQ(tank.power, 38);  // 2000 ms at 0.004
    tank.apply_held_controls();
    EXPECT_FLOAT_EQ(tank.power, 14);  // power down alone: 2000 ms at 0.012
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
}

TEST_F(ControlsTest, ATapBetweenFramesKeepsTheAutopilotAHoldIntoAFrameEndsIt) {
    tank.autopilot = AUTOPILOT_DRIVES;
    advance_test_clock(20000);
    tank.on_key_down(SDLK_a);
    advance_test_clock(50);
    tank.on_key_up(SDLK_a);
    tank.apply_held_controls();
    EXPECT_FLOAT_EQ(tank.angle, 268);  // 50 ms at 0.04, from the press
    EXPECT_EQ(tank.autopilot, AUTOPILOT_DRIVES);
    tank.on_key_down(SDLK_a);
    advance_test_clock(50);
    tank.apply_held_controls();
    EXPECT_FLOAT_EQ(tank.angle, 266);
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
}

TEST_F(ControlsTest, PadCallsUseTheFirstFlagAndOnlyTheTanksOwnNumber) {
    tank.on_pad_down(3, 1, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_FALSE(tank.holding_power_up);
    EXPECT_FALSE(tank.charging_shell);
    tank.on_pad_down(0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(tank.charging_shell || tank.holding_power_up);

    struct Case {
        int flag;
        bool Tank::*held;
    };
    const Case cases[] = {{0, &Tank::holding_power_up}, {1, &Tank::holding_power_down},
                          {2, &Tank::holding_aim_left}, {3, &Tank::holding_aim_right},
                          {4, &Tank::charging_shell},   {5, &Tank::charging_dirt},
                          {6, &Tank::charging_shell},   {7, &Tank::charging_dirt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        int f[8] = {};
        f[c.flag] = 1;
        tank.on_pad_down(0, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
        EXPECT_TRUE(tank.*c.held);
        tank.on_pad_up(3, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
        EXPECT_TRUE(tank.*c.held);
        tank.on_pad_up(0, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
        EXPECT_FALSE(tank.*c.held);
    }
    // Stick up and a button together: the stick comes first in role order.
    tank.on_pad_down(0, 1, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_TRUE(tank.holding_power_up);
    EXPECT_FALSE(tank.charging_shell);
}

TEST_F(ControlsTest, ChargeStagesByHoldTime) {
    struct Case {
        Uint32 held;
        int kind;
        int credits_left;
    };
    const Case cases[] = {{999, 1, 20}, {1000, 5, 16}, {3999, 5, 16}, {4000, 9, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        tank.projectiles[0].clear();
        tank.credits = 20;
        tank.autopilot = AUTOPILOT_DRIVES;
        charge_shell_for(c.held);
        EXPECT_FALSE(tank.charging_shell);
        ASSERT_TRUE(tank.projectiles[0].is_active());
        EXPECT_EQ(tank.projectiles[0].kind, c.kind);
        EXPECT_EQ(tank.projectiles[0].owner, 0);
        EXPECT_EQ(tank.credits, c.credits_left);
        EXPECT_EQ(tank.last_shot_time, game_ticks());
        EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    }
}

TEST_F(ControlsTest, TooFewCreditsDowngradeTheShot) {
    struct Case {
        Uint32 held;
        int credits;
        int kind;
        int credits_left;
    };
    const Case cases[] = {
        {4000, 8, 9, 0}, {4000, 7, 5, 3}, {4000, 4, 5, 0},
        {4000, 3, 1, 3}, {1000, 3, 1, 3}, {4000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " ms, " << c.credits << " credits");
        for (bool dirt : {false, true}) {
            tank.projectiles[0].clear();
            tank.credits = c.credits;
            if (dirt)
                charge_dirt_for(c.held);
            else
                charge_shell_for(c.held);
            ASSERT_TRUE(tank.projectiles[0].is_active());
            EXPECT_EQ(tank.projectiles[0].kind, c.kind);
            EXPECT_EQ(tank.projectiles[0].owner, dirt ? -1 : 0);
            EXPECT_EQ(tank.credits, c.credits_left);
        }
    }
}

// Dirt bombs announce their stage at the release, before the launch's own sound.
TEST_F(ControlsTest, DirtReleaseSoundsByStage) {
    struct Case {
        Uint32 held;
        int release_sound;
        int launch_sound;
    };
    const Case cases[] = {{10, 5, 2}, {1500, 6, 3}, {5000, 7, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        for (unsigned& count : sound_requests) count = 0;
        tank.projectiles[0].clear();
        tank.credits = 20;
        tank.last_shot_time = 0;
        charge_dirt_for(c.held);
        EXPECT_EQ(sound_requests[SOUND_DIRT_FIRE_PRESSED], 1u);  // the press
        for (int n = 5; n <= 7; ++n) EXPECT_EQ(sound_requests[n], n == c.release_sound ? 1u : 0u);
        EXPECT_EQ(sound_requests[c.launch_sound], 1u);
    }
    // The stage sound comes even when no bomb leaves (the last one left 20 ms ago).
    for (unsigned& count : sound_requests) count = 0;
    charge_dirt_for(20);
    EXPECT_EQ(sound_requests[SOUND_SHORT_DIRT_RELEASED], 1u);
    EXPECT_EQ(sound_requests[SOUND_LIGHT_SHELL_LAUNCHED], 0u);
}

TEST_F(ControlsTest, ShotsAreAtLeast51MsApart) {
    tank.credits = 20;
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.on_key_down(SDLK_LCTRL);
    advance_test_clock(2000);
    tank.last_shot_time = game_ticks() - 50;
    tank.on_key_up(SDLK_LCTRL);
    EXPECT_FALSE(tank.projectiles[0].is_active());
    EXPECT_FALSE(tank.charging_shell);  // the charge is spent all the same
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    EXPECT_EQ(tank.credits, 20);
    EXPECT_EQ(tank.last_shot_time, game_ticks() - 50);
    // A second release without a press fires nothing either.
    advance_test_clock(1);
    tank.on_key_up(SDLK_LCTRL);
    EXPECT_FALSE(tank.projectiles[0].is_active());
    // 51 ms after the last shot it goes.
    tank.fire_shell(SHOT_MEDIUM);
    EXPECT_TRUE(tank.projectiles[0].is_active());
    EXPECT_EQ(tank.credits, 16);
}

TEST_F(ControlsTest, FullSlotsFireNothingAndCostNothing) {
    for (Projectile& shot : tank.projectiles) shot.active = true;
    tank.credits = 20;
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.last_shot_time = 90000;
    charge_shell_for(4000);
    EXPECT_FALSE(tank.charging_shell);
    EXPECT_EQ(tank.autopilot, PLAYER_DRIVES);
    EXPECT_EQ(tank.credits, 20);
    EXPECT_EQ(tank.last_shot_time, 90000u);
    EXPECT_EQ(sound_requests[SOUND_HEAVY_SHELL_LAUNCHED], 0u);
}

TEST_F(ControlsTest, TheLowestFreeSlotFiresFromTheBarrelTip) {
    tank.projectiles[0].active = true;
    tank.projectiles[1].active = true;
    tank.projectiles[3].active = true;
    tank.angle = 300;
    tank.power = 40;
    charge_shell_for(100);
    const Projectile& shot = tank.projectiles[2];
    ASSERT_TRUE(shot.is_active());
    EXPECT_EQ(shot.slot, 2);
    EXPECT_FLOAT_EQ(shot.x, 100 + rotate_x(6, 0, 300));
    EXPECT_FLOAT_EQ(shot.y, 100 + rotate_y(6, 0, 300));
    EXPECT_NEAR(shot.vx, 40 * 0.5f, 0.01f);
    EXPECT_FALSE(tank.projectiles[4].is_active());
}

TEST_F(ControlsTest, FirePressSoundsOnlyInPlayAndStartsAReadyIntermission) {
    tank.on_key_down(SDLK_LCTRL);
    tank.on_key_down(SDLK_TAB);
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 1u);
    EXPECT_EQ(sound_requests[SOUND_DIRT_FIRE_PRESSED], 1u);
    EXPECT_FALSE(playing);  // the intermission is not ready yet

    tank.state = TANK_WAITING;
    intermission_ready = true;
    tank.on_key_down(SDLK_CAPSLOCK);
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 1u);
    EXPECT_TRUE(playing);
    EXPECT_EQ(tank.charge_shell_since, game_ticks());
}

// A key-down of a fire key that is already down (the system repeating it) neither restarts
// the charge nor clicks again; after its release the next key-down is a fresh press.
TEST_F(ControlsTest, ARepeatedFireKeyDownKeepsTheCharge) {
    tank.credits = 20;
    EXPECT_TRUE(tank.on_key_down(SDLK_LCTRL));
    advance_test_clock(4990);
    EXPECT_TRUE(tank.on_key_down(SDLK_LCTRL));
    advance_test_clock(10);
    tank.on_key_up(SDLK_LCTRL);
    EXPECT_EQ(tank.projectiles[0].kind, SHOT_HEAVY);
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 1u);

    advance_test_clock(100);
    tank.on_key_down(SDLK_LCTRL);
    advance_test_clock(10);
    tank.on_key_up(SDLK_LCTRL);
    EXPECT_EQ(tank.projectiles[1].kind, SHOT_LIGHT);
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 2u);
}

// The two shell keys are held apart: the second one's key-down is a press of its own.
TEST_F(ControlsTest, TheOtherFireKeyOfTheSameKindStillRestartsTheCharge) {
    tank.credits = 20;
    tank.on_key_down(SDLK_LCTRL);
    advance_test_clock(3000);
    tank.on_key_down(SDLK_CAPSLOCK);
    EXPECT_EQ(tank.charge_shell_since, game_ticks());
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 2u);
}

// Joystick buttons are never repeated: a second press without a release still presses.
TEST_F(ControlsTest, APadFirePressIsNotFilteredLikeAKey) {
    tank.on_pad_down(0, 0, 0, 0, 0, 1, 0, 0, 0);
    advance_test_clock(500);
    tank.on_pad_down(0, 0, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(tank.charge_shell_since, game_ticks());
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 2u);
}

TEST_F(ControlsTest, AFirePressLetsATankThatSatOutJoinIn) {
    tank.alive = false;
    tank.state = TANK_WAITING;
    tank.power = 50;
    tank.y = 80;
    tank.charging_dirt = true;
    tank.on_key_down(SDLK_LCTRL);
    EXPECT_TRUE(tank.alive);
    EXPECT_EQ(tank.state, TANK_IN_PLAY);
    EXPECT_FLOAT_EQ(tank.power, 30);
    EXPECT_FLOAT_EQ(tank.y, -5);
    EXPECT_FALSE(tank.charging_dirt);
    EXPECT_TRUE(tank.charging_shell);
    EXPECT_EQ(sound_requests[SOUND_SHELL_FIRE_PRESSED], 0u);  // it was not in play when pressed

    // A survivor of the last round joins where it stands.
    Tank& other = tanks[1];
    other.survived_last_round = true;
    other.y = 80;
    other.on_key_down(SDLK_n);
    EXPECT_TRUE(other.alive);
    EXPECT_FLOAT_EQ(other.y, 80);
    EXPECT_TRUE(other.charging_dirt);
}

TEST_F(ControlsTest, ADestroyedTankChargesButNeverFires) {
    tank.alive = false;
    tank.health = 0.5f;
    tank.y = 80;
    tank.on_key_down(SDLK_LCTRL);
    EXPECT_FALSE(tank.alive);
    EXPECT_FLOAT_EQ(tank.y, 80);
    EXPECT_TRUE(tank.charging_shell);
    tank.autopilot = AUTOPILOT_DRIVES;
    advance_test_clock(500);
    tank.on_key_up(SDLK_LCTRL);
    EXPECT_FALSE(tank.charging_shell);
    EXPECT_FALSE(tank.projectiles[0].is_active());
    EXPECT_EQ(tank.autopilot, AUTOPILOT_DRIVES);
}
