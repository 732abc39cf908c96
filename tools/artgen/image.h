#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture in memory, as it will be written to a PNG, plus the few drawing
// operations the art needs. Everything clips silently at the edges.

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

bool operator==(Rgb a, Rgb b);
bool operator!=(Rgb a, Rgb b);

// Colour helpers: a packed 0xRRGGBB value, a blend from a to b (t in 0..1), and a scaled colour.
Rgb rgb_hex(uint32_t packed);
Rgb mix(Rgb a, Rgb b, double t);
Rgb scaled(Rgb c, double factor);

// Pure green: the colour key of the stamps that cut or add ground.
constexpr uint32_t KEY_GREEN = 0x00FF00;

class Image {
  public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row-major, three bytes per pixel: red, green, blue

    Image() = default;
    Image(int w, int h, Rgb fill = Rgb{});

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb get(int x, int y) const;
    void set(int x, int y, Rgb c);
    // Sets the pixel only where it is still black (so bright details are not painted over).
    void set_if_black(int x, int y, Rgb c);
    // Adds light to a pixel, each channel saturating at 255.
    void add(int x, int y, Rgb c);

    void fill_rect(int x, int y, int w, int h, Rgb c);
    // A disc of the given diameter whose bounding box starts at (x, y); pixels are inside when
    // their centre lies within the circle, so odd diameters give symmetric discs.
    void fill_disc(int x, int y, int diameter, Rgb c);
    void draw_line(int x0, int y0, int x1, int y1, Rgb c);
    // Copies `source` onto this picture at (x, y); pixels equal to `skip` are left out.
    void paste(const Image& source, int x, int y, Rgb skip);
    // Copies `source` scaled up by an integer factor.
    void paste_scaled(const Image& source, int x, int y, int factor);
    Image crop(int x, int y, int w, int h) const;
};
