#include "contact_sheet.h"

#include <algorithm>
#include <string>

#include "font.h"

namespace {

const int SCALE = 3;
const int SHEET_WIDTH = 2000;
const int MARGIN = 12;

struct Tile {
    std::string label;
    Image image;
    ColourKey key;
};

// The picture as the game would show it over a checkerboard (transparent pixels) at x3.
Image render(const Tile& tile) {
    const Rgb key = tile.key == ColourKey::green ? rgb_hex(KEY_GREEN) : Rgb{};
    Image out(tile.image.width * SCALE, tile.image.height * SCALE);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Rgb c = tile.image.get(x / SCALE, y / SCALE);
            if (tile.key != ColourKey::none && c == key)
                c = ((x / 6 + y / 6) % 2) ? Rgb{34, 34, 44} : Rgb{52, 52, 64};
            out.set(x, y, c);
        }
    return out;
}

std::vector<Tile> tiles_of(const std::vector<Picture>& pictures) {
    std::vector<Tile> tiles;
    for (const Picture& p : pictures) {
        const Image& image = p.image;
        if (p.file == "win-screen.png") {
            for (int i = 0; i < image.height / 240; ++i)
                tiles.push_back({p.file + " frame " + std::to_string(i),
                                 image.crop(0, 240 * i, 320, 240), p.key});
        } else if (image.width > 640) {
            for (int x = 0; x < image.width; x += 640) {
                int w = std::min(640, image.width - x);
                tiles.push_back({p.file + " " + std::to_string(x) + "-" + std::to_string(x + w - 1),
                                 image.crop(x, 0, w, image.height), p.key});
            }
        } else {
            tiles.push_back({p.file, image, p.key});
        }
    }
    return tiles;
}

// The ten tanks as a round shows them, on the sky and on the ground: the body picture (its
// black dome clears the ground), the dome outline in the tank's colour dimmed by its health,
// the barrel, and the power, health and credit meters below.
Image tank_lineup(const std::vector<Picture>& pictures) {
    const int cell = 24, half = 36;
    Image body;
    for (const Picture& p : pictures)
        if (p.file == "tank_blk.png") body = p.image;
    Image image(cell * 10, 2 * half);
    image.fill_rect(0, half, image.width, half, Rgb{0x14, 0xDC, 0x0C});  // the nearer hills
    static const int outline[20][2] = {
        {-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {2, -1}, {-3, 0}, {3, 0}, {-3, 1}, {3, 1}, {-4, 2},
        {4, 2},   {-4, 3}, {-3, 3}, {-2, 3},  {-1, 3}, {0, 3},  {1, 3}, {2, 3},  {3, 3}, {4, 3}};
    auto unpack = [](uint32_t packed) {
        return Rgb{uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed)};
    };
    for (int i = 0; i < 10; ++i) {
        const Rgb c = tank_screen_colour(i);
        const uint32_t packed = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        // The game scales the packed value as a whole: full health gives a fifth of it.
        const uint32_t shaded = uint32_t(packed * 20 * 0.01 + 0.5);
        const Rgb shade = unpack(shaded), dim = unpack(uint32_t(shaded * 0.3));
        for (int row = 0; row < 2; ++row) {
            const int x = cell * i + cell / 2, y = half * row + 8;
            image.paste(body, x - 4, y - 4, rgb_hex(KEY_GREEN));
            image.draw_line(x, y + 1, x + 3, y - 4, c);  // the barrel at 300 degrees
            for (const auto& d : outline) image.set(x + d[0], y + d[1], shade);
            image.draw_line(x - 2, y + 3, x - 2, y + 23, dim);
            image.draw_line(x - 2, y + 3, x - 2, y + 12, shade);  // power 30
            image.draw_line(x, y + 3, x, y + 23, shade);          // health 20
            image.draw_line(x + 2, y + 3, x + 2, y + 8, dim);
            image.draw_line(x + 2, y + 3, x + 2, y + 5, shade);  // 8 credits
        }
    }
    return image;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

Image make_contact_sheet(const std::vector<Picture>& pictures) {
    const TextStyle label{Rgb{255, 255, 255}, Rgb{170, 200, 230}, 2, false, Rgb{}};
    const int label_height = text_height(label) + 6;

    // Shelf packing: tiles left to right, a new shelf when the next would not fit.
    struct Placed {
        const Tile* tile;
        int x, y;
    };
    // Low tiles first, so the small sprites share a shelf instead of hiding beside a frame.
    std::vector<Tile> tiles = tiles_of(pictures);
    tiles.push_back({"ten tanks on sky and ground", tank_lineup(pictures), ColourKey::none});
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const Tile& a, const Tile& b) { return a.image.height < b.image.height; });
    std::vector<Placed> placed;
    int x = MARGIN, y = MARGIN, shelf = 0;
    for (const Tile& tile : tiles) {
        int w = std::max(tile.image.width * SCALE, text_width(upper(tile.label), label));
        int h = tile.image.height * SCALE + label_height;
        if (x + w > SHEET_WIDTH - MARGIN && x > MARGIN) {
            x = MARGIN;
            y += shelf + MARGIN * 2;
            shelf = 0;
        }
        placed.push_back({&tile, x, y});
        x += w + MARGIN * 2;
        shelf = std::max(shelf, h);
    }
    Image sheet(SHEET_WIDTH, y + shelf + MARGIN, Rgb{16, 18, 24});
    for (const Placed& p : placed) {
        draw_text(sheet, p.x, p.y, upper(p.tile->label), label);
        Image shown = render(*p.tile);
        // A thin frame shows where the picture ends.
        sheet.fill_rect(p.x - 1, p.y + label_height - 1, shown.width + 2, shown.height + 2,
                        Rgb{90, 90, 110});
        sheet.paste(shown, p.x, p.y + label_height, Rgb{1, 2, 3});
    }
    return sheet;
}
