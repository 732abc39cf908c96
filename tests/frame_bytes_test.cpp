#include <cstdlib>
#include <cstring>
#include <random>

#include "core/dimensions.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/surface_copy.h"
#include "game/frame.h"
#include "playfield/raster.h"
#include "playfield/terrain.h"
#include "support/fixtures.h"
#include "tank/tank.h"

// The frame's two bulk steps, the settling pass and the copy of the Playfield onto the Screen,
// read and write memory in bulk. Here they are held against the plain ways of doing the same:
// the column scan pixel by pixel through get_pixel and put_pixel, and SDL's own blit. Both
// must leave the same bytes, on every frame of a recorded round and on made-up fields.

namespace {

// The settling pass one pixel call at a time, as the game did it before it read memory in bulk.
void settle_pixel_by_pixel(SDL_Surface* field) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int solid_above = 0;
        int here = get_pixel(field, x, 0);
        int y = 0;
        while (y < SCREEN_HEIGHT) {
            if (here == 0) {
                solid_above = 0;
                ++y;
                here = get_pixel(field, x, y);
                continue;
            }
            const int below = get_pixel(field, x, y + 1);
            if (below != 0) {
                ++solid_above;
                ++y;
                here = below;
                continue;
            }
            const int length = solid_above + 1;
            int drop = 2;
            while (y + drop < 240 && get_pixel(field, x, y + drop) == 0) ++drop;
            const int uncovered = drop < length ? drop : length;
            draw_line(x, y - length, x, y - length + uncovered, 0, field);
            draw_line(x, y + drop - length, x, y + drop, FALLEN_DIRT_COLOUR, field);
            y += drop;
            solid_above = length - 1;
            here = FALLEN_DIRT_COLOUR;
        }
    }
}

void blit_whole(SDL_Surface* from, SDL_Surface* to) {
    SDL_Rect at = {0, 0, 0, 0};
    SDL_UpperBlit(from, nullptr, to, &at);
}

// Whether two surfaces of one shape and depth hold the same visible bytes; the first
// different row in `row` otherwise.
bool same_bytes(SDL_Surface* a, SDL_Surface* b, int* row = nullptr) {
    const size_t row_bytes = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y) {
        const Uint8* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const Uint8* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        if (std::memcmp(ra, rb, row_bytes) != 0) {
            if (row) *row = y;
            return false;
        }
    }
    return true;
}

// A surface of the same shape and format holding the same bytes, with no colour key.
SDL_Surface* copy_of(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, f->BitsPerPixel,
                                             f->Rmask, f->Gmask, f->Bmask, f->Amask);
    std::memcpy(copy->pixels, surface->pixels, static_cast<size_t>(surface->pitch) * surface->h);
    return copy;
}

// The game's settling pass on `field`, wherever the Playfield handle points meanwhile.
void settle_in_bulk(SDL_Surface* field) {
    SDL_Surface* saved = Playfield;
    Playfield = field;
    settle_terrain();
    Playfield = saved;
}

// Settles a copy of `field` both ways; true when both leave the same bytes. `moved` is set
// when the pass changed anything.
::testing::AssertionResult settles_alike(SDL_Surface* field, bool* moved = nullptr) {
    SDL_Surface* bulk = copy_of(field);
    SDL_Surface* plain = copy_of(field);
    settle_in_bulk(bulk);
    settle_pixel_by_pixel(plain);
    int row = 0;
    const bool alike = same_bytes(bulk, plain, &row);
    if (moved) *moved = !same_bytes(bulk, field);
    SDL_FreeSurface(bulk);
    SDL_FreeSurface(plain);
    if (alike) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the settled fields differ from row " << row;
}

// Copies `from` onto two copies of `to`, the game's way and SDL's; true when alike.
::testing::AssertionResult copies_alike(SDL_Surface* from, SDL_Surface* to) {
    SDL_Surface* ours = copy_of(to);
    SDL_Surface* sdls = copy_of(to);
    SDL_SetClipRect(ours, &to->clip_rect);
    SDL_SetClipRect(sdls, &to->clip_rect);
    copy_whole_surface(from, ours);
    blit_whole(from, sdls);
    const bool alike = same_bytes(ours, sdls);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
    if (alike) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the copy differs from SDL's blit";
}

