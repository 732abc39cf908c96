#include "hud/numbers.h"

#include <cstdio>

#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "tank/tank.h"

static const int CELL_WIDTH = 7;
static const int CELL_HEIGHT = 10;

// Blits one digit cell per character, left to right with no gap. Anything but a digit (the
// minus sign) has no cell in the strip: it draws nothing but still takes its place.
static void draw_text(SDL_Surface* surface, int x, int y, const char* text) {
    if (!surface || !digit_strip) return;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int digit = text[i] - '0';
        if (digit < 0 || digit > 9) continue;
        SDL_Rect source = {static_cast<Sint16>(digit * CELL_WIDTH), 0, CELL_WIDTH, CELL_HEIGHT};
        SDL_Rect target = {static_cast<Sint16>(x + CELL_WIDTH * i), static_cast<Sint16>(y), 0, 0};
        SDL_UpperBlit(digit_strip, &source, surface, &target);
    }
}

void draw_number(SDL_Surface* surface, int x, int y, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    draw_text(surface, x, y, text);
}

void draw_countdown() {
    const Uint32 elapsed = game_ticks() - round_start;
    const int seconds = static_cast<int>(elapsed * 0.001);
    char text[16];
    std::snprintf(text, sizeof text, "%02d", ROUND_SECONDS - seconds);
    draw_text(Screen, 304, 2, text);
}

void draw_tank_labels() {
    for (const Tank& tank : tanks)
        draw_number(Playfield, static_cast<int>(tank.x - 3), 228, tank.index);
}

void draw_win_markers() {
    if (!win_picture || !Playfield) return;
    const int width = win_picture->w;
    const int height = win_picture->h;
    for (const Tank& tank : tanks) {
        const int left = static_cast<int>(tank.x - width * 0.5) + 1;
        // Markers stack upward from row 226, one empty row between neighbours.
        for (int j = 0; j < tank.wins; ++j) {
            SDL_Rect target = {static_cast<Sint16>(left),
                               static_cast<Sint16>(226 - (j + 1) * height - j), 0, 0};
            SDL_UpperBlit(win_picture, nullptr, Playfield, &target);
        }
    }
}
