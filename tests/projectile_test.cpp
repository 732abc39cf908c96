/*
 * Tests Projectile against the shared tank table and a 200x100 surface that the fixture makes for
 * each test and frees afterwards. launch stores owner, kind, slot and position, notes the clock,
 * and turns angle and power into velocity with y growing downward. It also bumps the request
 * counter of one sound chosen by the kind. draw stamps a pattern centred on the rounded position:
 * one pixel for light, a radius-2 ring for medium, and a radius-4 ring for heavy and chain blast.
 * The expected colour is 0x00F200 for owner -1 and 0x09FBF1 for the tank owners tested.
 */
#include <cmath>

#include "playfield/raster.h"
#include "core/sound.h"
#include "shot/projectile.h"
#include "support/fixtures.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

namespace {

class ProjectileTest : public GameTest {
  protected:
    SDL_Surface* surface = nullptr;
    // Bound when the fixture is constructed, before SetUp runs, to the first slot of tank 0 in the
    // global table; every test launches into that same slot.
    Projectile& shot = tanks[0].projectiles[0];

    void SetUp() override {
        GameTest::SetUp();
        surface = make_surface(200, 100);
    }
    void TearDown() override {
        SDL_FreeSurface(surface);
        GameTest::TearDown();
    }
};

// Checks every pixel of the surface: `colour` where the picture has '#' (its centre
// character at (cx, cy)), 0 everywhere else.
void expect_pattern(SDL_Surface* surface, int cx, int cy, const char* const* rows, int size,
                    int colour) {
    // Maps each surface pixel into picture coordinates; with size 5 and cx 40, x = 38 gives px =
    // 38 - 40 + 2 = 0, the picture's left column.
    const int half = size / 2;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            const int px = x - cx + half, py = y - cy + half;
            const bool inside = px >= 0 && py >= 0 && px < size && py < size;
            const int expected = inside && rows[py][px] == '#' ? colour : 0;
            // ASSERT stops the scan at the first wrong pixel, so a broken pattern reports one
            // coordinate rather than hundreds.
            ASSERT_EQ(get_pixel(surface, x, y), expected) << x << "," << y;
        }
}

const char* const MEDIUM_RING[] = {
    ".###.",  //
    "#...#",  //
    "#...#",  //
    "#...#",  //
    ".###.",
};

const char* const HEAVY_RING[] = {
    "...###...",  //
    "..#...#..",  //
    ".#.....#.",  //
    "#.......#",  //
    "#.......#",  //
    "#.......#",  //
    ".#.....#.",  //
    "..#...#..",  //
    "...###...",
};

