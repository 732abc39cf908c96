#include <climits>
#include <cmath>

#include "core/dimensions.h"
#include "combat/impact.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "core/random.h"
#include "core/sound.h"
#include "support/fixtures.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

class ImpactTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        use_marker_stamps();  // each blast and drop leaves its size's mark at its impact point
    }
    void TearDown() override {
        free_marker_stamps();
        GameTest::TearDown();
    }

    static int total_credits() {
        int sum = 0;
        for (const Tank& tank : tanks) sum += tank.credits;
        return sum;
    }
};

struct RadiusCase {
    int kind;
    float dx, dy;  // target tank's offset from the impact
    float damage;  // 0: the tank is outside the radius
    int credits;
};

TEST_F(ImpactTest, BlastHurtsOnlyTanksStrictlyInsideItsRadius) {
    const RadiusCase cases[] = {
        {1, 6.0f, 0, 0, 0},      {1, 5.9f, 0, 1.21f, 5},   {1, 3, 4, 1.3f, 5},
        {1, 0, -6.0f, 0, 0},     {5, 8.0f, 0, 0, 0},       {5, -7.9f, 0, 5.05f, 7},
        {9, 16.0f, 0, 0, 0},     {9, 0, 15.9f, 1.89f, 15}, {31, 15.9f, 0, 6.51f, 15},
        {2, 0, 15.0f, 0.6f, 15},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.dx << "," << c.dy);
        park_all_tanks(100000);
        place_tank(0, 10, 200);
        Tank& target = place_tank(1, 100 + c.dx, 120 + c.dy);
        blast(0, c.kind, 100, 120, 2);
        if (c.damage == 0) {
            EXPECT_FLOAT_EQ(target.health, 20);
            EXPECT_FLOAT_EQ(target.x, 100 + c.dx);
            EXPECT_FLOAT_EQ(target.y, 120 + c.dy);
            EXPECT_FALSE(tanks[0].slot_hit[2]);
        } else {
            EXPECT_NEAR(target.health, 20 - c.damage, 1e-4);
            EXPECT_TRUE(tanks[0].slot_hit[2]);
        }
        EXPECT_EQ(tanks[0].credits, c.credits);
        EXPECT_EQ(target.credits, 0);
        EXPECT_FLOAT_EQ(tanks[0].health, 20);
    }
}

TEST_F(ImpactTest, BlastStampsTheCraterOfItsKindAtTheImpactPoint) {
    const int kinds[] = {1, 5, 9, 31, 0};
    const int rows[] = {0, 1, 2, 2, 2};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(kinds[k]);
        put_pixel(Playfield, 40, 50, 0);
        blast(-1, kinds[k], 40, 50, -1);
        EXPECT_EQ(get_pixel(Playfield, 40, 50), CRATER_MARK[rows[k]]);
        EXPECT_EQ(count_nonzero_pixels(Playfield), 1);
    }
}

TEST_F(ImpactTest, HeavyDirectHitDoesFullDamageButEarnsNoDistanceCredits) {
    place_tank(0, 10, 200);
    Tank& target = place_tank(1, 100, 120);
    blast(0, SHOT_HEAVY, 100, 120, 4);
    EXPECT_NEAR(target.health, 20 - 16.2, 1e-4);
    EXPECT_TRUE(target.alive);
    EXPECT_EQ(tanks[0].credits, 0);
    EXPECT_TRUE(tanks[0].slot_hit[4]);
    EXPECT_EQ(sound_requests[SOUND_TANK_HIT], 1u);
}

TEST_F(ImpactTest, ShooterHurtingOnlyItselfEarnsNothingAndKeepsItsHitFlags) {
    for (const bool flag_before : {true, false}) {
        SCOPED_TRACE(flag_before);
        park_all_tanks(100000);
        Tank& shooter = place_tank(0, 100, 120);
        shooter.slot_hit[3] = flag_before;
        blast(0, SHOT_MEDIUM, 102, 120, 3);
        EXPECT_NEAR(shooter.health, 20 - 0.5 * 16, 1e-4);
        EXPECT_EQ(shooter.credits, 0);
        EXPECT_EQ(shooter.slot_hit[3], flag_before);
    }
}

