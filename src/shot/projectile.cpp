#include "shot/projectile.h"

Projectile::Projectile()
    : last_tick(0),
      shot_image(nullptr),
      border_image(nullptr),
      active(false),
      owner(-1),
      kind(0),
      slot(0),
      x(0),
      y(0),
      vx(0),
      vy(0) {}

void Projectile::launch(int, int, float, float, float, float, int) {}

bool Projectile::is_active() const {
    return active;
}

void Projectile::clear() {
    active = false;
}

void Projectile::draw(SDL_Surface*) {}
