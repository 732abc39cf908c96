#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs headless: SDL gets its dummy video and audio drivers, whatever the
// environment says, before any test touches SDL.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
