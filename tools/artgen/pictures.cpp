#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "dice.h"
#include "font.h"

namespace {

// The two text bands of the intermission. The game centres each band picture on its row and
// bobs it up to 10 rows either way; the lettering (BAND_LETTER_ROWS high with its shadow) sits
// low in a tall, mostly empty picture, so that it never rises into the plaque and the winner's
// headline (rows 0..39), and the upper band stays above the winner's title.
constexpr int BAND_BOB = 10;
constexpr int BAND_LETTER_ROWS = 16;  // scale-2 letters, 14 rows, and their 2-row shadow
struct BandLayout {
    int centre;      // the row the game centres the picture on
    int height;      // of the picture
    int letter_row;  // first row of the lettering in the picture
    int top() const { return centre - height / 2; }
    int sweep_top() const { return top() - BAND_BOB + letter_row; }
    int sweep_bottom() const { return top() + BAND_BOB + letter_row + BAND_LETTER_ROWS - 1; }
};
// The upper band's lettering sweeps rows 40..75, the lower one's rows 104..139.
const BandLayout BANDS[2] = {{40, 52, 36}, {100, 60, 44}};
constexpr int BAND_CLEAR_FROM = 40;  // the headline panel ends above this row
// The rows between the two bands' reach hold the winner's title; below the lower band, the
// invitation.
constexpr int TITLE_ROWS_FROM = 76, TITLE_ROWS_TO = 103, BAND_CLEAR_BELOW = 140;

const Rgb BLACK{};
const Rgb WHITE{255, 255, 255};
const Rgb GREEN = rgb_hex(KEY_GREEN);

// Draws a small picture given as rows of characters, each character naming a colour of
// `palette` (a string of characters and a matching list of colours); '.' is left alone.
void draw_sprite(Image& image, int x, int y, const std::vector<const char*>& rows,
                 const std::string& names, const std::vector<Rgb>& colours) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; rows[j][i]; ++i) {
            size_t n = names.find(rows[j][i]);
            if (n != std::string::npos) image.set(x + int(i), y + int(j), colours[n]);
        }
}

// The brightest colour of the same hue (largest channel at 255).
Rgb brightest(Rgb c) {
    int top = std::max({c.r, c.g, c.b});
    return top == 0 ? WHITE : scaled(c, 255.0 / top);
}

Image background() {
    return Image(320, 240);
}

// Ten bold digits, warm white at the top running to gold at the bottom, each in its 7x10 cell.
Image digit_strip() {
    Image image(70, 10);
    const Rgb top{255, 255, 224}, bottom{255, 168, 24};
    for (int d = 0; d < 10; ++d) {
        const char* const* rows = digit_rows(d);
        for (int y = 0; y < DIGIT_HEIGHT; ++y) {
            Rgb colour = mix(top, bottom, y / double(DIGIT_HEIGHT - 1));
            for (int x = 0; x < DIGIT_WIDTH; ++x)
                if (rows[y][x] == '#') image.set(7 * d + x, y, colour);
        }
    }
    return image;
}

// A little golden cup with two handles on a stepped foot.
Image trophy() {
    Image image(11, 10);
    draw_sprite(image, 0, 0,
                {"..WWWWWWW..", "OOHWYYYYYOO", "O.HWYYYYO.O", "O.HWYYYYO.O", ".O.HYYYO.O.",
                 "....HYO....", ".....Y.....", ".....O.....", "...HYYYO...", "..DDDDDDD.."},
                "WHYOD",
                {Rgb{255, 255, 214}, Rgb{255, 236, 140}, Rgb{246, 196, 40}, Rgb{198, 128, 18},
                 Rgb{140, 84, 10}});
    return image;
}

// Stamps that cut ground: black discs on the transparent green.
Image crater(int diameter) {
    Image image(diameter, diameter, GREEN);
    image.fill_disc(0, 0, diameter, BLACK);
    return image;
}

