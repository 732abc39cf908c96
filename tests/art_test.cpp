// The committed pictures and sounds, loaded the way the game loads them, checked against the
// layouts the game's code relies on.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dimensions.h"
#include "core/assets.h"
#include "playfield/raster.h"
#include "support/fixtures.h"
#include "tank/tank.h"

namespace {

struct Colour {
    int r, g, b;
    bool black() const { return r == 0 && g == 0 && b == 0; }
    bool pure_green() const { return r == 0 && g == 255 && b == 0; }
};

// A picture from ./pics/, loaded with IMG_Load exactly as the game does; freed at scope end.
class LoadedPicture {
  public:
    explicit LoadedPicture(const std::string& name) {
        surface = IMG_Load(("./pics/" + name).c_str());
    }
    ~LoadedPicture() { SDL_FreeSurface(surface); }
    LoadedPicture(const LoadedPicture&) = delete;
    LoadedPicture& operator=(const LoadedPicture&) = delete;

    // The colour of a pixel, decoded through the picture's own format.
    Colour at(int x, int y) const {
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<Uint32>(get_pixel(surface, x, y)), surface->format, &r, &g, &b);
        return Colour{r, g, b};
    }
    int count_ink(int x, int y, int w, int h) const {
        int count = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (!at(i, j).black()) ++count;
        return count;
    }

    SDL_Surface* surface = nullptr;
};

// Size rules of one picture: exact sizes, or a range where the art may choose.
struct PictureRule {
    const char* name;
    int min_w, max_w, min_h, max_h;
};

const PictureRule picture_rules[] = {
    {"background.png", 320, 320, 240, 240},
    {"numbers_7x10.png", 70, 70, 10, 10},
    {"laufschrift1.png", 640, 32767, 8, 60},
    {"laufschrift2.png", 640, 32767, 8, 60},
    {"stars_big.png", 640, 32767, 4, 40},
    {"stars_small.png", 640, 32767, 4, 40},
    {"explosion5_.png", 5, 5, 5, 5},
    {"explosion15.png", 15, 15, 15, 15},
    {"explosion31.png", 31, 31, 31, 31},
    {"dirt5.png", 5, 5, 5, 5},
    {"dirt15.png", 15, 15, 15, 15},
    {"dirt31.png", 31, 31, 31, 31},
    {"win.png", 9, 15, 6, 10},
    {"win-screen.png", 320, 320, 2400, 2400},
    {"matches.png", 212, 320, 31, 240},
    {"tank_blk.png", 9, 9, 8, 8},
    {"tank_ai_.png", 9, 9, 8, 8},
    {"shot_blk.png", 4, 4, 4, 4},
    {"explosion15border.png", 15, 15, 15, 15},
};

TEST(ArtPictures, EveryPictureLoadsAsThreeBytesWithNoKeyOfItsOwn) {
    for (const PictureRule& rule : picture_rules) {
        SCOPED_TRACE(rule.name);
        LoadedPicture picture(rule.name);
        ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
        EXPECT_EQ(picture.surface->format->BytesPerPixel, 3);
        EXPECT_EQ(picture.surface->flags & SDL_SRCCOLORKEY, 0u);
        EXPECT_EQ(picture.surface->flags & SDL_SRCALPHA, 0u);
        EXPECT_GE(picture.surface->w, rule.min_w);
        EXPECT_LE(picture.surface->w, rule.max_w);
        EXPECT_GE(picture.surface->h, rule.min_h);
        EXPECT_LE(picture.surface->h, rule.max_h);
    }
}

TEST(ArtPictures, BackgroundIsEmptySkyEverywhere) {
    LoadedPicture background("background.png");
    ASSERT_NE(background.surface, nullptr);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(get_pixel(background.surface, x, y), 0) << x << "," << y;
}

// Where a pixel lies against the disc of the stamp's diameter: surely inside, surely outside, or
// on the rim where either is fine.
enum class Place { inside, outside, rim };
Place place_in_disc(int x, int y, int diameter) {
    double r = diameter * 0.5, dx = x + 0.5 - r, dy = y + 0.5 - r;
    double distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= r - 0.75) return Place::inside;
    if (distance >= r + 0.75) return Place::outside;
    return Place::rim;
}

