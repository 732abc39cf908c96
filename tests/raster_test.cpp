/*
 * Tests the raster helpers: pixel reads and writes with their bounds, depths and locking, half-up
 * rounding, vector rotation, lines, eight-way points and rings. Lock and unlock calls are counted
 * by wrappers placed in front of SDL's, which can also refuse locks. Each draw call's lock count
 * shows how many times it reached pixel memory. The Raster fixture zeroes the counters and the
 * refusal flag before each test and frees every surface it handed out afterwards. painted reads
 * through get_pixel and so locks too, which is why lock counts are checked before it is called.
 */
#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "core/dimensions.h"
#include "playfield/raster.h"
#include "support/fixtures.h"

// This program puts its own SDL_LockSurface and SDL_UnlockSurface in front of SDL's: they count
// the calls (every pixel access locks once, so the lock count is the number of reads and writes
// that reached pixel memory) and can refuse locks, which SDL's software surfaces never do.
namespace {
// Reset by the Raster fixture's SetUp; the plain TESTs below never touch them.
int lock_calls = 0;
int unlock_calls = 0;
bool refuse_locks = false;
}  // namespace

extern "C" int SDL_LockSurface(SDL_Surface* surface) {
    ++lock_calls;
    // A refused lock is counted but never reaches SDL, and nothing unlocks it.
    if (refuse_locks) return -1;
    using Lock = int (*)(SDL_Surface*);
    // RTLD_NEXT finds the next definition after this one in symbol lookup order, SDL's own; the
    // static keeps that lookup to the first call.
    static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "SDL_LockSurface"));
    return real(surface);
}

extern "C" void SDL_UnlockSurface(SDL_Surface* surface) {
    ++unlock_calls;
    using Unlock = void (*)(SDL_Surface*);
    static const Unlock real = reinterpret_cast<Unlock>(dlsym(RTLD_NEXT, "SDL_UnlockSurface"));
    real(surface);
}

