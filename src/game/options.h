#pragma once
#include <string>

// The command line: what a player may choose when starting the game.

// Frames start at most this often a second by default: the lowest rate that plays like the
// uncapped loop (shells still meet one-pixel walls, rounds still have survivors).
constexpr int DEFAULT_FRAMES_PER_SECOND = 1000;
// The picture is copied to the window at most this often a second: what a display shows.
constexpr int DEFAULT_PRESENTS_PER_SECOND = 60;
constexpr int MAX_SCALE = 8;
constexpr int MAX_RATE = 100000;

constexpr const char* GAME_VERSION = "1.1";

struct Options {
    bool full_screen = false;  // start in full screen (F11 toggles it)
    int scale = 0;             // window scale 1..8; 0: the largest that fits the desktop
    int frames_per_second = DEFAULT_FRAMES_PER_SECOND;      // 0: uncapped
    int presents_per_second = DEFAULT_PRESENTS_PER_SECOND;  // 0: after every frame
    bool sound = false;                                     // start with sound on
    std::string data_dir;  // where pics/ and sounds/ are; empty: look for them
    // Online play: host a match on a UDP port, or join one on another machine.
    int host_port = 0;      // --host [PORT]: the port to host on; 0: not hosting
    std::string join_host;  // --join HOST[:PORT]: the host's name; empty: not joining
    int join_port = 0;      // its port
    int seat = -1;          // --seat N: the tank asked for; -1: any
    bool watch = false;     // --watch: join without a seat
};

enum class OptionsOutcome {
    RUN,      // start the game with the options
    HELP,     // print help_text() and exit 0
    VERSION,  // print the version and exit 0
    BAD,      // print the message on standard error and exit 2
};

struct ParsedOptions {
    OptionsOutcome outcome = OptionsOutcome::RUN;
    Options options;
    std::string message;  // for BAD: one line naming the option, with a hint to --help
};

// Reads the arguments after the program name. Values go either as the next argument
// (--scale 3) or after an equals sign (--scale=3).
ParsedOptions parse_options(int argc, const char* const* argv);

// Every option and the controls, in brief.
const char* help_text();
