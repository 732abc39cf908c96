#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "core/dimensions.h"
#include "hud/overlays.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "support/fixtures.h"
#include "tank/tank.h"

namespace {

// Where a Screen pixel came from in a coded picture (see make_coded_picture).
struct Source {
    int id, column, row;  // id -1: an empty pixel
    bool operator==(const Source& o) const {
        return id == o.id && column == o.column && row == o.row;
    }
};

std::ostream& operator<<(std::ostream& out, const Source& s) {
    return out << "{picture " << s.id << ", column " << s.column << ", row " << s.row << "}";
}

const Source EMPTY = {-1, 0, 0};

// Every pixel names its picture, column (below 2048) and row (below 255): red holds the low
// byte of the column, green the picture id and the column's high bits, blue the row plus one.
SDL_Surface* make_coded_picture(int w, int h, int id) {
    SDL_Surface* picture = make_picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put_pixel(picture, x, y, (x & 0xFF) | (id * 8 + (x >> 8) + 1) << 8 | (y + 1) << 16);
    return picture;
}

// Reads a Screen pixel back; the blit has moved red to the high byte and blue to the low one.
Source source_at(int x, int y) {
    const int pixel = get_pixel(Screen, x, y);
    if (pixel == 0) return EMPTY;
    const int green = ((pixel >> 8) & 0xFF) - 1;
    return {green / 8, (green % 8) << 8 | (pixel >> 16 & 0xFF), (pixel & 0xFF) - 1};
}

// Screen row `row` must show picture `id`, row `picture_row`, with `first_column` at x 0 and
// the following columns to its right, column 320 following the picture's last column.
void expect_band_row(int row, int id, int picture_row, int first_column, int width) {
    int wrong = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int column = first_column + x;
        if (column >= width) column = column - width + 320;
        const Source expected = {id, column, picture_row};
        if (!(source_at(x, row) == expected) && wrong++ == 0)
            ADD_FAILURE() << "row " << row << " x " << x << ": " << source_at(x, row)
                          << " instead of " << expected;
    }
    EXPECT_EQ(wrong, 0) << "wrong pixels in row " << row;
}

void expect_empty_row(int row) {
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        if (get_pixel(Screen, x, row) != 0) {
            ADD_FAILURE() << "row " << row << " is not empty at x " << x;
            return;
        }
}

class OverlaysTest : public GameTest {};

// --- the falling banner ---------------------------------------------------------------------

struct BannerCase {
    Uint32 elapsed;  // ms into the intermission
    int top;         // where the banner's top row lands on the Screen
    bool ready;
};

TEST_F(OverlaysTest, BannerFallsFromItsMiddleRowAndRestsFourPixelsAboveTheWinner) {
    // 10 x 20; the winner at x 100 puts its left column at trunc(100 - 5) + 1 = 96.
    PictureSwap win(win_picture, make_coded_picture(10, 20, 1));
    last_winner = 3;
    tanks[3].alive = true;
    tanks[3].x = 100;
    tanks[3].y = 150;  // resting limit: top 146
    const BannerCase cases[] = {
        {0, -9, false},    {1000, 40, false},  {3120, 146, false},
        {3130, 146, true}, {20000, 146, true},
    };
    for (const BannerCase& c : cases) {
        SDL_FillRect(Screen, nullptr, 0);
        intermission_ready = false;
        intermission_start = game_ticks() - c.elapsed;
        draw_falling_banner();
        EXPECT_EQ(banner_has_landed(), c.ready) << "at " << c.elapsed << " ms";
        EXPECT_FALSE(intermission_ready) << "drawing the banner decides nothing";
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                const bool inside = x >= 96 && x < 106 && y >= c.top && y < c.top + 20;
                const Source expected = inside ? Source{1, x - 96, y - c.top} : EMPTY;
                if (!(source_at(x, y) == expected) && wrong++ == 0)
                    ADD_FAILURE() << "at " << c.elapsed << " ms, pixel " << x << "," << y
                                  << " shows " << source_at(x, y) << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0) << "at " << c.elapsed << " ms";
    }
}

