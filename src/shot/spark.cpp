#include "shot/spark.h"

#include "playfield/raster.h"
#include "core/clock.h"

Spark::Spark() : start_tick(0), active(false), owner(-1), kind(0), x(0), y(0) {}

// How long a spark shows, in ms.
constexpr Uint32 SPARK_LIFE_MS = 100;

void Spark::start(int owner, int kind, float x, float y) {
    this->owner = owner;
    this->kind = kind;
    this->x = x;
    this->y = y;
    active = true;
    start_tick = game_ticks();
}

bool Spark::is_active() const {
    return active;
}

void Spark::clear() {
    active = false;
}

void Spark::step(SDL_Surface* surface) {
    if (!active) return;
    const Uint32 age = game_ticks() - start_tick;
    // A start tick ahead of the clock reads as a huge age: such a spark is simply over.
    if (age > SPARK_LIFE_MS) {
        active = false;
        return;
    }
    // The ring grows with the kind and the age; its grey wraps quickly, so it flickers.
    const float growth = static_cast<float>(static_cast<Uint32>(kind) * age * 0.001);
    const int radius = round_half_up(growth) + 5;
    const Uint32 grey = static_cast<Uint32>(radius) * age % 255;
    draw_ring(surface, x, y, radius, static_cast<int>(grey * 0x010101));
}