// Smooth random relief: values on a coarse grid, blended between grid points.
class Relief {
  public:
    Relief(Dice& dice, int cells) : cells(cells), values((cells + 2) * (cells + 2)) {
        for (double& v : values) v = dice.unit();
    }
    // u, v in 0..1.
    double at(double u, double v) const {
        double x = u * cells, y = v * cells;
        int i = int(x), j = int(y);
        double fx = x - i, fy = y - j;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto value = [&](int a, int b) { return values[b * (cells + 2) + a]; };
        double top = value(i, j) + (value(i + 1, j) - value(i, j)) * fx;
        double low = value(i, j + 1) + (value(i + 1, j + 1) - value(i, j + 1)) * fx;
        return top + (low - top) * fy;
    }

  private:
    int cells;
    std::vector<double> values;
};

// Stamps that add ground: a clump of earth, lit from the upper left, made of darker and lighter
// clods with a few small stones.
Image dirt(int diameter, uint64_t seed) {
    Image image(diameter, diameter, GREEN);
    Dice dice(seed);
    Relief clods(dice, std::max(2, diameter / 4));
    const Rgb light{170, 124, 72}, mid{122, 82, 46}, dark{72, 46, 26};
    const double radius = diameter * 0.5;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            double distance = std::sqrt(dx * dx + dy * dy);
            if (distance > radius) continue;
            // Light falls from the upper left; the rim darkens; clods and grain vary it.
            double lit =
                0.55 - (dx + dy) / (5.0 * radius) - 0.2 * (distance / radius) * (distance / radius);
            lit += 0.35 * (clods.at(double(x) / diameter, double(y) / diameter) - 0.5);
            lit += 0.08 * dice.signed_unit();
            Rgb colour = lit > 0.5 ? mix(mid, light, std::min(1.0, (lit - 0.5) * 2.2))
                                   : mix(dark, mid, std::max(0.0, lit * 2.0));
            image.set(x, y, colour);
        }
    // Small stones: a pale grey speck, its shadow on the lower right.
    int stones = diameter * diameter / 110;
    for (int n = 0; n < stones; ++n) {
        int x = dice.between(2, diameter - 3), y = dice.between(2, diameter - 3);
        if (image.get(x + 1, y + 1) == GREEN) continue;
        Rgb stone = mix(Rgb{150, 140, 126}, Rgb{196, 186, 168}, dice.unit());
        image.set(x, y, stone);
        image.set(x + 1, y + 1, scaled(image.get(x + 1, y + 1), 0.7));
    }
    return image;
}

// A fiery ring on the transparent green.
Image blast_ring() {
    Image image(15, 15, GREEN);
    image.fill_disc(0, 0, 15, Rgb{255, 140, 20});
    image.fill_disc(1, 1, 13, Rgb{255, 220, 90});
    image.fill_disc(3, 3, 9, GREEN);
    return image;
}

// The tank body: two rows of green above a black dome. The black clears the ground under the
// tank; the game draws the dome's coloured outline over it.
Image tank_body() {
    Image image(9, 8, GREEN);
    draw_sprite(image, 0, 2,
                {"...###...", "..#####..", ".#######.", ".#######.", "#########", "#########"}, "#",
                {BLACK});
    return image;
}

// The autopilot badge: a robot head with an antenna and tracks; the middle is covered by the
// game's own block in the tank's colour.
Image autopilot_badge() {
    Image image(9, 8);
    draw_sprite(image, 0, 0,
                {"....R....", "....A....", "..SSSSS..", ".S.....S.", "S.......S", "S.......S",
                 "S.......S", "TtTtTtTtT"},
                "RASTt",
                {Rgb{255, 60, 60}, Rgb{200, 200, 210}, Rgb{170, 220, 255}, Rgb{120, 130, 150},
                 Rgb{210, 215, 225}});
    return image;
}

// A tiny shell; the game uses only its size.
Image shot() {
    Image image(4, 4);
    draw_sprite(image, 0, 0, {".HS.", "HSSD", "SSDD", ".DD."}, "HSD",
                {Rgb{230, 230, 240}, Rgb{170, 170, 185}, Rgb{100, 100, 115}});
    return image;
}