TEST_F(OverlaysTest, WithoutALivingWinnerTheIntermissionIsReadyAtOnceAndNothingFalls) {
    PictureSwap win(win_picture, make_coded_picture(10, 20, 1));
    intermission_start = game_ticks();
    tanks[3].x = 100;
    tanks[3].y = 150;
    for (int winner : {-1, 3}) {  // no winner at all; a winner who is no longer alive
        last_winner = winner;
        draw_falling_banner();
        EXPECT_TRUE(banner_has_landed()) << "last winner " << winner;
    }
    EXPECT_EQ(count_nonzero_pixels(Screen), 0);
}

TEST_F(OverlaysTest, ABannerWithoutItsPictureStillLands) {
    PictureSwap win(win_picture, nullptr);
    last_winner = 0;
    tanks[0].alive = true;
    tanks[0].x = 100;
    tanks[0].y = 150;
    intermission_start = game_ticks() - 2000;  // 100 px down: not yet
    draw_falling_banner();
    EXPECT_FALSE(banner_has_landed());
    intermission_start = game_ticks() - 3000;
    draw_falling_banner();
    EXPECT_TRUE(banner_has_landed());
    EXPECT_EQ(count_nonzero_pixels(Screen), 0);
}

// --- one scrolling band ---------------------------------------------------------------------

struct ScrollCase {
    Uint32 elapsed;    // ms since the layer's clock
    int first_column;  // picture column shown at x 0
};

TEST_F(OverlaysTest, BandShowsItsOffsetAndLoopsBackToColumn320) {
    // 1000 x 4 at 0.04 px/ms.
    PictureSwap band(stars_small_picture, make_coded_picture(1000, 4, 2));
    intermission_start = game_ticks();
    const ScrollCase cases[] = {
        {0, 0},        // the first screenful is seen only when the layer starts
        {10000, 400},  // one piece
        {17000, 680},  // the last whole screenful
        {20000, 800},  // 800..999 at x 0, then 320..439 at x 200
        {24987, 999},  // one column of the end, then 320 onward
    };
    for (const ScrollCase& c : cases) {
        SDL_FillRect(Screen, nullptr, 0);
        Uint32 clock = game_ticks() - c.elapsed;
        const Uint32 started = clock;
        draw_scroll_layer(stars_small_picture, 50, 0.04f, 0, clock);
        EXPECT_EQ(clock, started) << "at " << c.elapsed << " ms";
        for (int r = 0; r < 4; ++r) expect_band_row(50 + r, 2, r, c.first_column, 1000);
        expect_empty_row(49);
        expect_empty_row(54);
    }
}

TEST_F(OverlaysTest, BandReachingItsWidthRestartsItsClockAtOffset320) {
    PictureSwap band(stars_small_picture, make_coded_picture(1000, 4, 2));
    intermission_start = game_ticks();
    for (Uint32 elapsed : {24988u, 25000u, 40000u}) {
        SDL_FillRect(Screen, nullptr, 0);
        Uint32 clock = game_ticks() - elapsed;
        draw_scroll_layer(stars_small_picture, 50, 0.04f, 0, clock);
        // Now 320 / 0.04 = 8000 ms back (8001 once 8000.0002 is truncated).
        const Uint32 back = game_ticks() - clock;
        EXPECT_TRUE(back == 8000 || back == 8001) << back << " ms after " << elapsed;
        for (int r = 0; r < 4; ++r) expect_band_row(50 + r, 2, r, 320, 1000);

        // The next frame carries on from offset 320 without restarting again.
        SDL_FillRect(Screen, nullptr, 0);
        const Uint32 restarted = clock;
        draw_scroll_layer(stars_small_picture, 50, 0.04f, 0, clock);
        EXPECT_EQ(clock, restarted);
        expect_band_row(50, 2, 0, 320, 1000);
    }
}

