#include <cstdio>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/dimensions.h"
#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "game/frame.h"
#include "core/game_state.h"
#include "game/input.h"
#include "core/sound.h"
#include "hud/numbers.h"
#include "support/fixtures.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// The frame body with the real pictures on a blank Screen. Parked tanks count as destroyed
// (health 0), so a round end brings back only the tanks a test puts into play.
class FrameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        SDL_FreeSurface(Playfield);
        Playfield = nullptr;
        ASSERT_TRUE(load_pictures());
        for (Tank& tank : tanks) tank.health = 0;
    }
    void TearDown() override {
        free_pictures();
        GameTest::TearDown();
    }

    static Uint32 now() { return game_ticks(); }

    // A round in progress that began `ago` ms before now.
    static void play_round_started(Uint32 ago) {
        playing = true;
        round_pending = false;
        round_start = now() - ago;
    }

    // Tank i alive and standing on the bottom edge at column x.
    static void stand(int i, float x, float health = 20) { place_tank(i, x, 236, health); }

    static int alive_count() {
        int alive = 0;
        for (Tank& tank : tanks) alive += tank.is_alive() ? 1 : 0;
        return alive;
    }
};

TEST_F(FrameTest, SuddenDeathAtSixtySecondsEndsTheRoundWithNoWinner) {
    for (int i = 0; i < TANK_COUNT; ++i) stand(i, 16 + 32 * i);
    last_winner = 4;

    play_round_started(59999);
    run_frame();
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 0u);
    EXPECT_TRUE(playing);

    play_round_started(60000);
    run_frame();
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 10u);
    EXPECT_EQ(alive_count(), 0);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(round_pending);
    EXPECT_FALSE(intermission_ready);
    EXPECT_EQ(intermission_start, now());
    EXPECT_EQ(rounds_left, 11);
    EXPECT_EQ(last_winner, 4);
    for (Tank& tank : tanks) {
        EXPECT_EQ(tank.wins, 0);
        EXPECT_FALSE(tank.survived_last_round);
        EXPECT_EQ(tank.get_state(), 1);
    }
}

TEST_F(FrameTest, TheLastTwoTanksDestroyedInOneFrameScoreNoWin) {
    stand(3, 100, 1.5f);
    stand(4, 108, 1.5f);
    last_winner = 6;
    // A heavy shell of the long-dead tank 0 sits halfway between them.
    Projectile& shell = tanks[0].projectiles[0];
    shell.launch(0, SHOT_HEAVY, 104, 236, 0, 0, 0);
    play_round_started(1000);

    run_frame();
    EXPECT_FALSE(tanks[3].alive);
    EXPECT_FALSE(tanks[4].alive);
    EXPECT_FALSE(playing);
    EXPECT_EQ(last_winner, 6);
    EXPECT_EQ(tanks[3].wins + tanks[4].wins, 0);

    // No living last winner: the intermission is ready on its first frame, with no banner.
    run_frame();
    EXPECT_TRUE(intermission_ready);
}

TEST_F(FrameTest, TheSurvivorWinsAndStaysInPlay) {
    stand(2, 50);
    stand(8, 260, 0.5f);
    tanks[8].alive = false;  // destroyed earlier this round
    play_round_started(1000);

    run_frame();
    EXPECT_FALSE(playing);
    EXPECT_EQ(last_winner, 2);
    EXPECT_EQ(tanks[2].wins, 1);
    EXPECT_TRUE(tanks[2].survived_last_round);
    EXPECT_TRUE(tanks[2].alive);
    EXPECT_EQ(tanks[2].get_state(), 2);
    EXPECT_FALSE(tanks[8].alive);
    EXPECT_EQ(tanks[8].get_state(), 1);
}

// The intermission music starts when a round ends, on the pretend drive of the fixture.
TEST_F(FrameTest, ARoundEndStartsARandomCdTrackWhenSoundIsOn) {
    stand(2, 50);
    play_round_started(1000);
    use_fake_cd(3);
    sound_enabled = true;

    std::fflush(stdout);
    testing::internal::CaptureStdout();
    run_frame();
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();

    ASSERT_FALSE(playing);
    ASSERT_EQ(fake_cd.calls.size(), 4u);
    EXPECT_EQ(fake_cd.calls[0], "stop");
    EXPECT_EQ(fake_cd.calls[1], "status");
    EXPECT_EQ(fake_cd.calls[2], "status");
    const std::string play = fake_cd.calls[3];
    ASSERT_EQ(play.rfind("play ", 0), 0u) << play;
    const int track = std::stoi(play.substr(5));
    EXPECT_GE(track, 0);
    EXPECT_LT(track, 3);
    EXPECT_EQ(printed.rfind("Drive tracks: 3\n", 0), 0u) << printed;
    const std::string last_line = "  now playing track " + std::to_string(track) + "...\n";
    ASSERT_GE(printed.size(), last_line.size());
    EXPECT_EQ(printed.substr(printed.size() - last_line.size()), last_line) << printed;
}

