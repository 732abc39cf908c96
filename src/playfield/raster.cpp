#include "playfield/raster.h"

#include <cmath>

static const float DEGREES_TO_RADIANS = 0.017453292f;

static bool outside(const SDL_Surface* surface, int x, int y) {
    return x < 0 || y < 0 || x >= surface->w || y >= surface->h;
}

int get_pixel(SDL_Surface* surface, int x, int y) {
    if (outside(surface, x, y)) return -1;
    if (SDL_LockSurface(surface) < 0) return -1;
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    int value = 0;
    switch (bytes) {
        case 1:
            value = p[0];
            break;
        case 2:
            value = *reinterpret_cast<const Uint16*>(p);
            break;
        case 3:
            value = p[0] | p[1] << 8 | p[2] << 16;
            break;
        case 4:
            value = static_cast<int>(*reinterpret_cast<const Uint32*>(p));
            break;
        default:
            break;
    }
    SDL_UnlockSurface(surface);
    return value;
}

void put_pixel(SDL_Surface* surface, int x, int y, int colour) {
    if (outside(surface, x, y)) return;
    if (SDL_LockSurface(surface) < 0) return;
    const int bytes = surface->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    switch (bytes) {
        case 1:
            p[0] = static_cast<Uint8>(colour);
            break;
        case 2:
            *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(colour);
            break;
        case 3:
            p[0] = static_cast<Uint8>(colour);
            p[1] = static_cast<Uint8>(colour >> 8);
            p[2] = static_cast<Uint8>(colour >> 16);
            break;
        case 4:
            *reinterpret_cast<Uint32*>(p) = static_cast<Uint32>(colour);
            break;
        default:
            break;
    }
    SDL_UnlockSurface(surface);
}

int round_half_up(float v) {
    return static_cast<int>(static_cast<double>(v) + 0.5);
}

float rotate_x(float a, float b, float angle) {
    const double theta = angle * DEGREES_TO_RADIANS;
    return static_cast<float>(a * std::cos(theta) - b * std::sin(theta));
}

float rotate_y(float a, float b, float angle) {
    const double theta = angle * DEGREES_TO_RADIANS;
    return static_cast<float>(a * std::sin(theta) + b * std::cos(theta));
}

// Rounds a plotting coordinate: add 0.5 and truncate, in double precision.
static int plot_coordinate(double v) {
    return static_cast<int>(v + 0.5);
}

void draw_line(double xa, double ya, double xb, double yb, int colour, SDL_Surface* surface) {
    const int n = static_cast<int>(std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb)));
    if (n <= 0) return;
    const double step_x = (xa - xb) / n;
    const double step_y = (ya - yb) / n;
    for (int i = 0; i < n; ++i)
        put_pixel(surface, plot_coordinate(xb + i * step_x), plot_coordinate(yb + i * step_y),
                  colour);
}

// Degrees between the points of a ring: finer for larger rings.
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

void draw_ring(SDL_Surface* surface, float cx, float cy, int radius, int colour) {
    const float step = ring_step(radius);
    for (float theta = 0; theta < 45; theta += step) {
        const double x = rotate_x(static_cast<float>(radius), 0, theta);
        const double y = rotate_y(static_cast<float>(radius), 0, theta);
        put_pixel(surface, plot_coordinate(cx + x), plot_coordinate(cy + y), colour);
        put_pixel(surface, plot_coordinate(cx - x), plot_coordinate(cy - y), colour);
        put_pixel(surface, plot_coordinate(cx + y), plot_coordinate(cy - x), colour);
        put_pixel(surface, plot_coordinate(cx - y), plot_coordinate(cy + x), colour);
        put_pixel(surface, plot_coordinate(cx + y), plot_coordinate(cy + x), colour);
        put_pixel(surface, plot_coordinate(cx - y), plot_coordinate(cy - x), colour);
        put_pixel(surface, plot_coordinate(cx + x), plot_coordinate(cy - y), colour);
        put_pixel(surface, plot_coordinate(cx - x), plot_coordinate(cy + y), colour);
    }
}
