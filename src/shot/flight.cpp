/*
 * Projectile::step leaves the projectile and both surfaces unchanged.
 */
#include "shot/projectile.h"

void Projectile::step(SDL_Surface*, SDL_Surface*) {}
