/*
 * Checks what Tank::draw leaves on the Screen and the Playfield for one tank in each of its looks:
 * the mark of a destroyed tank, a barrel whose tip shows the charge stage the credits pay for, the
 * recoil after a shot, the three meters under the tank, the body picture stamped into the ground,
 * and the autopilot badge. TankDrawTest stands tank 0 on GameTest's blank 320x240 surfaces and
 * puts its two picture handles back afterwards, so a test may swap in its own pictures. Each check
 * reads pixels back with get_pixel and compares them with the tank's colour, shade or dim.
 */
#include <string>
#include <vector>

#include "core/dimensions.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "support/fixtures.h"
#include "tank/tank.h"

namespace {

// The same time GameTest drives the clock at, so NOW - n means something n ms ago for draw.
const Uint32 NOW = 100000;

// Tank 0 (colour 0x800000, shade 0x19999A, dim 0x07AE14) standing at (100, 100) with its
// barrel straight up, fresh: health 20, power 30, no credits, last shot a second ago.
class TankDrawTest : public GameTest {
  protected:
    Tank& tank = tanks[0];
    SDL_Surface* saved_body = nullptr;
    SDL_Surface* saved_badge = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // The tests put their own pictures into these handles and free them. The game's pictures
        // are shared by every tank, so the old handles must come back in TearDown.
        saved_body = tank.body_image;
        saved_badge = tank.autopilot_image;
        place(tank);
    }
    void TearDown() override {
        tank.body_image = saved_body;
        tank.autopilot_image = saved_badge;
        GameTest::TearDown();
    }

    // Static so that a test can place another tank the same way. Angle 270 points the barrel
    // straight up, since y grows downward. A shot 1000 ms back is well past the 50 ms recoil.
    static void place(Tank& t) {
        t.alive = true;
        t.x = 100;
        t.y = 100;
        t.angle = 270;
        t.last_shot_time = NOW - 1000;
    }

    // The columns of a Screen row that hold the tank's own colour (the barrel's colour).
    std::vector<int> barrel_columns(int row) const {
        // Only the barrel is drawn in tank_color; the outline and meters use the shade and dim
        // colours, so these columns give the barrel's width on that row.
        std::vector<int> columns;
        for (int x = 0; x < Screen->w; ++x)
            if (get_pixel(Screen, x, row) == static_cast<int>(tank_color(tank)))
                columns.push_back(x);
        return columns;
    }
};

const int SHADE = 0x19999A;
const int DIM = 0x07AE14;

// A 9x8 picture filled with `fill`, whose top-left pixel is the colour key.
SDL_Surface* make_picture(int fill, Uint32 key) {
    // make_surface's default 3 bytes per pixel give the Screen's layout, so fill and key are plain
    // packed colours. The top-left pixel is left out of every blit.
    SDL_Surface* picture = make_surface(9, 8);
    SDL_FillRect(picture, nullptr, static_cast<Uint32>(fill));
    put_pixel(picture, 0, 0, static_cast<int>(key));
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, key);
    return picture;
}

// A destroyed tank's only trace is a four-pixel column in its own colour, rows 100 to 103 below
// its centre.
TEST_F(TankDrawTest, DestroyedTankShowsOnlyItsMark) {
    tank.alive = false;
    tank.draw(Screen, Playfield);
    EXPECT_EQ(count_nonzero_pixels(Screen), 4);
    for (int y = 100; y <= 103; ++y) EXPECT_EQ(get_pixel(Screen, 100, y), 0x800000) << y;
    EXPECT_EQ(count_nonzero_pixels(Playfield), 0);
}

