/*
 * The process exits with whatever run_game returns.
 */
#include "shell/assets.h"

int main(int, char**) {
    return run_game();
}
