#include "game/program.h"

// The game takes no arguments and reads no configuration: everything it needs is built in.
int main(int, char**) {
    return run_game();
}