TEST_F(FrameTest, ARoundEndWithSoundOffOnlyStopsTheDisc) {
    stand(2, 50);
    play_round_started(1000);
    use_fake_cd(3);
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    run_frame();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(playing);
    EXPECT_EQ(fake_cd.calls, std::vector<std::string>{"stop"});
}

// The music of the intermission stops when the next round is set up, sound on or off.
TEST_F(FrameTest, RoundSetUpStopsTheCd) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        use_fake_cd(3);
        sound_enabled = sound;
        playing = true;
        round_pending = true;
        round_start = now();
        run_frame();
        EXPECT_FALSE(round_pending);
        EXPECT_EQ(fake_cd.calls, std::vector<std::string>{"stop"});
        // The frames of the round that follow leave the drive alone.
        fake_cd.calls.clear();
        advance_test_clock(16);
        run_frame();
        EXPECT_TRUE(playing);
        EXPECT_TRUE(fake_cd.calls.empty());
    }
}

// The pass hits every tank just before the set-up resets them, unheard: no destruction sound,
// no debris shot. Its dice and the barrels it leaves at 270 stay (the replay pins the dice).
TEST_F(FrameTest, RoundSetUpSeventySecondsLaterDamagesEveryTankBeforeTheResetUnheard) {
    for (int i = 0; i < TANK_COUNT; ++i) stand(i, 16 + 32 * i);
    for (int i = 0; i < TANK_COUNT; ++i) tanks[i].angle = 200;
    sound_enabled = true;
    playing = true;
    round_pending = true;
    round_start = now() - 70000;

    run_frame();
    for (int n = 0; n < SOUND_REQUEST_COUNT; ++n) EXPECT_EQ(sound_requests[n], 0u) << n;
    for (Tank& tank : tanks)
        for (const Projectile& shot : tank.projectiles) EXPECT_FALSE(shot.is_active());
    play_sound(SOUND_TANK_HIT);  // requests are heard again after the pass
    EXPECT_EQ(sound_requests[SOUND_TANK_HIT], 1u);
    sound_enabled = false;
    EXPECT_FALSE(round_pending);
    EXPECT_EQ(round_start, now());
    EXPECT_TRUE(playing);
    EXPECT_EQ(alive_count(), TANK_COUNT);
    for (Tank& tank : tanks) {
        EXPECT_FLOAT_EQ(tank.health, 20);
        EXPECT_EQ(tank.get_state(), 2);
        EXPECT_EQ(tank.angle, 270);  // what the destruction left
    }
    EXPECT_GE(wind, -0.012f);
    EXPECT_LE(wind, 0.012f);
}

TEST_F(FrameTest, ANewRoundPaintsTerrainLabelsAndDropsEveryTankIn) {
    playing = true;
    round_pending = true;
    round_start = now();
    run_frame();

    int ground_columns = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        ground_columns += get_pixel(Playfield, x, 239) != 0 ? 1 : 0;
    EXPECT_GT(ground_columns, 250);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(get_pixel(Playfield, x, y), 0) << x << "," << y;
    bool columns_taken[TANK_COUNT] = {};
    for (Tank& tank : tanks) {
        EXPECT_TRUE(tank.alive);
        const int column = static_cast<int>(tank.x) / 32;
        EXPECT_FALSE(columns_taken[column]);
        columns_taken[column] = true;
    }
}

TEST_F(FrameTest, CountdownAppearsFortySecondsIntoTheRound) {
    auto countdown_pixels = [] {
        int lit = 0;
        for (int y = 2; y < 12; ++y)
            for (int x = 304; x < 318; ++x) lit += get_pixel(Screen, x, y) != 0 ? 1 : 0;
        return lit;
    };
    stand(0, 16);
    stand(9, 300);
    play_round_started(39999);
    run_frame();
    EXPECT_EQ(countdown_pixels(), 0);

    play_round_started(40000);
    run_frame();
    EXPECT_GT(countdown_pixels(), 0);

    // Never during an intermission, however long ago the round began. (The banner is still
    // falling onto tank 0, so no sky band covers the corner either.)
    playing = false;
    last_winner = 0;
    intermission_start = now();
    round_start = now() - 50000;
    run_frame();
    EXPECT_EQ(countdown_pixels(), 0);
}