// Copies the `source` part of `from` to (x, y) on two copies of `to`, the game's way and
// SDL's; true when alike.
::testing::AssertionResult keyed_copies_alike(SDL_Surface* from, const SDL_Rect* source,
                                              SDL_Surface* to, int x, int y) {
    SDL_Surface* ours = copy_of(to);
    SDL_Surface* sdls = copy_of(to);
    SDL_SetClipRect(ours, &to->clip_rect);
    SDL_SetClipRect(sdls, &to->clip_rect);
    copy_keyed_rect(from, source, ours, x, y);
    SDL_Rect wanted = source ? *source : SDL_Rect{0, 0, 0, 0};
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_UpperBlit(from, source ? &wanted : nullptr, sdls, &at);
    int row = 0;
    const bool alike = same_bytes(ours, sdls, &row);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
    if (alike) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the keyed copy differs from SDL's blit in row " << row;
}

// FNV-1a over the visible bytes of every row, folded into `hash`.
Uint64 fold_checksum(Uint64 hash, SDL_Surface* surface) {
    const int row_bytes = surface->w * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int i = 0; i < row_bytes; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

// Every pixel random: a third of them solid, in a few colours, so nearly every column has
// runs to drop.
void fill_with_noise(SDL_Surface* surface, unsigned seed) {
    std::mt19937 random(seed);
    const int colours[] = {0x0CDC14, 0x0CF06C, 0x00D25A, 0x800000, 0x000001, 0x010000};
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            const unsigned draw = random() % 18;
            put_pixel(surface, x, y, draw < 6 ? colours[draw] : 0);
        }
}

using RecordedRound = WorldTest;

TEST_F(RecordedRound, EveryFrameSettlesAndCopiesAsThePlainWaysDo) {
    // A round left to the autopilots from its set-up to its end and on into the intermission:
    // shells, craters, dirt heaps, destroyed tanks and their debris, the countdown, the banner.
    std::srand(1234);
    start_tanks_like_the_game();
    playing = true;
    SDL_Surface* screen_ours = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_Surface* screen_sdls = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    int frames_with_falls = 0;
    int round_frames = 0;
    const int FRAMES = 4200;  // past the 60 s of a round at 16 ms a frame
    for (int frame = 0; frame < FRAMES; ++frame) {
        bool moved = false;
        ASSERT_TRUE(settles_alike(Playfield, &moved)) << "frame " << frame;
        if (moved) ++frames_with_falls;
        copy_whole_surface(Playfield, screen_ours);
        blit_whole(Playfield, screen_sdls);
        ASSERT_TRUE(same_bytes(screen_ours, screen_sdls)) << "frame " << frame;
        if (playing) ++round_frames;
        run_frame();
        advance_test_clock(16);
    }
    // The round really was fought and ended: ground fell in many frames, and the intermission
    // followed.
    EXPECT_GT(frames_with_falls, 50);
    EXPECT_GT(round_frames, 1000);
    EXPECT_LT(round_frames, FRAMES);
    SDL_FreeSurface(screen_ours);
    SDL_FreeSurface(screen_sdls);
}

TEST_F(RecordedRound, TheIntermissionAndWinnerFramesKeepTheirBytes) {
    // The last round of a match, then its intermission: plaque, banner, the nine sky bands
    // scrolling and bobbing, and the winner screen with its halo. The checksum was taken with
    // every picture drawn by SDL's blit.
    std::srand(1234);
    start_tanks_like_the_game();
    playing = true;
    rounds_left = 1;
    tanks[3].wins = 5;  // the match's winner, whoever survives the round
    Uint64 hash = 1469598103934665603ull;
    int intermission_frames = 0;
    int sky_frames = 0;
    int winner_frames = 0;
    const int FRAMES = 9000;  // the round, then the intermission until the next round starts
    for (int frame = 0; frame < FRAMES; ++frame) {
        run_frame();
        advance_test_clock(16);
        if (playing && intermission_frames > 0) break;
        if (playing) continue;
        ++intermission_frames;
        if (intermission_ready) ++sky_frames;
        if (rounds_left < 1) ++winner_frames;
        hash = fold_checksum(hash, Screen);
    }
    EXPECT_GT(intermission_frames, 1000);
    EXPECT_GT(sky_frames, 1000);
    EXPECT_EQ(winner_frames, intermission_frames);
    EXPECT_TRUE(playing);  // the next round began
    EXPECT_EQ(hash, 0x56063f5111d1bf5aull) << std::hex << hash;
}