TEST_F(ImpactTest, ShooterDestroyingItselfStillClearsTheSlotFlag) {
    Tank& shooter = place_tank(0, 100, 120, 2);
    shooter.slot_hit[5] = true;
    blast(0, SHOT_HEAVY, 100, 120, 5);
    EXPECT_FALSE(shooter.alive);
    EXPECT_FALSE(shooter.slot_hit[5]);
    EXPECT_EQ(shooter.credits, 0);
}

TEST_F(ImpactTest, ChainOfTwoKillsCreditsBothDistancesAndBothBonuses) {
    place_tank(0, 10, 200);
    Tank& first = place_tank(3, 100, 120, 2);
    Tank& second = place_tank(4, 110, 120, 10);
    blast(0, SHOT_HEAVY, 90, 120, 2);

    // Tank 3 was 10 px from the impact; tank 4, 20 px away, only the chain blast reached.
    ASSERT_FALSE(first.alive);
    ASSERT_FALSE(second.alive);
    const int chain_x = static_cast<int>(first.x);
    const int chain_y = static_cast<int>(first.y);
    const float dx = 110.0f - chain_x, dy = 120.0f - chain_y;
    const float second_distance = std::sqrt(dx * dx + dy * dy);
    EXPECT_NEAR(first.health, 2 - 0.9 * 8, 1e-4);
    EXPECT_NEAR(second.health, 10 - 3.1 * (18 - second_distance), 1e-3);
    // trunc(10) for tank 3, trunc(d) for tank 4, then 20 for tank 4's kill and 20 for tank 3's.
    EXPECT_EQ(tanks[0].credits, 10 + static_cast<int>(second_distance) + 20 + 20);
    EXPECT_FALSE(tanks[0].slot_hit[2]);

    // The crater of the shell, then the chain blasts where the two wrecks were thrown.
    EXPECT_EQ(get_pixel(Playfield, 90, 120), CRATER_MARK[2]);
    EXPECT_EQ(get_pixel(Playfield, chain_x, chain_y), CRATER_MARK[2]);
    EXPECT_EQ(get_pixel(Playfield, static_cast<int>(second.x), static_cast<int>(second.y)),
              CRATER_MARK[2]);
    EXPECT_EQ(count_nonzero_pixels(Playfield), 3);
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 2u);
}

TEST_F(ImpactTest, TankDestroyedByAChainBlastIsSkippedByTheOuterLoop) {
    // Tank 2 sits inside the shell's radius, but tank 1's chain blast destroys it first.
    place_tank(0, 10, 200);
    Tank& first = place_tank(1, 100, 120, 1.5f);
    Tank& second = place_tank(2, 100, 134, 3);
    queue_draws({16384, 0});  // tank 1's jolt: a hair to the right, not up
    blast(0, SHOT_HEAVY, 100, 120, 0);
    ASSERT_FALSE(first.alive);
    ASSERT_EQ(static_cast<int>(first.x), 100);
    ASSERT_FALSE(second.alive);
    // One hit only, by the chain blast 14 px away; a second hit would add more damage.
    EXPECT_NEAR(second.health, 3 - 3.1 * (18 - 14), 1e-4);
    EXPECT_EQ(tanks[0].credits, 0 + 14 + 20 + 20);
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 2u);
}

TEST_F(ImpactTest, DeadTankIsNeitherHurtNorCreditedButStillNearForShots) {
    place_tank(0, 10, 200);
    Tank& wreck = place_tank(1, 100, 120);
    wreck.alive = false;
    blast(0, SHOT_HEAVY, 100, 120, 2);
    drop_dirt(SHOT_HEAVY, 100, 120);
    EXPECT_FLOAT_EQ(wreck.health, 20);
    EXPECT_FLOAT_EQ(wreck.x, 100);
    EXPECT_EQ(tanks[0].credits, 0);
    EXPECT_FALSE(tanks[0].slot_hit[2]);

    EXPECT_TRUE(near_any_tank(100, 120));
    EXPECT_TRUE(near_any_tank(104, 120));
    EXPECT_TRUE(near_any_tank(100, 116));
    EXPECT_FALSE(near_any_tank(104.01f, 120));
    EXPECT_FALSE(near_any_tank(103, 123));  // 4.24 px on the diagonal
}