// Frame for a number slot: the digit cells inside stay black.
void slot_frame(Image& image, int x, int y, int w, int h, Rgb colour) {
    image.fill_rect(x, y, w, 1, colour);
    image.fill_rect(x, y + h - 1, w, 1, colour);
    image.fill_rect(x, y, 1, h, colour);
    image.fill_rect(x + w - 1, y, 1, h, colour);
}

// A shell lying on its side, pointing right, for decorating plaques.
void shell_icon(Image& image, int x, int y) {
    draw_sprite(image, x, y, {"BBBCCCH.", "BBBCCCHH", "DDDEEEF."}, "BCHDEF",
                {Rgb{200, 150, 60}, Rgb{170, 180, 196}, Rgb{230, 236, 246}, Rgb{130, 90, 30},
                 Rgb{100, 110, 126}, Rgb{150, 160, 176}});
}

// The rounds-left overlay: "ROUNDS LEFT" on a riveted plaque; the game writes the number at
// (198, 21) into the free slot.
Image rounds_left_overlay() {
    Image image(320, 40);
    const Rgb steel{110, 140, 190}, pale{210, 230, 255}, dim{50, 64, 96};
    TextStyle label{pale, steel, 1, true, Rgb{30, 40, 70}};
    const std::string text = "ROUNDS LEFT";
    const int text_x = 196 - 6 - text_width(text, label);
    const int left = text_x - 18, right = 228, top = 15, bottom = 36;
    slot_frame(image, left, top, right - left, bottom - top, steel);
    slot_frame(image, left + 2, top + 2, right - left - 4, bottom - top - 4, dim);
    for (int x : {left + 1, right - 2})
        for (int y : {top + 1, bottom - 2}) image.set(x, y, pale);  // rivets
    shell_icon(image, left + 5, 24);
    draw_text(image, text_x, 21, text, label);
    slot_frame(image, 196, 19, 18, 14, pale);
    shell_icon(image, 216, 24);
    return image;
}

// Fireworks: rays of fading dots around a centre, in the winner's colours.
void firework(Image& image, int cx, int cy, Rgb bright, Rgb light, Dice& dice, int longest) {
    int rays = dice.between(10, 14);
    double turn = dice.unit();
    double length = dice.between(longest * 2 / 3, longest);
    for (int r = 0; r < rays; ++r) {
        double a = (r + turn) * 2.0 * M_PI / rays;
        for (int step = 3; step <= length; step += 2) {
            double t = step / length;
            int x = cx + int(std::lround(std::cos(a) * step));
            int y = cy + int(std::lround(std::sin(a) * step + t * t * 3.0));  // the sparks droop
            image.set(x, y, mix(light, bright, t));
        }
    }
    image.set(cx, cy, WHITE);
}

// A laurel branch beside the title, bowed outward like a bracket: `side` -1 for the left one,
// +1 for the right; (x, bottom) is its foot, it climbs `height` pixels.
void laurel(Image& image, int x, int bottom, int height, int side, Rgb leaf, Rgb stem) {
    for (int step = 0; step <= height; ++step) {
        double t = double(step) / height;
        int sx = x + side * int(std::lround(7.0 * std::sin(M_PI * t)));
        int sy = bottom - step;
        image.set(sx, sy, stem);
        if (step % 3 == 1 && step < height) {  // a pair of leaves pointing up and away
            image.set(sx + side, sy - 1, leaf);
            image.set(sx + 2 * side, sy - 2, leaf);
            image.set(sx - side, sy - 1, leaf);
            image.set(sx - 2 * side, sy - 2, scaled(leaf, 0.8));
        }
    }
    image.set(x, bottom - height - 1, leaf);  // the tip
}