TEST(SettlingInBulk, NoiseOfEveryDepthAndSizeSettlesAsPixelByPixel) {
    struct Case {
        int w, h, bytes;
    };
    // The Playfield's own shape in every depth, and fields narrower, wider, shorter and taller
    // than the 320 x 240 the pass covers.
    const Case cases[] = {{SCREEN_WIDTH, SCREEN_HEIGHT, 3},
                          {SCREEN_WIDTH, SCREEN_HEIGHT, 1},
                          {SCREEN_WIDTH, SCREEN_HEIGHT, 2},
                          {SCREEN_WIDTH, SCREEN_HEIGHT, 4},
                          {100, 60, 3},
                          {333, 250, 3},
                          {7, 241, 3},
                          {320, 1, 3}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        SDL_Surface* field = make_surface(c.w, c.h, c.bytes);
        fill_with_noise(field, seed++);
        bool moved = false;
        EXPECT_TRUE(settles_alike(field, &moved)) << c.w << "x" << c.h << "x" << c.bytes;
        EXPECT_EQ(moved, c.h > 1) << c.w << "x" << c.h << "x" << c.bytes;
        SDL_FreeSurface(field);
    }
}

TEST(SettlingInBulk, ALooseRunInOneColumnMovesOnlyThatColumn) {
    // Row pairs are searched in bulk: a single loose pixel at either edge, or in a column whose
    // pixel shares its bytes with its neighbours', must still be found.
    for (int x : {0, 1, 159, 318, 319}) {
        SDL_Surface* field = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT, 3);
        SDL_FillRect(field, nullptr, 0);
        for (int c = 0; c < SCREEN_WIDTH; ++c)
            put_pixel(field, c, 200, 0x0CDC14);  // a floor, held up
        for (int y = 201; y < SCREEN_HEIGHT; ++y)
            for (int c = 0; c < SCREEN_WIDTH; ++c) put_pixel(field, c, y, 0x0CF06C);
        put_pixel(field, x, 50, 0x010000);  // only its last byte is set
        bool moved = false;
        EXPECT_TRUE(settles_alike(field, &moved)) << x;
        EXPECT_TRUE(moved) << x;
        settle_in_bulk(field);
        EXPECT_EQ(get_pixel(field, x, 50), 0) << x;
        EXPECT_EQ(get_pixel(field, x, 200), FALLEN_DIRT_COLOUR) << x;
        SDL_FreeSurface(field);
    }
}