// A plain TEST with no fixture, so it sees the slots as the globals hold them; two slots of
// different tanks must point at the same two surfaces, the 4x4 shot picture keyed on 0 and the
// border keyed on 0x00FF00.
TEST(ProjectileSlots, AllSlotsShareOnePicturePerFileWithItsKey) {
    const Projectile& a = tanks[9].projectiles[4];
    const Projectile& b = tanks[0].projectiles[5];
    ASSERT_NE(a.shot_image, nullptr);
    ASSERT_NE(a.border_image, nullptr);
    EXPECT_EQ(a.shot_image, b.shot_image);
    EXPECT_EQ(a.border_image, b.border_image);
    EXPECT_NE(a.shot_image, a.border_image);
    EXPECT_EQ(a.shot_image->w, 4);
    EXPECT_EQ(a.shot_image->h, 4);
    EXPECT_TRUE(a.shot_image->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(a.shot_image->format->colorkey, 0u);
    EXPECT_TRUE(a.border_image->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(a.border_image->format->colorkey, 0x00FF00u);
    EXPECT_FALSE(a.active);
    EXPECT_EQ(a.owner, -1);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.vy, 0);
}

TEST_F(ProjectileTest, LaunchStoresTheShotAndTurnsAngleAndPowerIntoVelocity) {
    // Arguments are owner, kind, x, y, angle in degrees, power and slot; angle 270 with power 30
    // gives (0, -30), straight up because y grows downward.
    shot.launch(4, SHOT_MEDIUM, 12.5f, 80.25f, 270, 30, 3);
    EXPECT_TRUE(shot.is_active());
    EXPECT_EQ(shot.owner, 4);
    EXPECT_EQ(shot.kind, SHOT_MEDIUM);
    EXPECT_EQ(shot.slot, 3);
    EXPECT_FLOAT_EQ(shot.x, 12.5f);
    EXPECT_FLOAT_EQ(shot.y, 80.25f);
    // The launch tick is the clock reading taken at launch; 100000 is what the clock reads in this
    // test.
    EXPECT_EQ(shot.last_tick, 100000u);
    EXPECT_NEAR(shot.vx, 0, 0.001);
    EXPECT_NEAR(shot.vy, -30, 0.001);

    // Owner -1 is accepted and kept; angle 0 puts all the power into vx.
    shot.launch(-1, SHOT_LIGHT, 0, 0, 0, 10, 0);
    EXPECT_EQ(shot.owner, -1);
    EXPECT_NEAR(shot.vx, 10, 0.001);
    EXPECT_NEAR(shot.vy, 0, 0.001);

    shot.launch(2, SHOT_LIGHT, 0, 0, 180, 20, 0);
    EXPECT_NEAR(shot.vx, -20, 0.001);
    EXPECT_NEAR(shot.vy, 0, 0.001);

    shot.clear();
    EXPECT_FALSE(shot.is_active());
}

TEST_F(ProjectileTest, LaunchRequestsTheSoundOfItsKind) {
    // Each pair is a raw kind and the one sound number whose counter must reach 1; the counters
    // are zeroed before each launch so only that launch is seen.
    const int cases[][2] = {{1, 2}, {5, 3}, {9, 4}, {31, 4}, {2, 4}};
    for (const auto& c : cases) {
        for (unsigned& count : sound_requests) count = 0;
        shot.launch(0, c[0], 50, 50, 300, 40, 0);
        for (int number = 0; number < SOUND_REQUEST_COUNT; ++number)
            EXPECT_EQ(sound_requests[number], number == c[1] ? 1u : 0u)
                << "kind " << c[0] << ", sound " << number;
    }
}

TEST_F(ProjectileTest, LightShotIsOnePixel) {
    // 10.6 + 0.5 truncates to 11 and 20.4 + 0.5 to 20, so the dot lands on (11, 20).
    shot.launch(0, SHOT_LIGHT, 10.6f, 20.4f, 270, 10, 0);
    shot.draw(surface);
    const char* const dot[] = {"#"};
    expect_pattern(surface, 11, 20, dot, 1, 0x09FBF1);
}

TEST_F(ProjectileTest, HeavyDirtBombIsAGreenRingOfRadiusFour) {
    // 50.5 rounds up to row 51 and 100.4 down to column 100, which places the ring's centre.
    shot.launch(-1, SHOT_HEAVY, 100.4f, 50.5f, 270, 10, 0);
    shot.draw(surface);
    expect_pattern(surface, 100, 51, HEAVY_RING, 9, 0x00F200);
}

TEST_F(ProjectileTest, HeavyShellUsesTheShellColour) {
    shot.launch(6, SHOT_HEAVY, 100.4f, 50.5f, 270, 10, 0);
    shot.draw(surface);
    expect_pattern(surface, 100, 51, HEAVY_RING, 9, 0x09FBF1);
}

TEST_F(ProjectileTest, ChainBlastKindDrawsTheHeavyRing) {
    shot.launch(6, SHOT_CHAIN_BLAST, 30, 30, 270, 10, 0);
    shot.draw(surface);
    expect_pattern(surface, 30, 30, HEAVY_RING, 9, 0x09FBF1);
}

TEST_F(ProjectileTest, MediumShotIsARingOfRadiusTwo) {
    shot.launch(-1, SHOT_MEDIUM, 40, 60, 270, 10, 0);
    shot.draw(surface);
    expect_pattern(surface, 40, 60, MEDIUM_RING, 5, 0x00F200);
}

TEST_F(ProjectileTest, PatternIsClippedAtTheSurfaceEdge) {
    // Centre (0.2, 0.2) rounds to (0, 0); of the ring's offsets only (2,0), (2,1), (0,2) and (1,2)
    // have both coordinates non-negative, so four pixels survive the clipping.
    shot.launch(0, SHOT_MEDIUM, 0.2f, 0.2f, 270, 10, 0);
    shot.draw(surface);
    EXPECT_EQ(count_nonzero_pixels(surface), 4);
    const int kept[][2] = {{2, 0}, {2, 1}, {0, 2}, {1, 2}};
    for (const auto& p : kept) EXPECT_EQ(get_pixel(surface, p[0], p[1]), 0x09FBF1);
}

}  // namespace
