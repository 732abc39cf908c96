#pragma once
#include <string>
#include <vector>

#include "image.h"

// Every picture the game loads, drawn from scratch. The game gives each picture a colour key
// when it loads it: black for overlays, pure green for the stamps that cut or add ground, none
// for the background.

enum class ColourKey { none, black, green };

struct Picture {
    std::string file;  // name under pics/
    ColourKey key;
    Image image;
};

// All nineteen pictures, in a fixed order.
std::vector<Picture> make_pictures();

// The colour in which tank `index` shows on the screen (its packed colour, red in the high byte).
Rgb tank_screen_colour(int index);