TEST_F(OverlaysTest, BandRestartedSoonAfterStartUpStillLiesTheRightTimeBack) {
    // A narrow picture wraps at once; the restarted clock lies before tick 0.
    PictureSwap band(stars_small_picture, make_coded_picture(100, 2, 2));
    set_test_clock(3000);
    intermission_start = 0;
    Uint32 clock = 0;
    draw_scroll_layer(stars_small_picture, 50, 0.04f, 0, clock);
    EXPECT_TRUE(game_ticks() - clock == 8000 || game_ticks() - clock == 8001)
        << game_ticks() - clock;
}

struct BobCase {
    int mode;
    Uint32 t;  // ms since the intermission began
    int lift;  // rows above y
};

TEST_F(OverlaysTest, BandsBobBySineOrCosineInThePhaseOfTheIntermission) {
    // 800 px wide: the swing turns 800 * 0.0000005 = 0.0004 radians per ms.
    PictureSwap band(stars_small_picture, make_coded_picture(800, 4, 2));
    const BobCase cases[] = {
        {0, 0, 0},     {1, 0, 0},     {2, 0, 10},   {7, 0, 10},  // any other mode: cosine
        {0, 3927, 0},  {1, 3927, 10}, {2, 3927, 0},              // a quarter turn
        {2, 7854, -9},  // cos = -1: 10 * -1 + 0.5 truncates toward zero, to -9
    };
    for (const BobCase& c : cases) {
        SDL_FillRect(Screen, nullptr, 0);
        intermission_start = game_ticks() - c.t;
        Uint32 clock = game_ticks();
        draw_scroll_layer(stars_small_picture, 100, 0.04f, c.mode, clock);
        const int top = 100 - c.lift;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.t << " ms");
        for (int r = 0; r < 4; ++r) expect_band_row(top + r, 2, r, 0, 800);
        expect_empty_row(top - 1);
        expect_empty_row(top + 4);
    }
}

// --- the nine-layer sky ---------------------------------------------------------------------

TEST_F(OverlaysTest, SkyDrawsTheNineLayersInOrderWithTheirRowsSpeedsAndBobbing) {
    // Four distinct pictures, each 700 x 4, so a band's top row is its centre row - 2.
    PictureSwap small(stars_small_picture, make_coded_picture(700, 4, 1));
    PictureSwap big(stars_big_picture, make_coded_picture(700, 4, 2));
    PictureSwap text1(text_band1_picture, make_coded_picture(700, 4, 3));
    PictureSwap text2(text_band2_picture, make_coded_picture(700, 4, 4));
    intermission_start = game_ticks();  // bob phase 0: sine bands at y, cosine bands 10 up
    for (Uint32& clock : scroll_clocks) clock = game_ticks() - 1000;
    draw_sky_layers();

    // After 1000 ms each band's offset is 1000 x its speed. Later layers cover earlier ones:
    // the first text band lies on the second small-star band.
    struct Band {
        int top, id, offset;
    };
    const Band bands[] = {
        {-2, 1, 40},  {38, 3, 200}, {78, 1, 30},  {118, 1, 20},
        {18, 2, 131}, {58, 2, 150}, {98, 2, 135}, {88, 4, 127},
    };
    std::set<int> drawn_rows;
    for (const Band& b : bands)
        for (int r = 0; r < 4; ++r) {
            if (b.top + r < 0) continue;  // the top layer shows only its lower half
            drawn_rows.insert(b.top + r);
            expect_band_row(b.top + r, b.id, r, b.offset, 700);
        }
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        if (!drawn_rows.count(row)) expect_empty_row(row);
    for (Uint32 clock : scroll_clocks) EXPECT_EQ(clock, game_ticks() - 1000);
}

TEST_F(OverlaysTest, SkyCentresOddBandsByTruncationAndSkipsMissingPictures) {
    PictureSwap small(stars_small_picture, nullptr);
    // Five rows: centred on row 20 the band starts at trunc(20 - 2.5) = 17.
    PictureSwap big(stars_big_picture, make_coded_picture(700, 5, 2));
    PictureSwap text1(text_band1_picture, nullptr);
    PictureSwap text2(text_band2_picture, nullptr);
    intermission_start = game_ticks();
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    draw_sky_layers();
    EXPECT_EQ(count_nonzero_pixels(Screen), 3 * 5 * 320);
    for (int top : {17, 57, 97})
        for (int r = 0; r < 5; ++r) expect_band_row(top + r, 2, r, 0, 700);
}

