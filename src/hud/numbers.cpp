#include "hud/numbers.h"

void draw_number(SDL_Surface*, int, int, int) {}
void draw_countdown() {}
void draw_tank_labels() {}
void draw_win_markers() {}
