#include "core/quit_signal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

static volatile std::sig_atomic_t caught_signal = 0;

static void remember_signal(int number) {
    caught_signal = number;
}

int quit_signal() {
    return caught_signal;
}

constexpr int PAUSE_STEPS = 300;
constexpr long PAUSE_STEP_NS = 100 * 1000 * 1000;  // 100 ms: 30 s in all

static void pause_for_a_signal() {
    std::fputs("Start-up paused: waiting for a signal\n", stderr);
    const timespec step = {0, PAUSE_STEP_NS};
    for (int i = 0; i < PAUSE_STEPS && !caught_signal; ++i) nanosleep(&step, nullptr);
}

// Priority 101 runs before every constructor of default priority, among them the tanks'.
__attribute__((constructor(101))) static void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = remember_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the picture and sound loaders read on undisturbed
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before = {};
        sigaction(number, nullptr, &before);
        if (before.sa_handler == SIG_DFL) sigaction(number, &action, nullptr);
    }
    if (std::getenv(PAUSE_AT_START_VARIABLE)) pause_for_a_signal();
}