// --- the winner's halo ----------------------------------------------------------------------

using Point = std::pair<int, int>;

std::set<Point> lit_pixels(Uint32 colour) {
    std::set<Point> points;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int pixel = get_pixel(Screen, x, y);
            if (pixel == 0) continue;
            EXPECT_EQ(pixel, static_cast<int>(colour)) << "at " << x << "," << y;
            points.insert({x, y});
        }
    return points;
}

// The eight mirror points of each whole degree from first to first + 19, computed directly.
std::set<Point> halo_points(double cx, double cy, double radius, int first) {
    std::set<Point> points;
    for (int a = first; a < first + 20; ++a) {
        const double dx = radius * std::cos(a * M_PI / 180);
        const double dy = radius * std::sin(a * M_PI / 180);
        const double xs[8] = {cx + dx, cx - dx, cx + dy, cx - dy,
                              cx + dy, cx - dy, cx + dx, cx - dx};
        const double ys[8] = {cy + dy, cy - dy, cy - dx, cy + dx,
                              cy + dx, cy - dx, cy - dy, cy + dy};
        for (int i = 0; i < 8; ++i)
            points.insert({static_cast<int>(std::floor(xs[i] + 0.5)),
                           static_cast<int>(std::floor(ys[i] + 0.5))});
    }
    return points;
}

TEST_F(OverlaysTest, HaloPlotsEightArcsOfTwentyDegrees) {
    const Uint32 colour = 0xABCDEF;
    float angle = 0;
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    draw_winner_halo(Screen, 150, 120, 100, colour, angle);
    const std::set<Point> lit = lit_pixels(colour);
    EXPECT_EQ(lit, halo_points(150, 120, 100, 0));
    // The four axis points of degree 0, and degree 19 (cos 94.55, sin 32.56) in all octants.
    for (Point p : {Point{250, 120}, Point{50, 120}, Point{150, 20}, Point{150, 220},
                    Point{245, 153}, Point{55, 87}, Point{183, 25}, Point{117, 215},
                    Point{183, 215}, Point{117, 25}, Point{245, 87}, Point{55, 153}})
        EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
    EXPECT_FALSE(lit.count(Point{150 + 94, 120 + 34}));  // degree 20 is not part of it
}

TEST_F(OverlaysTest, HaloAngleIsRoundedHalfUpToWholeDegrees) {
    const Uint32 colour = 0x00FF00;
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    for (float start : {0.5f, 0.7f}) {  // both start at degree 1
        SDL_FillRect(Screen, nullptr, 0);
        float angle = start;
        draw_winner_halo(Screen, 150.3f, 119.8f, 100, colour, angle);
        const std::set<Point> lit = lit_pixels(colour);
        EXPECT_EQ(lit, halo_points(150.3, 119.8, 100, 1)) << start;
        EXPECT_FALSE(lit.count(Point{250, 120})) << start;  // degree 0 is left out
    }
}

struct AdvanceCase {
    float angle;
    Uint32 since_clock0, since_clock1;  // ms since the first two sky clocks
    float expected;
};

TEST_F(OverlaysTest, HaloTurnsByTheFirstTwoSkyClocksAndWrapsBy720) {
    const AdvanceCase cases[] = {
        {359.5f, 20, 0, -359.5f},  // a step of 1 over 360 takes off 720
        {10, 100, 100, 18},        // 0.05 x 100 + 0.03 x 100
        {300, 0, 2000, -360},      // exactly 360 wraps too
        {359, 0, 0, 359},         {-100, 8000, 0, 300},
    };
    for (const AdvanceCase& c : cases) {
        scroll_clocks[0] = game_ticks() - c.since_clock0;
        scroll_clocks[1] = game_ticks() - c.since_clock1;
        scroll_clocks[2] = game_ticks() - 99999;  // the other layers do not count
        EXPECT_FLOAT_EQ(next_halo_angle(c.angle), c.expected) << "from " << c.angle;
    }
}

}  // namespace
