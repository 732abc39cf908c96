/*
 * Sets up the game's globals for benchmarks and puts them back. open_world drives the clock, seeds
 * the dice, resets the state, makes a Screen and loads pictures; close_world frees those and
 * returns to the real clock. take_snapshot copies each global a frame touches, and
 * restore_snapshot writes them back and reseeds the dice, so every restored iteration replays the
 * same frames.
 */
#include "world.h"

#include <cstdlib>
#include <cstring>
#include <random>

#include "core/assets.h"
#include "core/clock.h"
#include "core/dimensions.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "game/frame.h"
#include "game/input.h"
#include "game/program.h"
#include "playfield/raster.h"
#include "playfield/terrain.h"

bool open_world(Uint32 now, unsigned seed) {
    set_test_clock(now);
    std::srand(seed);
    reset_game_state();
    sound_enabled = false;
    Screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL,
                                  0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!Screen || !load_pictures()) return false;
    put_tanks_in_start_state();
    // The sky layers' scroll clocks start at the driven time, not at zero.
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    return true;
}

void close_world() {
    free_pictures();
    SDL_FreeSurface(Screen);
    Screen = nullptr;
    use_real_clock();
}

void run_frames_for(Uint32 ms) {
    // Whole 16 ms frames only, so the time can overshoot: ms = 20 runs frames at t = 0 and 16, 32
    // ms in all.
    for (Uint32 t = 0; t < ms; t += 16) {
        run_frame();
        advance_test_clock(16);
    }
}

std::vector<Uint8> playfield_bytes() {
    const Uint8* pixels = static_cast<const Uint8*>(Playfield->pixels);
    // pitch * h bytes, row padding included, so the copy only fits back onto a Playfield of the
    // same layout.
    return std::vector<Uint8>(pixels,
                              pixels + static_cast<size_t>(Playfield->pitch) * Playfield->h);
}

void set_playfield_bytes(const std::vector<Uint8>& bytes) {
    // Copies bytes.size() bytes, so `bytes` must come from playfield_bytes of a Playfield laid out
    // the same way.
    std::memcpy(Playfield->pixels, bytes.data(), bytes.size());
}

WorldSnapshot take_snapshot(unsigned seed) {
    WorldSnapshot s;
    s.playfield = playfield_bytes();
    s.tanks.assign(tanks, tanks + TANK_COUNT);
    std::memcpy(s.spawn_columns, spawn_columns, sizeof spawn_columns);
    s.round_pending = round_pending;
    s.playing = playing;
    s.intermission_ready = intermission_ready;
    s.last_winner = last_winner;
    s.rounds_left = rounds_left;
    s.round_start = round_start;
    s.intermission_start = intermission_start;
    s.wind = wind;
    s.halo_angle = halo_angle;
    std::memcpy(s.scroll_clocks, scroll_clocks, sizeof scroll_clocks);
    s.now = game_ticks();
    s.seed = seed;
    return s;
}

void restore_snapshot(const WorldSnapshot& s) {
    set_playfield_bytes(s.playfield);
    for (int i = 0; i < TANK_COUNT; ++i) tanks[i] = s.tanks[i];
    std::memcpy(spawn_columns, s.spawn_columns, sizeof spawn_columns);
    round_pending = s.round_pending;
    playing = s.playing;
    intermission_ready = s.intermission_ready;
    last_winner = s.last_winner;
    rounds_left = s.rounds_left;
    round_start = s.round_start;
    intermission_start = s.intermission_start;
    wind = s.wind;
    halo_angle = s.halo_angle;
    std::memcpy(scroll_clocks, s.scroll_clocks, sizeof scroll_clocks);
    set_test_clock(s.now);
    // The dice restart from the seed given to take_snapshot, not from where rand() stood when the
    // snapshot was taken.
    std::srand(s.seed);
}

bool all_tanks_standing() {
    for (const Tank& tank : tanks) {
        // A tank on autopilot does not count as standing.
        if (!tank.is_alive() || tank.fall_speed != 0 || tank.autopilot != 0) return false;
        for (const Projectile& shot : tank.projectiles)
            if (shot.is_active()) return false;
    }
    return true;
}

void fill_playfield_with_noise(unsigned seed) {
    std::mt19937 random(seed);
    const int colours[] = {0x0CDC14, 0x0CF06C, FALLEN_DIRT_COLOUR};
    for (int y = 0; y < Playfield->h; ++y)
        for (int x = 0; x < Playfield->w; ++x) {
            // draw runs 0 to 8: 0 to 2 pick a colour (2 gives FALLEN_DIRT_COLOUR), 3 to 8 leave
            // black, so about a third is solid.
            const unsigned draw = random() % 9;
            put_pixel(Playfield, x, y, draw < 3 ? colours[draw] : 0);
        }
}