// The time held picks a stage: under 1000 ms plain, from 1000 medium, from 4000 heavy. It is shown
// only if the credits cover it, 4 for medium and 8 for heavy; otherwise the barrel stays plain.
// Heavy with 6 credits drops to plain, not medium. With both charges held, the lower stage counts.
// For example, shell 2000 ms and dirt 5000 ms give medium.
TEST_F(TankDrawTest, ChargeBarrelShowsOnlyTheStageTheCreditsPayFor) {
    struct Case {
        bool shell, dirt;
        Uint32 shell_held, dirt_held;
        int credits;
        std::vector<int> row_95;  // plain {100}, medium {99, 101}, heavy {97, 103}
    };
    const std::vector<int> plain{100}, medium{99, 101}, heavy{97, 103};
    const Case cases[] = {
        {true, false, 2000, 0, 3, plain},     {true, false, 2000, 0, 4, medium},
        {true, false, 5000, 0, 6, plain},     {true, false, 5000, 0, 8, heavy},
        {true, false, 999, 0, 8, plain},      {true, false, 1000, 0, 4, medium},
        {true, false, 3999, 0, 4, medium},    {true, false, 4000, 0, 8, heavy},
        {false, true, 0, 2000, 4, medium},    {false, true, 0, 5000, 8, heavy},
        {false, false, 5000, 5000, 8, plain}, {true, true, 2000, 5000, 8, medium},
        {true, true, 5000, 2000, 8, medium},  {true, true, 5000, 5000, 8, heavy},
        {true, true, 500, 5000, 4, plain},
    };
    for (const Case& c : cases) {
        // barrel_columns scans the whole row, so each case starts from a blank Screen.
        SDL_FillRect(Screen, nullptr, 0);
        tank.charging_shell = c.shell;
        tank.charging_dirt = c.dirt;
        tank.charge_shell_since = NOW - c.shell_held;
        tank.charge_dirt_since = NOW - c.dirt_held;
        tank.credits = c.credits;
        tank.draw(Screen, Playfield);
        EXPECT_EQ(barrel_columns(95), c.row_95)
            << "shell " << c.shell << " " << c.shell_held << " ms, dirt " << c.dirt << " "
            << c.dirt_held << " ms, " << c.credits << " credits";
    }
}

// At the heavy stage the row above the barrel top gets a seven-pixel stroke.
TEST_F(TankDrawTest, ChargedBarrelEndsInAMuzzleStroke) {
    tank.charging_shell = true;
    tank.charge_shell_since = NOW - 5000;
    tank.credits = 8;
    tank.draw(Screen, Playfield);
    EXPECT_EQ(barrel_columns(94), (std::vector<int>{97, 98, 99, 100, 101, 102, 103}));
}

// At rest the barrel's top row is 95; while recoiling it is 96. The second check shows nothing
// above that top row.
TEST_F(TankDrawTest, BarrelRecoilsForFiftyMillisecondsAfterAShot) {
    struct Case {
        Uint32 last_shot;
        int top_row;
    };
    // A last shot ahead of the clock (an autopilot pause) counts as just fired.
    for (const Case c : {Case{NOW - 50, 96}, Case{NOW - 51, 95}, Case{NOW + 3000, 96}}) {
        SDL_FillRect(Screen, nullptr, 0);
        tank.last_shot_time = c.last_shot;
        tank.draw(Screen, Playfield);
        EXPECT_EQ(barrel_columns(c.top_row), std::vector<int>{100}) << c.last_shot;
        EXPECT_TRUE(barrel_columns(c.top_row - 1).empty()) << c.last_shot;
    }
}

// The meters stand in columns 98, 100 and 102 from row 104, four rows below the tank. Power 30
// shades 9 of its 20 rows and leaves the rest dim. Health 20 shades all 20 rows. No credits leaves
// a five-row dim scale.
TEST_F(TankDrawTest, FreshStandingTankShowsItsThreeMeters) {
    tank.draw(Screen, Playfield);
    // Rows 104..123 of each meter column: S shaded, D dim, '.' nothing.
    const std::string power = "SSSSSSSSSDDDDDDDDDDD";
    const std::string health = "SSSSSSSSSSSSSSSSSSSS";
    const std::string credits = "DDDDD...............";
    const struct {
        int column;
        const std::string& rows;
    } meters[] = {{98, power}, {100, health}, {102, credits}};
    for (const auto& m : meters)
        for (int i = 0; i < 20; ++i) {
            const char c = m.rows[i];
            const int expected = c == 'S' ? SHADE : c == 'D' ? DIM : 0;
            EXPECT_EQ(get_pixel(Screen, m.column, 104 + i), expected)
                << "column " << m.column << " row " << 104 + i;
        }
    for (int x = 90; x < 110; ++x) EXPECT_EQ(get_pixel(Screen, x, 124), 0) << x;
}

// Power 65 shades the whole 20-row scale. 24 credits shade six rows, one past their five-row
// scale.
TEST_F(TankDrawTest, FullPowerFillsItsScaleAndCreditsGrowPastTheirs) {
    tank.power = 65;
    tank.credits = 24;
    tank.draw(Screen, Playfield);
    for (int y = 104; y <= 123; ++y) EXPECT_EQ(get_pixel(Screen, 98, y), SHADE) << y;
    for (int y = 104; y <= 109; ++y) EXPECT_EQ(get_pixel(Screen, 102, y), SHADE) << y;
    EXPECT_EQ(get_pixel(Screen, 102, 110), 0);
}

