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
    EXPECT_EQ(spark.kind, 9);
    EXPECT_FLOAT_EQ(spark.x, 12.5f);
    EXPECT_FLOAT_EQ(spark.y, 30.25f);
    EXPECT_EQ(spark.start_tick, 100000u);
    spark.clear();
    EXPECT_FALSE(spark.is_active());
}

TEST_F(SparkTest, MediumSparkJustBeforeItsLastFrameHasRadiusFive) {
    step_at_age(5, 99);
    EXPECT_TRUE(spark.is_active());
    expect_ring(surface, 5, (5 * 99 % 255) * 0x010101);
    EXPECT_EQ(get_pixel(surface, 25, 20), 0xF0F0F0);
}

TEST_F(SparkTest, MediumSparkGrowsToSixOnItsLastFrame) {
    step_at_age(5, 100);
    EXPECT_TRUE(spark.is_active());
    expect_ring(surface, 6, 0x5A5A5A);  // grey 90
    EXPECT_EQ(get_pixel(surface, 26, 20), 0x5A5A5A);
}

TEST_F(SparkTest, SparkOlderThanATenthOfASecondRetiresWithoutDrawing) {
    step_at_age(5, 101);
    EXPECT_FALSE(spark.is_active());
    EXPECT_EQ(count_nonzero_pixels(surface), 0);
}

TEST_F(SparkTest, FreshSparkIsABlackRingOfRadiusFive) {
    SDL_FillRect(surface, nullptr, 0x333333);
    step_at_age(1, 0);
    EXPECT_TRUE(spark.is_active());
    EXPECT_EQ(get_pixel(surface, 25, 20), 0);  // on the ring
    EXPECT_EQ(get_pixel(surface, 15, 20), 0);
    EXPECT_EQ(get_pixel(surface, 20, 20), 0x333333);  // centre untouched
    EXPECT_EQ(get_pixel(surface, 26, 20), 0x333333);  // just outside
    expect_ring(surface, 5, 0, 0x333333);
}

TEST_F(SparkTest, SparkStartedInTheFutureRetiresAtOnce) {
    spark.start(3, 15, 20, 20);
    spark.start_tick = 100050;
    spark.step(surface);
    EXPECT_FALSE(spark.is_active());
    EXPECT_EQ(count_nonzero_pixels(surface), 0);
}

TEST_F(SparkTest, RadiusGrowsWithKindAndAge) {
    struct Case {
        int kind;
        Uint32 age;
        int radius;
    };
    const Case cases[] = {{1, 100, 5}, {9, 55, 5},  {9, 56, 6},  {15, 33, 5},
                          {15, 34, 6}, {15, 99, 6}, {15, 100, 7}};
    for (const Case& c : cases) {
        SDL_FillRect(surface, nullptr, 0);
        set_test_clock(100000);
        step_at_age(c.kind, c.age);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " age " << c.age);
        expect_ring(surface, c.radius, static_cast<int>(c.radius * c.age % 255) * 0x010101);
    }
}

TEST_F(SparkTest, InactiveSlotDrawsNothing) {
    spark.step(surface);
    EXPECT_FALSE(spark.is_active());
    EXPECT_EQ(count_nonzero_pixels(surface), 0);
}

}  // namespace
