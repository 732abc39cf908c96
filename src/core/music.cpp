#include "core/music.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/sound.h"

const char* const MUSIC_FOLDER = "./music/";

// Three moods for the intermissions, then the fanfare for the champion.
const char* const music_files[MUSIC_TRACK_COUNT] = {
    "dusk_patrol.ogg",
    "dust_and_thunder.ogg",
    "quiet_ridge.ogg",
    "victory_march.ogg",
};

MusicPlayer music_player = {Mix_LoadMUS, Mix_PlayMusic, Mix_HaltMusic, Mix_FreeMusic};

static Mix_Music* tracks[MUSIC_TRACK_COUNT] = {};
static std::string paths[MUSIC_TRACK_COUNT];
static int last_track = -1;
static bool playing_now = false;
// Set by every round end and used up by the first frame of a winner screen, so the fanfare
// starts with the screen and not again after F2 and F1.
static bool winner_piece_due = false;

// A disc with two or more tracks is the intermission music; the files stand aside for it.
static bool cd_plays_music() {
    return cd_drive && cd_drive->numtracks > 1;
}

void load_music(const char* folder) {
    free_music();
    last_track = -1;
    winner_piece_due = false;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Without a mixer nothing can play; the audio message has already said why.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;
    for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
        paths[i] = std::string(folder) + music_files[i];
        tracks[i] = music_player.load(paths[i].c_str());
        if (tracks[i]) continue;
        std::string reason = SDL_GetError();
        if (std::FILE* probe = std::fopen(paths[i].c_str(), "rb")) {
            std::fclose(probe);
        } else {
            reason = std::strerror(errno);
        }
        std::fprintf(stderr, "Couldn't load music %s: %s\n", paths[i].c_str(), reason.c_str());
    }
}

void free_music() {
    stop_music();
    for (Mix_Music*& track : tracks) {
        if (track) music_player.free(track);
        track = nullptr;
    }
}

// Starts a piece over and over until it is stopped. A piece the mixer refuses is named once
// and dropped, so it is never tried again.
static void start(int index) {
    if (music_player.play(tracks[index], -1) == 0) {
        last_track = index;
        playing_now = true;
        return;
    }
    std::fprintf(stderr, "Couldn't play music %s: %s\n", paths[index].c_str(), SDL_GetError());
    music_player.free(tracks[index]);
    tracks[index] = nullptr;
}

void play_round_end_music() {
    winner_piece_due = true;
    if (!sound_enabled || cd_plays_music()) return;
    int choices[MUSIC_TRACK_COUNT];
    int count = 0;
    for (int i = 0; i < MUSIC_TRACK_COUNT; ++i)
        if (i != TRIUMPHANT_TRACK && tracks[i] && i != last_track) choices[count++] = i;
    // With only the last piece left, it plays again rather than none at all.
    if (count == 0 && last_track >= 0 && last_track != TRIUMPHANT_TRACK && tracks[last_track])
        choices[count++] = last_track;
    if (count == 0) return;
    start(choices[pick_track(count)]);
}

void play_winner_music() {
    if (!winner_piece_due) return;
    winner_piece_due = false;
    if (!sound_enabled || cd_plays_music() || !tracks[TRIUMPHANT_TRACK]) return;
    start(TRIUMPHANT_TRACK);
}

void stop_music() {
    if (!playing_now) return;
    music_player.halt();
    playing_now = false;
}

int last_music_track() {
    return last_track;
}

bool music_is_on() {
    return playing_now;
}
