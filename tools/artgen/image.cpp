/*
 * Implements the RGB picture and its drawing. get returns black outside the picture and set
 * ignores such points, and every drawing operation goes through them, so shapes lying partly off
 * the picture are drawn only where they overlap it. The colour helpers round each channel and
 * clamp it to 0..255.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool operator!=(Rgb a, Rgb b) {
    return !(a == b);
}

// For example, 0x14DC0C gives r 0x14, g 0xDC, b 0x0C.
Rgb rgb_hex(uint32_t packed) {
    return Rgb{static_cast<uint8_t>(packed >> 16 & 255), static_cast<uint8_t>(packed >> 8 & 255),
               static_cast<uint8_t>(packed & 255)};
}

// Rounds to the nearest integer, then clamps: 300.4 gives 255 and -3 gives 0.
static uint8_t channel(double v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

// t = 0 gives a and t = 1 gives b. A t outside 0..1 extrapolates, and the result is clamped per
// channel.
Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
               channel(a.b + (b.b - a.b) * t)};
}

Rgb scaled(Rgb c, double factor) {
    return Rgb{channel(c.r * factor), channel(c.g * factor), channel(c.b * factor)};
}

// The size is computed in size_t, so w*h*3 is not formed in int.
Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
    }
}

Rgb Image::get(int x, int y) const {
    if (!inside(x, y)) return Rgb{};
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

void Image::set(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    pixels[i] = c.r;
    pixels[i + 1] = c.g;
    pixels[i + 2] = c.b;
}

void Image::set_if_black(int x, int y, Rgb c) {
    // Black means all three channels are zero, which is the Rgb default.
    if (inside(x, y) && get(x, y) == Rgb{}) set(x, y, c);
}

// Channels are summed in int before the min, so 200 + 100 gives 255 instead of wrapping to 44.
void Image::add(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    Rgb old = get(x, y);
    set(x, y,
        Rgb{static_cast<uint8_t>(std::min(255, old.r + c.r)),
            static_cast<uint8_t>(std::min(255, old.g + c.g)),
            static_cast<uint8_t>(std::min(255, old.b + c.b))});
}

void Image::fill_rect(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Image::fill_disc(int x, int y, int diameter, Rgb c) {
    double radius = diameter * 0.5;
    for (int j = 0; j < diameter; ++j)
        for (int i = 0; i < diameter; ++i) {
            // The test uses pixel centres. With diameter 3 (radius 1.5), a corner centre lies at
            // (-1, -1), and 2 <= 2.25, so a 3-pixel disc fills its whole 3x3 box.
            double dx = i + 0.5 - radius, dy = j + 0.5 - radius;
            if (dx * dx + dy * dy <= radius * radius) set(x + i, y + j, c);
        }
}

// Bresenham's line with one error term for both axes. Both endpoints are drawn, and a diagonal
// step moves x and y in the same iteration.
void Image::draw_line(int x0, int y0, int x1, int y1, Rgb c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Image::paste(const Image& source, int x, int y, Rgb skip) {
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < source.width; ++i) {
            Rgb c = source.get(i, j);
            // A pixel equal to skip leaves the destination pixel as it was.
            if (c != skip) set(x + i, y + j, c);
        }
}

// Each source pixel becomes a factor-by-factor block; factor must be positive because it divides
// the coordinates.
void Image::paste_scaled(const Image& source, int x, int y, int factor) {
    for (int j = 0; j < source.height * factor; ++j)
        for (int i = 0; i < source.width * factor; ++i)
            set(x + i, y + j, source.get(i / factor, j / factor));
}

Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(i, j, get(x + i, y + j));
    return out;
}
