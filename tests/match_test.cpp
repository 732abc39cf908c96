/*
 * Runs a whole match of ten autopilot tanks by calling run_frame in a loop, advancing the test
 * clock 20 ms after each frame and starting play whenever the intermission is ready. Each frame it
 * counts live shots, and when play stops it checks how long the round lasted and how many wins it
 * added. Standard output is captured only for the frame expected to print the end-of-match report,
 * and the loop stops once that report exists. Afterwards the report, the win totals and the fresh
 * state of the next match are checked.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/assets.h"
#include "core/clock.h"
#include "game/frame.h"
#include "core/game_state.h"
#include "game/input.h"
#include "core/sound.h"
#include "support/fixtures.h"
#include "tank/tank.h"

// Ten autopilots left alone for a whole match, on a driven clock: the game plays itself.
class MatchTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        start_tanks_like_the_game();
    }

    static int total_wins() {
        int sum = 0;
        for (Tank& tank : tanks) sum += tank.wins;
        return sum;
    }
};

TEST_F(MatchTest, TenAutopilotsPlayAWholeMatchAndTheNextOneBegins) {
    // A fixed seed makes the autopilots' random choices, and so the whole match, repeat from run
    // to run.
    std::srand(20261215);
    const Uint32 frame_ms = 20;
    int rounds_played = 0;
    int rounds_with_survivor = 0;
    int shots_seen = 0;
    int wins_at_match_end[TANK_COUNT] = {};
    std::string report;
    bool match_over = false;

    // At 20 ms a frame, 200000 frames cap the match at 4000 s of game time.
    for (int frame = 0; frame < 200000 && report.empty(); ++frame) {
        const bool was_playing = playing;
        const int wins_before = total_wins();
        // Decided before run_frame, because that frame both prints the report and changes these
        // flags.
        const bool prints_report = playing && round_pending && rounds_left < 1;
        if (prints_report) {
            // Flushing first keeps output buffered earlier out of the captured report.
            std::fflush(stdout);
            testing::internal::CaptureStdout();
        }

        run_frame();

        if (prints_report) {
            std::fflush(stdout);
            report = testing::internal::GetCapturedStdout();
        }
        for (Tank& tank : tanks)
            for (Projectile& shot : tank.projectiles) shots_seen += shot.is_active() ? 1 : 0;
        if (was_playing && !playing) {
            ++rounds_played;
            // Play's end is seen only after a whole frame, so a 60 s round may overrun by one
            // frame.
            ASSERT_LE(game_ticks() - round_start, 60000u + frame_ms) << "round " << rounds_played;
            const int gained = total_wins() - wins_before;
            // A round adds one win when a tank survives and none otherwise, so gained counts
            // surviving rounds.
            ASSERT_LE(gained, 1);
            rounds_with_survivor += gained;
            if (rounds_left < 1) {
                match_over = true;
                for (int i = 0; i < TANK_COUNT; ++i) wins_at_match_end[i] = tanks[i].wins;
            }
        }
        // Players press fire as soon as the banner has landed.
        if (!playing && intermission_ready) start_play_if_ready();
        advance_test_clock(frame_ms);
    }

    ASSERT_TRUE(match_over);
    ASSERT_FALSE(report.empty()) << "the next match never began";
    EXPECT_GE(rounds_played, 12);
    EXPECT_GT(shots_seen, 0);
    int wins_sum = 0;
    std::string expected;
    for (int i = 0; i < TANK_COUNT; ++i) {
        wins_sum += wins_at_match_end[i];
        char line[64];
        std::snprintf(line, sizeof line, "  tank %d has %d wins", i, wins_at_match_end[i]);
        // A tank with 2 wins gives "  tank 3 has 2 wins.." on its own line.
        expected += line + std::string(static_cast<size_t>(wins_at_match_end[i]), '.') + "\n";
    }
    expected += "\n";
    EXPECT_EQ(report, expected);
    EXPECT_EQ(wins_sum, rounds_with_survivor);
    // Tied best counts add rounds one at a time, so the winner stood alone at the end.
    int best = -1, holders = 0;
    for (int wins : wins_at_match_end) {
        if (wins > best) {
            best = wins;
            holders = 1;
        } else if (wins == best) {
            ++holders;
        }
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(rounds_left, 12);
    for (Tank& tank : tanks) {
        EXPECT_EQ(tank.wins, 0);
        EXPECT_EQ(tank.credits, 0);
    }
}
