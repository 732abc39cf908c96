#include "playfield/terrain.h"

#include <cmath>
#include <cstring>

#include "playfield/raster.h"
#include "core/assets.h"
#include "core/random.h"

static const int FIELD_WIDTH = 320;
static const int FIELD_HEIGHT = 240;

// The ground never rises above row 20.
static const int HIGHEST_GROUND = 220;

void generate_terrain_layer(int colour) {
    // A random walk of the column height, pushed up and down by a slow sine wave.
    int height = static_cast<int>(draw15() * 0.002636799218726157 + 10.0);  // 10..96
    const float frequency =
        static_cast<float>(draw15() * 1.5259254737998596e-06 + 0.001);  // 0.001..0.051 rad
    for (int x = 0; x < FIELD_WIDTH; ++x) {
        const float phase = x * frequency;
        const int rise = static_cast<int>(draw15() * 4.882961516159551e-05 +
                                          std::sin(static_cast<double>(phase)) + 0.5);  // 0..3
        height = static_cast<int>(height + rise - 0.8);  // -1..+2, never below 0
        if (height > HIGHEST_GROUND) height = HIGHEST_GROUND;
        // From the bottom edge upward: rows 240 - height to 239, nothing for height 0.
        draw_line(x, FIELD_HEIGHT, x, FIELD_HEIGHT - height, colour, Playfield);
    }
}

// One column of the Playfield, copied out row by row so the scan walks contiguous memory:
// Bytes per pixel, low byte first, top row first. Reads and writes behave as get_pixel and
// put_pixel do on the Playfield: rows below the surface read as -1 (solid) and writes there
// are dropped.
template <int Bytes>
struct ColumnMemory {
    Uint8* pixels;
    int height;

    int read(int y) const {
        if (y >= height) return -1;
        const Uint8* p = pixels + y * Bytes;
        Uint32 value = p[0];
        for (int b = 1; b < Bytes; ++b) value |= static_cast<Uint32>(p[b]) << (8 * b);
        return static_cast<int>(value);
    }

    // Rows from..to (inclusive) in one colour.
    void fill(int from, int to, Uint32 colour) const {
        if (to >= height) to = height - 1;
        for (int y = from; y <= to; ++y) {
            Uint8* p = pixels + y * Bytes;
            for (int b = 0; b < Bytes; ++b) p[b] = static_cast<Uint8>(colour >> (8 * b));
        }
    }
};

// Rows of one column known to hold the fallen-dirt colour: the run that fell last, as painted.
struct FallenRows {
    int top = 0;
    int bottom = -1;  // none yet
};

// Lets the loose run whose lowest pixel is (x, y) fall: `length` pixels high, `drop` rows down
// onto the first solid pixel below the gap, which it covers. Every moved pixel is repainted in
// the fallen-dirt colour; rows the run still covers after the fall are not erased first. A run
// that fell before and picked up more ground on landing falls again with its upper rows
// already in the fallen-dirt colour: those that land on rows already painted are left as they
// are, which is what painting them again would leave.
template <int Bytes>
static void drop_run(const ColumnMemory<Bytes>& column, int y, int length, int drop,
                     FallenRows& fallen) {
    const int top = y - length + 1;
    const int uncovered = drop < length ? drop : length;
    column.fill(top, top + uncovered - 1, 0);
    int paint_from = top + drop;
    // The erased rows lie above paint_from, so the rows still known to be painted are intact.
    if (fallen.top <= paint_from && paint_from <= fallen.bottom) paint_from = fallen.bottom + 1;
    column.fill(paint_from, y + drop, FALLEN_DIRT_COLOUR);
    fallen.top = top + drop;
    fallen.bottom = y + drop;
}

// One column, top to bottom. Every pixel is read once: the scan remembers the pixel it read
// below the current one and how many solid pixels lie directly above it, and after a fall it
// knows the rows the run passed through are empty and the rows it landed in are solid.
template <int Bytes>
static void settle_column(const ColumnMemory<Bytes>& column) {
    int solid_above = 0;  // solid pixels directly above row y, up to the first empty one
    FallenRows fallen;
    int here = column.read(0);
    int y = 0;
    while (y < FIELD_HEIGHT) {
        if (here == 0) {
            solid_above = 0;
            ++y;
            here = column.read(y);
            continue;
        }
        const int below = column.read(y + 1);  // -1 under the bottom row: support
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
        while (y + drop < FIELD_HEIGHT && column.read(y + drop) == 0) ++drop;
        drop_run(column, y, length, drop, fallen);
        // Rows y + 1 to y + drop - length are empty now and the run fills the rows above
        // y + drop, so the scan goes on at the run's new lowest pixel. A run that fell off the
        // bottom edge ends the column.
        y += drop;
        solid_above = length - 1;
        here = FALLEN_DIRT_COLOUR;
    }
}

