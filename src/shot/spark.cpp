#include "shot/spark.h"

Spark::Spark() : start_tick(0), active(false), owner(-1), kind(0), x(0), y(0) {}

void Spark::start(int, int, float, float) {}

bool Spark::is_active() const {
    return active;
}

void Spark::clear() {
    active = false;
}

void Spark::step(SDL_Surface*) {}
