/*
 * Provides the shared test scaffolding: blank and filled SDL surfaces, one-pixel marker stamps, a
 * parked tank roster, a scripted CD drive, and the GameTest and WorldTest fixtures that reset game
 * globals around each test. GameTest::SetUp resets the globals, pins the test clock at 100000,
 * seeds rand with 1, clears queued draws and allocates Screen and Playfield before parking the
 * tanks at that same time. TearDown frees both surfaces, resets again and restores the real clock.
 * use_fake_cd points cd_drive at fake_cd.disc and swaps in hooks that log every call to
 * fake_cd.calls in order.
 */
#include "core/dimensions.h"
#include "support/fixtures.h"

#include <cstdlib>
#include <cstring>

#include "playfield/raster.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "game/input.h"
#include "game/program.h"
#include "core/random.h"
#include "core/sound.h"
#include "tank/tank.h"

SDL_Surface* make_surface(int w, int h, int bytes_per_pixel) {
    Uint32 r = 0, g = 0, b = 0;
    // Below 3 bytes per pixel the masks stay zero and SDL picks its default format; from 3 up, red
    // takes the high byte of a 0xRRGGBB value.
    if (bytes_per_pixel >= 3) {
        r = 0xFF0000;
        g = 0x00FF00;
        b = 0x0000FF;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bytes_per_pixel * 8, r, g, b, 0);
    // Zeroes pitch × h bytes, row padding included, so a fresh surface counts 0 in
    // count_nonzero_pixels.
    if (surface) std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * h);
    return surface;
}

SDL_Surface* make_picture(int w, int h, int fill, int key) {
    // The masks put red in the low byte, the reverse of make_surface's 24-bit layout; a negative
    // key leaves the picture without a colour key.
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put_pixel(picture, x, y, fill);
    if (key >= 0) SDL_SetColorKey(picture, SDL_SRCCOLORKEY, static_cast<Uint32>(key));
    return picture;
}

// Keeps a reference to the caller's pointer and its old value, then installs picture; the
// destructor frees whatever the handle holds at that point and puts the saved one back, so the
// swap must not outlive the handle.
PictureSwap::PictureSwap(SDL_Surface*& handle, SDL_Surface* picture)
    : handle_(handle), saved_(handle) {
    handle_ = picture;
}

PictureSwap::~PictureSwap() {
    SDL_FreeSurface(handle_);
    handle_ = saved_;
}

// Each row of each stamp gets its own low-blue value, so one pixel read shows which picture and
// row drew there.
const int CRATER_MARK[3] = {0x000011, 0x000022, 0x000033};
const int DIRT_MARK[3] = {0x000044, 0x000055, 0x000066};

void use_marker_stamps() {
    for (int row = 0; row < 3; ++row) {
        // Any previous pictures in these slots are overwritten without being freed;
        // free_marker_stamps frees and nulls all six.
        explosion_pictures[row] = make_surface(1, 1);
        put_pixel(explosion_pictures[row], 0, 0, CRATER_MARK[row]);
        dirt_pictures[row] = make_surface(1, 1);
        put_pixel(dirt_pictures[row], 0, 0, DIRT_MARK[row]);
    }
}

void free_marker_stamps() {
    for (int row = 0; row < 3; ++row) {
        SDL_FreeSurface(explosion_pictures[row]);
        SDL_FreeSurface(dirt_pictures[row]);
        explosion_pictures[row] = nullptr;
        dirt_pictures[row] = nullptr;
    }
}

int count_nonzero_pixels(SDL_Surface* surface) {
    int count = 0;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (get_pixel(surface, x, y) != 0) ++count;
    return count;
}

