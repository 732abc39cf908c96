#include "tank/tank.h"

void Tank::draw(SDL_Surface*, SDL_Surface*) {}
