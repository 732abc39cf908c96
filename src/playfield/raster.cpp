#include "playfield/raster.h"

#include <climits>
#include <cmath>
#include <cstring>

// Degrees to radians, kept single precision as the game has always turned its angles.
static const float DEGREES_TO_RADIANS = 0.017453292f;

static bool outside(const SDL_Surface* surface, int x, int y) {
    return x < 0 || y < 0 || x >= surface->w || y >= surface->h;
}

int get_pixel(SDL_Surface* surface, int x, int y) {
    if (outside(surface, x, y)) return -1;
    if (SDL_LockSurface(surface) < 0) return -1;
    // The pixel memory may only move while the surface is unlocked, so address it now.
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    int value = 0;
    switch (bytes) {
        case 1:
            value = p[0];
            break;
        case 2: {
            Uint16 word;
            std::memcpy(&word, p, sizeof word);
            value = word;
            break;
        }
        case 3:
            value = p[0] | p[1] << 8 | p[2] << 16;
            break;
        case 4: {
            Uint32 word;
            std::memcpy(&word, p, sizeof word);
            value = static_cast<int>(word);
            break;
        }
        default:
            break;
    }
    SDL_UnlockSurface(surface);
    return value;
}

// Writes a pixel inside the surface into memory the caller has locked.
static void store_pixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    const int bytes = surface->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    switch (bytes) {
        case 1:
            p[0] = static_cast<Uint8>(value);
            break;
        case 2: {
            const Uint16 word = static_cast<Uint16>(value);
            std::memcpy(p, &word, sizeof word);
            break;
        }
        case 3:
            p[0] = static_cast<Uint8>(value);
            p[1] = static_cast<Uint8>(value >> 8);
            p[2] = static_cast<Uint8>(value >> 16);
            break;
        case 4:
            std::memcpy(p, &value, sizeof value);
            break;
        default:
            break;
    }
}

void put_pixel(SDL_Surface* surface, int x, int y, int colour) {
    if (outside(surface, x, y)) return;
    if (SDL_LockSurface(surface) < 0) return;
    store_pixel(surface, x, y, static_cast<Uint32>(colour));
    SDL_UnlockSurface(surface);
}

// A line, or the eight mirror images of a ring's point, locks its surface once for all of them (a
// refused lock drops them all, as it would drop each one); pixels outside the surface are skipped.
struct ShapeLock {
    SDL_Surface* surface;
    bool held;

    explicit ShapeLock(SDL_Surface* s) : surface(s), held(SDL_LockSurface(s) == 0) {}
    ~ShapeLock() {
        if (held) SDL_UnlockSurface(surface);
    }
    void put(int x, int y, int colour) const {
        if (!outside(surface, x, y)) store_pixel(surface, x, y, static_cast<Uint32>(colour));
    }
};

// v + 0.5 truncated toward zero. Values beyond the int range (and NaN) land far outside every
// surface instead of being converted into nonsense.
static int truncate_half_up(double v) {
    const double shifted = v + 0.5;
    if (shifted >= 2147483647.0) return INT_MAX;
    if (!(shifted > -2147483648.0)) return INT_MIN;
    return static_cast<int>(shifted);
}

int round_half_up(float v) {
    return truncate_half_up(v);
}

float rotate_x(float a, float b, float angle) {
    const double theta = static_cast<double>(angle) * DEGREES_TO_RADIANS;
    return static_cast<float>(a * std::cos(theta) - b * std::sin(theta));
}

float rotate_y(float a, float b, float angle) {
    const double theta = static_cast<double>(angle) * DEGREES_TO_RADIANS;
    return static_cast<float>(a * std::sin(theta) + b * std::cos(theta));
}

void draw_line(double xa, double ya, double xb, double yb, int colour, SDL_Surface* surface) {
    const double length = std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb));
    const int n = length < INT_MAX ? static_cast<int>(length) : INT_MAX;
    if (n <= 0) return;
    const double step_x = (xa - xb) / n;
    const double step_y = (ya - yb) / n;
    const ShapeLock lock(surface);
    if (!lock.held) return;
    for (int i = 0; i < n; ++i)
        lock.put(truncate_half_up(xb + i * step_x), truncate_half_up(yb + i * step_y), colour);
}

// Degrees between the points of a ring: finer for larger rings, so the outline stays closed.
static float ring_step(int radius) {
    if (radius < 5) return 19;
    if (radius < 10) return 7;
    if (radius < 15) return 4;
    if (radius < 20) return 3;
    if (radius < 30) return 2;
    if (radius < 50) return 1.2f;
    if (radius < 100) return 0.4f;
    if (radius < 150) return 0.36f;
    if (radius < 200) return 0.3f;
    return 0.1f;
}

static void put_eight_way(const ShapeLock& lock, float cx, float cy, float dx, float dy,
                          int colour) {
    lock.put(round_half_up(cx + dx), round_half_up(cy + dy), colour);
    lock.put(round_half_up(cx - dx), round_half_up(cy - dy), colour);
    lock.put(round_half_up(cx + dy), round_half_up(cy - dx), colour);
    lock.put(round_half_up(cx - dy), round_half_up(cy + dx), colour);
    lock.put(round_half_up(cx + dy), round_half_up(cy + dx), colour);
    lock.put(round_half_up(cx - dy), round_half_up(cy - dx), colour);
    lock.put(round_half_up(cx + dx), round_half_up(cy - dy), colour);
    lock.put(round_half_up(cx - dx), round_half_up(cy + dy), colour);
}

void put_eight_way(SDL_Surface* surface, float cx, float cy, float dx, float dy, int colour) {
    const ShapeLock lock(surface);
    if (lock.held) put_eight_way(lock, cx, cy, dx, dy, colour);
}

void draw_ring(SDL_Surface* surface, float cx, float cy, int radius, int colour) {
    const float step = ring_step(radius);
    const float r = static_cast<float>(radius);
    // One octant, mirrored eight ways. The angle is summed in single precision, which decides
    // how many points a ring gets (151 steps of 0.3 degrees, not 150).
    for (float theta = 0; theta < 45; theta += step)
        put_eight_way(surface, cx, cy, rotate_x(r, 0, theta), rotate_y(r, 0, theta), colour);
}