TEST(CopyInBulk, EveryPairOfFormatsGivesTheBlitsBytes) {
    SDL_Surface* picture =
        make_picture(SCREEN_WIDTH, SCREEN_HEIGHT, 0, -1);  // red low, as a loaded PNG
    fill_with_noise(picture, 77);
    SDL_Surface* screen =
        make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);  // red high, as the video surface
    fill_with_noise(screen, 78);

    // Mirrored byte orders, both ways: the game's own swap.
    EXPECT_TRUE(copies_alike(picture, screen));
    EXPECT_TRUE(copies_alike(screen, picture));
    // The same format, other depths, a colour key, alpha: SDL's blit does it.
    EXPECT_TRUE(copies_alike(screen, screen));
    SDL_Surface* deep = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT, 4);
    fill_with_noise(deep, 79);
    EXPECT_TRUE(copies_alike(deep, screen));
    EXPECT_TRUE(copies_alike(picture, deep));
    SDL_Surface* keyed = make_picture(SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0x00FF00);
    fill_with_noise(keyed, 80);
    put_pixel(keyed, 3, 3, 0x00FF00);
    EXPECT_TRUE(copies_alike(keyed, screen));
    SDL_Surface* faded = make_picture(SCREEN_WIDTH, SCREEN_HEIGHT, 0, -1);
    fill_with_noise(faded, 81);
    SDL_SetAlpha(faded, SDL_SRCALPHA, 100);
    EXPECT_TRUE(copies_alike(faded, screen));

    // Sources smaller and larger than the target, odd widths, and a clip rectangle.
    for (int w : {1, 2, 17, 33, 319, 321, 400}) {
        SDL_Surface* odd = make_picture(w, w % 50 + 1, 0, -1);
        fill_with_noise(odd, static_cast<unsigned>(w));
        EXPECT_TRUE(copies_alike(odd, screen)) << w;
        SDL_FreeSurface(odd);
    }
    SDL_Rect clip = {13, 7, 101, 50};
    SDL_SetClipRect(screen, &clip);
    EXPECT_TRUE(copies_alike(picture, screen));
    SDL_Rect outside = {300, 230, 20, 10};
    SDL_SetClipRect(screen, &outside);
    EXPECT_TRUE(copies_alike(picture, screen));

    for (SDL_Surface* s : {picture, screen, deep, keyed, faded}) SDL_FreeSurface(s);
}

// A picture in the loaded byte order where about half the pixels are the key, the rest noise
// that also holds colours one bit away from it.
SDL_Surface* keyed_noise(int w, int h, Uint32 key, unsigned seed) {
    SDL_Surface* picture = make_picture(w, h, 0, static_cast<int>(key));
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned draw = random() % 8;
            Uint32 colour = key;
            if (draw == 4) colour = key ^ 0x000001;
            if (draw == 5) colour = key ^ 0x800000;
            if (draw > 5) colour = random() & 0xFFFFFF;
            put_pixel(picture, x, y, static_cast<int>(colour));
        }
    return picture;
}

TEST(KeyedCopy, EveryRectangleAndPlaceGivesTheBlitsBytes) {
    SDL_Surface* screen = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    fill_with_noise(screen, 90);
    // Source rectangles inside the picture, hanging over each edge, negative, empty, none.
    const SDL_Rect sources[] = {{0, 0, 40, 30},  {5, 3, 17, 9},    {-7, 0, 40, 30},
                                {0, -4, 40, 30}, {30, 20, 40, 30}, {-50, -50, 20, 20},
                                {39, 29, 1, 1},  {10, 10, 0, 5},   {10, 10, 5, 0},
                                {40, 0, 10, 10}, {0, 30, 10, 10},  {-3, -2, 100, 100}};
    // Targets inside, over every edge (by one pixel too, of the screen and of the clip
    // rectangle below), far outside on every side.
    const int places[][2] = {{0, 0},    {100, 50},  {-10, 0},   {0, -12},  {300, 10},
                             {10, 225}, {-39, -29}, {319, 239}, {-400, 0}, {0, 300},
                             {320, 0},  {0, 240},   {281, 211}, {-1, -1},  {75, 28}};
    const SDL_Rect clips[] = {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, {13, 7, 101, 50}, {0, 0, 0, 0}};
    unsigned seed = 1;
    for (Uint32 key : {0x000000u, 0x00FF00u}) {
        SDL_Surface* picture = keyed_noise(40, 30, key, seed++);
        for (const SDL_Rect& clip : clips) {
            SDL_SetClipRect(screen, &clip);
            for (const auto& place : places) {
                for (const SDL_Rect& source : sources)
                    EXPECT_TRUE(keyed_copies_alike(picture, &source, screen, place[0], place[1]))
                        << std::hex << key << std::dec << " from " << source.x << "," << source.y
                        << " " << source.w << "x" << source.h << " to " << place[0] << ","
                        << place[1] << " clip " << clip.x << "," << clip.y;
                EXPECT_TRUE(keyed_copies_alike(picture, nullptr, screen, place[0], place[1]))
                    << std::hex << key << std::dec << " whole to " << place[0] << "," << place[1];
            }
        }
        SDL_FreeSurface(picture);
    }
    SDL_FreeSurface(screen);
}

