#include "shot/shot_kinds.h"
#include "playfield/raster.h"
#include "core/clock.h"
#include "shot/spark.h"
#include "support/fixtures.h"

namespace {

class SparkTest : public GameTest {
  protected:
    SDL_Surface* surface = nullptr;
    Spark spark;

    void SetUp() override {
        GameTest::SetUp();
        surface = make_surface(40, 40);
    }
    void TearDown() override {
        SDL_FreeSurface(surface);
        GameTest::TearDown();
    }

    // Starts a spark at the centre of the small surface and steps it `age` ms later.
    void step_at_age(int kind, Uint32 age) {
        spark.start(3, kind, 20, 20);
        advance_test_clock(age);
        spark.step(surface);
    }
};

// Compares the whole surface with a ring drawn directly on the same background.
void expect_ring(SDL_Surface* surface, int radius, int colour, Uint32 background = 0) {
    SDL_Surface* expected = make_surface(40, 40);
    SDL_FillRect(expected, nullptr, background);
    draw_ring(expected, 20, 20, radius, colour);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(get_pixel(surface, x, y), get_pixel(expected, x, y)) << x << "," << y;
    SDL_FreeSurface(expected);
}

TEST_F(SparkTest, StartRecordsWhereWhoAndWhen) {
    EXPECT_EQ(spark.owner, -1);
    EXPECT_FALSE(spark.is_active());
    spark.start(7, 9, 12.5f, 30.25f);
    EXPECT_TRUE(spark.is_active());
    EXPECT_EQ(spark.owner, 7);
    EXPECT_EQ(spark.kind, SHOT_HEAVY);
    EXPECT_FLOAT_EQ(spark.x, 12.5f);
    EXPECT_FLOAT_EQ(spark.y, 30.25f);
    EXPECT_EQ(spark.start_tick, 100000u);
    spark.clear();
    EXPECT_FALSE(spark.is_active());
}

TEST_F(SparkTest, SparkOlderThanATenthOfASecondRetiresWithoutDrawing) {
    step_at_age(5, 101);
    EXPECT_FALSE(spark.is_active());
    EXPECT_EQ(count_nonzero_pixels(surface), 0);
}

TEST_F(SparkTest, SparkStartedInTheFutureRetiresAtOnce) {
    spark.start(3, 15, 20, 20);
    spark.start_tick = 100050;
    spark.step(surface);
    EXPECT_FALSE(spark.is_active());
    EXPECT_EQ(count_nonzero_pixels(surface), 0);
}

// Worked cases of a spark's ring: the radius grows from 5 by kind x age / 1000 (rounded half
// up), and the grey is radius x age wrapped at 255, so it flickers as the ring grows.
TEST_F(SparkTest, TheRingGrowsWithKindAndAgeAndItsGreyFlickers) {
    struct Case {
        int kind;
        Uint32 age;
        int radius;
        int colour;
        Uint32 background;
    };
    const Case cases[] = {
        {1, 0, 5, 0x000000, 0x333333},  // fresh: black, so seen only against something
        {1, 100, 5, 0xF5F5F5, 0},       // 500 - 255
        {5, 99, 5, 0xF0F0F0, 0},        // 495 - 255; 0.495 still rounds down
        {5, 100, 6, 0x5A5A5A, 0},       // the last frame: 0.5 rounds up, 600 - 2 x 255 = 90
        {9, 55, 5, 0x141414, 0},        // 275 - 255
        {9, 56, 6, 0x515151, 0},        // 0.504 rounds up; 336 - 255 = 81
        {15, 33, 5, 0xA5A5A5, 0},       // 165
        {15, 34, 6, 0xCCCCCC, 0},       // 204
        {15, 99, 6, 0x545454, 0},       // 594 - 2 x 255 = 84
        {15, 100, 7, 0xBEBEBE, 0},      // 1.5 rounds up; 700 - 2 x 255 = 190
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " age " << c.age);
        SDL_FillRect(surface, nullptr, c.background);
        set_test_clock(100000);
        step_at_age(c.kind, c.age);
        EXPECT_TRUE(spark.is_active());
        // On the ring to the right and the left, the centre and just outside untouched.
        EXPECT_EQ(get_pixel(surface, 20 + c.radius, 20), c.colour);
        EXPECT_EQ(get_pixel(surface, 20 - c.radius, 20), c.colour);
        EXPECT_EQ(static_cast<Uint32>(get_pixel(surface, 20, 20)), c.background);
        EXPECT_EQ(static_cast<Uint32>(get_pixel(surface, 21 + c.radius, 20)), c.background);
        expect_ring(surface, c.radius, c.colour, c.background);
    }
}

TEST_F(SparkTest, InactiveSlotDrawsNothing) {
    spark.step(surface);
    EXPECT_FALSE(spark.is_active());
    EXPECT_EQ(count_nonzero_pixels(surface), 0);
}

}  // namespace