// One 320x240 frame of the winner screen for tank `index`, in that tank's colour. The game
// draws it over the rounds-left plaque, writes the winner's number at (109, 14) and its win
// count at (182, 14), then lays the two bobbing text bands over it. So the frame hides the
// plaque under a panel of its own that frames the two numbers, and keeps every other mark
// to the rows the bands never reach.
void winner_frame(Image& image, int top, int index) {
    Dice dice(1000 + index);
    const Rgb base = tank_screen_colour(index);
    const Rgb bright = brightest(base);
    const Rgb light = mix(bright, WHITE, 0.55);
    const Rgb deep = scaled(bright, 0.45);
    // Dark, but never the black that the colour key makes transparent.
    const Rgb ground = mix(Rgb{12, 12, 20}, deep, 0.25);
    Image frame(320, 240);

    // The headline panel, hanging from the top edge over the whole plaque (x 107..227, rows
    // 15..36) and the rounds-left number under it: a scoreboard that reads right for any
    // number, "TANK n", "ROUNDS WON m", "MATCH WINNER".
    const int panel_left = 72, panel_right = 247, panel_bottom = BAND_CLEAR_FROM - 1;
    frame.fill_rect(panel_left, 0, panel_right - panel_left + 1, panel_bottom + 1, ground);
    for (int x : {panel_left, panel_right}) frame.fill_rect(x, 0, 1, panel_bottom + 1, bright);
    frame.fill_rect(panel_left, panel_bottom, panel_right - panel_left + 1, 1, bright);
    for (int x : {panel_left + 2, panel_right - 2})
        frame.fill_rect(x, 0, 1, panel_bottom - 1, deep);
    frame.fill_rect(panel_left + 2, panel_bottom - 2, panel_right - panel_left - 3, 1, deep);
    TextStyle caption{light, bright, 1, false, Rgb{}};
    auto centred = [&](const std::string& text, int centre, int y) {
        draw_text(frame, centre - text_width(text, caption) / 2, y, text, caption);
    };
    centred("TANK", 112, 3);
    centred("ROUNDS WON", 189, 3);
    // Slots around the numbers, two pixels clear of any digit (the count may have two).
    slot_frame(frame, 106, 11, 13, 16, bright);
    slot_frame(frame, 179, 11, 21, 16, bright);
    centred("MATCH WINNER", 160, 29);
    shell_icon(frame, 84, 16);
    shell_icon(frame, 228, 16);

    // The title between two laurel branches and two small fireworks, in the rows between the
    // bands' reach.
    TextStyle title{light, bright, 3, false, deep};
    const std::string champion = "CHAMPION";
    const int title_w = text_width(champion, title);
    const int title_x = (320 - title_w) / 2, title_y = TITLE_ROWS_FROM + 3;
    draw_text(frame, title_x, title_y, champion, title);
    const int title_bottom = title_y + text_height(title) + title.scale - 1;
    laurel(frame, title_x - 8, title_bottom, 22, -1, bright, deep);
    laurel(frame, title_x + title_w + 8, title_bottom, 22, 1, bright, deep);
    firework(frame, 36, (TITLE_ROWS_FROM + TITLE_ROWS_TO) / 2, bright, light, dice, 10);
    firework(frame, 284, (TITLE_ROWS_FROM + TITLE_ROWS_TO) / 2, bright, light, dice, 10);

    // The invitation below the lower band, above most of the ground.
    TextStyle hint{light, bright, 1, true, deep};
    const std::string press = "PRESS FIRE FOR A NEW MATCH";
    const int press_x = (320 - text_width(press, hint)) / 2, press_y = BAND_CLEAR_BELOW + 3;
    draw_text(frame, press_x, press_y, press, hint);

    // Confetti drifting round the title, never on its words.
    for (int n = 0; n < 40; ++n) {
        int x = dice.between(0, 318), y = dice.between(TITLE_ROWS_FROM, TITLE_ROWS_TO);
        if (x + 1 >= title_x - 20 && x <= title_x + title_w + 20) continue;
        if (frame.get(x, y) != BLACK || frame.get(x + 1, y) != BLACK) continue;
        Rgb colour = dice.unit() < 0.5 ? light : bright;
        frame.set(x, y, colour);
        if (dice.unit() < 0.5) frame.set(x + 1, y, scaled(colour, 0.7));
    }
    // Whatever reached into the rows the bands sweep is cut away.
    for (const BandLayout& band : BANDS)
        frame.fill_rect(0, band.sweep_top(), 320, band.sweep_bottom() - band.sweep_top() + 1,
                        BLACK);
    image.paste(frame, 0, top, BLACK);
}

