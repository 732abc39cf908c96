#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "playfield/raster.h"
#include "playfield/terrain.h"
#include "core/assets.h"
#include "core/random.h"

// The settling pass runs once every frame over the whole Playfield. These measure it on the
// ground of a real round: once with nothing loose (every frame of a quiet round), and once
// right after a heavy crater has cut the ground above it loose.

namespace {

SDL_Surface* make_field() {
    SDL_Surface* field =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    std::memset(field->pixels, 0, static_cast<size_t>(field->pitch) * field->h);
    return field;
}

// Two layers, as a round begins.
SDL_Surface* round_ground() {
    SDL_Surface* field = make_field();
    Playfield = field;
    std::srand(5);
    generate_terrain_layer(0x0CDC14);
    generate_terrain_layer(0x0CF06C);
    settle_terrain();
    return field;
}

// A black disc of diameter 31, as the heavy crater stamps it, centred 20 rows under the ground
// of column cx: the 5 rows above it hang in the air.
void stamp_buried_crater(SDL_Surface* field, int cx) {
    int top = 0;
    while (top < 240 && get_pixel(field, cx, top) == 0) ++top;
    const int cy = top + 20;
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -15; dx <= 15; ++dx)
            if (dx * dx + dy * dy <= 15 * 15 + 15) put_pixel(field, cx + dx, cy + dy, 0);
}

void copy_pixels(SDL_Surface* to, const SDL_Surface* from) {
    std::memcpy(to->pixels, from->pixels, static_cast<size_t>(from->pitch) * from->h);
}

void BM_SettleGroundWithNothingLoose(benchmark::State& state) {
    SDL_Surface* field = round_ground();
    Playfield = field;
    for (auto _ : state) settle_terrain();
    SDL_FreeSurface(field);
    Playfield = nullptr;
}

void BM_SettleGroundCutLooseByAHeavyCrater(benchmark::State& state) {
    SDL_Surface* cratered = round_ground();
    stamp_buried_crater(cratered, 160);
    SDL_Surface* field = make_field();
    Playfield = field;
    for (auto _ : state) {
        state.PauseTiming();
        copy_pixels(field, cratered);
        state.ResumeTiming();
        settle_terrain();
    }
    long moved_pixels = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) moved_pixels += get_pixel(field, x, y) == FALLEN_DIRT_COLOUR;
    // The pass must really have had something to do.
    if (moved_pixels == 0) state.SkipWithError("the crater cut nothing loose");
    state.counters["fallen_pixels"] = static_cast<double>(moved_pixels);
    SDL_FreeSurface(field);
    SDL_FreeSurface(cratered);
    Playfield = nullptr;
}

}  // namespace

BENCHMARK(BM_SettleGroundWithNothingLoose)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettleGroundCutLooseByAHeavyCrater)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
