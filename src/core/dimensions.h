#pragma once
#include <SDL.h>

// The fixed sizes of the game's world. Everything is drawn at this size, whatever the window.

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
constexpr int SCREEN_BITS_PER_PIXEL = 24;

// The window as the game first asks for it, and the full screen a wide resize switches to.
constexpr Uint32 WINDOWED_MODE = SDL_HWSURFACE | SDL_RESIZABLE | SDL_DOUBLEBUF;
constexpr Uint32 FULL_SCREEN_MODE = WINDOWED_MODE | SDL_FULLSCREEN;
