#include "combat/impact.h"
#include "playfield/raster.h"
#include "core/clock.h"
#include "core/dimensions.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "shot/projectile.h"
#include "tank/tank.h"

static const double GRAVITY = 0.1;           // added to vy per millisecond
static const double POSITION_FACTOR = 0.01;  // velocities are pixels per 100 ms

void Projectile::step(SDL_Surface*, SDL_Surface* playfield) {
    const Uint32 elapsed = game_ticks() - last_tick;
    const double e = elapsed;
    // Velocity first, then position by the new velocity.
    vy = static_cast<float>(vy + e * GRAVITY);
    vx = static_cast<float>(vx + get_wind() * e);
    x = static_cast<float>(x + vx * e * POSITION_FACTOR);
    y = static_cast<float>(y + vy * e * POSITION_FACTOR);
    last_tick = game_ticks();

    // The shot picture's size is how far a shot may drift past the edges.
    const float half_w = shot_image ? shot_image->w * 0.5f : 0.0f;
    const float half_h = shot_image ? shot_image->h * 0.5f : 0.0f;

    if (x < -half_w || x > SCREEN_WIDTH + half_w) {
        play_sound(SOUND_SHOT_LEFT_SIDE);
        active = false;
        return;
    }
    const bool fell_out = y > SCREEN_HEIGHT + half_h;
    if (!fell_out && !near_any_tank(x, y)) {
        const int p = playfield ? get_pixel(playfield, round_half_up(x), round_half_up(y)) : 0;
        if (p == 0) return;
        // Ground only counts inside the screen: above the top a shot comes back down.
        if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return;
    }

    const int rx = round_half_up(x);
    const int ry = round_half_up(y);
    if (owner == -1) {
        drop_dirt(kind, rx, ry);
    } else {
        blast(owner, kind, rx, ry, slot);
        spark_for_owner(owner, kind, x, y);
    }
    active = false;
}