Image winner_screen() {
    Image image(320, 2400);
    for (int i = 0; i < 10; ++i) winner_frame(image, 240 * i, i);
    return image;
}

// Places `stamp` centred near (x, y) in a band whose columns 320..width-1 loop: whatever would
// cross the loop's right edge reappears at its left, so the seam never cuts a star in half.
void stamp_looping(Image& image, int x, int y, const Image& stamp) {
    const int loop = image.width - 320;
    for (int j = 0; j < stamp.height; ++j)
        for (int i = 0; i < stamp.width; ++i) {
            Rgb c = stamp.get(i, j);
            if (c == BLACK) continue;
            int px = x + i - stamp.width / 2, py = y + j - stamp.height / 2;
            if (x >= 320) px = 320 + ((px - 320) % loop + loop) % loop;
            image.set(px, py, c);
        }
}

// Places stars over a band: `count` stars in the first 320 columns (seen as the band starts)
// and `count` * (loop / 320) in the looping part, none crossing either edge of the loop.
template <typename MakeStar>
void scatter_stars(Image& image, int count, Dice& dice, MakeStar make_star, int margin) {
    const int loop = image.width - 320;
    for (int n = 0; n < count; ++n) {
        Image star = make_star(dice);
        stamp_looping(image, dice.between(margin, 319 - margin),
                      dice.between(margin, image.height - 1 - margin), star);
    }
    for (int n = 0; n < count * loop / 320; ++n) {
        Image star = make_star(dice);
        stamp_looping(image, 320 + dice.between(0, loop - 1),
                      dice.between(margin, image.height - 1 - margin), star);
    }
}

Rgb star_tint(Dice& dice, double brightness) {
    static const Rgb tints[] = {
        {255, 255, 255}, {200, 220, 255}, {255, 240, 200}, {255, 210, 190}, {190, 240, 255}};
    return scaled(tints[dice.between(0, 4)], brightness);
}

// Faint far stars: single pixels, a few with a dim halo.
Image small_stars() {
    Image image(960, 20);
    Dice dice(77);
    scatter_stars(
        image, 34, dice,
        [](Dice& d) {
            Image star(3, 3);
            Rgb c = star_tint(d, 0.35 + 0.5 * d.unit());
            star.set(1, 1, c);
            if (d.unit() < 0.2) {
                Rgb glow = scaled(c, 0.35);
                star.set(0, 1, glow);
                star.set(2, 1, glow);
                star.set(1, 0, glow);
                star.set(1, 2, glow);
            }
            return star;
        },
        1);
    return image;
}

// Near stars: bright crosses, some with long twinkle spikes.
Image big_stars() {
    Image image(960, 20);
    Dice dice(91);
    scatter_stars(
        image, 9, dice,
        [](Dice& d) {
            Image star(7, 7);
            Rgb c = star_tint(d, 1.0);
            Rgb edge = scaled(c, 0.55), tip = scaled(c, 0.25);
            star.set(3, 3, WHITE);
            star.set(2, 3, c);
            star.set(4, 3, c);
            star.set(3, 2, c);
            star.set(3, 4, c);
            if (d.unit() < 0.5) {
                star.set(1, 3, edge);
                star.set(5, 3, edge);
                star.set(3, 1, edge);
                star.set(3, 5, edge);
                star.set(0, 3, tip);
                star.set(6, 3, tip);
                star.set(3, 0, tip);
                star.set(3, 6, tip);
            } else {
                star.set(2, 2, tip);
                star.set(4, 2, tip);
                star.set(2, 4, tip);
                star.set(4, 4, tip);
            }
            return star;
        },
        3);
    return image;
}