TEST(KeyedCopy, TheSkysOwnBandsGiveTheBlitsBytes) {
    // A band wider than the screen, scrolled through every offset the sky uses.
    SDL_Surface* screen = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    fill_with_noise(screen, 91);
    SDL_Surface* band = keyed_noise(2 * SCREEN_WIDTH + 37, 41, 0, 92);
    for (int offset = 0; offset < band->w; offset += 53)
        for (int top : {-20, 0, 100, 220}) {
            const SDL_Rect source = {static_cast<Sint16>(offset), 0, SCREEN_WIDTH,
                                     static_cast<Uint16>(band->h)};
            EXPECT_TRUE(keyed_copies_alike(band, &source, screen, 0, top)) << offset << " " << top;
        }
    SDL_FreeSurface(band);
    SDL_FreeSurface(screen);
}

TEST(KeyedCopy, EveryOtherPairGoesThroughTheBlit) {
    SDL_Surface* screen = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    fill_with_noise(screen, 93);
    const SDL_Rect source = {-5, 3, 60, 50};
    // No key, the same byte order, other depths, alpha on top of the key, run-length packing,
    // a key beyond the three bytes.
    SDL_Surface* unkeyed = keyed_noise(50, 40, 0, 94);
    SDL_SetColorKey(unkeyed, 0, 0);
    SDL_Surface* same_order = make_surface(50, 40);
    fill_with_noise(same_order, 95);
    SDL_SetColorKey(same_order, SDL_SRCCOLORKEY, 0);
    SDL_Surface* deep = make_surface(50, 40, 4);
    fill_with_noise(deep, 96);
    SDL_SetColorKey(deep, SDL_SRCCOLORKEY, 0);
    SDL_Surface* faded = keyed_noise(50, 40, 0, 97);
    SDL_SetAlpha(faded, SDL_SRCALPHA, 100);
    SDL_Surface* packed = keyed_noise(50, 40, 0, 98);
    SDL_SetColorKey(packed, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_Surface* wide_key = keyed_noise(50, 40, 0, 99);
    SDL_SetColorKey(wide_key, SDL_SRCCOLORKEY, 0x01000000);
    SDL_Surface* deep_screen = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT, 4);
    fill_with_noise(deep_screen, 100);
    SDL_Surface* keyed = keyed_noise(50, 40, 0, 101);
    for (SDL_Surface* from : {unkeyed, same_order, deep, faded, packed, wide_key}) {
        EXPECT_TRUE(keyed_copies_alike(from, &source, screen, 7, -3));
        EXPECT_TRUE(keyed_copies_alike(from, nullptr, screen, 290, 220));
    }
    EXPECT_TRUE(keyed_copies_alike(keyed, &source, deep_screen, 7, -3));
    EXPECT_TRUE(keyed_copies_alike(screen, &source, screen, 7, 3));  // onto itself

    // A locked picture is left to the blit: the classic library refuses it and draws nothing.
    // (sdl12-compat blits a locked surface in its own way, which the game never asks of it.)
    const bool classic_sdl = SDL_Linked_Version()->patch < 50;
    if (classic_sdl) {
        SDL_LockSurface(keyed);
        EXPECT_TRUE(keyed_copies_alike(keyed, nullptr, screen, 0, 0));
        SDL_UnlockSurface(keyed);
    }
    // A picture that is missing draws nothing.
    SDL_Surface* before = copy_of(screen);
    copy_keyed_rect(nullptr, nullptr, screen, 0, 0);
    EXPECT_TRUE(same_bytes(screen, before));

    for (SDL_Surface* s :
         {unkeyed, same_order, deep, faded, packed, wide_key, deep_screen, keyed, screen, before})
        SDL_FreeSurface(s);
}

}  // namespace
