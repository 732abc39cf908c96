#include <SDL.h>
#include <unistd.h>

// Preloaded into the game by startup_bench: the game's first SDL_Flip, which shows the first
// frame, ends the process at once, so start-up can be timed from outside without changing the
// program.
extern "C" int SDL_Flip(SDL_Surface*) {
    _exit(0);
}