TEST(ArtPictures, CratersAreBlackDiscsOnPureGreen) {
    const std::pair<const char*, int> craters[] = {
        {"explosion5_.png", 5}, {"explosion15.png", 15}, {"explosion31.png", 31}};
    for (auto [name, diameter] : craters) {
        SCOPED_TRACE(name);
        LoadedPicture crater(name);
        ASSERT_NE(crater.surface, nullptr);
        for (int y = 0; y < diameter; ++y)
            for (int x = 0; x < diameter; ++x) {
                Colour c = crater.at(x, y);
                ASSERT_TRUE(c.black() || c.pure_green()) << x << "," << y;
                Place place = place_in_disc(x, y, diameter);
                if (place == Place::inside) {
                    ASSERT_TRUE(c.black()) << x << "," << y;
                }
                if (place == Place::outside) {
                    ASSERT_TRUE(c.pure_green()) << x << "," << y;
                }
            }
        // The disc is as wide as the picture: its middle row runs from edge to edge.
        EXPECT_TRUE(crater.at(0, diameter / 2).black());
        EXPECT_TRUE(crater.at(diameter - 1, diameter / 2).black());
    }
}

TEST(ArtPictures, DirtStampsAreEarthyDiscsOnPureGreen) {
    const std::pair<const char*, int> stamps[] = {
        {"dirt5.png", 5}, {"dirt15.png", 15}, {"dirt31.png", 31}};
    for (auto [name, diameter] : stamps) {
        SCOPED_TRACE(name);
        LoadedPicture dirt(name);
        ASSERT_NE(dirt.surface, nullptr);
        for (int y = 0; y < diameter; ++y)
            for (int x = 0; x < diameter; ++x) {
                Colour c = dirt.at(x, y);
                Place place = place_in_disc(x, y, diameter);
                // Black would cut the ground instead of adding to it.
                ASSERT_FALSE(c.black()) << x << "," << y;
                if (place == Place::inside) {
                    ASSERT_FALSE(c.pure_green()) << x << "," << y;
                    // Earth: warm, red above blue, not a green of the hills.
                    ASSERT_GT(c.r, c.b) << x << "," << y;
                    ASSERT_LT(c.g, 220) << x << "," << y;
                }
                if (place == Place::outside) {
                    ASSERT_TRUE(c.pure_green()) << x << "," << y;
                }
            }
        EXPECT_FALSE(dirt.at(0, diameter / 2).pure_green());
        EXPECT_FALSE(dirt.at(diameter / 2, diameter - 1).pure_green());
    }
}

// The outline the game itself draws around a player's tank, as the rows and columns of the
// 9x8 body picture it covers: row -> leftmost and rightmost outline column.
std::map<int, std::pair<int, int>> drawn_outline_spans() {
    reset_game_globals();
    Screen = make_surface(40, 40);
    Playfield = make_surface(40, 40);
    Tank& tank = tanks[0];
    tank.index = 0;
    tank.alive = true;
    tank.autopilot = PLAYER_DRIVES;
    tank.health = 20;
    tank.angle = 270;
    tank.fall_speed = 1;  // falling: no meters under the body
    tank.x = 20;
    tank.y = 20;
    tank.draw(Screen, Playfield);
    // On the Screen the body box holds the barrel, in the tank's full colour, and the outline in
    // a shade of it; the body itself went into the Playfield.
    const int barrel = static_cast<int>(tank_color(tank));
    std::map<int, std::pair<int, int>> span;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 9; ++col) {
            const int pixel = get_pixel(Screen, 20 - 4 + col, 20 - 4 + row);
            if (pixel == 0 || pixel == barrel) continue;
            auto it = span.find(row);
            if (it == span.end())
                span[row] = {col, col};
            else
                it->second = {std::min(it->second.first, col), std::max(it->second.second, col)};
        }
    SDL_FreeSurface(Screen);
    SDL_FreeSurface(Playfield);
    Screen = Playfield = nullptr;
    return span;
}