TEST_F(FrameTest, AReadyIntermissionStartsByItselfAfterSixtySeconds) {
    intermission_ready = true;
    intermission_start = now() - 60000;
    run_frame();
    EXPECT_FALSE(playing);

    advance_test_clock(1);
    run_frame();
    EXPECT_TRUE(playing);
    EXPECT_FALSE(round_pending);
    EXPECT_EQ(round_start, now());
}

TEST_F(FrameTest, AnIntermissionThatIsNotReadyWaitsForTheBanner) {
    stand(5, 160);
    last_winner = 5;
    intermission_start = now() - 70000;
    intermission_ready = false;
    // The banner fell long ago in game time, so this frame lands it; play starts on the next.
    run_frame();
    EXPECT_FALSE(playing);
    EXPECT_TRUE(intermission_ready);
    run_frame();
    EXPECT_TRUE(playing);
}

TEST_F(FrameTest, AFirePressStartsPlayOnlyOnceTheIntermissionIsReady) {
    stand(0, 16);
    intermission_start = now();
    intermission_ready = false;
    tanks[0].press_fire_shell();
    EXPECT_FALSE(playing);

    intermission_ready = true;
    tanks[0].press_fire_shell();
    EXPECT_TRUE(playing);
    run_frame();
    EXPECT_FALSE(round_pending);
}

TEST_F(FrameTest, SkyClocksWaitUntilTheIntermissionIsReady) {
    stand(5, 160);
    last_winner = 5;
    intermission_start = now();
    run_frame();
    ASSERT_FALSE(intermission_ready);
    for (Uint32 clock : scroll_clocks) EXPECT_EQ(clock, now());
}

// A tied best count after the last round adds a round; a sole best shows its winner screen.
class MatchEndTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Frame i of the winner screen filled with its own grey, to see which band shows.
        SDL_Surface* bands = make_picture(320, 2400);
        for (int i = 0; i < TANK_COUNT; ++i) {
            SDL_Rect band = {0, static_cast<Sint16>(240 * i), SCREEN_WIDTH, SCREEN_HEIGHT};
            SDL_FillRect(bands, &band, band_grey(i));
        }
        win_screen = std::make_unique<PictureSwap>(win_screen_picture, bands);
        rounds_left = 0;
        intermission_ready = true;
        intermission_start = now();
    }
    void TearDown() override {
        win_screen.reset();
        FrameTest::TearDown();
    }
    static Uint32 band_grey(int i) { return 0x101010u * static_cast<Uint32>(i + 1); }

    std::unique_ptr<PictureSwap> win_screen;
};

TEST_F(MatchEndTest, TwoTanksSharingTheBestCountAddOneRound) {
    tanks[2].wins = 4;
    tanks[5].wins = 4;
    tanks[7].wins = 3;
    run_frame();
    EXPECT_EQ(rounds_left, 1);
    run_frame();  // one more round to play: no further round is added
    EXPECT_EQ(rounds_left, 1);
}

TEST_F(MatchEndTest, AMatchWithoutSurvivorsKeepsAddingRounds) {
    run_frame();
    EXPECT_EQ(rounds_left, 1);
}

TEST_F(MatchEndTest, TheWinnerScreenShowsTheWinnersBand) {
    tanks[7].wins = 5;
    tanks[2].wins = 4;
    stand(7, 150);
    run_frame();
    EXPECT_EQ(rounds_left, 0);
    // Greys read the same in both byte orders; the lower-left corner is free of overlays.
    EXPECT_EQ(static_cast<Uint32>(get_pixel(Screen, 2, 200)), band_grey(7));
    EXPECT_TRUE(tanks[7].alive);
}

// The sky bands out of the way, so the numbers underneath can be compared pixel for pixel.
class NoSky {
  public:
    NoSky()
        : small_(stars_small_picture, nullptr),
          big_(stars_big_picture, nullptr),
          text1_(text_band1_picture, nullptr),
          text2_(text_band2_picture, nullptr) {}

  private:
    PictureSwap small_, big_, text1_, text2_;
};

// Whether two surfaces of the Screen's size hold the same pixels in rows top..bottom-1.
static void expect_same_rows(SDL_Surface* actual, SDL_Surface* expected, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(get_pixel(actual, x, y), get_pixel(expected, x, y)) << x << "," << y;
}

