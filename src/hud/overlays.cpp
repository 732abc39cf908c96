#include "hud/overlays.h"

#include <cmath>

#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/dimensions.h"
#include "core/game_state.h"
#include "core/surface_copy.h"
#include "tank/tank.h"

static const int BAND_WIDTH = SCREEN_WIDTH;  // every sky band spans the screen

static void blit_at(SDL_Surface* picture, SDL_Rect* source, int x, int y) {
    copy_keyed_rect(picture, source, Screen, x, y);
}

// Where the banner is now: over the last winner, falling or landed on it. No living winner
// means no banner, which counts as landed at once.
struct BannerPlace {
    bool shown;
    int left, top;
    bool landed;
};

static BannerPlace banner_place() {
    if (last_winner < 0 || last_winner >= TANK_COUNT || !tanks[last_winner].alive)
        return BannerPlace{false, 0, 0, true};
    const Tank& winner = tanks[last_winner];
    // Without its picture the banner still falls and lands, unseen, so the intermission ends.
    const int width = win_picture ? win_picture->w : 0;
    const int height = win_picture ? win_picture->h : 0;
    const int left = static_cast<int>(winner.x - width * 0.5) + 1;
    const Uint32 elapsed = game_ticks() - intermission_start;
    // Starts with its middle row on the top edge and falls 50 pixels a second.
    const int top = static_cast<int>(elapsed * 0.05 - height * 0.5 + 0.5);
    if (top > winner.y - 4.0)
        return BannerPlace{true, left, static_cast<int>(winner.y - 4.0), true};
    return BannerPlace{true, left, top, false};
}

bool banner_has_landed() {
    return banner_place().landed;
}

void draw_falling_banner() {
    const BannerPlace place = banner_place();
    if (place.shown && win_picture && Screen) blit_at(win_picture, nullptr, place.left, place.top);
}

// Truncates toward zero and keeps the tick counter's wrap-around, so that a clock restarted
// shortly after start-up still lies the right number of milliseconds back.
static Uint32 truncate_tick(double tick) {
    return static_cast<Uint32>(static_cast<long long>(tick));
}

void draw_scroll_layer(SDL_Surface* picture, int y, float speed, int bob_mode, Uint32& clock) {
    if (!picture || !Screen) return;
    const int width = picture->w;
    const Uint16 height = static_cast<Uint16>(picture->h);
    const Uint32 now = game_ticks();
    const long long offset = static_cast<long long>(static_cast<float>(now - clock) * speed + 0.5);

    // Wider pictures bob faster; every bobbing band keeps the phase of the intermission's start.
    int top = y;
    if (bob_mode != 0) {
        const double theta = static_cast<double>(now - intermission_start) * width * 0.0001 * 0.005;
        const double swing = bob_mode == 1 ? std::sin(theta) : std::cos(theta);
        top = y - static_cast<int>(10 * swing + 0.5);
    }

    if (offset >= width) {
        // Back to offset 320: after its first screenful a band loops through columns 320..W-1.
        clock = truncate_tick(static_cast<double>(game_ticks()) - BAND_WIDTH / speed);
        SDL_Rect source = {BAND_WIDTH, 0, BAND_WIDTH, height};
        blit_at(picture, &source, 0, top);
    } else if (offset >= width - BAND_WIDTH) {
        // The end of the picture, then its column 320 onward filling the rest of the band.
        const int shown = static_cast<int>(width - offset);
        SDL_Rect tail = {static_cast<Sint16>(offset), 0, static_cast<Uint16>(shown), height};
        blit_at(picture, &tail, 0, top);
        SDL_Rect head = {BAND_WIDTH, 0, static_cast<Uint16>(BAND_WIDTH - shown), height};
        blit_at(picture, &head, shown, top);
    } else {
        SDL_Rect source = {static_cast<Sint16>(offset), 0, BAND_WIDTH, height};
        blit_at(picture, &source, 0, top);
    }
}

// One band of the intermission sky: the picture, the row it is centred on, its speed in
// pixels per millisecond and how it bobs (0 still, 1 sine, 2 cosine).
struct SkyLayer {
    SDL_Surface** picture;
    int centre_row;
    float speed;
    int bob_mode;
};

// Back to front; layer i runs on scroll_clocks[i].
static const SkyLayer SKY_LAYERS[SKY_LAYER_COUNT] = {
    {&stars_small_picture, 0, 0.04f, 0},   {&stars_small_picture, 40, 0.027f, 0},
    {&stars_small_picture, 80, 0.03f, 0},  {&stars_small_picture, 120, 0.02f, 0},
    {&stars_big_picture, 20, 0.131f, 0},   {&stars_big_picture, 60, 0.15f, 0},
    {&stars_big_picture, 100, 0.135f, 0},  {&text_band1_picture, 40, 0.2f, 1},
    {&text_band2_picture, 100, 0.127f, 2},
};

void draw_sky_layers() {
    for (int i = 0; i < SKY_LAYER_COUNT; ++i) {
        const SkyLayer& layer = SKY_LAYERS[i];
        SDL_Surface* picture = *layer.picture;
        if (!picture) continue;
        const int y = static_cast<int>(layer.centre_row - picture->h * 0.5);
        draw_scroll_layer(picture, y, layer.speed, layer.bob_mode, scroll_clocks[i]);
    }
}

void draw_winner_halo(SDL_Surface* surface, float cx, float cy, int radius, Uint32 colour,
                      float angle) {
    const int c = static_cast<int>(colour);
    const float r = static_cast<float>(radius);
    // Twenty one-degree steps of four arcs turning with the angle and their four mirror images.
    for (int k = 0; k < 20; ++k) {
        const int a = round_half_up(k + angle);
        const float dx = rotate_x(r, 0, static_cast<float>(a));
        const float dy = rotate_y(r, 0, static_cast<float>(a));
        put_eight_way(surface, cx, cy, dx, dy, c);
    }
}

float next_halo_angle(float angle) {
    // The turn is paced by the clocks of the two farthest star layers.
    const Uint32 now = game_ticks();
    angle = static_cast<float>(angle + 0.05 * (now - scroll_clocks[0]) +
                               0.03 * (now - scroll_clocks[1]));
    // Two turns back, not one, on purpose: -360 + a draws exactly as a does, so nothing on
    // screen jumps, and the halo keeps the pace it has always had.
    if (angle >= 360) angle -= 720;
    return angle;
}
