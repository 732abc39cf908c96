#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "game/frame.h"
#include "playfield/terrain.h"
#include "support/fixtures.h"
#include "tank/tank.h"

// The intermission and the winner screen rendered by the game's own frame at many moments of
// the bands' bob and scroll. Whatever the game draws at its fixed places (the rounds-left
// plaque and its number, the winner's number and win count, the two text bands) must never
// land on the lettering of another picture. Each picture's share of a frame is found by
// rendering the frame again without that picture; opaque pixels come from the colour keys.
// With ZANDRETH_LAYOUT_SNAPSHOT=<folder> it also writes a winner frame and an intermission
// frame there as BMP files.

namespace {

const int W = 320;
const int H = 240;

// One rendered frame, a pixel per entry (the Screen's raw 3-byte value).
typedef std::vector<Uint32> Frame;

Uint32 pixel_of(SDL_Surface* surface, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                     x * surface->format->BytesPerPixel;
    Uint32 value = 0;
    for (int b = surface->format->BytesPerPixel - 1; b >= 0; --b) value = value << 8 | p[b];
    return value;
}

// A picture's pixel is opaque unless it is the picture's colour key.
bool opaque(SDL_Surface* picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture->w || y >= picture->h) return false;
    return !(picture->flags & SDL_SRCCOLORKEY) ||
           pixel_of(picture, x, y) != picture->format->colorkey;
}

Frame grab(SDL_Surface* surface) {
    Frame frame(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) frame[y * W + x] = pixel_of(surface, x, y);
    return frame;
}

// Where two renders differ: the share of the picture left out of one of them.
std::vector<bool> share(const Frame& with, const Frame& without) {
    std::vector<bool> mask(W * H);
    for (int i = 0; i < W * H; ++i) mask[i] = with[i] != without[i];
    return mask;
}

int count(const std::vector<bool>& mask) {
    int n = 0;
    for (bool b : mask) n += b ? 1 : 0;
    return n;
}

// Bands and star layers of the layer table: how far they scroll and bob.
const int BAND_LAYERS[2] = {7, 8};
const float BAND_SPEEDS[2] = {0.2f, 0.127f};

class WinnerLayoutTest : public WorldTest {
  protected:
    SDL_Surface* blank_stars = nullptr;
    SDL_Surface* saved_small = nullptr;
    SDL_Surface* saved_big = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        // The star layers twinkle over everything; they are left out so that only the bands
        // move between renders.
        blank_stars = make_picture(640, 20, 0, 0);
        saved_small = stars_small_picture;
        saved_big = stars_big_picture;
        stars_small_picture = stars_big_picture = blank_stars;
        // Ground as a round makes it, settled, so that frames look like the game's.
        generate_terrain_layer(0x0CDC14);
        generate_terrain_layer(0x0CF06C);
        for (int i = 0; i < 2000; ++i) {
            Frame before = grab(Playfield);
            settle_terrain();
            if (grab(Playfield) == before) break;
        }
    }
    void TearDown() override {
        stars_small_picture = saved_small;
        stars_big_picture = saved_big;
        SDL_FreeSurface(blank_stars);
        WorldTest::TearDown();
    }

    // The intermission frame at `t` ms after it began, the bands at scroll offsets picked by
    // `k`; after a match won by `winner` with `best` wins, or with rounds still to play.
    // The champion stays off the field (its halo with it), so that a frame changes only with
    // the pictures; a snapshot puts it on the ground in the middle.
    Frame render(bool match_over, int winner, int best, Uint32 t, int k, bool seen = false) {
        const Uint32 now = game_ticks();
        park_all_tanks(now);
        Tank& champion = tanks[winner];
        champion.wins = best;
        if (seen) {
            int ground = 0;
            while (ground < H - 1 && pixel_of(Playfield, 160, ground) == 0) ++ground;
            place_tank(winner, 160, ground - 4.0f).survived_last_round = true;
        }
        playing = false;
        round_pending = true;
        intermission_ready = true;
        last_winner = -1;
        rounds_left = match_over ? 0 : 7;
        halo_angle = 0;
        intermission_start = now - t;
        for (Uint32& clock : scroll_clocks) clock = now;
        for (int b = 0; b < 2; ++b) {
            SDL_Surface* band = b == 0 ? text_band1_picture : text_band2_picture;
            const int offset = (k * (b == 0 ? 211 : 347)) % band->w;
            scroll_clocks[BAND_LAYERS[b]] = now - static_cast<Uint32>(offset / BAND_SPEEDS[b]);
        }
        SDL_FillRect(Screen, nullptr, 0);
        run_frame();
        return grab(Screen);
    }

    // The same frame with one picture left out (a blank one of its size in its place).
    Frame render_without(SDL_Surface*& handle, bool match_over, int winner, int best, Uint32 t,
                         int k) {
        PictureSwap swap(handle, make_picture(handle->w, handle->h, 0, 0));
        return render(match_over, winner, best, t, k);
    }
    Frame render_without_bands(bool match_over, int winner, int best, Uint32 t, int k) {
        PictureSwap swap(text_band1_picture,
                         make_picture(text_band1_picture->w, text_band1_picture->h, 0, 0));
        return render_without(text_band2_picture, match_over, winner, best, t, k);
    }
};