// A falling tank draws no meters, but its barrel and outline are still drawn.
TEST_F(TankDrawTest, FallingTankHasNoMeters) {
    tank.fall_speed = 0.5f;
    tank.draw(Screen, Playfield);
    for (int y = 104; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(get_pixel(Screen, x, y), 0) << x << "," << y;
    EXPECT_EQ(barrel_columns(95), std::vector<int>{100});
    EXPECT_EQ(get_pixel(Screen, 100, 103), SHADE);  // the outline is there
}

TEST_F(TankDrawTest, ShadeAndDimScaleThePackedColourByHealth) {
    struct Case {
        int index;
        int shade, dim;
    };
    for (const Case c : {Case{0, 0x19999A, 0x07AE14}, Case{3, 0x149EC8, 0x062FA2}}) {
        SDL_FillRect(Screen, nullptr, 0);
        Tank& t = tanks[c.index];
        place(t);
        t.draw(Screen, Playfield);
        EXPECT_EQ(get_pixel(Screen, 100, 103), c.shade) << c.index;  // outline base
        EXPECT_EQ(get_pixel(Screen, 100, 110), c.shade) << c.index;  // health line
        EXPECT_EQ(get_pixel(Screen, 98, 123), c.dim) << c.index;     // power scale
        t.alive = false;
    }
}

// The body lands in the Playfield, not on the Screen, covering x - 4..x + 4 and y - 4..y + 3. A
// pixel in the key colour leaves the ground as it was. A black pixel writes 0 into it.
TEST_F(TankDrawTest, PlayersBodyIsStampedIntoThePlayfieldWithADomeOnTheScreen) {
    tank.body_image = make_picture(0x123456, 0x00FF00);
    put_pixel(tank.body_image, 8, 7, 0);  // a sky pixel of the body clears the ground
    // Non-zero ground tells apart the keyed pixel, which keeps it, from the black one, which
    // clears it.
    SDL_FillRect(Playfield, nullptr, 0x0A0A0A);
    tank.draw(Screen, Playfield);

    // The body covers (96..104, 96..103).
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 110; ++x) {
            const bool body = x >= 96 && x <= 104 && y >= 96 && y <= 103;
            int expected = body ? 0x123456 : 0x0A0A0A;
            if (x == 96 && y == 96) expected = 0x0A0A0A;  // keyed green leaves the ground
            if (x == 104 && y == 103) expected = 0;
            ASSERT_EQ(get_pixel(Playfield, x, y), expected) << x << "," << y;
        }
    const char* const dome[] = {
        "...###...",  // row Y - 2
        "..#...#..",  //
        ".#.....#.",  //
        ".#.....#.",  //
        "#.......#",  //
        "#########",  // row Y + 3
    };
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(get_pixel(Screen, 96 + col, 98 + row) == SHADE, dome[row][col] == '#')
                << 96 + col << "," << 98 + row;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_NE(get_pixel(Screen, x, y), 0x123456);
    SDL_FreeSurface(tank.body_image);
}

// The badge is blitted onto the Screen over the body area, with black as its key. A shaded 5x4
// block is drawn over its middle. Barrel and meters are drawn as for a player.
TEST_F(TankDrawTest, AutopilotTankShowsItsBadgeAndLeavesThePlayfieldAlone) {
    tank.autopilot = AUTOPILOT_DRIVES;
    tank.autopilot_image = make_picture(0x445566, 0);
    SDL_FillRect(Playfield, nullptr, 0x0A0A0A);
    // A non-zero Screen colour shows the keyed pixel letting the Screen through, which a 0
    // background could not.
    SDL_FillRect(Screen, nullptr, 0x010203);
    tank.draw(Screen, Playfield);

    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(get_pixel(Playfield, x, y), 0x0A0A0A);
    for (int y = 96; y <= 103; ++y)
        for (int x = 96; x <= 104; ++x) {
            const bool block = x >= 98 && x <= 102 && y >= 99 && y <= 102;
            int expected = block ? SHADE : 0x445566;
            if (x == 96 && y == 96) expected = 0x010203;  // black is transparent
            EXPECT_EQ(get_pixel(Screen, x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(barrel_columns(95), std::vector<int>{100});
    EXPECT_EQ(get_pixel(Screen, 100, 110), SHADE);  // meters as usual
    SDL_FreeSurface(tank.autopilot_image);
}

}  // namespace
