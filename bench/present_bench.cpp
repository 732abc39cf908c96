#include <benchmark/benchmark.h>

#include <cstring>

#include "game/scaler.h"

// Presenting copies the game's 320x240 picture onto the window, enlarged. These measure the
// enlargement at 3x (a 1080p desktop's window) and 4x (its full screen, with bars), into the
// 4-byte surface an X11 display of depth 24 gives and into a 3-byte one like the picture's.
// The baseline beside them is a plain copy of the same number of bytes into the target: the
// cost of touching the window's memory at all, so the ratio shows what the enlargement adds.

namespace {

SDL_Surface* picture() {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    Uint8* pixels = static_cast<Uint8*>(surface->pixels);
    for (int i = 0; i < surface->pitch * surface->h; ++i) pixels[i] = static_cast<Uint8>(i * 31);
    return surface;
}

SDL_Surface* target(int w, int h, int bytes) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bytes * 8, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

// Arguments: target width, height, bytes a pixel.
void BM_Enlarge(benchmark::State& state) {
    SDL_Surface* from = picture();
    SDL_Surface* to = target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)));
    const int scale = fitting_scale(320, 240, to->w, to->h);
    for (auto _ : state) {
        enlarge_centred(from, to, scale);
        benchmark::DoNotOptimize(to->pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
}

void BM_CopyBaseline(benchmark::State& state) {
    SDL_Surface* to = target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)));
    SDL_Surface* from = target(to->w, to->h, to->format->BytesPerPixel);
    const size_t bytes = static_cast<size_t>(to->pitch) * to->h;
    for (auto _ : state) {
        std::memcpy(to->pixels, from->pixels, bytes);
        benchmark::DoNotOptimize(to->pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
}

}  // namespace

BENCHMARK(BM_Enlarge)
    ->Args({960, 720, 4})
    ->Args({960, 720, 3})
    ->Args({1920, 1080, 4})
    ->Args({1920, 1080, 3})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyBaseline)
    ->Args({960, 720, 4})
    ->Args({960, 720, 3})
    ->Args({1920, 1080, 4})
    ->Args({1920, 1080, 3})
    ->Unit(benchmark::kMicrosecond);
