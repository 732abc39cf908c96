#include "playfield/terrain.h"

#include <cmath>

#include "playfield/raster.h"
#include "core/assets.h"
#include "core/dimensions.h"
#include "core/random.h"

static const int FIELD_WIDTH = SCREEN_WIDTH;
static const int FIELD_HEIGHT = SCREEN_HEIGHT;

// The ground never rises above row 20.
static const int HIGHEST_GROUND = 220;

void generate_terrain_layer(int colour) {
    // A random walk of the column height, pushed up and down by a slow sine wave.
    int height = static_cast<int>(draw15() * (86.4 / DRAW_MAX) + 10.0);  // 10..96
    const float frequency =
        static_cast<float>(draw15() * (0.05 / DRAW_MAX) + 0.001);  // 0.001..0.051 rad
    for (int x = 0; x < FIELD_WIDTH; ++x) {
        const float phase = x * frequency;
        const int rise = static_cast<int>(draw15() * (1.6 / DRAW_MAX) +
                                          std::sin(static_cast<double>(phase)) + 0.5);  // 0..3
        height = static_cast<int>(height + rise - 0.8);  // -1..+2, never below 0
        if (height > HIGHEST_GROUND) height = HIGHEST_GROUND;
        // From the bottom edge upward: rows 240 - height to 239, nothing for height 0.
        draw_line(x, FIELD_HEIGHT, x, FIELD_HEIGHT - height, colour, Playfield);
    }
}

// Lets the loose run whose lowest pixel is (x, y) fall: `length` pixels high, `drop` rows down
// onto the first solid pixel below the gap, which it covers. Every moved pixel is repainted in
// the fallen-dirt colour; rows the run still covers after the fall are not erased first.
static void drop_run(int x, int y, int length, int drop) {
    const int uncovered = drop < length ? drop : length;
    draw_line(x, y - length, x, y - length + uncovered, 0, Playfield);
    draw_line(x, y + drop - length, x, y + drop, FALLEN_DIRT_COLOUR, Playfield);
}

// One column, top to bottom. Every pixel is read once: the scan remembers the pixel it read
// below the current one and how many solid pixels lie directly above it, and after a fall it
// knows the rows the run passed through are empty and the rows it landed in are solid.
static void settle_column(int x) {
    int solid_above = 0;  // solid pixels directly above row y, up to the first empty one
    int here = get_pixel(Playfield, x, 0);
    int y = 0;
    while (y < FIELD_HEIGHT) {
        if (here == 0) {
            solid_above = 0;
            ++y;
            here = get_pixel(Playfield, x, y);
            continue;
        }
        const int below = get_pixel(Playfield, x, y + 1);  // -1 under the bottom row: support
        if (below != 0) {
            ++solid_above;
            ++y;
            here = below;
            continue;
        }
        // (x, y) is the lowest pixel of a loose run. Row y + 1 is empty, so the drop is at
        // least 2: one more than the empty rows, as the run lands on the first solid pixel.
        const int length = solid_above + 1;
        int drop = 2;
        while (y + drop < FIELD_HEIGHT && get_pixel(Playfield, x, y + drop) == 0) ++drop;
        drop_run(x, y, length, drop);
        // Rows y + 1 to y + drop - length are empty now and the run fills the rows above
        // y + drop, so the scan goes on at the run's new lowest pixel. A run that fell off the
        // bottom edge ends the column.
        y += drop;
        solid_above = length - 1;
        here = FALLEN_DIRT_COLOUR;
    }
}

void settle_terrain() {
    for (int x = 0; x < FIELD_WIDTH; ++x) settle_column(x);
}
