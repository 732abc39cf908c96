#include <climits>
#include <cstring>
#include <string>

#include "core/dimensions.h"
#include "hud/numbers.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "support/fixtures.h"
#include "tank/tank.h"

namespace {

// A digit strip whose cell n is filled solid with red n + 1, so a drawn cell names its digit.
SDL_Surface* make_coded_strip() {
    SDL_Surface* strip = make_picture(70, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 70; ++x) put_pixel(strip, x, y, x / 7 + 1);
    return strip;
}

// After the blit onto a Screen-layout surface red sits in the high byte.
int drawn_colour(int digit) {
    return (digit + 1) << 16;
}

// The digit whose cell fills the 7x10 block at (x, y) exactly; -1 for an empty block,
// -2 for anything else (a shifted, partial or mixed cell).
int cell_at(SDL_Surface* surface, int x, int y) {
    const int first = get_pixel(surface, x, y);
    for (int dy = 0; dy < 10; ++dy)
        for (int dx = 0; dx < 7; ++dx)
            if (get_pixel(surface, x + dx, y + dy) != first) return -2;
    if (first == 0) return -1;
    for (int digit = 0; digit < 10; ++digit)
        if (first == drawn_colour(digit)) return digit;
    return -2;
}

// Checks that `cells` (digits, or ' ' for an empty cell) is drawn from (x, y) in 7-pixel
// steps and that nothing else on the surface was touched.
void expect_cells(SDL_Surface* surface, int x, int y, const std::string& cells) {
    int digits = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int expected = cells[i] == ' ' ? -1 : cells[i] - '0';
        if (expected >= 0) ++digits;
        EXPECT_EQ(cell_at(surface, x + 7 * static_cast<int>(i), y), expected)
            << "cell " << i << " of \"" << cells << "\"";
    }
    EXPECT_EQ(count_nonzero_pixels(surface), 70 * digits) << "\"" << cells << "\"";
}

class NumbersTest : public GameTest {};

struct NumberCase {
    int value;
    const char* cells;
};

TEST_F(NumbersTest, NumbersAreWrittenCellByCellAndAMinusKeepsItsPlace) {
    PictureSwap strip(digit_strip, make_coded_strip());
    const NumberCase cases[] = {
        {0, "0"},
        {12, "12"},
        {-5, " 5"},
        {-12, " 12"},
        {1234567890, "1234567890"},
        {INT_MIN, " 2147483648"},
    };
    for (const NumberCase& c : cases) {
        SDL_FillRect(Screen, nullptr, 0);
        draw_number(Screen, 20, 31, c.value);
        expect_cells(Screen, 20, 31, c.cells);
    }
}

TEST_F(NumbersTest, WithoutADigitStripNothingIsDrawn) {
    PictureSwap strip(digit_strip, nullptr);
    draw_number(Screen, 20, 31, 42);
    draw_countdown();
    EXPECT_EQ(count_nonzero_pixels(Screen), 0);
}

struct CountdownCase {
    Uint32 elapsed;  // ms since the round started
    const char* cells;
};

TEST_F(NumbersTest, CountdownShowsWholeSecondsLeftAtTheTopRight) {
    PictureSwap strip(digit_strip, make_coded_strip());
    const CountdownCase cases[] = {
        {40000, "20"}, {40999, "20"}, {41000, "19"}, {55999, "05"},
        {59999, "01"}, {60000, "00"}, {61000, " 1"}, {0, "60"},
    };
    for (const CountdownCase& c : cases) {
        SDL_FillRect(Screen, nullptr, 0);
        round_start = game_ticks() - c.elapsed;
        draw_countdown();
        expect_cells(Screen, 304, 2, c.cells);
    }
    EXPECT_EQ(count_nonzero_pixels(Playfield), 0);
}

TEST_F(NumbersTest, EveryTankIsLabelledIntoThePlayfieldAliveOrNot) {
    PictureSwap strip(digit_strip, make_coded_strip());
    const float xs[TANK_COUNT] = {16, 2.9f, 40, 70, 100, 130, 160, 190, 220, 250.8f};
    for (int i = 0; i < TANK_COUNT; ++i) {
        tanks[i].x = xs[i];
        tanks[i].alive = i % 3 == 0;
    }
    draw_tank_labels();

    // x - 3 truncated toward zero: 16 -> 13, 2.9 -> 0 (not -1), 250.8 -> 247.
    const int lefts[TANK_COUNT] = {13, 0, 37, 67, 97, 127, 157, 187, 217, 247};
    for (int i = 0; i < TANK_COUNT; ++i)
        EXPECT_EQ(cell_at(Playfield, lefts[i], 228), i) << "tank " << i;
    EXPECT_EQ(count_nonzero_pixels(Playfield), 10 * 70);
    EXPECT_EQ(count_nonzero_pixels(Screen), 0);
}

TEST_F(NumbersTest, WinMarkersStackUpwardWithOneEmptyRowBetween) {
    // 7 wide, 10 high, solid.
    SDL_Surface* marker = make_picture(7, 10);
    SDL_FillRect(marker, nullptr, 0x123456);
    PictureSwap win(win_picture, marker);
    tanks[0].x = 50.7f;  // left = trunc(47.2) + 1 = 48
    tanks[0].wins = 3;
    tanks[4].x = 2.0f;  // left = trunc(-1.5) + 1 = 0 (toward zero, not -1)
    tanks[4].wins = 1;
    tanks[7].x = 150;  // no wins: no marker
    draw_win_markers();

    struct Block {
        int left, top;
    };
    const Block blocks[] = {{48, 216}, {48, 205}, {48, 194}, {0, 216}};
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            bool inside = false;
            for (const Block& b : blocks)
                inside |= x >= b.left && x < b.left + 7 && y >= b.top && y < b.top + 10;
            if ((get_pixel(Playfield, x, y) != 0) != inside && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(count_nonzero_pixels(Screen), 0);
}

}  // namespace