TEST_F(ImpactTest, NearAnyTankLooksAtEveryTankPosition) {
    EXPECT_FALSE(near_any_tank(150, 100));
    place_tank(9, 150, 96);
    EXPECT_TRUE(near_any_tank(150, 100));
    tanks[9].x = 153;
    tanks[9].y = 104;
    EXPECT_FALSE(near_any_tank(150, 100));  // 5 px
    tanks[9].x = 152;
    tanks[9].y = 103;
    EXPECT_TRUE(near_any_tank(150, 100));  // 3.6 px
}

TEST_F(ImpactTest, DirtBombDamagesWithoutCreditsAndItsChainBlastCreditsNobody) {
    Tank& target = place_tank(1, 103, 120);
    target.slot_hit[0] = true;
    drop_dirt(SHOT_MEDIUM, 100, 120);
    EXPECT_NEAR(target.health, 20 - 7.5, 1e-4);
    EXPECT_EQ(get_pixel(Playfield, 100, 120), DIRT_MARK[1]);

    // A second drop destroys it: its chain blast hurts tank 2 and pays nobody.
    park_all_tanks(100000);
    Tank& weak = place_tank(1, 103, 120, 5);
    weak.slot_hit[0] = true;
    Tank& bystander = place_tank(2, 112, 120);
    drop_dirt(SHOT_MEDIUM, 100, 120);
    ASSERT_FALSE(weak.alive);
    const float dx = 112.0f - static_cast<int>(weak.x);
    const float dy = 120.0f - static_cast<int>(weak.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    ASSERT_LT(d, 16);
    EXPECT_NEAR(bystander.health, 20 - 3.1 * (18 - d), 1e-3);
    EXPECT_EQ(total_credits(), 0);
    EXPECT_TRUE(weak.slot_hit[0]);
    EXPECT_EQ(get_pixel(Playfield, static_cast<int>(weak.x), static_cast<int>(weak.y)),
              CRATER_MARK[2]);
}

TEST_F(ImpactTest, DirtDropHurtsOnlyInsideTheDirtRadiusOfItsKind) {
    const RadiusCase cases[] = {
        {1, 2.0f, 0, 0, 0},  {1, 0, 1.9f, 1.61f, 0},  {5, 4.0f, 0, 0, 0},   {5, 3, 0, 7.5f, 0},
        {9, 0, 12.0f, 0, 0}, {9, 11.9f, 0, 5.49f, 0}, {31, 6, 8, 24.8f, 0},  // destroyed: 3.1 x 8
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.dx << "," << c.dy);
        park_all_tanks(100000);
        Tank& target = place_tank(1, 60 + c.dx, 80 + c.dy);
        queue_draws({16384, 0});  // a wreck's chain blast stays off the impact point
        drop_dirt(c.kind, 60, 80);
        EXPECT_NEAR(target.health, 20 - c.damage, 1e-4);
        EXPECT_EQ(get_pixel(Playfield, 60, 80), DIRT_MARK[c.kind == SHOT_LIGHT    ? 0
                                                          : c.kind == SHOT_MEDIUM ? 1
                                                                                  : 2]);
        EXPECT_EQ(total_credits(), 0);
    }
}

// Stamps with pictures shaped like loaded PNGs: red in the low byte, pure green as the key.
class StampTest : public ImpactTest {
  protected:
    static constexpr int KEY = 0x00FF00;
    static constexpr int GROUND = 0x336699;
    static constexpr int RED = 0x0000FF;  // loaded layout