const int MOMENTS = 150;
const Uint32 MOMENT_STEP_MS = 397;  // the moments spread over the 60 s an intermission lasts

// Bands bobbing and scrolling over a normal intermission never touch the plaque or the
// rounds-left number.
TEST_F(WinnerLayoutTest, TheBandsNeverCrossThePlaqueOrItsNumber) {
    const Frame bare = render_without_bands(false, 0, 0, 0, 0);
    std::vector<bool> number;
    {
        PictureSwap no_digits(digit_strip, make_picture(digit_strip->w, digit_strip->h));
        number = share(bare, render_without_bands(false, 0, 0, 0, 0));
    }
    ASSERT_GT(count(number), 5);
    int band_pixels = 0;
    for (int k = 0; k < MOMENTS; ++k) {
        const Uint32 t = k * MOMENT_STEP_MS;
        const std::vector<bool> bands =
            share(render(false, 0, 0, t, k), render_without_bands(false, 0, 0, t, k));
        band_pixels += count(bands);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!bands[y * W + x]) continue;
                ASSERT_FALSE(opaque(rounds_left_picture, x, y))
                    << "a band on the plaque at " << x << "," << y << ", " << t << " ms";
                ASSERT_FALSE(number[y * W + x]) << "a band on the rounds-left number at " << x
                                                << "," << y << ", " << t << " ms";
            }
    }
    EXPECT_GT(band_pixels, MOMENTS * 100);  // the bands were there to be seen
}

// On the winner screen of every tank: the plaque does not show, the winner's number and win
// count sit on a plain ground of the winner picture clear of its lettering, and the bands never
// cross the winner picture's lettering or the numbers. Moment k shows the screen of tank k % 10.
TEST_F(WinnerLayoutTest, TheWinnerScreenKeepsItsLetteringClear) {
    if (const char* folder = std::getenv("ZANDRETH_LAYOUT_SNAPSHOT")) {
        render(true, 7, 3, 2100, 9, true);
        SDL_SaveBMP(Screen, (std::string(folder) + "/winner.bmp").c_str());
        render(false, 7, 3, 2100, 9, true);
        SDL_SaveBMP(Screen, (std::string(folder) + "/intermission.bmp").c_str());
    }
    const int best = 88;  // two digits, the widest count the screen has to hold
    std::vector<bool> numbers[TANK_COUNT];
    for (int winner = 0; winner < TANK_COUNT; ++winner) {
        SCOPED_TRACE(testing::Message() << "winner " << winner);
        const int top = 240 * winner;
        const Frame bare = render_without_bands(true, winner, best, 0, 0);
        {
            PictureSwap no_plaque(rounds_left_picture,
                                  make_picture(rounds_left_picture->w, rounds_left_picture->h));
            EXPECT_EQ(count(share(bare, render_without_bands(true, winner, best, 0, 0))), 0)
                << "the rounds-left plaque shows through the winner screen";
        }
        {
            PictureSwap no_digits(digit_strip, make_picture(digit_strip->w, digit_strip->h));
            numbers[winner] = share(bare, render_without_bands(true, winner, best, 0, 0));
        }
        ASSERT_GT(count(numbers[winner]), 20);
        // Every digit pixel on the winner picture's own ground (so the rounds-left number,
        // drawn before it, is covered), and that ground one plain colour a pixel around them.
        bool ground_known = false;
        Uint32 ground = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!numbers[winner][y * W + x]) continue;
                ASSERT_TRUE(opaque(win_screen_picture, x, top + y)) << x << "," << y;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const Uint32 c = pixel_of(win_screen_picture, x + dx, top + y + dy);
                        if (!ground_known) {
                            ground = c;
                            ground_known = true;
                        }
                        ASSERT_EQ(c, ground)
                            << "lettering beside a number at " << x + dx << "," << y + dy;
                    }
            }
    }
    int band_pixels = 0;
    for (int k = 0; k < MOMENTS; ++k) {
        const Uint32 t = k * MOMENT_STEP_MS;
        const int shown = k % TANK_COUNT;
        const std::vector<bool> bands =
            share(render(true, shown, best, t, k), render_without_bands(true, shown, best, t, k));
        band_pixels += count(bands);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!bands[y * W + x]) continue;
                for (int winner = 0; winner < TANK_COUNT; ++winner) {
                    ASSERT_FALSE(opaque(win_screen_picture, x, 240 * winner + y))
                        << "a band on winner frame " << winner << " at " << x << "," << y << ", "
                        << t << " ms";
                    ASSERT_FALSE(numbers[winner][y * W + x])
                        << "a band on a number at " << x << "," << y << ", " << t << " ms";
                }
            }
    }
    EXPECT_GT(band_pixels, MOMENTS * 100);
}

}  // namespace