namespace {

using Pixel = std::pair<int, int>;

// Every non-zero pixel of a surface, as (x, y).
std::set<Pixel> painted(SDL_Surface* surface) {
    // Each get_pixel here locks once, so calling painted adds w*h to lock_calls.
    std::set<Pixel> pixels;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (get_pixel(surface, x, y) != 0) pixels.insert({x, y});
    return pixels;
}

class Raster : public ::testing::Test {
  protected:
    void SetUp() override {
        lock_calls = unlock_calls = 0;
        refuse_locks = false;
    }
    void TearDown() override {
        refuse_locks = false;
        for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    }
    // Depth in bytes per pixel, 3 unless a test asks for another; the surface is kept for TearDown
    // to free.
    SDL_Surface* surface(int w, int h, int bytes = 3) {
        SDL_Surface* s = make_surface(w, h, bytes);
        surfaces.push_back(s);
        return s;
    }
    std::vector<SDL_Surface*> surfaces;
};

// --- pixels ---------------------------------------------------------------------------------

TEST_F(Raster, ReadsOutsideTheSurfaceGiveMinusOneAndTheLastPixelIsInside) {
    // On a 320x240 surface, (319, 239) is the last pixel inside; one step past either edge, and
    // INT_MIN, all read as -1.
    SDL_Surface* s = surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    put_pixel(s, 319, 239, 0x0CDC14);
    EXPECT_EQ(get_pixel(s, 319, 239), 0x0CDC14);
    const Pixel outside[] = {{-1, 0}, {0, -1}, {320, 0}, {0, 240}, {320, 239}, {INT_MIN, 5}};
    for (const Pixel& p : outside) EXPECT_EQ(get_pixel(s, p.first, p.second), -1) << p.first;
}

TEST_F(Raster, WritesOutsideTheSurfaceDoNotSpillIntoNeighbouringRows) {
    // On a 320-wide 3-byte surface the rows have no padding: (320, 0) would be (0, 1) and
    // (-1, 1) would be (319, 0) if the bounds were not tested.
    SDL_Surface* s = surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    // INT_MAX is included so the far extreme of x is rejected as well and never reaches the
    // address arithmetic.
    const Pixel outside[] = {{320, 0}, {-1, 1}, {0, 240}, {0, -1}, {319, -1}, {INT_MAX, 0}};
    for (const Pixel& p : outside) put_pixel(s, p.first, p.second, 0x123456);
    EXPECT_EQ(count_nonzero_pixels(s), 0);
}

struct DepthCase {
    int bytes;
    int written;
    int read_back;
};

TEST_F(Raster, EveryDepthKeepsTheLowBitsItHoldsAndNothingElse) {
    // Each case is a depth, a value written and what reads back: only the low bytes that fit are
    // kept, so -1 at 4 bytes reads back as -1 but at 3 bytes as 0xFFFFFF.
    const DepthCase cases[] = {
        {1, 0x12345678, 0x78},
        {2, 0x12345678, 0x5678},
        {3, 0x12345678, 0x345678},
        {4, 0x12345678, 0x12345678},
        {1, -1, 0xFF},
        {2, -1, 0xFFFF},
        {3, -1, 0xFFFFFF},
        {4, -1, -1},
        {4, static_cast<int>(0x80000001u), static_cast<int>(0x80000001u)},
    };
    for (const DepthCase& c : cases) {
        // 3 x 3 pixels: the rows of 1- and 2-byte surfaces are padded, so a pitch mix-up shows.
        SDL_Surface* s = surface(3, 3, c.bytes);
        put_pixel(s, 1, 1, c.written);
        EXPECT_EQ(get_pixel(s, 1, 1), c.read_back) << c.bytes << " bytes";
        // Only (1, 1) may be non-zero, so no byte of the write reached a neighbour or the row
        // padding.
        EXPECT_EQ(painted(s), (std::set<Pixel>{{1, 1}})) << c.bytes << " bytes";
    }
}

TEST_F(Raster, TwoAndFourBytePixelsAreWholeNativeWords) {
    SDL_Surface* two = surface(4, 4, 2);
    put_pixel(two, 2, 3, 0xBEEF);
    Uint16 word16;
    // Offset y * pitch + x * 2 reaches pixel (2, 3); memcpy reads the word as stored, proving
    // native byte order.
    std::memcpy(&word16, static_cast<Uint8*>(two->pixels) + 3 * two->pitch + 2 * 2, 2);
    EXPECT_EQ(word16, 0xBEEF);

    SDL_Surface* four = surface(4, 4, 4);
    put_pixel(four, 3, 1, 0x0CDC14);
    Uint32 word32;
    std::memcpy(&word32, static_cast<Uint8*>(four->pixels) + 1 * four->pitch + 3 * 4, 4);
    EXPECT_EQ(word32, 0x0CDC14u);
}

TEST_F(Raster, ThreeBytePixelsAreStoredLowByteFirstWithoutConversion) {
    SDL_Surface* s = surface(4, 4);
    // The top byte 0x7F does not fit in three bytes and is dropped; the remaining three are stored
    // low byte first whatever the host's order.
    put_pixel(s, 1, 2, 0x7F0CDC14);
    const Uint8* p = static_cast<Uint8*>(s->pixels) + 2 * s->pitch + 3;
    EXPECT_EQ(p[0], 0x14);
    EXPECT_EQ(p[1], 0xDC);
    EXPECT_EQ(p[2], 0x0C);
    // p[3] is the first byte of pixel (2, 2), so this catches a four-byte store.
    EXPECT_EQ(p[3], 0x00) << "the next pixel is untouched";
    EXPECT_EQ(get_pixel(s, 1, 2), 0x0CDC14);
    // And a value put into memory by hand reads back as the same raw bytes.
    Uint8* q = static_cast<Uint8*>(s->pixels) + 3 * s->pitch + 0;
    q[0] = 0x5A;
    q[1] = 0xD2;
    q[2] = 0x00;
    EXPECT_EQ(get_pixel(s, 0, 3), 0x00D25A);
}

TEST_F(Raster, ADepthOtherThanOneToFourBytesReadsAsZeroAndIgnoresWrites) {
    SDL_Surface* s = surface(4, 4, 4);
    put_pixel(s, 0, 0, 0x0CDC14);
    const Uint8 saved = s->format->BytesPerPixel;
    for (Uint8 odd_depth : {Uint8{0}, Uint8{5}}) {
        // Depths 0 and 5 are outside 1 to 4: reads give 0 and both writes, including the one over
        // the existing pixel, leave memory untouched.
        s->format->BytesPerPixel = odd_depth;
        EXPECT_EQ(get_pixel(s, 0, 0), 0) << int{odd_depth};
        put_pixel(s, 0, 0, 0x654321);
        put_pixel(s, 1, 1, 0x654321);
    }
    // Restored before painted reads the surface, so the check sees it at its real depth.
    s->format->BytesPerPixel = saved;
    EXPECT_EQ(painted(s), (std::set<Pixel>{{0, 0}}));
    EXPECT_EQ(get_pixel(s, 0, 0), 0x0CDC14);
}

TEST_F(Raster, EachAccessLocksAndUnlocksOnceAndOutsideAccessesDoNotLock) {
    SDL_Surface* s = surface(8, 8);
    put_pixel(s, 2, 2, 7);
    get_pixel(s, 2, 2);
    // One put and one get inside the surface: two locks, each paired with an unlock.
    EXPECT_EQ(lock_calls, 2);
    EXPECT_EQ(unlock_calls, 2);
    get_pixel(s, 8, 2);
    put_pixel(s, -1, 2, 7);
    EXPECT_EQ(lock_calls, 2);
    // Two out-of-bounds accesses add no locks, and the surface's own lock depth is back to zero.
    EXPECT_EQ(s->locked, 0);
}

TEST_F(Raster, WhenTheSurfaceCannotBeLockedReadsAreSolidAndWritesAreDropped) {
    SDL_Surface* s = surface(8, 8);
    put_pixel(s, 3, 3, 0x123456);
    refuse_locks = true;
    // With locking refused, a pixel that holds colour and an empty one both read as -1, the same
    // as outside.
    EXPECT_EQ(get_pixel(s, 3, 3), -1);
    EXPECT_EQ(get_pixel(s, 4, 4), -1) << "an empty pixel that cannot be read counts as solid";
    put_pixel(s, 5, 5, 0x654321);
    // The single unlock belongs to the put at (3, 3) made before refusal; the refused get and put
    // never unlock.
    EXPECT_EQ(unlock_calls, 1) << "only the successful lock is undone";
    refuse_locks = false;
    EXPECT_EQ(painted(s), (std::set<Pixel>{{3, 3}}));
}

TEST_F(Raster, ALineOrEightWayPointLocksOnceForAllItsPixelsAndDrawsNothingWhenRefused) {
    SDL_Surface* s = surface(40, 40);
    draw_line(30, 20, 10, 20, 5, s);  // 20 pixels
    put_eight_way(s, 20, 20, 3, 1, 7);
    draw_line(-30, -5, -10, -5, 5, s);  // wholly outside: nothing, but no harm
    // A 20-pixel line, eight mirrored points and a line wholly off the surface each lock exactly
    // once, three in all.
    EXPECT_EQ(lock_calls, 3);
    EXPECT_EQ(unlock_calls, 3);
    EXPECT_EQ(s->locked, 0);
    const std::set<Pixel> drawn = painted(s);
    EXPECT_EQ(drawn.size(), 20u + 8u);
    const int unlocks_before = unlock_calls;
    refuse_locks = true;
    // With locks refused, a line, a ring and eight-way points each draw nothing and leave the
    // unlock count where it was.
    draw_line(0, 39, 39, 0, 9, s);
    draw_ring(s, 10, 10, 5, 9);
    put_eight_way(s, 30, 30, 2, 1, 9);
    EXPECT_EQ(unlock_calls, unlocks_before) << "only the successful locks are undone";
    refuse_locks = false;
    EXPECT_EQ(painted(s), drawn) << "a refused lock drops the whole shape";
}

// --- rounding and rotation ------------------------------------------------------------------

TEST(RoundHalfUp, AddsAHalfAndTruncatesTowardZero) {
    // Half is added and the sum truncated toward zero: -0.7 becomes -0.2 and then 0, -1.6 becomes
    // -1.1 and then -1, -2.5 becomes -2 and then -2.
    const std::pair<float, int> cases[] = {
        {0.5f, 1},   {0.49f, 0}, {-0.5f, 0}, {-1.5f, -1}, {-1.49f, 0},   {-0.7f, 0},  {-1.2f, 0},
        {-1.6f, -1}, {2.5f, 3},  {2.49f, 2}, {0.0f, 0},   {319.5f, 320}, {-2.5f, -2},
    };
    for (const auto& c : cases) EXPECT_EQ(round_half_up(c.first), c.second) << c.first;
}

TEST(RoundHalfUp, ValuesBeyondTheIntRangeLandOffEverySurface) {
    // Values beyond int clamp to INT_MAX or INT_MIN and NaN to INT_MIN, coordinates every bounds
    // test rejects.
    EXPECT_EQ(round_half_up(1e20f), INT_MAX);
    EXPECT_EQ(round_half_up(-1e20f), INT_MIN);
    EXPECT_EQ(round_half_up(std::nanf("")), INT_MIN);
}

struct RotationCase {
    float a, b, angle;
    float x, y;
};

TEST(Rotate, TurnsTheVectorWithYGrowingDownward) {
    // Each case turns (a, b) by the angle in degrees; with y downward, 90 points down and 270 up,
    // and (0, 10) at 90 becomes (-10, 0).
    const RotationCase cases[] = {
        {30, 0, 270, 0, -30},  // straight up on the screen
        {30, 0, 0, 30, 0},     // right
        {30, 0, 360, 30, 0},   // right again
        {30, 0, 180, -30, 0},  // left
        {30, 0, 90, 0, 30},    // down
        {0, 10, 90, -10, 0},   // b turns with the vector
        {10, 0, 225, -7.0711f, -7.0711f},
    };
    for (const RotationCase& c : cases) {
        EXPECT_NEAR(rotate_x(c.a, c.b, c.angle), c.x, 0.001) << c.angle;
        EXPECT_NEAR(rotate_y(c.a, c.b, c.angle), c.y, 0.001) << c.angle;
    }
}

TEST(Rotate, UsesTheSinglePrecisionRadianConstant) {
    // 0.017453292 as a float is 0.01745329238474369, a little below pi/180, so 180 degrees
    // turn about 2.4e-8 radians short of pi and a long vector keeps a small downward part.
    // The exact pi/180 would give 0 here, a single-precision angle about -0.087.
    const float y = rotate_y(1e6f, 0, 180);
    EXPECT_NEAR(y, 1e6 * std::sin(180 * 0.01745329238474369), 0.005);
    EXPECT_GT(y, 0.015f);
}

// --- lines ----------------------------------------------------------------------------------

struct LineCase {
    double xa, ya, xb, yb;
    std::set<Pixel> pixels;
};

TEST_F(Raster, LinesPlotTheTruncatedLengthFromBTowardAButNeverA) {
    // A line plots trunc(length) pixels from b toward a, spaced length/count apart, and never a
    // itself: from (0,0) to (4,3) the length is 5, steps are (0.8, 0.6), and (3.2, 2.4), (2.4,
    // 1.8), (1.6, 1.2), (0.8, 0.6) round half up to (3,2), (2,2), (2,1), (1,1).
    const LineCase cases[] = {
        {10, 5, 10, 8, {{10, 8}, {10, 7}, {10, 6}}},
        {3, 3, 3.5, 3.5, {}},
        {6, 6, 6, 6, {}},
        {0, 0, 4, 3, {{4, 3}, {3, 2}, {2, 2}, {2, 1}, {1, 1}}},
        {2, 9, 5.9, 9, {{6, 9}, {5, 9}, {3, 9}}},  // 3 pixels, 1.3 apart: 5.9, 4.6, 3.3
        {0, 0, 2, 0, {{2, 0}, {1, 0}}},
    };
    for (const LineCase& c : cases) {
        SDL_Surface* s = surface(12, 12);
        draw_line(c.xa, c.ya, c.xb, c.yb, 0x0CDC14, s);
        EXPECT_EQ(painted(s), c.pixels) << c.xa << "," << c.ya << " - " << c.xb << "," << c.yb;
    }
}

TEST_F(Raster, AVerticalLineFromTheBottomEdgeFillsExactlyItsLengthInRows) {
    for (int h : {0, 1, 2, 97, 220, 240}) {
        SDL_Surface* s = surface(SCREEN_WIDTH, SCREEN_HEIGHT);
        // b = (7, 240 - h) is plotted first and a = (7, 240) never, so rows 240 - h to 239 are
        // filled, exactly h rows, none below the surface; h = 0 draws nothing.
        draw_line(7, 240, 7, 240 - h, 0x0CF06C, s);
        EXPECT_EQ(count_nonzero_pixels(s), h) << h;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            ASSERT_EQ(get_pixel(s, 7, y), y >= 240 - h ? 0x0CF06C : 0) << "h " << h << " y " << y;
    }
}

TEST_F(Raster, ALineDownToARowCoversTheRowsAboveItInclusive) {
    // From (x, y - k) to (x, y): rows y - k + 1 to y.
    SDL_Surface* s = surface(4, 40);
    // a is (1, 14) and b is (1, 20): six pixels, rows 20 down to 15.
    draw_line(1, 20 - 6, 1, 20, 5, s);
    std::set<Pixel> expected;
    for (int y = 15; y <= 20; ++y) expected.insert({1, y});
    EXPECT_EQ(painted(s), expected);
}

TEST_F(Raster, LinesMayRunOffTheSurface) {
    SDL_Surface* s = surface(4, 4);
    // Each pixel is bounds-checked on its own, so the four on the surface are drawn and the rest
    // skipped.
    draw_line(-10, 2, 10, 2, 1, s);
    EXPECT_EQ(painted(s), (std::set<Pixel>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
}

// --- rings ----------------------------------------------------------------------------------

struct RingCase {
    int radius;
    int angle_steps;
};

TEST_F(Raster, RingsLockOncePerAngleStepOfTheirSizeClass) {
    // Steps of 19, 7, 4, 3, 2, 1.2, 0.4, 0.36, 0.3 and 0.1 degrees summed in single precision
    // while below 45: 3, 7, 12, 15, 23, 38, 113, 125, 151 and 451 of them.
    const RingCase cases[] = {
        {1, 3},     {4, 3},     {5, 7},     {9, 7},     {10, 12},   {14, 12},   {15, 15},
        {19, 15},   {20, 23},   {29, 23},   {30, 38},   {49, 38},   {50, 113},  {99, 113},
        {100, 125}, {149, 125}, {150, 151}, {199, 151}, {200, 451}, {250, 451},
    };
    // A 1-byte 512x512 surface centred at (256, 256) holds even the radius-250 ring; lock_calls is
    // zeroed per radius so each count stands alone.
    SDL_Surface* s = surface(512, 512, 1);
    for (const RingCase& c : cases) {
        lock_calls = 0;
        draw_ring(s, 256, 256, c.radius, 1);
        EXPECT_EQ(lock_calls, c.angle_steps) << "radius " << c.radius;
    }
    EXPECT_EQ(s->locked, 0);
}

TEST_F(Raster, ARingIsAnEightFoldSymmetricOutlineOfItsRadius) {
    SDL_Surface* s = surface(40, 40);
    draw_ring(s, 20, 20, 5, 0x808080);
    const std::set<Pixel> pixels = painted(s);
    // The four axis points at distance 5 must be set, and every set pixel lies within 4 to 6 of
    // the centre with its mirrors across both axes and the diagonal also set.
    for (const Pixel& axis : std::set<Pixel>{{25, 20}, {15, 20}, {20, 15}, {20, 25}})
        EXPECT_EQ(pixels.count(axis), 1u) << axis.first << "," << axis.second;
    for (const Pixel& p : pixels) {
        const int dx = p.first - 20, dy = p.second - 20;
        const double distance = std::sqrt(dx * dx + dy * dy);
        EXPECT_GE(distance, 4.0);
        EXPECT_LE(distance, 6.0);
        for (const Pixel& mirror : std::set<Pixel>{
                 {20 - dx, 20 + dy}, {20 + dx, 20 - dy}, {20 + dy, 20 + dx}, {20 - dy, 20 - dx}})
            EXPECT_EQ(pixels.count(mirror), 1u) << dx << "," << dy;
    }
}

TEST_F(Raster, RingCoordinatesAreRoundedHalfUp) {
    // Radius 4 at (10.5, 10.5): the point at angle 0 is (14.5, 10.5) and lands on (15, 11),
    // its mirror (6.5, 10.5) on (7, 11).
    SDL_Surface* s = surface(24, 24);
    draw_ring(s, 10.5f, 10.5f, 4, 9);
    const std::set<Pixel> pixels = painted(s);
    EXPECT_EQ(pixels.count({15, 11}), 1u);
    EXPECT_EQ(pixels.count({7, 11}), 1u);
    // (14, 10) and (6, 10) staying empty shows the coordinates are not simply truncated.
    EXPECT_EQ(pixels.count({14, 10}), 0u);
    EXPECT_EQ(pixels.count({6, 10}), 0u);
}

TEST_F(Raster, RingsMayRunOffTheSurface) {
    SDL_Surface* s = surface(8, 8);
    // Centred on the corner, only the quarter of the ring with non-negative coordinates lands; the
    // centre itself stays empty because a ring is an outline.
    draw_ring(s, 0, 0, 5, 3);
    EXPECT_EQ(get_pixel(s, 5, 0), 3);
    EXPECT_EQ(get_pixel(s, 0, 5), 3);
    EXPECT_EQ(get_pixel(s, 0, 0), 0);
}

}  // namespace
