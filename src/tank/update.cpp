/*
 * Gives Tank::update and Tank::fall empty bodies, so calling either changes nothing.
 */
#include "tank/tank.h"

void Tank::update(SDL_Surface*, SDL_Surface*) {}
void Tank::fall(SDL_Surface*) {}
