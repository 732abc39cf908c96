#include "shell/assets.h"

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shell/clock.h"
#include "shell/frame.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "tank/tank.h"

SDL_Surface* Screen = nullptr;
SDL_Surface* Playfield = nullptr;
SDL_Surface* digit_strip = nullptr;
SDL_Surface* laufschrift1_picture = nullptr;
SDL_Surface* laufschrift2_picture = nullptr;
SDL_Surface* stars_big_picture = nullptr;
SDL_Surface* stars_small_picture = nullptr;
SDL_Surface* explosion_pictures[3] = {};
SDL_Surface* dirt_pictures[3] = {};
SDL_Surface* win_picture = nullptr;
SDL_Surface* win_screen_picture = nullptr;
SDL_Surface* matches_picture = nullptr;
SDL_Joystick* joysticks[10] = {};

// The mixer's format: what we ask for, then what it reports.
static int audio_frequency = 22050;
static Uint16 audio_format = AUDIO_S16LSB;
static int audio_channels = 2;
static bool audio_open = false;

// Pictures that failed to load, each named once. The tanks load theirs while they are
// constructed, before main, so this is plain zero-initialised storage that is ready before
// any constructor runs.
constexpr int MAX_PICTURE_FAILURES = 24;
static char picture_failures[MAX_PICTURE_FAILURES][320];
static int picture_failure_count = 0;

static void remember_picture_failure(const char* path) {
    char message[sizeof picture_failures[0]];
    std::snprintf(message, sizeof message, "Couldn't load picture %s: %s", path, IMG_GetError());
    for (int i = 0; i < picture_failure_count; ++i)
        if (std::strcmp(picture_failures[i], message) == 0) return;
    if (picture_failure_count < MAX_PICTURE_FAILURES)
        std::memcpy(picture_failures[picture_failure_count++], message, sizeof message);
}

SDL_Surface* load_picture(const char* path, int key) {
    SDL_Surface* picture = IMG_Load(path);
    if (!picture) {
        remember_picture_failure(path);
        return nullptr;
    }
    if (key >= 0) SDL_SetColorKey(picture, SDL_SRCCOLORKEY, static_cast<Uint32>(key));
    return picture;
}

const char* picture_failure() {
    return picture_failure_count > 0 ? picture_failures[0] : nullptr;
}

void forget_picture_failures() {
    picture_failure_count = 0;
}

// The start-up pictures in load order, with their colour keys (-1: none).
struct PictureEntry {
    SDL_Surface** handle;
    const char* path;
    int key;
};

static const PictureEntry picture_table[] = {
    {&Playfield, "./pics/background.png", -1},
    {&digit_strip, "./pics/numbers_7x10.png", 0},
    {&laufschrift1_picture, "./pics/laufschrift1.png", 0},
    {&laufschrift2_picture, "./pics/laufschrift2.png", 0},
    {&stars_big_picture, "./pics/stars_big.png", 0},
    {&stars_small_picture, "./pics/stars_small.png", 0},
    {&explosion_pictures[0], "./pics/explosion5_.png", 0x00FF00},
    {&explosion_pictures[1], "./pics/explosion15.png", 0x00FF00},
    {&explosion_pictures[2], "./pics/explosion31.png", 0x00FF00},
    {&dirt_pictures[0], "./pics/dirt5.png", 0x00FF00},
    {&dirt_pictures[1], "./pics/dirt15.png", 0x00FF00},
    {&dirt_pictures[2], "./pics/dirt31.png", 0x00FF00},
    {&win_picture, "./pics/win.png", 0},
    {&win_screen_picture, "./pics/win-screen.png", 0},
    {&matches_picture, "./pics/matches.png", 0},
};

bool load_pictures() {
    bool all_loaded = true;
    for (const PictureEntry& entry : picture_table) {
        *entry.handle = load_picture(entry.path, entry.key);
        if (!*entry.handle) all_loaded = false;
    }
    return all_loaded;
}

void free_pictures() {
    for (const PictureEntry& entry : picture_table) {
        if (*entry.handle) SDL_FreeSurface(*entry.handle);
        *entry.handle = nullptr;
    }
}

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
        SDL_CDStatus(cd_drive);  // fills in the track table
        play_random_cd_track();  // sound is still off: this only stops a playing disc
        std::printf("  CD drive opened\n");
    }
    audio_open = true;
}

// Lists every joystick, opens the first ten and reports what they have.
static void open_joysticks() {
    int count = SDL_NumJoysticks();
    std::printf("%d joysticks found\n", count);
    for (int i = 0; i < count; ++i) std::printf("  %s\n", SDL_JoystickName(i));
    for (int j = 0; j < 10; ++j)
        if (count > j) joysticks[j] = SDL_JoystickOpen(j);
    for (int j = 0; j < 10; ++j) {
        if (!joysticks[j]) continue;
        std::printf("Opened Joystick %d\n", j);
        if (j > 4) continue;
        std::printf("  Name: %s\n", SDL_JoystickName(j));
        std::printf("  Number of Axes: %d\n", SDL_JoystickNumAxes(joysticks[j]));
        std::printf("  Number of Buttons: %d\n", SDL_JoystickNumButtons(joysticks[j]));
        std::printf("  Number of Balls: %d\n", SDL_JoystickNumBalls(joysticks[j]));
    }
}

// Every tank reset with its key set and put into play; no joystick input is held.
static void put_tanks_in_start_state() {
    for (unsigned char& slot : spawn_slots) slot = 0;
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
    for (int j = 0; j < 10; ++j) {
        if (joysticks[j] && SDL_JoystickOpened(j)) SDL_JoystickClose(joysticks[j]);
        joysticks[j] = nullptr;
    }
    SDL_FreeSurface(Screen);  // SDL keeps the video surface itself and ignores this
    Screen = nullptr;
    free_pictures();
    free_sounds();
    if (audio_open) {
        Mix_CloseAudio();
        audio_open = false;
    }
    SDL_Quit();
}

int run_game() {
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_CDROM | SDL_INIT_JOYSTICK) < 0) {
        std::printf("Couldn't initialize SDL: %s\n", SDL_GetError());
        return -1;
    }
    Screen = SDL_SetVideoMode(320, 240, 24, SDL_HWSURFACE | SDL_RESIZABLE | SDL_DOUBLEBUF);
    if (!Screen) {
        std::printf("Couldn't set 320x240, 24bit video mode: %s\n", SDL_GetError());
        return -2;
    }
    SDL_WM_SetCaption("Zandreth", "Zandreth");
    SDL_EnableKeyRepeat(10, 30);
    SDL_ShowCursor(0);
    std::srand(static_cast<unsigned>(std::time(nullptr)) * game_ticks());

    open_audio_and_cd();
    load_sounds();
    load_pictures();
    if (picture_failure()) {
        for (int i = 0; i < picture_failure_count; ++i)
            std::fprintf(stderr, "%s\n", picture_failures[i]);
        shut_down();
        return EXIT_MISSING_PICTURE;
    }
    open_joysticks();
    put_tanks_in_start_state();
    for (Uint32& clock : scroll_clocks) clock = game_ticks();
    std::fflush(stdout);  // the start-up report is complete, also when it goes to a pipe

    while (poll_input()) {
        run_frame();
        SDL_Flip(Screen);
    }
    shut_down();
    return quit_status;
}
