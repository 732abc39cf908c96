#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdio>

// Sound effects by request number, and the intermission music from the CD drive.
// Sound starts off; F1 switches it on and F2 off.

constexpr int SOUND_CHUNK_COUNT = 22;

// What the game asks to hear. The numbers are fixed (8 to 13 are never asked for): each maps
// to a chunk through one table in sound.cpp.
enum SoundRequest {
    SOUND_SHELL_FIRE_PRESSED = 0,    // a fire-shell control goes down on a tank in play
    SOUND_DIRT_FIRE_PRESSED = 1,     // a fire-dirt control goes down on a tank in play
    SOUND_LIGHT_SHELL_LAUNCHED = 2,  // also each debris shell of a destroyed tank
    SOUND_MEDIUM_SHELL_LAUNCHED = 3,
    SOUND_HEAVY_SHELL_LAUNCHED = 4,  // any kind but light and medium
    SOUND_SHORT_DIRT_RELEASED = 5,   // a dirt charge held under 1 s is let go
    SOUND_MEDIUM_DIRT_RELEASED = 6,  // held 1 to 4 s
    SOUND_LONG_DIRT_RELEASED = 7,    // held 4 s or more
    SOUND_SHOT_LEFT_SIDE = 14,       // a shot leaves the screen past the left or right edge
    SOUND_TANK_HIT = 15,             // a tank is hit and survives
    SOUND_TANK_DESTROYED = 16,       // also when a wreck is hit again
    SOUND_REQUEST_COUNT = 17,        // request numbers run 0..16
};

extern bool sound_enabled;                            // effects and CD music allowed
extern SDL_CD* cd_drive;                              // the default CD-ROM drive, or null
extern Mix_Chunk* sound_chunks[SOUND_CHUNK_COUNT];    // in load order; null when a load failed
extern unsigned sound_requests[SOUND_REQUEST_COUNT];  // how often each number was requested

// While set, play_sound ignores every request: it neither counts nor plays it.
extern bool sound_requests_muted;

// Told of every valid request, heard or not, in the order the game makes them; null when
// nobody listens (a host passes them on to its remote players).
extern void (*sound_request_listener)(int number);

// The CD drive as the game drives it, one call per field. Every place that reads, plays or
// stops the disc goes through cd_device: SDL's own calls, unless a test puts its fake here.
struct CdDevice {
    // SDL_CDStatus: what the drive is doing; refreshes the disc's track table.
    CDstatus (*status)(SDL_CD* drive);
    // SDL_CDPlayTracks: plays from a track and frame on, for a count of tracks and frames.
    int (*play_tracks)(SDL_CD* drive, int start_track, int start_frame, int tracks, int frames);
    // SDL_CDStop.
    int (*stop)(SDL_CD* drive);
};
extern const CdDevice SDL_CD_DEVICE;  // SDL's calls
extern CdDevice cd_device;            // what the game calls

// Plays the effect for a request number, when sound is on.
void play_sound(int number);

// Stops the disc and, with sound on, lists its tracks and plays a random one to the end.
void play_random_cd_track();

// The chunk a request number plays, counted from 1 in load order; 0 when it plays none.
int chunk_for_request(int number);

// Loads the 22 chunks in order. A file whose header the mixer cannot convert safely
// (core/wav_check.h) is not handed to it. With the mixer open, a file that fails is named on
// standard error with the reason (once per file) and its chunk stays null.
void load_sounds();

// Frees every chunk in load order and sets the handles to null.
void free_sounds();

// How the mixer's channel count reads on the console: mono, stereo or surround.
const char* channel_word(int channels);

// One line of the track list: "\tTrack (index i) id: m:ss\n" for a track `frames` long
// (75 frames a second). Seconds round up without carrying into the minutes, so 4:59 and a
// few frames reads 4:60. Returns what snprintf returns.
int format_track_line(char* out, std::size_t size, int index, int id, Uint32 frames);

// The whole track list of a disc, its header and its count line, onto `out`.
void print_track_list(std::FILE* out, const SDL_CD& disc);

// A random track index of a disc with n tracks, always within 0..n-1 (0 when n < 1).
int pick_track(int n);