// Tank 7 wins with 5 wins: the winner's number at (109, 14) and the count at (182, 14).
TEST_F(MatchEndTest, TheWinnerScreenShowsTheWinnerAndItsWinCount) {
    NoSky no_sky;
    tanks[7].wins = 5;
    tanks[2].wins = 4;
    stand(7, 150);
    tanks[7].survived_last_round = true;  // it stays at the bottom, halo and all
    run_frame();

    SDL_Surface* expected = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_FillRect(expected, nullptr, band_grey(7));
    SDL_Surface* blank = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_FillRect(blank, nullptr, band_grey(7));
    draw_number(expected, 109, 14, 7);
    draw_number(expected, 182, 14, 5);
    EXPECT_GT(count_nonzero_pixels(expected), 0);
    int differ = 0;  // the digits show against the band
    for (int y = 14; y < 24; ++y)
        for (int x = 100; x < 200; ++x)
            differ += get_pixel(expected, x, y) != get_pixel(blank, x, y) ? 1 : 0;
    EXPECT_GT(differ, 20);
    expect_same_rows(Screen, expected, 0, 120);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(blank);
}

// The halo turns around the winner at twice the width of its body, in the winner's colour.
TEST_F(MatchEndTest, TheHaloCirclesTheWinnerAtTwiceItsWidth) {
    NoSky no_sky;
    tanks[7].wins = 5;
    stand(7, 150, 20);
    tanks[7].survived_last_round = true;  // it stays where it stands
    const float radius = 2.0f * tanks[7].body_image->w;
    run_frame();

    const int colour = static_cast<int>(tank_color(tanks[7]));
    int on_ring = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (get_pixel(Screen, x, y) != colour) continue;
            const float distance = std::hypot(x - tanks[7].x, y - tanks[7].y);
            // The barrel is the only other thing in the full colour, within 7 pixels.
            if (distance <= 7.5f) continue;
            EXPECT_NEAR(distance, radius, 1.5f) << x << "," << y;
            ++on_ring;
        }
    EXPECT_GT(on_ring, 10);
}

// Once the banner has landed the plaque shows the rounds left at (198, 21).
TEST_F(FrameTest, TheReadyIntermissionShowsTheRoundsLeftOnItsPlaque) {
    NoSky no_sky;
    rounds_left = 7;
    intermission_ready = true;
    intermission_start = now();
    run_frame();

    SDL_Surface* expected = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_Rect corner = {0, 0, 0, 0};
    SDL_UpperBlit(Playfield, nullptr, expected, &corner);
    SDL_UpperBlit(rounds_left_picture, nullptr, expected, &corner);
    const int plaque_only = count_nonzero_pixels(expected);
    draw_number(expected, 198, 21, 7);
    EXPECT_NE(count_nonzero_pixels(expected), plaque_only);  // the digit shows on the plaque
    expect_same_rows(Screen, expected, 0, 240);
    SDL_FreeSurface(expected);

    // Before the banner has landed there is no plaque and no number.
    intermission_ready = false;
    last_winner = 3;
    stand(3, 100);
    run_frame();
    ASSERT_FALSE(intermission_ready);
    for (int y = 21; y < 31; ++y)
        for (int x = 198; x < 205; ++x) EXPECT_EQ(get_pixel(Screen, x, y), 0) << x << "," << y;
}

TEST_F(FrameTest, TheNextSetUpAfterAMatchPrintsTheTalliesAndStartsAfresh) {
    tanks[0].wins = 3;
    tanks[4].wins = 1;
    tanks[9].wins = 8;
    tanks[9].credits = 17;
    rounds_left = 0;
    playing = true;
    round_pending = true;
    round_start = now();

    std::fflush(stdout);
    testing::internal::CaptureStdout();
    run_frame();
    std::fflush(stdout);
    const std::string report = testing::internal::GetCapturedStdout();

    const std::string expected =
        "  tank 0 has 3 wins...\n"
        "  tank 1 has 0 wins\n"
        "  tank 2 has 0 wins\n"
        "  tank 3 has 0 wins\n"
        "  tank 4 has 1 wins.\n"
        "  tank 5 has 0 wins\n"
        "  tank 6 has 0 wins\n"
        "  tank 7 has 0 wins\n"
        "  tank 8 has 0 wins\n"
        "  tank 9 has 8 wins........\n"
        "\n";
    EXPECT_EQ(report, expected);
    EXPECT_EQ(rounds_left, 12);
    for (Tank& tank : tanks) {
        EXPECT_EQ(tank.wins, 0);
        EXPECT_EQ(tank.credits, 0);
    }
}
