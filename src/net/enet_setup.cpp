/*
 * Starts ENet at most once per process and has it shut down when the process exits.
 */
#include "net/enet_setup.h"

#include <enet/enet.h>

#include <cstdlib>

bool start_enet(std::string& error) {
    static bool started = false;
    if (started) return true;
    if (enet_initialize() != 0) {
        error = "cannot start the network library";
        return false;
    }
    std::atexit(enet_deinitialize);
    started = true;
    return true;
}
