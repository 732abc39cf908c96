#include <cstdlib>
#include <random>
#include <vector>

#include "core/dimensions.h"
#include "playfield/raster.h"
#include "playfield/terrain.h"
#include "core/assets.h"
#include "core/random.h"
#include "support/fixtures.h"

namespace {

const int HILL = 0x0CDC14;   // the first layer of a round
const int HILL2 = 0x0CF06C;  // the second
const int ROCK = 0x123456;   // anything else solid

using Column = std::vector<int>;

// Rows from..to (inclusive) of column x in one colour.
void fill(int x, int from, int to, int colour) {
    for (int y = from; y <= to; ++y) put_pixel(Playfield, x, y, colour);
}

void fill(Column& column, int from, int to, int colour) {
    for (int y = from; y <= to; ++y) column[y] = colour;
}

Column column_of(int x) {
    Column column(240);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) column[y] = get_pixel(Playfield, x, y);
    return column;
}

std::vector<int> all_pixels() {
    std::vector<int> pixels;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) pixels.push_back(get_pixel(Playfield, x, y));
    return pixels;
}

// The ground height of a column that holds one layer painted from the bottom up: the number of
// solid pixels, after checking that they are rows 240 - h to 239 and nothing else.
int layer_height(int x) {
    int h = 0;
    while (h < 240 && get_pixel(Playfield, x, 239 - h) != 0) ++h;
    for (int y = 0; y < SCREEN_HEIGHT - h; ++y) {
        EXPECT_EQ(get_pixel(Playfield, x, y), 0)
            << "column " << x << " has a pixel at row " << y << " above its ground of height " << h;
        if (get_pixel(Playfield, x, y) != 0) break;
    }
    return h;
}

using TerrainLayer = GameTest;
using Settling = GameTest;

// --- layers ---------------------------------------------------------------------------------

struct FirstColumnCase {
    int start_draw, frequency_draw, column_draw;
    int height;
};

TEST_F(TerrainLayer, TheFirstColumnFollowsTheStartHeightAndItsOwnDraw) {
    // Column 0 has sin(0) = 0, so only the start height and its own draw move it:
    // h = trunc(trunc(r1 * 86.4 / 32767 + 10) + trunc(r * 1.6 / 32767 + 0.5) - 0.8).
    const FirstColumnCase cases[] = {
        {0, 0, 0, 9},           // start 10, no rise: one down
        {379, 0, 0, 9},         // 379 * 0.0026368 = 0.9993: still 10
        {380, 0, 0, 10},        // 380 * 0.0026368 = 1.0020: 11
        {32767, 0, 0, 95},      // start 96
        {0, 0, 10239, 9},       // 10239 * 4.883e-5 + 0.5 = 0.99997: no rise
        {0, 0, 10240, 10},      // 1.00002: rise 1
        {0, 0, 30719, 10},      // 1.999997: rise 1
        {0, 0, 30720, 11},      // 2.000006: rise 2
        {0, 32767, 32767, 11},  // 1.6 + 0.5 = 2.1: rise 2; the frequency does not matter at 0
    };
    for (const FirstColumnCase& c : cases) {
        SDL_FillRect(Playfield, nullptr, 0);
        queue_draws({c.start_draw, c.frequency_draw, c.column_draw});
        generate_terrain_layer(HILL);
        EXPECT_EQ(layer_height(0), c.height)
            << c.start_draw << " " << c.frequency_draw << " " << c.column_draw;
        EXPECT_EQ(get_pixel(Playfield, 0, 239), HILL);
    }
}

