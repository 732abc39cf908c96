#include "game/program.h"

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/assets.h"
#include "core/clock.h"
#include "core/dimensions.h"
#include "core/game_state.h"
#include "core/quit_signal.h"
#include "core/music.h"
#include "core/sound.h"
#include "game/frame.h"
#include "game/data_dir.h"
#include "game/input.h"
#include "game/pace.h"
#include "game/remote_play.h"
#include "game/window.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// The mixer's format: what we ask for, then what it reports.
static int audio_frequency = 22050;
static Uint16 audio_format = AUDIO_S16LSB;
static int audio_channels = 2;
static bool audio_open = false;

// The mixer and the CD drive; whatever happens, the mixer counts as opened afterwards, so
// shut-down closes it.
static void open_audio_and_cd() {
    if (Mix_OpenAudio(audio_frequency, audio_format, audio_channels, 4096) < 0) {
        std::fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
    } else {
        Mix_QuerySpec(&audio_frequency, &audio_format, &audio_channels);
        std::printf("Opened audio at %d Hz %d bit %s\n", audio_frequency, audio_format & 0xFF,
                    channel_word(audio_channels));
    }
    cd_drive = SDL_CDOpen(0);
    if (!cd_drive) {
        std::fprintf(stderr, "Couldn't open default CD-ROM drive: %s\n", SDL_GetError());
    } else {
        cd_device.status(cd_drive);  // fills in the track table
        play_random_cd_track();      // sound is still off: this only stops a playing disc
        std::printf("  CD drive opened\n");
    }
    audio_open = true;
}

// Lists every joystick, opens the first ten and reports what they have.
static void open_joysticks() {
    int count = SDL_NumJoysticks();
    std::printf("%d joysticks found\n", count);
    for (int i = 0; i < count; ++i) std::printf("  %s\n", SDL_JoystickName(i));
    for (int j = 0; j < TANK_COUNT; ++j)
        if (count > j) joysticks[j] = SDL_JoystickOpen(j);
    for (int j = 0; j < TANK_COUNT; ++j) {
        if (!joysticks[j]) continue;
        std::printf("Opened Joystick %d\n", j);
        if (j > 4) continue;
        std::printf("  Name: %s\n", SDL_JoystickName(j));
        std::printf("  Number of Axes: %d\n", SDL_JoystickNumAxes(joysticks[j]));
        std::printf("  Number of Buttons: %d\n", SDL_JoystickNumButtons(joysticks[j]));
        std::printf("  Number of Balls: %d\n", SDL_JoystickNumBalls(joysticks[j]));
    }
}

void put_tanks_in_start_state() {
    for (unsigned char& slot : spawn_columns) slot = 0;
    setup_tanks();
    for (int i = 0; i < TANK_COUNT; ++i) {
        tanks[i].spawn();
        tanks[i].survived_last_round = false;
        for (bool& latch : joy_latches[i]) latch = false;
    }
}

// Releases everything start-up opened, in a fixed order. The pictures the tanks and their
// shots loaded for themselves stay until the process ends.
static void shut_down() {
    for (int j = 0; j < TANK_COUNT; ++j) {
        if (joysticks[j] && SDL_JoystickOpened(j)) SDL_JoystickClose(joysticks[j]);
        joysticks[j] = nullptr;
    }
    close_window();
    free_pictures();
    free_sounds();
    free_music();
    if (audio_open) {
        Mix_CloseAudio();
        audio_open = false;
    }
    SDL_Quit();
}

// Without a display SDL does not fail: the classic library falls back to a driver that draws
// ANSI art into the terminal, sdl12-compat to SDL2's offscreen driver that shows nothing at
// all. Either is only wanted when asked for by name.
static bool fell_back_without_display() {
    char name[32] = "";
    if (!SDL_VideoDriverName(name, sizeof name)) return false;
    const bool fallback = std::strcmp(name, "caca") == 0 || std::strcmp(name, "aalib") == 0 ||
                          std::strcmp(name, "offscreen") == 0;
    if (!fallback) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || std::strcmp(asked, name) != 0;
}

// Caps Lock is one of tank 0's fire keys. The classic SDL 1.2 reports it as a toggle (down on
// one tap, up on the next) unless it is told before it starts to report a press and a release
// per tap, as sdl12-compat does anyway. A user's own setting is left alone.
static void report_lock_keys_like_other_keys() {
    setenv("SDL_DISABLE_LOCK_KEYS", "1", 0);
}

// Keys by their place on the keyboard: W/A/S/D and I/J/K/L sit where they sit on any layout.
// sdl12-compat reports layout symbols unless told otherwise; a player's own setting stands.
// (The classic library on X11 reports the layout's symbols and has no such switch.)
static void choose_keys_by_position() {
    setenv("SDL12COMPAT_USE_KEYBOARD_LAYOUT", "0", 0);
}

int open_sdl_and_window(const Options& options, Uint32 subsystems) {
    enter_data_dir(options.data_dir);
    choose_keys_by_position();
    report_lock_keys_like_other_keys();
    if (SDL_Init(subsystems) < 0) {
        std::printf("Couldn't initialize SDL: %s\n", SDL_GetError());
        return EXIT_SDL_FAILED;
    }
    if (fell_back_without_display()) {
        SDL_Quit();
        std::fprintf(stderr, "No display: set DISPLAY, or SDL_VIDEODRIVER=dummy to run headless\n");
        return EXIT_NO_DISPLAY;
    }
    WindowRequest window;
    window.scale = options.scale;
    window.full_screen = options.full_screen;
    if (!open_window(window)) {
        SDL_Quit();
        return EXIT_NO_VIDEO_MODE;
    }
    SDL_WM_SetCaption("Zandreth", "Zandreth");
    return 0;
}

int run_game(const Options& options) {
    const int failed = open_sdl_and_window(
        options, SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_CDROM | SDL_INIT_JOYSTICK);
    if (failed) return failed;
    SDL_EnableKeyRepeat(10, 30);
    SDL_ShowCursor(0);
    std::srand(static_cast<unsigned>(std::time(nullptr)) * game_ticks());

    open_audio_and_cd();
    sound_enabled = options.sound;
    load_sounds();
    load_music();
    load_pictures();
    if (picture_failure()) {
        report_picture_failures();
        shut_down();
        return EXIT_MISSING_PICTURE;
    }
    open_joysticks();
    put_tanks_in_start_state();
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    std::fflush(stdout);  // the start-up report is complete, also when it goes to a pipe
    if (options.host_port != 0 && !start_hosting(static_cast<Uint16>(options.host_port))) {
        shut_down();
        return EXIT_ONLINE_FAILED;
    }

    // SIGINT, SIGTERM and SIGHUP, caught at any moment since the start, end the game here.
    Pace frames, presents;
    frames.rate = options.frames_per_second;
    presents.rate = options.presents_per_second;
    for (wait_for_frame_start(frames); !quit_signal() && poll_input();
         wait_for_frame_start(frames)) {
        host_before_frame();
        run_frame();
        host_after_frame();
        present_when_due(presents);
    }
    stop_hosting();
    shut_down();
    return quit_status;
}
