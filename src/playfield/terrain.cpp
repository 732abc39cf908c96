#include "playfield/terrain.h"

#include <cmath>
#include <cstring>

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

// Rows of one column as bits, row r in bit r % 64 of word r / 64: the 240 rows the scan covers
// and the two below them that it may read or paint.
struct ColumnRows {
    Uint64 words[4] = {};

    void mark(int r, bool solid) { words[r >> 6] |= Uint64{solid} << (r & 63); }

    // The first row at or after `from` that is set (or, for next_clear, not set); `limit` when
    // there is none before it.
    int next_set(int from, int limit) const { return next(from, limit, 0); }
    int next_clear(int from, int limit) const { return next(from, limit, ~Uint64{0}); }

  private:
    int next(int from, int limit, Uint64 flip) const {
        for (int w = from >> 6; w < 4 && 64 * w < limit; ++w) {
            Uint64 bits = words[w] ^ flip;
            if (w == from >> 6) bits &= ~Uint64{0} << (from & 63);
            if (bits) {
                const int r = 64 * w + __builtin_ctzll(bits);
                return r < limit ? r : limit;
            }
        }
        return limit;
    }
};

// Rows a column scan may touch: the 240 it scans, row 240 below them (read as the support of
// row 239) and row 241 (where a run loose in row 239 lands when the surface goes on below).
constexpr int COLUMN_ROWS = FIELD_HEIGHT + 2;

// What one pass leaves in a column: rows first..top - 1 empty, rows top..bottom in the
// fallen-dirt colour (those that lie inside the surface), the rest as they were.
struct ColumnFall {
    bool any = false;  // something fell
    int first = 0;     // the first solid row
    int top = 0;       // the heap's top row
    int bottom = 0;    // its lowest row
};

// One column, as the scan defines it: top to bottom, at each solid pixel with an empty one
// below, the run that ends there falls one row more than the gap below it, onto the first
// solid pixel, which it covers, and is repainted in the fallen-dirt colour; the scan goes on
// at its new lowest pixel, so the run carries on through the ground it landed on and falls
// again with it wherever that ground is loose. In one pass the first loose run thus gathers
// everything below it into one heap, until the heap rests on ground held up to the bottom or
// falls off the bottom edge, and every row it left ends empty. Each fall reads only rows below
// the run, which no earlier fall has touched, so the scan runs on the rows as first read.
static ColumnFall settle_column(const ColumnRows& solid) {
    ColumnFall fall;
    fall.first = solid.next_set(0, FIELD_HEIGHT);
    int top = fall.first;
    int y = fall.first;
    while (y < FIELD_HEIGHT) {
        // The run ends above the first empty row; with none down to row 240 it is held up.
        const int empty_below = solid.next_clear(y, FIELD_HEIGHT + 1);
        if (empty_below > FIELD_HEIGHT) break;
        const int lowest = empty_below - 1;
        // One more than the empty rows below it, at least 2: the gap ends at the first solid
        // row or at row 240.
        int drop = solid.next_set(lowest + 2, FIELD_HEIGHT) - lowest;
        if (drop < 2) drop = 2;
        fall.any = true;
        top += drop;
        y = lowest + drop;  // at or past row 240: the heap fell off the bottom edge
    }
    fall.top = top;
    fall.bottom = y;
    return fall;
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

// Columns read together, a short stretch of each Playfield row at a time.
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

    const int rows = surface->h < COLUMN_ROWS ? surface->h : COLUMN_ROWS;
    Uint8 fallen_bytes[Bytes];
    for (int b = 0; b < Bytes; ++b)
        fallen_bytes[b] = static_cast<Uint8>(static_cast<Uint32>(FALLEN_DIRT_COLOUR) >> (8 * b));
    for (int first = 0; first < columns; first += COLUMN_GROUP) {
        const int group = columns - first < COLUMN_GROUP ? columns - first : COLUMN_GROUP;
        bool any_loose = false;
        for (int c = 0; c < group; ++c) any_loose |= loose[(first + c) * Bytes] != 0;
        if (!any_loose) continue;
        // The group's columns as bits, a short stretch of each row at a time; rows below the
        // surface count as solid, as get_pixel reads them.
        ColumnRows solid[COLUMN_GROUP];
        for (int y = 0; y < COLUMN_ROWS; ++y) {
            if (y >= rows) {
                for (int c = 0; c < group; ++c) solid[c].mark(y, true);
                continue;
            }
            const Uint8* row = pixels + y * pitch + first * Bytes;
            for (int c = 0; c < group; ++c) solid[c].mark(y, solid_from<Bytes>(row, c * Bytes));
        }
        for (int c = 0; c < group; ++c) {
            if (!loose[(first + c) * Bytes]) continue;
            const ColumnFall fall = settle_column(solid[c]);
            if (!fall.any) continue;
            Uint8* column = pixels + (first + c) * Bytes;
            for (int y = fall.first; y < fall.top; ++y) std::memset(column + y * pitch, 0, Bytes);
            for (int y = fall.top; y <= fall.bottom && y < rows; ++y)
                std::memcpy(column + y * pitch, fallen_bytes, Bytes);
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
