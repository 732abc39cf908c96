/*
 * Checks parse_options and help_text by feeding them word lists like a typed command line and
 * inspecting the returned ParsedOptions. Each test reads the outcome first (RUN, BAD, HELP or
 * VERSION), then the parsed fields or the message. Options are accepted both as "--name value" and
 * "--name=value". A bad line must give a single-line message that names the offending option or
 * word and mentions --help.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/options.h"

// The command line as a player types it.
static ParsedOptions parse(std::vector<const char*> words) {
    // The vector is taken by value, so putting a program name in front as argv[0] leaves the
    // caller's list unchanged and leaves the listed words as the arguments.
    words.insert(words.begin(), "zandreth");
    return parse_options(static_cast<int>(words.size()), words.data());
}

TEST(OptionsTest, NoArgumentsStartTheGameWithTheDefaults) {
    const ParsedOptions parsed = parse({});
    EXPECT_EQ(parsed.outcome, OptionsOutcome::RUN);
    EXPECT_FALSE(parsed.options.full_screen);
    // The default scale of 0 cannot be confused with a chosen one, because typing "--scale 0" is
    // rejected below.
    EXPECT_EQ(parsed.options.scale, 0);
    EXPECT_EQ(parsed.options.frames_per_second, DEFAULT_FRAMES_PER_SECOND);
    EXPECT_EQ(parsed.options.presents_per_second, 60);
    EXPECT_FALSE(parsed.options.sound);
    EXPECT_EQ(parsed.options.data_dir, "");
}

TEST(OptionsTest, EveryOptionTakesItsValueSeparatelyOrAfterAnEqualsSign) {
    // Both value forms are mixed in one line; "--fps=0" is accepted even though a scale of 0 is
    // not.
    const ParsedOptions parsed = parse({"--fullscreen", "--scale", "4", "--fps=0", "--present-hz",
                                        "75", "--sound", "--data=/opt/z"});
    ASSERT_EQ(parsed.outcome, OptionsOutcome::RUN) << parsed.message;
    EXPECT_TRUE(parsed.options.full_screen);
    EXPECT_EQ(parsed.options.scale, 4);
    EXPECT_EQ(parsed.options.frames_per_second, 0);
    EXPECT_EQ(parsed.options.presents_per_second, 75);
    EXPECT_TRUE(parsed.options.sound);
    EXPECT_EQ(parsed.options.data_dir, "/opt/z");

    // "my games/z" stays a single word, so a separated value may contain spaces.
    const ParsedOptions spaced = parse({"--data", "my games/z", "--scale=1", "--fps", "250"});
    ASSERT_EQ(spaced.outcome, OptionsOutcome::RUN) << spaced.message;
    EXPECT_EQ(spaced.options.data_dir, "my games/z");
    EXPECT_EQ(spaced.options.scale, 1);
    EXPECT_EQ(spaced.options.frames_per_second, 250);
}

// Both ends, 1 and 8, are accepted; 0 and 9 appear among the bad cases below.
TEST(OptionsTest, ScaleRunsFromOneToEight) {
    for (int scale = 1; scale <= 8; ++scale) {
        const std::string value = std::to_string(scale);
        const ParsedOptions parsed = parse({"--scale", value.c_str()});
        ASSERT_EQ(parsed.outcome, OptionsOutcome::RUN) << scale;
        EXPECT_EQ(parsed.options.scale, scale);
    }
}

// Each bad command line gives one line that names the culprit and points to --help.
TEST(OptionsTest, BadCommandLinesNameTheOptionAndPointToHelp) {
    struct Case {
        std::vector<const char*> words;
        const char* named;
    };
    // `named` is a substring the message must contain. An unknown word or a non-numeric value is
    // expected in quotes, e.g. '3x'. A range error, an empty or missing value, an overflowing
    // number, or a value given to a flag ("--sound=yes", "--help=1") only needs the option name.
    const Case cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"-x"}, "'-x'"},
        {{"fullscreen"}, "'fullscreen'"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "9"}, "--scale"},
        {{"--scale", "3x"}, "'3x'"},
        {{"--scale", ""}, "--scale"},
        {{"--scale"}, "--scale"},
        {{"--fps", "-1"}, "--fps"},
        {{"--fps", "99999999999999999999"}, "--fps"},
        {{"--present-hz", "sixty"}, "'sixty'"},
        {{"--present-hz="}, "--present-hz"},
        {{"--data"}, "--data"},
        {{"--data="}, "--data"},
        {{"--sound=yes"}, "--sound"},
        {{"--fullscreen", "--help=1"}, "--help"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.words);
        const std::string line = c.words[0];
        EXPECT_EQ(parsed.outcome, OptionsOutcome::BAD) << line;
        EXPECT_NE(parsed.message.find(c.named), std::string::npos) << parsed.message;
        EXPECT_NE(parsed.message.find("--help"), std::string::npos) << parsed.message;
        // The message must hold no newline, so it prints as one line.
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
    }
}

// "--help" still wins when a bad word like "--bogus" follows it later on the line.
TEST(OptionsTest, HelpAndVersionWinOverTheRestOfTheLine) {
    EXPECT_EQ(parse({"--help"}).outcome, OptionsOutcome::HELP);
    EXPECT_EQ(parse({"-h"}).outcome, OptionsOutcome::HELP);
    EXPECT_EQ(parse({"--scale", "2", "--help", "--bogus"}).outcome, OptionsOutcome::HELP);
    EXPECT_EQ(parse({"--version"}).outcome, OptionsOutcome::VERSION);
}

// The help text must list every option as well as the keys used inside the game.
TEST(OptionsTest, HelpNamesEveryOptionAndTheGamesOwnKeys) {
    const std::string help = help_text();
    for (const char* word : {"--fullscreen", "--scale", "--fps", "--present-hz", "--sound",
                             "--data", "--help", "--version", "F11", "Escape", "F1", "F12"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(OptionsTest, OnlinePlayHostsOrJoins) {
    ParsedOptions parsed = parse({});
    EXPECT_EQ(parsed.options.host_port, 0);
    EXPECT_EQ(parsed.options.join_host, "");

    struct Case {
        std::vector<const char*> words;
        int host_port;
        const char* join_host;
        int join_port, seat;
        bool watch;
    };
    // A bare --host takes port 28470, including when the next word is another option. --join takes
    // host[:port] with the same default port. A seat of -1 means none was given, and --seat may
    // come before --join.
    const Case cases[] = {
        {{"--host"}, 28470, "", 0, -1, false},
        {{"--host", "47001"}, 47001, "", 0, -1, false},
        {{"--host=47002", "--sound"}, 47002, "", 0, -1, false},
        {{"--host", "--scale", "2"}, 28470, "", 0, -1, false},  // the port is optional
        {{"--join", "example.org"}, 0, "example.org", 28470, -1, false},
        {{"--join=10.0.0.2:5000", "--seat", "3"}, 0, "10.0.0.2", 5000, 3, false},
        {{"--seat=0", "--join", "h"}, 0, "h", 28470, 0, false},
        {{"--watch", "--join", "h:1"}, 0, "h", 1, -1, true},
    };
    for (const Case& c : cases) {
        parsed = parse(c.words);
        ASSERT_EQ(parsed.outcome, OptionsOutcome::RUN) << c.words[0] << ": " << parsed.message;
        EXPECT_EQ(parsed.options.host_port, c.host_port) << c.words[0];
        EXPECT_EQ(parsed.options.join_host, c.join_host) << c.words[0];
        EXPECT_EQ(parsed.options.join_port, c.join_port) << c.words[0];
        EXPECT_EQ(parsed.options.seat, c.seat) << c.words[0];
        EXPECT_EQ(parsed.options.watch, c.watch) << c.words[0];
    }
}

TEST(OptionsTest, BadOnlineCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> words;
        const char* named;
    };
    // The cases cover port 0 and port 65536, an empty host or port, seat 10 (0 is accepted),
    // --seat or --watch without --join, --host together with --join, --watch with a seat, and
    // --watch given a value.
    const Case cases[] = {
        {{"--host=0"}, "--host"},
        {{"--host=port"}, "--host"},
        {{"--join"}, "--join"},
        {{"--join", ":5000"}, "--join"},
        {{"--join", "h:65536"}, "--join"},
        {{"--join", "h:"}, "--join"},
        {{"--join", "h", "--seat", "10"}, "--seat"},
        {{"--join", "h", "--seat"}, "--seat"},
        {{"--seat", "2"}, "--seat and --watch go with --join"},
        {{"--watch"}, "--seat and --watch go with --join"},
        {{"--host", "--join", "h"}, "--host and --join do not go together"},
        {{"--join", "h", "--seat", "1", "--watch"}, "--watch takes no seat"},
        {{"--watch=1", "--join", "h"}, "--watch"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.words);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::BAD) << c.words[0];
        EXPECT_NE(parsed.message.find(c.named), std::string::npos) << parsed.message;
        EXPECT_NE(parsed.message.find("--help"), std::string::npos) << parsed.message;
    }
}