TEST(ArtPictures, TankBodyIsGreenAboveADomeMatchingTheOutline) {
    // The body picture is placed with its top-left corner at (X - 4, Y - 4) of the tank's
    // centre (X, Y); its dark dome fills exactly what the drawn outline encloses.
    std::map<int, std::pair<int, int>> span = drawn_outline_spans();
    ASSERT_FALSE(span.empty()) << "no outline was drawn";
    LoadedPicture body("tank_blk.png");
    ASSERT_NE(body.surface, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            auto it = span.find(y);
            bool dome = it != span.end() && x >= it->second.first && x <= it->second.second;
            Colour c = body.at(x, y);
            if (dome)
                EXPECT_TRUE(c.black()) << x << "," << y;
            else
                EXPECT_TRUE(c.pure_green()) << x << "," << y;
        }
    // The shape of the dome: green above, three wide on top, full width at the bottom.
    EXPECT_EQ(span.begin()->first, 2);
    EXPECT_EQ(span[2], std::make_pair(3, 5));
    EXPECT_EQ(span[7], std::make_pair(0, 8));
}

TEST(ArtPictures, AutopilotBadgeShowsAroundTheBlockTheGameFills) {
    LoadedPicture badge("tank_ai_.png");
    ASSERT_NE(badge.surface, nullptr);
    // The game covers columns 2..6 of rows 3..6 with a block in the tank's colour.
    int visible = badge.count_ink(0, 0, 9, 8) - badge.count_ink(2, 3, 5, 4);
    EXPECT_GE(visible, 10);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_FALSE(badge.at(x, y).pure_green()) << x << "," << y;
}

TEST(ArtPictures, DigitCellsHoldTenDistinctBrightGlyphs) {
    LoadedPicture digits("numbers_7x10.png");
    ASSERT_NE(digits.surface, nullptr);
    std::vector<std::vector<bool>> cells;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        std::vector<bool> ink;
        for (int y = 0; y < 10; ++y)
            for (int x = 7 * n; x < 7 * n + 7; ++x) {
                Colour c = digits.at(x, y);
                ink.push_back(!c.black());
                if (!c.black()) {
                    EXPECT_GE(std::max({c.r, c.g, c.b}), 160) << x << "," << y;
                }
            }
        EXPECT_GE(std::count(ink.begin(), ink.end(), true), 10);
        for (const std::vector<bool>& other : cells) EXPECT_NE(ink, other);
        cells.push_back(ink);
    }
}

// The colour the game gives tank i on the screen: its packed value holds red in the high byte.
Colour tank_screen_colour(int i) {
    tanks[i].index = i;
    const Uint32 packed = tank_color(tanks[i]);
    return Colour{static_cast<int>(packed >> 16 & 255), static_cast<int>(packed >> 8 & 255),
                  static_cast<int>(packed & 255)};
}

TEST(ArtPictures, WinnerFramesLeaveTheNumberCellsPlainAndWearTheTanksColour) {
    LoadedPicture screen("win-screen.png");
    ASSERT_NE(screen.surface, nullptr);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int top = 240 * i;
        // The winner's number at (109, 14) and a two-digit win count at (182, 14) are written
        // onto one plain colour, opaque so that the rounds-left plaque drawn before the frame
        // stays hidden.
        const Colour plain = screen.at(109, top + 14);
        EXPECT_FALSE(plain.black());
        for (int y = top + 14; y < top + 24; ++y)
            for (int x : {109, 110, 111, 112, 113, 114, 115, 182, 185, 188, 191, 195}) {
                const Colour c = screen.at(x, y);
                EXPECT_TRUE(c.r == plain.r && c.g == plain.g && c.b == plain.b) << x << "," << y;
            }
        // The frame's ink, averaged, points the way of the tank's colour.
        double sum[3] = {0, 0, 0};
        int ink = 0;
        for (int y = top; y < top + 240; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                Colour c = screen.at(x, y);
                if (c.black()) continue;
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                ++ink;
            }
        ASSERT_GT(ink, 500);
        Colour tank = tank_screen_colour(i);
        double dot = sum[0] * tank.r + sum[1] * tank.g + sum[2] * tank.b;
        double lengths = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) *
                         std::sqrt(double(tank.r * tank.r + tank.g * tank.g + tank.b * tank.b));
        EXPECT_GT(dot / lengths, 0.93);
    }
}

TEST(ArtPictures, RoundsLeftOverlayLeavesTheNumberCellsFree) {
    LoadedPicture overlay("matches.png");
    ASSERT_NE(overlay.surface, nullptr);
    EXPECT_EQ(overlay.count_ink(198, 21, 14, 10), 0);
    // A label to the left of the number.
    EXPECT_GT(overlay.count_ink(100, 19, 96, 14), 20);
}

