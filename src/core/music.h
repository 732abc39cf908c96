#pragma once
#include <SDL_mixer.h>

// Music between rounds for machines without a CD: the pieces in ./music/, played at the
// moments the CD would play. While a CD drive holds a disc of two or more tracks the CD plays
// instead and none of this starts a piece. Like the CD, music sounds only with sound on (F1).

constexpr int MUSIC_TRACK_COUNT = 4;
constexpr int TRIUMPHANT_TRACK = MUSIC_TRACK_COUNT - 1;  // kept for the match winner's screen

// The pieces, by file name under the music folder; the last one is the triumphant one.
extern const char* const music_files[MUSIC_TRACK_COUNT];
extern const char* const MUSIC_FOLDER;  // "./music/"

// Where the music goes: SDL_mixer itself, unless a test puts its fakes here.
struct MusicPlayer {
    Mix_Music* (*load)(const char* path);
    int (*play)(Mix_Music* music, int loops);
    int (*halt)();
    void (*free)(Mix_Music* music);
};
extern MusicPlayer music_player;

// Loads every piece from `folder` (ending in '/'). With the mixer open, a piece that fails is
// named on standard error and left out; the game then plays on without it.
void load_music(const char* folder = MUSIC_FOLDER);

// Stops the music and frees every piece.
void free_music();

// A round has ended: with sound on and no CD playing, a random piece starts, never the one
// that played last while there is another to choose. The triumphant piece is not among them.
void play_round_end_music();

// The match winner's screen: the triumphant piece, once per winner screen, with sound on and
// no CD playing.
void play_winner_music();

// A round is set up, or F2 switched sound off: the music stops.
void stop_music();

// Which piece was started last (-1: none yet), and whether it is still meant to be playing.
int last_music_track();
bool music_is_on();
