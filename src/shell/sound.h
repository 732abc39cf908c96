#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

// Sound effects by request number, and the intermission music from the CD drive.
// Sound starts off; F1 switches it on and F2 off.

constexpr int SOUND_CHUNK_COUNT = 22;
constexpr int SOUND_REQUEST_COUNT = 17;  // request numbers run 0..16

extern bool sound_enabled;                            // effects and CD music allowed
extern SDL_CD* cd_drive;                              // the default CD-ROM drive, or null
extern Mix_Chunk* sound_chunks[SOUND_CHUNK_COUNT];    // in load order; null when a load failed
extern unsigned sound_requests[SOUND_REQUEST_COUNT];  // how often each number was requested

// Plays the effect for a request number, when sound is on.
void play_sound(int number);

// Stops the disc and, with sound on, lists its tracks and plays a random one to the end.
void play_random_cd_track();
