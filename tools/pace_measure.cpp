// Measures how the game plays at a given frame rate, on the driven clock:
//   1. the share of shells that fly through a wall one or two pixels thick, and
//   2. over many rounds of ten autopilots, the share of rounds that end with a survivor.
// The game's motion is scaled by elapsed milliseconds and tested once per frame, so both
// change with the frame rate. Run from the repo root (the world loads ./pics/):
//   zandreth_pace_measure [rounds per rate] [rate ...]   (rate 0 = uncapped)
// An uncapped loop on this machine runs about 1,100 frames a second; the game's clock counts
// whole milliseconds, so it sees steps of 1 ms with an occasional 0 ms step.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/sound.h"
#include "game/frame.h"
#include "game/input.h"
#include "playfield/raster.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// The frame rate of the uncapped loop on this machine, measured with the game itself.
constexpr int UNCAPPED_FRAMES_PER_SECOND = 1100;

// Milliseconds the game clock moves on at each frame of a loop at `rate` frames a second:
// the whole-millisecond clock read at evenly spaced frame starts.
class FrameSteps {
  public:
    explicit FrameSteps(int rate) : rate_(rate == 0 ? UNCAPPED_FRAMES_PER_SECOND : rate) {}
    Uint32 next() {
        ++frame_;
        const Uint32 now = static_cast<Uint32>(frame_ * 1000 / rate_);
        const Uint32 step = now - last_;
        last_ = now;
        return step;
    }

  private:
    long long rate_;
    long long frame_ = 0;
    Uint32 last_ = 0;
};

static SDL_Surface* blank_surface(int w = 320, int h = 240) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
    return surface;
}

static void park_tanks() {
    for (int i = 0; i < TANK_COUNT; ++i) {
        tanks[i].alive = false;
        tanks[i].x = -1000.0f - 100.0f * i;
        tanks[i].y = -1000.0f;
        for (Projectile& shot : tanks[i].projectiles) shot.clear();
    }
}

struct WallResult {
    int met = 0;     // shells whose path crossed the wall inside the screen
    int passed = 0;  // of those, shells that went on beyond it
};

// Light shells fired to the right across a full-height wall `thickness` pixels thick at
// columns 200.., over a grid of angles, powers and launch phases.
static WallResult shells_through_wall(int rate, int thickness) {
    constexpr int WALL_X = 200;
    WallResult result;
    for (int angle = 280; angle <= 355; angle += 5)
        for (int power = 20; power <= 65; power += 5)
            for (int phase = 0; phase < 8; ++phase) {
                std::memset(Playfield->pixels, 0,
                            static_cast<size_t>(Playfield->pitch) * Playfield->h);
                for (int y = 0; y < 240; ++y)
                    for (int x = WALL_X; x < WALL_X + thickness; ++x)
                        put_pixel(Playfield, x, y, 0x0CDC14);
                park_tanks();
                wind = 0;  // no pull sideways: only the frame rate differs
                set_test_clock(100000);
                Projectile& shot = tanks[0].projectiles[0];
                shot.launch(0, 1, 40.0f + phase * 0.37f, 200.0f, static_cast<float>(angle),
                            static_cast<float>(power), 0);
                FrameSteps steps(rate);
                bool met = false;
                for (int frame = 0; frame < 200000 && shot.is_active(); ++frame) {
                    const float before_x = shot.x;
                    const float before_y = shot.y;
                    advance_test_clock(steps.next());
                    shot.step(Screen, Playfield);
                    // The segment flown this frame reaches the wall's left edge inside the
                    // screen: the shell meets the wall.
                    if (!met && before_x < WALL_X - 0.5f && shot.x >= WALL_X - 0.5f) {
                        const float t = (WALL_X - 0.5f - before_x) / (shot.x - before_x);
                        const float y = before_y + t * (shot.y - before_y);
                        met = y >= 0.0f && y < 240.0f;
                    }
                }
                if (!met) continue;
                ++result.met;
                if (shot.x > WALL_X + thickness) ++result.passed;
            }
    return result;
}

struct RoundResult {
    int rounds = 0;
    int with_survivor = 0;
};

// Ten autopilots on the real pictures and hills, `rounds` rounds at `rate` frames a second;
// the fire control is pressed as soon as an intermission is ready.
static RoundResult computer_rounds(int rate, int rounds, unsigned seed) {
    RoundResult result;
    std::srand(seed);
    clear_queued_draws();
    reset_game_state();
    sound_enabled = false;
    SDL_FreeSurface(Playfield);
    Playfield = nullptr;
    if (!load_pictures()) {
        std::fprintf(stderr, "%s\n", picture_failure());
        std::exit(1);
    }
    set_test_clock(100000);
    std::memset(spawn_columns, 0, sizeof spawn_columns);
    setup_tanks();
    for (Tank& tank : tanks) {
        tank.spawn();
        tank.survived_last_round = false;
        tank.wins = 0;
    }
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    FrameSteps steps(rate);
    while (result.rounds < rounds) {
        const bool was_playing = playing;
        int wins_before = 0;
        for (Tank& tank : tanks) wins_before += tank.wins;
        run_frame();
        if (was_playing && !playing) {
            int wins_after = 0;
            for (Tank& tank : tanks) wins_after += tank.wins;
            ++result.rounds;
            if (wins_after > wins_before) ++result.with_survivor;
        }
        if (!playing && intermission_ready) start_play_if_ready();
        advance_test_clock(steps.next());
    }
    free_pictures();
    Playfield = blank_surface();
    return result;
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    std::vector<int> rates;
    for (int i = 2; i < argc; ++i) rates.push_back(std::atoi(argv[i]));
    if (rates.empty()) rates = {60, 125, 250, 500, 1000, 0};

    Screen = blank_surface();
    Playfield = blank_surface();
    // One-pixel crater stamps: the walls stay as they are until the next shot rebuilds them.
    for (SDL_Surface*& stamp : explosion_pictures) stamp = blank_surface(1, 1);
    for (SDL_Surface*& stamp : dirt_pictures) stamp = blank_surface(1, 1);

    std::printf(
        "| frames a second | through 1 px wall | through 2 px wall | rounds with a "
        "survivor |\n|---|---|---|---|\n");
    for (int rate : rates) {
        const WallResult one = shells_through_wall(rate, 1);
        const WallResult two = shells_through_wall(rate, 2);
        RoundResult played;
        if (rounds > 0) {
            for (SDL_Surface*& stamp : explosion_pictures) SDL_FreeSurface(stamp);
            for (SDL_Surface*& stamp : dirt_pictures) SDL_FreeSurface(stamp);
            played = computer_rounds(rate, rounds, 20261216);
            for (SDL_Surface*& stamp : explosion_pictures) stamp = blank_surface(1, 1);
            for (SDL_Surface*& stamp : dirt_pictures) stamp = blank_surface(1, 1);
        }
        char name[32];
        if (rate == 0)
            std::snprintf(name, sizeof name, "uncapped (~%d)", UNCAPPED_FRAMES_PER_SECOND);
        else
            std::snprintf(name, sizeof name, "%d", rate);
        std::printf("| %s | %d of %d (%.0f %%) | %d of %d (%.0f %%) | %d of %d (%.0f %%) |\n", name,
                    one.passed, one.met, 100.0 * one.passed / (one.met ? one.met : 1), two.passed,
                    two.met, 100.0 * two.passed / (two.met ? two.met : 1), played.with_survivor,
                    played.rounds,
                    100.0 * played.with_survivor / (played.rounds ? played.rounds : 1));
        std::fflush(stdout);
    }
    return 0;
}
