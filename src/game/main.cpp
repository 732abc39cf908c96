/*
 * Entry point: reads the command line and acts on the outcome. Help and version print to standard
 * output and exit 0, and a bad option prints its message on standard error and exits with
 * EXIT_BAD_OPTION. Otherwise the program runs either as a remote player, when --join was given, or
 * as the game itself.
 */
#include <cstdio>

#include "game/data_dir.h"
#include "game/exit_status.h"
#include "game/options.h"
#include "game/program.h"
#include "game/remote_play.h"

// Reads the command line; anything wrong with it ends the program before a window opens.
int main(int argc, char** argv) {
    const ParsedOptions parsed = parse_options(argc, argv);
    switch (parsed.outcome) {
        case OptionsOutcome::HELP:
            std::fputs(help_text(), stdout);
            return 0;
        case OptionsOutcome::VERSION:
            std::printf("zandreth %s\n", GAME_VERSION);
            return 0;
        case OptionsOutcome::BAD:
            std::fprintf(stderr, "%s\n", parsed.message.c_str());
            return EXIT_BAD_OPTION;
        case OptionsOutcome::RUN:
            break;
    }
    const std::string& data = parsed.options.data_dir;
    // A --data folder without pics/ and sounds/ is refused here with status 2; enter_data_dir
    // would otherwise return without doing anything and leave the game in its start folder.
    if (!data.empty() && !has_game_data(data)) {
        std::fprintf(stderr,
                     "zandreth: no pics/ and sounds/ in '%s' for --data (see zandreth --help)\n",
                     data.c_str());
        return EXIT_BAD_OPTION;
    }
    if (!parsed.options.join_host.empty()) return run_remote_player(parsed.options);
    return run_game(parsed.options);
}
