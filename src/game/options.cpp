/*
 * Parses the command line into Options, and holds the help text. parse_options walks the arguments
 * once. The number options come from the number_options table, --host, --join and --data are
 * handled on their own, and flags follow. The first error returns a BAD outcome with a message
 * built by bad. Once every argument is read, online_conflict checks the online options against
 * each other.
 */
#include "game/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "game/remote_play.h"
#include "net/protocol.h"

// The help text spells out 28470 as text, so this check fails the build if DEFAULT_PORT changes
// and the text does not.
static_assert(DEFAULT_PORT == 28470, "the help text names the default port");

const char* help_text() {
    return "Usage: zandreth [options]\n"
           "Ten tanks shell each other on one screen; tanks nobody drives play themselves.\n"
           "\n"
           "Options:\n"
           "  --fullscreen       start in full screen (F11 switches at any time)\n"
           "  --scale N          window N times 320x240, N from 1 to 8 (default: the\n"
           "                     largest that fits the desktop; 1 is the original window)\n"
           "  --fps N            start at most N frames a second (default 1000; 0: no limit)\n"
           "  --present-hz N     show the picture at most N times a second (default 60;\n"
           "                     0: after every frame)\n"
           "  --sound            start with sound on (F1 on, F2 off)\n"
           "  --data DIR         the folder that holds pics/ and sounds/ (default: the\n"
           "                     current folder, else where the game was installed)\n"
           "  --host [PORT]      also let players on other machines join, on UDP PORT\n"
           "                     (default 28470)\n"
           "  --join HOST[:PORT] play in the game hosted on HOST (default port 28470)\n"
           "  --seat N           with --join: ask for tank N (0-9)\n"
           "  --watch            with --join: watch without a seat\n"
           "  --help             show this and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Controls (keys by their place on the keyboard):\n"
           "  tank 0  W/S power, A/D aim, left Ctrl or Caps Lock shell, left Shift or Tab dirt\n"
           "  tank 1  I/K power, J/L aim, H or G shell, N or C dirt\n"
           "  tank 2  Up/Down power, Left/Right aim, right Ctrl or Return shell,\n"
           "          right Shift or Backspace dirt\n"
           "  tank 3  keypad 8/5 power, 4/6 aim, 1 or 2 shell, 0 or 7 dirt\n"
           "  tanks 4-9  F12 power up; joysticks 0-9 drive tanks 0-9\n"
           "  F1 sound on, F2 sound off, F11 full screen, Escape quit\n";
}

// A whole decimal number from lo to hi, nothing else.
static bool read_number(const char* text, int lo, int hi, int& value) {
    // Null covers a missing argument after an option at the end of the line, and empty covers
    // "--scale=".
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno to ERANGE on overflow but does not clear it on success, so errno is reset
    // to tell a failed conversion from a good one.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // Trailing text is refused ("3x" leaves end at 'x'), and the range applies afterwards: "9" for
    // --scale, whose range is 1 to 8, fails.
    if (errno != 0 || *end != '\0' || number < lo || number > hi) return false;
    value = static_cast<int>(number);
    return true;
}

static ParsedOptions bad(const std::string& what) {
    ParsedOptions parsed;
    parsed.outcome = OptionsOutcome::BAD;
    parsed.message = "zandreth: " + what + " (see zandreth --help)";
    return parsed;
}

// The pointer to member lets one loop fill whichever int field of Options the matched entry names.
struct NumberOption {
    const char* name;
    int lo, hi;
    int Options::*field;
};

static const NumberOption number_options[] = {
    {"--scale", 1, MAX_SCALE, &Options::scale},
    {"--fps", 0, MAX_RATE, &Options::frames_per_second},
    {"--present-hz", 0, MAX_RATE, &Options::presents_per_second},
    {"--seat", 0, TANK_COUNT - 1, &Options::seat},
};

// --host and --join, --seat and --watch go together only in these ways.
static std::string online_conflict(const Options& options) {
    // The checks run after every argument is read, so "--seat 2 --join h" and "--join h --seat 2"
    // give the same result.
    const bool joining = !options.join_host.empty();
    if (options.host_port != 0 && joining) return "--host and --join do not go together";
    if ((options.seat >= 0 || options.watch) && !joining)
        return "--seat and --watch go with --join";
    if (options.seat >= 0 && options.watch) return "--watch takes no seat";
    return "";
}

ParsedOptions parse_options(int argc, const char* const* argv) {
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        const char* value = nullptr;
        bool value_attached = false;
        const size_t equals = name.find('=');
        // Only names that begin with "--" are split at '='; "-h=x" stays whole and is later
        // reported as unknown.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = argv[i] + equals + 1;
            value_attached = true;
            name.resize(equals);
        }
        // Options that take a value read it here, from "=..." or the next argument.
        auto take_value = [&]() -> const char* {
            if (value_attached) return value;
            // The next argument is taken by advancing i, so the outer loop skips it. It is taken
            // even when it looks like an option: "--scale --fps" reads "--fps" as the number and
            // fails.
            return i + 1 < argc ? argv[++i] : nullptr;
        };
        bool known = false;
        for (const NumberOption& option : number_options) {
            if (name != option.name) continue;
            known = true;
            const char* text = take_value();
            if (!text) return bad("option " + name + " needs a number");
            // When an option is repeated, the last valid value wins, because each match overwrites
            // the field.
            if (!read_number(text, option.lo, option.hi, parsed.options.*option.field))
                return bad("bad value '" + std::string(text) + "' for " + name + ": give " +
                           std::to_string(option.lo) + " to " + std::to_string(option.hi));
        }
        if (known) continue;
        if (name == "--host") {
            // The port is optional: a number right after --host is its port.
            const char* text = value_attached ? value : i + 1 < argc ? argv[i + 1] : nullptr;
            int port = DEFAULT_PORT;
            const bool has_port = text && read_number(text, 1, 65535, port);
            if (value_attached && !has_port)
                return bad("bad value '" + std::string(text) +
                           "' for --host: give a port from 1 to 65535");
            if (has_port && !value_attached) ++i;
            parsed.options.host_port = port;
            continue;
        }
        if (name == "--join") {
            const char* text = take_value();
            // The port is written by parse_host_address only on success; when the parse fails, the
            // function returns bad before join_port is set.
            std::uint16_t port = 0;
            if (!text || !parse_host_address(text, DEFAULT_PORT, parsed.options.join_host, port))
                return bad("option --join needs HOST or HOST:PORT (port 1 to 65535)");
            parsed.options.join_port = port;
            continue;
        }
        if (name == "--data") {
            const char* text = take_value();
            if (!text || !*text) return bad("option --data needs a folder");
            parsed.options.data_dir = text;
            continue;
        }
        // This check follows the options that take values, so only a flag given with "=...", such
        // as "--sound=1", is refused here.
        if (value_attached) return bad("option " + name + " takes no value");
        if (name == "--fullscreen") {
            parsed.options.full_screen = true;
        } else if (name == "--sound") {
            parsed.options.sound = true;
        } else if (name == "--watch") {
            parsed.options.watch = true;
        } else if (name == "--help" || name == "-h") {
            // Help and version return at once, so arguments after them are not checked at all, not
            // even for conflicts.
            parsed.outcome = OptionsOutcome::HELP;
            return parsed;
        } else if (name == "--version") {
            parsed.outcome = OptionsOutcome::VERSION;
            return parsed;
        } else {
            return bad("unknown option '" + name + "'");
        }
    }
    const std::string conflict = online_conflict(parsed.options);
    if (!conflict.empty()) return bad(conflict);
    return parsed;
}