// A scrolling banner: blank for its first 320 columns (the text then runs in from the right
// edge), then the message, which loops. The message ends in a gap, so the seam falls between
// the last word and the first. Its lettering sits at the band's letter row.
Image banner(const std::string& message, const TextStyle& style, const BandLayout& band) {
    const int gap = 48;
    int width = std::max(640, 320 + text_width(message, style) + gap);
    Image image(width, band.height);
    draw_text(image, 320 + gap / 2, band.letter_row, message, style);
    return image;
}

}  // namespace

Rgb tank_screen_colour(int index) {
    uint8_t red = static_cast<uint8_t>(77 * index + 128);
    uint8_t green = static_cast<uint8_t>(179 * index);
    uint8_t blue = static_cast<uint8_t>(77 * index);
    return Rgb{red, green, blue};
}

std::vector<Picture> make_pictures() {
    const std::string star = "  *  ";
    TextStyle gold{Rgb{255, 250, 200}, Rgb{255, 120, 20}, 2, false, Rgb{90, 30, 10}};
    TextStyle ice{Rgb{230, 250, 255}, Rgb{60, 150, 255}, 2, false, Rgb{20, 30, 90}};
    std::vector<Picture> pictures;
    pictures.push_back({"background.png", ColourKey::none, background()});
    pictures.push_back({"numbers_7x10.png", ColourKey::black, digit_strip()});
    pictures.push_back(
        {"laufschrift1.png", ColourKey::black,
         banner("ZANDRETH" + star + "TEN TANKS, ONE SCREEN" + star + "PRESS FIRE TO START" + star +
                    "LAST TANK STANDING WINS THE ROUND" + star + "F1 SOUND ON, F2 SOUND OFF" +
                    star + "ESC QUITS",
                gold, BANDS[0])});
    pictures.push_back(
        {"laufschrift2.png", ColourKey::black,
         banner("TANK 0: W S A D, FIRE LEFT CTRL OR CAPS LOCK, DIRT LEFT SHIFT OR TAB" + star +
                    "TANK 1: I K J L, FIRE H OR G, DIRT N OR C" + star +
                    "TANK 2: ARROWS, FIRE RIGHT CTRL OR RETURN, DIRT RIGHT SHIFT OR BACKSPACE" +
                    star + "TANK 3: KEYPAD 8 5 4 6, FIRE 1 OR 2, DIRT 0 OR 7" + star +
                    "JOYSTICKS DRIVE TANKS 0 TO 9" + star +
                    "HOLD FIRE 1 S FOR A MEDIUM SHOT (4 CREDITS), 4 S FOR A HEAVY ONE (8)" + star +
                    "IDLE TANKS FIGHT ON AUTOPILOT",
                ice, BANDS[1])});
    pictures.push_back({"stars_big.png", ColourKey::black, big_stars()});
    pictures.push_back({"stars_small.png", ColourKey::black, small_stars()});
    pictures.push_back({"explosion5_.png", ColourKey::green, crater(5)});
    pictures.push_back({"explosion15.png", ColourKey::green, crater(15)});
    pictures.push_back({"explosion31.png", ColourKey::green, crater(31)});
    pictures.push_back({"dirt5.png", ColourKey::green, dirt(5, 5)});
    pictures.push_back({"dirt15.png", ColourKey::green, dirt(15, 15)});
    pictures.push_back({"dirt31.png", ColourKey::green, dirt(31, 31)});
    pictures.push_back({"win.png", ColourKey::black, trophy()});
    pictures.push_back({"win-screen.png", ColourKey::black, winner_screen()});
    pictures.push_back({"matches.png", ColourKey::black, rounds_left_overlay()});
    pictures.push_back({"tank_blk.png", ColourKey::green, tank_body()});
    pictures.push_back({"tank_ai_.png", ColourKey::black, autopilot_badge()});
    pictures.push_back({"shot_blk.png", ColourKey::black, shot()});
    pictures.push_back({"explosion15border.png", ColourKey::green, blast_ring()});
    return pictures;
}