TEST_F(TerrainLayer, TheSineWaveAtTheHighestFrequencyHoldsTheGroundLevel) {
    // Frequency 0.051 rad per column and no random rise: sin(0.051 x) + 0.5 reaches 1 from
    // column 11 (sin 0.561 = 0.53) to column 51 (sin 2.601 = 0.51), where the ground holds its
    // height; elsewhere it sinks by one per column.
    // The queue holds up to 64 draws: the start, the frequency and columns 0 to 61.
    queue_draws({32767, 32767, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0,     0,     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0,     0,     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    generate_terrain_layer(HILL2);
    for (int x = 0; x < 62; ++x) {
        int expected = 95 - x;                 // 95 .. 85
        if (x > 10) expected = 85;             // held
        if (x > 51) expected = 85 - (x - 51);  // sinking again
        EXPECT_EQ(layer_height(x), expected) << "column " << x;
    }
}

TEST_F(TerrainLayer, GroundThatSinksToNothingPaintsNothingUntilItRisesAgain) {
    // Start 10, frequency 0.001 (the sine stays below 0.07). Columns 0 to 39 draw no rise:
    // one down per column until the height is 0, where trunc(0 + 0 - 0.8) keeps it. Columns
    // 40 to 61 draw the largest rise, 2, and climb by one per column from 0.
    queue_draws({0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
                 0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
                 0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
                 0,     0,     0,     0,     0,     0,     0,     0,     0,     32767, 32767,
                 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
                 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767});
    generate_terrain_layer(HILL);
    for (int x = 0; x < 62; ++x) {
        const int expected = x < 9 ? 9 - x : x < 40 ? 0 : x - 39;
        EXPECT_EQ(layer_height(x), expected) << "column " << x;
    }
}

TEST_F(TerrainLayer, ALayerPaintsOverTheFieldWithoutClearingIt) {
    fill(0, 100, 100, ROCK);  // above the new ground
    fill(0, 235, 239, ROCK);  // under it
    queue_draws({0, 0, 0});   // column 0 gets 9 pixels: rows 231 to 239
    generate_terrain_layer(HILL);
    Column expected(240, 0);
    expected[100] = ROCK;
    fill(expected, 231, 239, HILL);
    EXPECT_EQ(column_of(0), expected);
}

TEST_F(TerrainLayer, ALayerUsesExactlyThreeHundredAndTwentyTwoDraws) {
    for (unsigned seed : {1u, 77u, 4242u}) {
        std::srand(seed);
        generate_terrain_layer(HILL);
        const int after[3] = {draw15(), draw15(), draw15()};
        std::srand(seed);
        for (int i = 0; i < 322; ++i) draw15();
        EXPECT_EQ(draw15(), after[0]) << seed;
        EXPECT_EQ(draw15(), after[1]) << seed;
        EXPECT_EQ(draw15(), after[2]) << seed;
    }
}

TEST_F(TerrainLayer, RandomLayersAreContinuousWalksThatNeverRiseAboveRowTwenty) {
    int layers_at_the_cap = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SDL_FillRect(Playfield, nullptr, 0);
        std::srand(seed);
        generate_terrain_layer(HILL);
        int previous = -1;
        bool at_cap = false;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int h = layer_height(x);
            ASSERT_LE(h, 220) << "seed " << seed << " column " << x;
            if (h == 220) at_cap = true;
            if (x == 0) {
                EXPECT_GE(h, 9) << seed;
                EXPECT_LE(h, 98) << seed;
            } else {
                // One down to two up per column, never below 0; at the cap a rise is cut off.
                EXPECT_GE(h, previous - 1) << "seed " << seed << " column " << x;
                EXPECT_LE(h, previous + 2) << "seed " << seed << " column " << x;
            }
            previous = h;
        }
        if (at_cap) ++layers_at_the_cap;
    }
    // The cap really was reached, so the test above exercised it.
    EXPECT_GT(layers_at_the_cap, 0);
}

// --- settling -------------------------------------------------------------------------------

TEST_F(Settling, ALonePixelVanishesIntoTheGroundAndRecoloursItsTop) {
    fill(5, 100, 100, ROCK);
    fill(5, 200, 239, HILL);
    settle_terrain();
    Column expected(240, 0);
    fill(expected, 200, 239, HILL);
    expected[200] = FALLEN_DIRT_COLOUR;
    EXPECT_EQ(column_of(5), expected);
    EXPECT_EQ(count_nonzero_pixels(Playfield), 40);
}

struct ColumnCase {
    const char* name;
    std::vector<std::vector<int>> before;  // {from, to, colour} runs
    std::vector<std::vector<int>> after;
};

TEST_F(Settling, LooseRunsLandOneRowDeeperThanTheirGap) {
    const int F = FALLEN_DIRT_COLOUR;
    const ColumnCase cases[] = {
        {"a run of 10 falls to the bottom edge and loses its lowest pixel",
         {{50, 59, HILL}},
         {{231, 239, F}}},
        {"a run of 4 over a gap of 3 lands on the ground and covers its top",
         {{10, 13, HILL}, {17, 239, HILL2}},
         {{14, 17, F}, {18, 239, HILL2}}},
        {"a tall run over a short gap moves down through itself",
         {{100, 119, HILL}, {122, 239, ROCK}},
         {{103, 122, F}, {123, 239, ROCK}}},
        {"floating layers merge and fall again in the same pass",
         {{10, 12, HILL}, {15, 16, HILL2}, {20, 239, ROCK}},
         {{17, 20, F}, {21, 239, ROCK}}},
        {"three floating layers end as one heap",
         {{0, 1, HILL}, {5, 5, HILL}, {9, 11, HILL2}, {30, 239, ROCK}},
         {{27, 30, F}, {31, 239, ROCK}}},
        {"a pixel in row 0 falls like any other",
         {{0, 0, HILL}, {100, 239, ROCK}},
         {{100, 100, F}, {101, 239, ROCK}}},
        {"a run from row 0 counts no support above the top edge",
         {{0, 4, HILL}, {50, 239, ROCK}},
         {{46, 50, F}, {51, 239, ROCK}}},
        {"the bottom row never moves", {{239, 239, HILL}}, {{239, 239, HILL}}},
        {"a single pixel falling off the bottom edge is gone", {{200, 200, HILL}}, {}},
        {"supported ground keeps its colours",
         {{150, 160, HILL}, {161, 239, HILL2}},
         {{150, 160, HILL}, {161, 239, HILL2}}},
        {"a gap of one row closes with a drop of two",
         {{60, 69, HILL}, {71, 239, ROCK}},
         {{62, 71, F}, {72, 239, ROCK}}},
    };
    for (int x : {0, 7, 319}) {
        for (const ColumnCase& c : cases) {
            SDL_FillRect(Playfield, nullptr, 0);
            for (const auto& run : c.before) fill(x, run[0], run[1], run[2]);
            settle_terrain();
            Column expected(240, 0);
            for (const auto& run : c.after) fill(expected, run[0], run[1], run[2]);
            EXPECT_EQ(column_of(x), expected) << c.name << " (column " << x << ")";
            int in_column = 0;
            for (int v : expected) in_column += v != 0;
            EXPECT_EQ(count_nonzero_pixels(Playfield), in_column)
                << c.name << ": the other columns stay empty";
        }
    }
}