TEST(ArtPictures, TrophyAndShotAreDrawn) {
    const char* names[] = {"win.png", "shot_blk.png"};
    for (const char* name : names) {
        LoadedPicture picture(name);
        ASSERT_NE(picture.surface, nullptr);
        EXPECT_GE(picture.count_ink(0, 0, picture.surface->w, picture.surface->h),
                  picture.surface->w * picture.surface->h / 3)
            << name;
    }
}

TEST(ArtPictures, BlastRingIsARingOnPureGreen) {
    LoadedPicture ring("explosion15border.png");
    ASSERT_NE(ring.surface, nullptr);
    // Across the middle row: green outside, ring, green hole, ring, green outside (or the ring
    // reaching the edges).
    std::string runs;
    for (int x = 0; x < 15; ++x) {
        char kind = ring.at(x, 7).pure_green() ? 'g' : 'r';
        if (runs.empty() || runs.back() != kind) runs += kind;
    }
    EXPECT_TRUE(runs == "rgr" || runs == "grgrg" || runs == "rgrg" || runs == "grgr") << runs;
    EXPECT_TRUE(ring.at(7, 7).pure_green());
    EXPECT_TRUE(ring.at(0, 0).pure_green());
}

// Columns 320..W-1 of a sky band loop, column W-1 followed by column 320.
TEST(ArtPictures, ScrollingBandsLoopWithoutGapsOrCutLetters) {
    const char* bands[] = {"stars_small.png", "stars_big.png", "laufschrift1.png",
                           "laufschrift2.png"};
    for (const char* name : bands) {
        SCOPED_TRACE(name);
        LoadedPicture band(name);
        ASSERT_NE(band.surface, nullptr);
        const int w = band.surface->w, h = band.surface->h;
        ASSERT_GE(w, 640);
        // Every stretch of 160 columns of the loop has something to see.
        for (int x = 320; x + 160 <= w; x += 160)
            EXPECT_GT(band.count_ink(x, 0, 160, h), 0) << "columns " << x;
    }
    // A text band's seam falls between words: blank columns on both sides of it.
    const char* texts[] = {"laufschrift1.png", "laufschrift2.png"};
    for (const char* name : texts) {
        LoadedPicture band(name);
        ASSERT_NE(band.surface, nullptr);
        const int w = band.surface->w, h = band.surface->h;
        EXPECT_EQ(band.count_ink(w - 3, 0, 3, h), 0) << name;
        EXPECT_EQ(band.count_ink(320, 0, 3, h), 0) << name;
    }
}

// A WAV file's format and samples, read directly.
struct WavFile {
    bool ok = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t read_le(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

WavFile read_wav(const std::string& path) {
    WavFile wav;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return wav;
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
        std::memcmp(&bytes[8], "WAVE", 4))
        return wav;
    bool have_format = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = read_le(&bytes[at + 4], 4);
        if (at + 8 + size > bytes.size()) return wav;
        const unsigned char* body = &bytes[at + 8];
        if (!std::memcmp(&bytes[at], "fmt ", 4) && size >= 16) {
            wav.format = read_le(body, 2);
            wav.channels = read_le(body + 2, 2);
            wav.rate = read_le(body + 4, 4);
            wav.bits = read_le(body + 14, 2);
            have_format = true;
        } else if (!std::memcmp(&bytes[at], "data", 4) && have_format && wav.bits == 16) {
            for (uint32_t i = 0; i + 1 < size; i += 2)
                wav.samples.push_back(static_cast<int16_t>(read_le(body + i, 2)));
            wav.ok = true;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

const char* const sound_files[] = {
    "load_gun1_press.wav",
    "load_gun1_release.wav",
    "TARGET02.WAV",
    "TARGET03.WAV",
    "TARGET04.WAV",
    "Winchester Rifle__S_088042.wav",
    "gun3_Model 1921_thompson__S_072166_003.wav",
    "fire_missile.wav",
    "small_explosion.wav",
    "medium_explosion.wav",
    "big_explosion.wav",
    "ricochet03_.wav",
    "hit_metal01.wav",
    "hit_metal02.wav",
    "player_destroyed.wav",
    "SHOUTS.WAV",
    "shot_gun3.wav",
};

std::string sound_path(const char* name) {
    return std::string("./sounds/") + name;
}

double seconds_of(const WavFile& wav) {
    return double(wav.samples.size()) / wav.channels / wav.rate;
}

TEST(ArtSounds, EverySoundLoadsIntoTheMixer) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
    for (const char* name : sound_files) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(sound_path(name).c_str(), "rb"), 1);
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 1000u) << name;
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(ArtSounds, EverySoundIsShortCleanPcmThatStartsAndEndsInSilence) {
    for (const char* name : sound_files) {
        SCOPED_TRACE(name);
        WavFile wav = read_wav(sound_path(name));
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.format, 1);  // PCM
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_TRUE(wav.channels == 1 || wav.channels == 2);
        EXPECT_LE(seconds_of(wav), 1.5);
        EXPECT_GE(seconds_of(wav), 0.1);
        int peak = 0;
        for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32000);  // headroom below full scale
        EXPECT_GT(peak, 8000);   // and loud enough to hear
        // No click at either end: the first and last samples sit at silence, and the sound
        // eases into it.
        ASSERT_GE(wav.samples.size(), 200u);
        EXPECT_LE(std::abs(int(wav.samples.front())), 64);
        EXPECT_LE(std::abs(int(wav.samples.back())), 64);
        int end_peak = 0;
        for (size_t i = wav.samples.size() - 20; i < wav.samples.size(); ++i)
            end_peak = std::max(end_peak, std::abs(int(wav.samples[i])));
        EXPECT_LT(end_peak, peak / 20);
    }
}

