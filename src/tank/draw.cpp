#include "playfield/raster.h"
#include "core/clock.h"
#include "tank/tank.h"

// A point a pixels along the barrel and b across it, lifted by `lift` rows before rounding.
struct BarrelPoint {
    int x, y;
};

static BarrelPoint barrel_point(const Tank& tank, float a, float b, float lift) {
    return BarrelPoint{round_half_up(tank.x + rotate_x(a, b, tank.angle)),
                       round_half_up(tank.y + rotate_y(a, b, tank.angle) + lift)};
}

static void barrel_line(BarrelPoint from, BarrelPoint to, Uint32 colour, SDL_Surface* screen) {
    draw_line(from.x, from.y, to.x, to.y, static_cast<int>(colour), screen);
}

// The charged barrel: two rails 2*rail apart and a slanted muzzle stroke.
static void draw_charge_barrel(const Tank& tank, float rail, float muzzle, Uint32 colour,
                               SDL_Surface* screen) {
    barrel_line(barrel_point(tank, 0, rail, 1), barrel_point(tank, 6, rail, 0), colour, screen);
    barrel_line(barrel_point(tank, 0, -rail, 1), barrel_point(tank, 6, -rail, 0), colour, screen);
    barrel_line(barrel_point(tank, 7, -muzzle, 1), barrel_point(tank, 6, rail, 0), colour, screen);
}

// The charge stages a held fire control shows, each only while the credits can pay for it.
static bool medium_stage(bool charging, Uint32 held, int credits) {
    return charging && held >= 1000 && held < 4000 && credits >= 4;
}

static bool heavy_stage(bool charging, Uint32 held, int credits) {
    return charging && held >= 4000 && credits >= 8;
}

static void draw_barrel(const Tank& tank, Uint32 now, Uint32 colour, SDL_Surface* screen) {
    const Uint32 shell_held = now - tank.charge_shell_since;
    const Uint32 dirt_held = now - tank.charge_dirt_since;
    if (medium_stage(tank.charging_shell, shell_held, tank.credits) ||
        medium_stage(tank.charging_dirt, dirt_held, tank.credits)) {
        draw_charge_barrel(tank, 1, 2, colour, screen);
    } else if (heavy_stage(tank.charging_shell, shell_held, tank.credits) ||
               heavy_stage(tank.charging_dirt, dirt_held, tank.credits)) {
        draw_charge_barrel(tank, 3, 4, colour, screen);
    } else {
        // Right after a shot the barrel recoils by a pixel. The last shot may lie ahead
        // (autopilot pauses), hence the signed difference.
        const Sint32 since_shot = static_cast<Sint32>(now - tank.last_shot_time);
        const float length = since_shot <= 50 ? 5 : 6;
        const BarrelPoint base{round_half_up(tank.x), round_half_up(tank.y) + 1};
        barrel_line(base, barrel_point(tank, length, 0, 1), colour, screen);
    }
}

// The dome of pixels round a player's body, top row first.
static const int OUTLINE[20][2] = {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {2, -1}, {-3, 0}, {3, 0},
                                   {-3, 1},  {3, 1},  {-4, 2}, {4, 2},   {-4, 3}, {-3, 3}, {-2, 3},
                                   {-1, 3},  {0, 3},  {1, 3},  {2, 3},   {3, 3},  {4, 3}};

static void draw_body(const Tank& tank, Uint32 shaded, SDL_Surface* screen,
                      SDL_Surface* playfield) {
    const int cx = round_half_up(tank.x);
    const int cy = round_half_up(tank.y);
    if (tank.body_image) {
        const int w = tank.body_image->w;
        const int h = tank.body_image->h;
        SDL_Rect place;
        place.x = static_cast<Sint16>(round_half_up(tank.x - w * 0.5));
        place.y = static_cast<Sint16>(round_half_up(tank.y - h * 0.5));
        place.w = static_cast<Uint16>(w);
        place.h = static_cast<Uint16>(h);
        // A player's body is stamped into the ground itself, so shots and falling dirt meet
        // it; the autopilot badge only goes onto the Screen.
        if (tank.autopilot == PLAYER_DRIVES)
            SDL_UpperBlit(tank.body_image, nullptr, playfield, &place);
        else if (tank.autopilot_image)
            SDL_UpperBlit(tank.autopilot_image, nullptr, screen, &place);
    }
    if (tank.autopilot == PLAYER_DRIVES) {
        for (const auto& d : OUTLINE)
            put_pixel(screen, cx + d[0], cy + d[1], static_cast<int>(shaded));
    } else {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -1; dy <= 2; ++dy)
                put_pixel(screen, cx + dx, cy + dy, static_cast<int>(shaded));
    }
}

// The power and health meters are this long when full.
constexpr float METER_LENGTH = START_HEALTH;

// Power, health and credits as three short columns under the tank, each on its dim scale.
static void draw_meters(const Tank& tank, Uint32 shaded, Uint32 dim, SDL_Surface* screen) {
    const double x = tank.x;
    const double top = tank.y + 3.0;
    const int s = static_cast<int>(shaded);
    const int d = static_cast<int>(dim);
    draw_line(x - 2, top, x - 2, tank.y + 23.0, d, screen);
    draw_line(x - 2, top, x - 2, tank.y + 3 + tank.power * (METER_LENGTH / MAX_POWER), s, screen);
    draw_line(x, top, x, tank.y + 23.0, d, screen);
    draw_line(x, top, x, tank.y + 3 + tank.health, s, screen);
    draw_line(x + 2, top, x + 2, tank.y + 8.0, d, screen);
    draw_line(x + 2, top, x + 2, tank.y + 3 + tank.credits * 0.25, s, screen);
}

void Tank::draw(SDL_Surface* screen, SDL_Surface* playfield) {
    const Uint32 colour = tank_color(*this);
    if (!alive) {
        // A destroyed tank leaves a short mark along its barrel.
        const BarrelPoint base{round_half_up(x), round_half_up(y) + 4};
        barrel_line(base, barrel_point(*this, 1, 0, 1), colour, screen);
        return;
    }
    // The packed colour is scaled as a whole, so the shade is a hue of its own.
    const Uint32 shaded =
        static_cast<Uint32>(round_half_up(static_cast<float>(colour * health * 0.01)));
    const Uint32 dim = static_cast<Uint32>(shaded * 0.3);

    draw_barrel(*this, game_ticks(), colour, screen);
    draw_body(*this, shaded, screen, playfield);
    if (fall_speed == 0) draw_meters(*this, shaded, dim, screen);
}