// Bytes of a row handled together by the loose-column search: a fixed count the compiler turns
// into a few vector operations.
constexpr int SEARCH_BLOCK = 32;

// Per byte j of a row: whether the pixel that starts at byte j is solid. Only the bytes that
// start pixels are looked at later; the others cost nothing extra when done in bulk. The last
// Bytes - 1 bytes of a row start no pixel and are left out, so no read leaves the row.
template <int Bytes>
static Uint8 solid_from(const Uint8* row, int j) {
    Uint8 any = row[j];
    for (int b = 1; b < Bytes; ++b) any |= row[j + b];
    return any != 0;
}

template <int Bytes>
static void mark_loose_bytes(const Uint8* __restrict row, Uint8* __restrict solid_above,
                             Uint8* __restrict loose, int count) {
    int j = 0;
    for (; j + SEARCH_BLOCK <= count; j += SEARCH_BLOCK) {
        for (int i = 0; i < SEARCH_BLOCK; ++i) {
            const Uint8 solid = solid_from<Bytes>(row + j, i);
            loose[j + i] |= solid_above[j + i] & (solid ^ 1);
            solid_above[j + i] = solid;
        }
    }
    for (; j < count; ++j) {
        const Uint8 solid = solid_from<Bytes>(row, j);
        loose[j] |= solid_above[j] & (solid ^ 1);
        solid_above[j] = solid;
    }
}

// Columns copied out and settled together: their rows are read and written back a short
// stretch of each Playfield row at a time.
constexpr int COLUMN_GROUP = 16;

// The pass on a surface of Bytes per pixel. A column that holds no solid pixel above an empty
// one has nothing to drop, and columns never touch each other, so a row-by-row search first
// finds the columns with something loose, and only those are scanned.
template <int Bytes>
static void settle_field(SDL_Surface* surface) {
    Uint8* const pixels = static_cast<Uint8*>(surface->pixels);
    const int pitch = surface->pitch;
    const int columns = surface->w < FIELD_WIDTH ? surface->w : FIELD_WIDTH;
    if (columns <= 0 || surface->h <= 0) return;
    // Row pairs (y, y + 1) the scan compares: y up to row 239, y + 1 inside the surface (below
    // it the scan reads -1, which holds everything up).
    const int row_pairs = surface->h - 1 < FIELD_HEIGHT ? surface->h - 1 : FIELD_HEIGHT;
    const int count = (columns - 1) * Bytes + 1;  // bytes that start one of the pixels
    static Uint8 solid_above[FIELD_WIDTH * 4];
    static Uint8 loose[FIELD_WIDTH * 4];
    for (int j = 0; j < count; ++j) {
        solid_above[j] = solid_from<Bytes>(pixels, j);
        loose[j] = 0;
    }
    for (int y = 0; y < row_pairs; ++y)
        mark_loose_bytes<Bytes>(pixels + (y + 1) * pitch, solid_above, loose, count);

    // The rows a column scan reads or writes: down to row 240, the one below the last it scans,
    // and row 241, where a run loose in row 239 lands when the surface goes on below it.
    const int rows = surface->h < FIELD_HEIGHT + 2 ? surface->h : FIELD_HEIGHT + 2;
    static Uint8 copies[COLUMN_GROUP][(FIELD_HEIGHT + 2) * 4];
    for (int first = 0; first < columns; first += COLUMN_GROUP) {
        const int group = columns - first < COLUMN_GROUP ? columns - first : COLUMN_GROUP;
        bool any_loose = false;
        for (int c = 0; c < group; ++c) any_loose |= loose[(first + c) * Bytes] != 0;
        if (!any_loose) continue;
        for (int y = 0; y < rows; ++y) {
            const Uint8* row = pixels + y * pitch + first * Bytes;
            for (int c = 0; c < group; ++c)
                std::memcpy(copies[c] + y * Bytes, row + c * Bytes, Bytes);
        }
        for (int c = 0; c < group; ++c)
            if (loose[(first + c) * Bytes]) settle_column(ColumnMemory<Bytes>{copies[c], rows});
        for (int y = 0; y < rows; ++y) {
            Uint8* row = pixels + y * pitch + first * Bytes;
            for (int c = 0; c < group; ++c)
                if (loose[(first + c) * Bytes])
                    std::memcpy(row + c * Bytes, copies[c] + y * Bytes, Bytes);
        }
    }
}

void settle_terrain() {
    SDL_Surface* surface = Playfield;
    // A surface that cannot be locked reads as solid everywhere: nothing falls.
    if (SDL_LockSurface(surface) < 0) return;
    switch (surface->format->BytesPerPixel) {
        case 1:
            settle_field<1>(surface);
            break;
        case 2:
            settle_field<2>(surface);
            break;
        case 3:
            settle_field<3>(surface);
            break;
        case 4:
            settle_field<4>(surface);
            break;
        default:
            break;  // reads as 0 everywhere: nothing solid to fall
    }
    SDL_UnlockSurface(surface);
}
