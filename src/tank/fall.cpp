#include "core/clock.h"
#include "playfield/raster.h"
#include "tank/tank.h"

// How fast a falling tank gathers speed: pixels per frame per millisecond since it last stood.
// The step grows with every frame it falls, not with time alone, so a tank falls faster at a
// higher frame rate; the game has always fallen this way.
constexpr double FALL_RATE = 0.003;

// The tank stands when more than half its width has ground on the row just below its body;
// otherwise it drops, faster the longer ago it last stood. Beyond the surface is ground.
void Tank::fall(SDL_Surface* ground) {
    if (!body_image) return;
    const int w = body_image->w;
    const int h = body_image->h;
    const Uint32 now = game_ticks();
    const int row = round_half_up(static_cast<float>(h * 0.5 + y));
    const int left = round_half_up(static_cast<float>(x - w * 0.5));
    const int needed = static_cast<int>(w * 0.5);
    int count = 0;
    for (int c = 0; c < w; ++c) {
        if (get_pixel(ground, left + c, row) != 0) ++count;
        if (count > needed) {
            fall_speed = 0;
            fall_start_time = now;
            return;
        }
    }
    const float step = static_cast<float>((now - fall_start_time) * FALL_RATE);
    fall_speed = step;
    y += step;
}
