#pragma once
#include <string>

#include "image.h"

// The game's own pixel lettering: a 5x7 capital font for texts, and the bold 6x10 digits of the
// number strip. Text is drawn in a colour that may change from the top row to the bottom row.

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int DIGIT_WIDTH = 6;
constexpr int DIGIT_HEIGHT = 10;

// The rows of a 5x7 glyph ('#' = ink) for an upper-case letter, digit or punctuation mark;
// nullptr for a character the font lacks (drawn as a blank).
const char* const* glyph_rows(char c);
// The rows of a bold 6x10 digit.
const char* const* digit_rows(int digit);

// How a text looks: its colour runs from `top` on the first glyph row to `bottom` on the last;
// each ink pixel becomes a scale x scale block; a `tall` text stretches the 7 rows to 10 (to
// stand beside the digit strip); a `shadow` that is not black is drawn one scaled pixel down
// and to the right, under the letters.
struct TextStyle {
    Rgb top{255, 255, 255};
    Rgb bottom{255, 255, 255};
    int scale = 1;
    bool tall = false;
    Rgb shadow{};
};

// Pixel width and height of a text, with one column of spacing between letters (scaled too)
// and none after the last.
int text_width(const std::string& text, const TextStyle& style);
int text_height(const TextStyle& style);

// Draws `text` with its top-left corner at (x, y).
void draw_text(Image& image, int x, int y, const std::string& text, const TextStyle& style);