double peak_dbfs(const WavFile& wav) {
    int peak = 1;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    return 20.0 * std::log10(peak / 32768.0);
}

// The mixer adds up the effects that overlap and clips their sum: every effect keeps 6 dB of
// headroom, the destruction (a tank's end and the blast the game plays for it) a little less,
// and none is so quiet it would be lost.
TEST(ArtSounds, EveryPeakLeavesHeadroomAndTheDestructionIsTheLoudest) {
    double loudest_other = -100.0, quietest_destruction = 0.0;
    for (const char* name : sound_files) {
        SCOPED_TRACE(name);
        WavFile wav = read_wav(sound_path(name));
        ASSERT_TRUE(wav.ok);
        const double peak = peak_dbfs(wav);
        const bool destruction = std::strcmp(name, "big_explosion.wav") == 0 ||
                                 std::strcmp(name, "player_destroyed.wav") == 0;
        EXPECT_LE(peak, destruction ? -5.0 : -5.8);
        EXPECT_GE(peak, -13.0);
        if (destruction)
            quietest_destruction = std::min(quietest_destruction, peak);
        else
            loudest_other = std::max(loudest_other, peak);
    }
    EXPECT_GT(quietest_destruction, loudest_other);
}

TEST(ArtSounds, ExplosionsGrowLongerFromSmallToBig) {
    double small = seconds_of(read_wav(sound_path("small_explosion.wav")));
    double medium = seconds_of(read_wav(sound_path("medium_explosion.wav")));
    double big = seconds_of(read_wav(sound_path("big_explosion.wav")));
    EXPECT_LT(small, medium);
    EXPECT_LT(medium, big);
}

// Zero crossings per second over the loud parts of a sound: a rough pitch.
double crossing_rate(const WavFile& wav) {
    int peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    int crossings = 0, loud = 0;
    for (size_t i = 1; i < wav.samples.size(); ++i) {
        if (std::abs(int(wav.samples[i])) < peak / 8 &&
            std::abs(int(wav.samples[i - 1])) < peak / 8)
            continue;
        ++loud;
        if ((wav.samples[i - 1] < 0) != (wav.samples[i] < 0)) ++crossings;
    }
    return loud ? crossings * double(wav.rate) / loud : 0.0;
}

TEST(ArtSounds, TargetBlipsRiseFromOneLevelToTheNext) {
    double rate2 = crossing_rate(read_wav(sound_path("TARGET02.WAV")));
    double rate3 = crossing_rate(read_wav(sound_path("TARGET03.WAV")));
    double rate4 = crossing_rate(read_wav(sound_path("TARGET04.WAV")));
    EXPECT_GT(rate2, 200.0);
    EXPECT_LT(rate2, rate3);
    EXPECT_LT(rate3, rate4);
}

}  // namespace