    void SetUp() override {
        ImpactTest::SetUp();
        // The Playfield as the game loads it: sky above row 100, ground from there down.
        SDL_FreeSurface(Playfield);
        Playfield = make_picture(SCREEN_WIDTH, SCREEN_HEIGHT, 0, -1);
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                put_pixel(Playfield, x, y, y >= 100 ? GROUND : 0);
        // Crater: 5 x 5, a black 3 x 3 core, a red top-left corner, green elsewhere.
        SDL_FreeSurface(explosion_pictures[0]);
        explosion_pictures[0] = make_picture(5, 5, KEY, KEY);
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x) put_pixel(explosion_pictures[0], x, y, 0);
        put_pixel(explosion_pictures[0], 0, 0, RED);
        // Dirt: 4 x 2 of even size, one red pixel at its top-left corner.
        SDL_FreeSurface(dirt_pictures[0]);
        dirt_pictures[0] = make_picture(4, 2, KEY, KEY);
        put_pixel(dirt_pictures[0], 0, 0, RED);
    }

    // What the Playfield held before any stamp.
    static int before(int y) { return y >= 100 ? GROUND : 0; }

    // Every Playfield pixel that differs from its starting value.
    static int changed_pixels() {
        int count = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (get_pixel(Playfield, x, y) != before(y)) ++count;
        return count;
    }
};

TEST_F(StampTest, CraterCutsBlackAndKeyColourLeavesTheGround) {
    blast(-1, SHOT_LIGHT, 50, 100, -1);
    for (int y = 98; y <= 102; ++y) {
        for (int x = 48; x <= 52; ++x) {
            const bool core = x >= 49 && x <= 51 && y >= 99 && y <= 101;
            const int expected = core ? 0 : (x == 48 && y == 98) ? RED : before(y);
            EXPECT_EQ(get_pixel(Playfield, x, y), expected) << x << "," << y;
        }
    }
    // Six core pixels lay in the ground; the red corner lay in the sky.
    EXPECT_EQ(changed_pixels(), 7);
}

TEST_F(StampTest, EvenSizedDirtPictureIsPlacedByTheTruncatedHalfSize) {
    drop_dirt(SHOT_LIGHT, 50, 60);
    EXPECT_EQ(get_pixel(Playfield, 48, 59), RED);
    EXPECT_EQ(changed_pixels(), 1);
}

TEST_F(StampTest, StampsClipAtThePlayfieldEdges) {
    blast(-1, SHOT_LIGHT, 0, 239, -1);  // only the core's right-hand upper part lands
    EXPECT_EQ(get_pixel(Playfield, 0, 238), 0);
    EXPECT_EQ(get_pixel(Playfield, 1, 239), 0);
    EXPECT_EQ(changed_pixels(), 4);

    drop_dirt(SHOT_LIGHT, 321, 1);  // the red corner lands on the last column of the top row
    EXPECT_EQ(get_pixel(Playfield, 319, 0), RED);
    EXPECT_EQ(changed_pixels(), 5);
}

TEST_F(StampTest, ImpactsFarOffThePlayfieldStampNothing) {
    // 65586 would wrap round to 50 in a 16-bit blit corner.
    blast(-1, SHOT_LIGHT, 65586, 100, -1);
    blast(-1, SHOT_LIGHT, 50, 65636, -1);
    blast(-1, SHOT_LIGHT, -65486, 100, -1);
    blast(-1, SHOT_LIGHT, INT_MIN, INT_MAX, -1);  // what rounding gives a shot far out of range
    drop_dirt(SHOT_LIGHT, 400, 100);
    EXPECT_EQ(changed_pixels(), 0);
}

TEST_F(StampTest, ImpactBelowTheFieldStillHurtsTanksInRange) {
    Tank& target = place_tank(1, 100, 238);
    blast(-1, SHOT_LIGHT, 100, 243, -1);
    EXPECT_NEAR(target.health, 20 - 0.1 * 13, 1e-4);
    EXPECT_EQ(changed_pixels(), 0);
}