TEST_F(Settling, AnEmptyFieldStaysEmpty) {
    settle_terrain();
    EXPECT_EQ(count_nonzero_pixels(Playfield), 0);
}

TEST_F(Settling, GroundWithoutOverhangsIsLeftAsItIs) {
    std::srand(3);
    generate_terrain_layer(HILL);
    generate_terrain_layer(HILL2);
    for (int x = 40; x < 60; ++x) fill(x, 230 - x, 239, ROCK);  // a slope of another colour
    const std::vector<int> before = all_pixels();
    settle_terrain();
    EXPECT_EQ(all_pixels(), before);
}

// The scan exactly as the game defines it, on a plain array: read each pixel and the one
// below, measure the run upward and the gap downward pixel by pixel, erase, redraw g rows
// lower, go on at the next row. The game's own scan remembers what it has read; both must
// leave the same field.
void settle_by_definition(std::vector<int>& field) {
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= 320 || y >= 240 ? -1 : field[y * 320 + x];
    };
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            if (at(x, y) == 0 || at(x, y + 1) != 0) continue;
            int k = 1;
            for (int up = y - 1; up >= 0 && at(x, up) != 0; --up) ++k;
            int g = 1;
            for (int down = y + 1; down <= 239 && at(x, down) == 0; ++down) ++g;
            for (int row = y - k + 1; row <= y; ++row) field[row * 320 + x] = 0;
            for (int row = y + g - k + 1; row <= y + g && row < SCREEN_HEIGHT; ++row)
                field[row * 320 + x] = FALLEN_DIRT_COLOUR;
        }
    }
}

TEST_F(Settling, ScatteredGroundSettlesAsTheColumnScanDefinesAndNothingIsLeftHanging) {
    std::mt19937 random(20240611);
    for (int field_number = 0; field_number < 6; ++field_number) {
        // Columns of every density, from a few specks to nearly solid with a few holes.
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int density = std::uniform_int_distribution<int>(0, 100)(random);
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                const bool solid = std::uniform_int_distribution<int>(0, 99)(random) < density;
                put_pixel(Playfield, x, y, solid ? (y < 120 ? HILL : HILL2) : 0);
            }
        }
        std::vector<int> expected = all_pixels();
        settle_by_definition(expected);
        settle_terrain();
        const std::vector<int> settled = all_pixels();
        ASSERT_EQ(settled, expected) << "field " << field_number;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            for (int y = 0; y + 1 < 240; ++y) {
                if (settled[y * 320 + x] == 0) continue;
                ASSERT_NE(settled[(y + 1) * 320 + x], 0)
                    << "field " << field_number << " leaves (" << x << ", " << y << ") hanging";
            }
        }
    }
}

TEST_F(Settling, GroundCutLooseByACaveComesDownInOnePass) {
    std::srand(11);
    generate_terrain_layer(HILL);
    generate_terrain_layer(HILL2);
    // Hollow out rows 5 to 20 under the surface of columns 150 to 169, leaving a roof of 5.
    int top[320];
    for (int x = 150; x < 170; ++x) {
        top[x] = 240 - layer_height(x);
        ASSERT_LT(top[x], 200) << "this seed gives deep ground here";
        fill(x, top[x] + 5, top[x] + 20, 0);
    }
    std::vector<int> expected = all_pixels();
    settle_by_definition(expected);
    settle_terrain();
    EXPECT_EQ(all_pixels(), expected);
    for (int x = 150; x < 170; ++x) {
        // The roof drops 17 rows, one more than the cave is high: its lowest pixel covers the
        // floor's top, and 5 fallen pixels sit on untouched ground.
        Column column(240, 0);
        fill(column, top[x] + 17, top[x] + 21, FALLEN_DIRT_COLOUR);
        for (int y = top[x] + 22; y < SCREEN_HEIGHT; ++y) column[y] = get_pixel(Playfield, x, y);
        EXPECT_EQ(column_of(x), column) << x;
        EXPECT_EQ(layer_height(x), 240 - top[x] - 17) << x;
    }
}

}  // namespace