void park_all_tanks(Uint32 now) {
    for (int i = 0; i < TANK_COUNT; ++i) {
        Tank& tank = tanks[i];
        tank.index = i;
        // Every tank is dead and off screen at its own point, x = -1000 - 100 × i (tank 2 at
        // -1200), and every "since" time equals now, so held-key durations start at zero.
        tank.state = 2;
        tank.alive = false;
        tank.x = -1000.0f - 100.0f * i;
        tank.y = -1000.0f;
        tank.health = 20;
        tank.power = 30;
        tank.angle = 270;
        tank.credits = 0;
        tank.wins = 0;
        tank.autopilot = 0;
        tank.survived_last_round = false;
        tank.holding_power_up = tank.holding_power_down = false;
        tank.holding_aim_left = tank.holding_aim_right = false;
        tank.charging_shell = tank.charging_dirt = false;
        for (bool& down : tank.fire_keys_down) down = false;
        tank.aim_left_since = tank.aim_right_since = now;
        tank.power_up_since = tank.power_down_since = now;
        tank.charge_shell_since = tank.charge_dirt_since = now;
        tank.last_shot_time = now;
        tank.fall_start_time = now;
        tank.fall_speed = 0;
        tank.enemies_left = tank.enemies_right = 0;
        for (int s = 0; s < 6; ++s) {
            tank.projectiles[s].clear();
            tank.slot_hit[s] = false;
            tank.saved_aims[s] = SavedAim{0, 0};
        }
        for (Spark& spark : tank.sparks) spark.clear();
    }
}

Tank& place_tank(int i, float x, float y, float health) {
    Tank& tank = tanks[i];
    tank.x = x;
    tank.y = y;
    tank.health = health;
    tank.alive = true;
    return tank;
}

void reset_game_globals() {
    reset_game_state();
    std::memset(spawn_columns, 0, sizeof spawn_columns);
    std::memset(joy_latches, 0, sizeof joy_latches);
    for (SDL_Joystick*& handle : joysticks) handle = nullptr;
    quit_status = 0;
    // Puts back the real SDL hooks, so a test that stubbed joystick or video calls leaves nothing
    // for the next.
    read_joystick_axis = SDL_JoystickGetAxis;
    read_joystick_button = SDL_JoystickGetButton;
    set_video_mode = SDL_SetVideoMode;
    update_joysticks = SDL_JoystickUpdate;
    sound_enabled = false;
    for (unsigned& count : sound_requests) count = 0;
    sound_request_listener = nullptr;
    cd_drive = nullptr;
    cd_device = SDL_CD_DEVICE;
    forget_picture_failures();
}

FakeCd fake_cd;

static CDstatus fake_cd_status(SDL_CD* drive) {
    fake_cd.calls.push_back("status");
    // A negative tracks_after_status keeps the disc's count; zero or more overwrites numtracks,
    // standing for a disc swapped since the last status.
    if (fake_cd.tracks_after_status >= 0) drive->numtracks = fake_cd.tracks_after_status;
    drive->status = fake_cd.status_answer;
    return fake_cd.status_answer;
}

static int fake_cd_play_tracks(SDL_CD*, int start_track, int, int, int) {
    fake_cd.calls.push_back("play " + std::to_string(start_track));
    return 0;
}

static int fake_cd_stop(SDL_CD*) {
    fake_cd.calls.push_back("stop");
    return 0;
}

void use_fake_cd(int tracks) {
    fake_cd.disc = SDL_CD{};
    fake_cd.disc.numtracks = tracks;
    for (int i = 0; i < tracks && i <= SDL_MAX_TRACKS; ++i) {
        fake_cd.disc.track[i].id = static_cast<Uint8>(i + 1);
        // Track i lasts i + 1 minutes in frames, so the track at index 1 is 2 × 60 × CD_FPS long.
        fake_cd.disc.track[i].length = static_cast<Uint32>((i + 1) * 60 * CD_FPS);
    }
    fake_cd.status_answer = CD_STOPPED;
    fake_cd.tracks_after_status = -1;
    fake_cd.calls.clear();
    cd_drive = &fake_cd.disc;
    cd_device = CdDevice{fake_cd_status, fake_cd_play_tracks, fake_cd_stop};
}

void GameTest::SetUp() {
    reset_game_globals();
    set_test_clock(100000);
    std::srand(1);
    clear_queued_draws();
    Screen = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    Playfield = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    park_all_tanks(100000);
}

void GameTest::TearDown() {
    SDL_FreeSurface(Screen);
    SDL_FreeSurface(Playfield);
    Screen = nullptr;
    Playfield = nullptr;
    reset_game_globals();
    clear_queued_draws();
    use_real_clock();
}

void start_tanks_like_the_game() {
    put_tanks_in_start_state();
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
}

void WorldTest::SetUp() {
    GameTest::SetUp();
    // The blank Playfield from GameTest::SetUp is freed and nulled before load_pictures runs.
    SDL_FreeSurface(Playfield);
    Playfield = nullptr;
    ASSERT_TRUE(load_pictures());
}

void WorldTest::TearDown() {
    free_pictures();
    GameTest::TearDown();
}
