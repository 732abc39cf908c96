#include "core/sound.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/random.h"
#include "core/wav_check.h"

bool sound_enabled = false;
bool sound_requests_muted = false;
SDL_CD* cd_drive = nullptr;
Mix_Chunk* sound_chunks[SOUND_CHUNK_COUNT] = {};
unsigned sound_requests[SOUND_REQUEST_COUNT] = {};
const CdDevice SDL_CD_DEVICE = {SDL_CDStatus, SDL_CDPlayTracks, SDL_CDStop};
CdDevice cd_device = SDL_CD_DEVICE;
void (*sound_request_listener)(int) = nullptr;

// The chunk files in load order. Some files are loaded twice; each load is its own chunk.
static const char* const sound_files[SOUND_CHUNK_COUNT] = {
    "./sounds/load_gun1_press.wav",
    "./sounds/load_gun1_release.wav",
    "./sounds/TARGET02.WAV",
    "./sounds/TARGET03.WAV",
    "./sounds/TARGET04.WAV",
    "./sounds/Winchester Rifle__S_088042.wav",
    "./sounds/gun3_Model 1921_thompson__S_072166_003.wav",
    "./sounds/fire_missile.wav",
    "./sounds/small_explosion.wav",
    "./sounds/medium_explosion.wav",
    "./sounds/big_explosion.wav",
    "./sounds/small_explosion.wav",
    "./sounds/medium_explosion.wav",
    "./sounds/big_explosion.wav",
    "./sounds/ricochet03_.wav",
    "./sounds/ricochet03_.wav",
    "./sounds/hit_metal01.wav",
    "./sounds/hit_metal02.wav",
    "./sounds/hit_metal01.wav",
    "./sounds/player_destroyed.wav",
    "./sounds/SHOUTS.WAV",
    "./sounds/shot_gun3.wav",
};

// What each request plays, as a chunk number counted from 1 in load order; a request not
// listed plays nothing. Pressing fire clicks the loader, shots sound by their weight, dirt
// bombs by their charge, and hits clang or boom.
struct RequestChunk {
    SoundRequest request;
    int chunk;
};

static const RequestChunk request_chunks[] = {
    {SOUND_SHELL_FIRE_PRESSED, 1},    {SOUND_DIRT_FIRE_PRESSED, 1},
    {SOUND_LIGHT_SHELL_LAUNCHED, 22}, {SOUND_MEDIUM_SHELL_LAUNCHED, 7},
    {SOUND_HEAVY_SHELL_LAUNCHED, 8},  {SOUND_SHORT_DIRT_RELEASED, 3},
    {SOUND_MEDIUM_DIRT_RELEASED, 4},  {SOUND_LONG_DIRT_RELEASED, 5},
    {SOUND_SHOT_LEFT_SIDE, 15},       {SOUND_TANK_HIT, 17},
    {SOUND_TANK_DESTROYED, 11},
};

int chunk_for_request(int number) {
    for (const RequestChunk& entry : request_chunks)
        if (entry.request == number) return entry.chunk;
    return 0;
}

void play_sound(int number) {
    if (number < 0 || number >= SOUND_REQUEST_COUNT || sound_requests_muted) return;
    ++sound_requests[number];
    if (sound_request_listener) sound_request_listener(number);
    if (!sound_enabled) return;
    const int chunk = chunk_for_request(number);
    if (chunk == 0 || !sound_chunks[chunk - 1]) return;
    // First free channel, no repeat, no time limit; when all channels are busy it is dropped.
    Mix_PlayChannelTimed(-1, sound_chunks[chunk - 1], 0, -1);
}

void load_sounds() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Without a mixer every load fails; the audio message has already said why.
    bool mixer_open = Mix_QuerySpec(&frequency, &format, &channels) != 0;
    for (int i = 0; i < SOUND_CHUNK_COUNT; ++i) {
        // A header SDL's converter cannot take would crash it: such a file is never loaded.
        sound_chunks[i] = nullptr;
        std::string fault = wav_file_fault(sound_files[i]);
        if (fault.empty()) {
            SDL_ClearError();
            SDL_RWops* stream = SDL_RWFromFile(sound_files[i], "rb");
            int open_error = errno;
            sound_chunks[i] = Mix_LoadWAV_RW(stream, 1);  // the loader closes the stream
            if (!sound_chunks[i]) fault = stream ? SDL_GetError() : std::strerror(open_error);
            // The mixer refuses a channel layout it cannot convert without saying why.
            if (!sound_chunks[i] && fault.empty()) fault = "the mixer cannot convert it";
        }
        if (sound_chunks[i] || !mixer_open) continue;
        bool named_before = false;
        for (int k = 0; k < i; ++k)
            if (!sound_chunks[k] && std::strcmp(sound_files[k], sound_files[i]) == 0)
                named_before = true;
        if (named_before) continue;
        std::fprintf(stderr, "Couldn't load sound %s: %s\n", sound_files[i], fault.c_str());
    }
}

void free_sounds() {
    for (Mix_Chunk*& chunk : sound_chunks) {
        if (chunk) Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

const char* channel_word(int channels) {
    if (channels > 2) return "surround";
    if (channels == 2) return "stereo";
    return "mono";
}

int format_track_line(char* out, std::size_t size, int index, int id, Uint32 frames) {
    Uint32 total = frames / CD_FPS;
    Uint32 rest = frames % CD_FPS;
    Uint32 minutes = total / 60;
    Uint32 seconds = total % 60;
    if (rest > 0) ++seconds;  // rounded up, never carried into the minutes
    return std::snprintf(out, size, "\tTrack (index %d) %d: %d:%2.2d\n", index, id,
                         static_cast<int>(minutes), static_cast<int>(seconds));
}

void print_track_list(std::FILE* out, const SDL_CD& disc) {
    std::fprintf(out, "Drive tracks: %d\n", disc.numtracks);
    char line[64];
    for (int i = 0; i < disc.numtracks && i <= SDL_MAX_TRACKS; ++i) {
        format_track_line(line, sizeof line, i, disc.track[i].id, disc.track[i].length);
        std::fputs(line, out);
    }
    std::fprintf(out, "  number of cd tracks: %d\n", disc.numtracks);
}

int pick_track(int n) {
    if (n < 1) return 0;  // a disc taken out meanwhile: nothing to choose from
    for (;;) {
        int t = static_cast<int>(static_cast<double>(draw15()) * n / DRAW_MAX);
        // The very top draw would name track n, one past the last: draw again.
        if (t < n) return t;
    }
}

void play_random_cd_track() {
    if (!cd_drive || cd_drive->numtracks <= 1) return;
    cd_device.stop(cd_drive);
    if (!sound_enabled) return;
    cd_device.status(cd_drive);
    int n = cd_drive->numtracks;
    print_track_list(stdout, *cd_drive);
    int t = pick_track(n);
    std::printf("  now playing track %d...\n", t);
    std::fflush(stdout);  // the list shows at once, also in a console log
    if (cd_device.status(cd_drive) > 0) cd_device.play_tracks(cd_drive, t, 0, 0, 0);
}
