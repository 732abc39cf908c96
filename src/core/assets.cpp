#include "core/assets.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

SDL_Surface* Screen = nullptr;
SDL_Surface* Playfield = nullptr;
SDL_Surface* digit_strip = nullptr;
SDL_Surface* text_band1_picture = nullptr;
SDL_Surface* text_band2_picture = nullptr;
SDL_Surface* stars_big_picture = nullptr;
SDL_Surface* stars_small_picture = nullptr;
SDL_Surface* explosion_pictures[3] = {};
SDL_Surface* dirt_pictures[3] = {};
SDL_Surface* win_picture = nullptr;
SDL_Surface* win_screen_picture = nullptr;
SDL_Surface* rounds_left_picture = nullptr;

// Pictures that failed to load, each named once. The tanks load theirs while they are
// constructed, before main, so this is plain zero-initialised storage that is ready before
// any constructor runs.
constexpr int MAX_PICTURE_FAILURES = 24;
constexpr int FAILURE_MESSAGE_SIZE = 320;
static char picture_failures[MAX_PICTURE_FAILURES][FAILURE_MESSAGE_SIZE];
static int picture_failure_count = 0;

static void remember_picture_failure(const char* path, const char* reason) {
    char message[sizeof picture_failures[0]];
    std::snprintf(message, sizeof message, "Couldn't load picture %s: %s", path, reason);
    for (int i = 0; i < picture_failure_count; ++i)
        if (std::strcmp(picture_failures[i], message) == 0) return;
    if (picture_failure_count < MAX_PICTURE_FAILURES)
        std::memcpy(picture_failures[picture_failure_count++], message, sizeof message);
}

// Why a picture did not load: the system's reason when the file cannot be opened or read
// (missing, no permission, a directory), otherwise what the picture loader found wrong.
static const char* load_failure_reason(const char* path) {
    const char* loader_reason = IMG_GetError();
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return std::strerror(errno);
    errno = 0;
    std::fgetc(file);
    const int read_error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    return read_error ? std::strerror(read_error) : loader_reason;
}

SDL_Surface* load_picture(const char* path, int key) {
    SDL_Surface* picture = IMG_Load(path);
    if (!picture) {
        remember_picture_failure(path, load_failure_reason(path));
        return nullptr;
    }
    if (key >= 0) SDL_SetColorKey(picture, SDL_SRCCOLORKEY, static_cast<Uint32>(key));
    return picture;
}

// The shared pictures. Like the failure list, plain zero-initialised storage: the tanks ask
// for theirs while they are constructed, before main.
struct SharedPicture {
    char path[64];
    int key;
    SDL_Surface* picture;
};
constexpr int MAX_SHARED_PICTURES = 8;
static SharedPicture shared_pictures[MAX_SHARED_PICTURES];
static int shared_picture_count = 0;

SDL_Surface* shared_picture(const char* path, int key) {
    for (int i = 0; i < shared_picture_count; ++i) {
        const SharedPicture& shared = shared_pictures[i];
        if (shared.key == key && std::strcmp(shared.path, path) == 0) return shared.picture;
    }
    SDL_Surface* picture = load_picture(path, key);
    const bool fits = std::strlen(path) < sizeof shared_pictures[0].path;
    if (picture && fits && shared_picture_count < MAX_SHARED_PICTURES) {
        SharedPicture& shared = shared_pictures[shared_picture_count++];
        std::memcpy(shared.path, path, std::strlen(path) + 1);
        shared.key = key;
        shared.picture = picture;
    }
    return picture;
}

void free_shared_pictures() {
    for (int i = 0; i < shared_picture_count; ++i) SDL_FreeSurface(shared_pictures[i].picture);
    shared_picture_count = 0;
}

const char* picture_failure() {
    return picture_failure_count > 0 ? picture_failures[0] : nullptr;
}

void report_picture_failures() {
    for (int i = 0; i < picture_failure_count; ++i)
        std::fprintf(stderr, "%s\n", picture_failures[i]);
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
    {&text_band1_picture, "./pics/laufschrift1.png", 0},
    {&text_band2_picture, "./pics/laufschrift2.png", 0},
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
    {&rounds_left_picture, "./pics/matches.png", 0},
};

bool is_rgb24(const SDL_Surface* picture) {
    const SDL_PixelFormat* format = picture->format;
    return format->BytesPerPixel == 3 && !format->palette && format->Amask == 0;
}

bool load_pictures() {
    bool all_loaded = true;
    for (const PictureEntry& entry : picture_table) {
        *entry.handle = load_picture(entry.path, entry.key);
        if (!*entry.handle) all_loaded = false;
    }
    // The terrain writes its colours raw into the Playfield and the tanks read them back
    // from the Screen, so the two must share the 3-byte layout.
    if (Playfield && !is_rgb24(Playfield)) {
        remember_picture_failure(picture_table[0].path, "not a 24-bit RGB picture");
        SDL_FreeSurface(Playfield);
        Playfield = nullptr;
        all_loaded = false;
    }
    return all_loaded;
}

void free_pictures() {
    for (const PictureEntry& entry : picture_table) {
        if (*entry.handle) SDL_FreeSurface(*entry.handle);
        *entry.handle = nullptr;
    }
}
