#include <cstring>

#include "core/clock.h"
#include "game/input.h"
#include "game/program.h"
#include "support/fixtures.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// The tanks' state at start-up, whatever was left in the globals before.

// A joystick at rest: stick centred, no button down.
static Sint16 centred_axis(SDL_Joystick*, int) {
    return 0;
}
static Uint8 no_button(SDL_Joystick*, int) {
    return 0;
}

class StartUpTest : public GameTest {
  protected:
    // Leftovers of an earlier run: every latch held, every tank a survivor, three columns
    // taken, every tank destroyed and waiting.
    void SetUp() override {
        GameTest::SetUp();
        for (JoyLatch& latch : joy_latches)
            for (bool& held : latch) held = true;
        for (Tank& tank : tanks) {
            tank.survived_last_round = true;
            tank.health = 0;
            tank.state = TANK_WAITING;
            tank.alive = false;
            std::memset(tank.keys, 0, sizeof(KeyBinding));
        }
        spawn_columns[0] = spawn_columns[4] = spawn_columns[9] = 1;
    }
};

TEST_F(StartUpTest, NoJoystickInputIsHeldAtTheStart) {
    put_tanks_in_start_state();
    for (int j = 0; j < TANK_COUNT; ++j)
        for (int input = 0; input < 8; ++input)
            EXPECT_FALSE(joy_latches[j][input]) << "joystick " << j << " input " << input;

    // So a joystick at rest reports nothing: no release of an input never pressed.
    static char device;
    read_joystick_axis = centred_axis;
    read_joystick_button = no_button;
    for (int j = 0; j < TANK_COUNT; ++j)
        EXPECT_FALSE(poll_joystick(reinterpret_cast<SDL_Joystick*>(&device), j)) << j;
}

TEST_F(StartUpTest, EveryTankDropsInWithItsKeysAndNoneIsASurvivor) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        for (Tank& tank : tanks) tank.survived_last_round = true;
        spawn_columns[0] = spawn_columns[4] = spawn_columns[9] = 1;
        put_tanks_in_start_state();
        bool column_taken[TANK_COUNT] = {};
        for (int i = 0; i < TANK_COUNT; ++i) {
            const Tank& tank = tanks[i];
            EXPECT_FALSE(tank.survived_last_round) << i;
            EXPECT_TRUE(tank.alive) << i;
            EXPECT_EQ(tank.state, TANK_IN_PLAY) << i;
            EXPECT_FLOAT_EQ(tank.health, 20) << i;
            EXPECT_EQ(std::memcmp(tank.keys, key_sets[i], sizeof(KeyBinding)), 0) << i;
            // Ten tanks in ten columns: the columns were all free at the start.
            const int column = static_cast<int>(tank.x) / 32;
            ASSERT_GE(column, 0);
            ASSERT_LT(column, TANK_COUNT);
            EXPECT_FALSE(column_taken[column]) << "tank " << i << " column " << column;
            column_taken[column] = true;
        }
    }
}
