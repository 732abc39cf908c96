#include <cstdio>
#include <string>

#include "game/program.h"
#include "game/remote_play.h"

// Online play is the only thing the command line chooses: hosting, or joining a host.
int main(int argc, char** argv) {
    OnlineOptions online;
    std::string message;
    if (!parse_online_options(argc, argv, online, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    if (online.join) return run_remote_player(online.join_request, online.sound);
    return run_game(online.host ? online.host_port : 0);
}
