#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// The game objects load ./pics/ while they are constructed, before main. So every test program
// moves into the repository root first, from whatever directory it was started in: this runs
// before any constructor of default priority.
__attribute__((constructor(101))) static void enter_repository_root() {
    if (chdir(ZANDRETH_SOURCE_DIR) != 0)
        std::fprintf(stderr, "Couldn't enter %s: the tests need its pics/\n", ZANDRETH_SOURCE_DIR);
}

// Every test program runs headless: SDL gets its dummy video and audio drivers, whatever the
// environment says, before any test touches SDL.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
