/*
 * Sound starts disabled with no chunks loaded. play_sound only counts request numbers 0 to 16 and
 * ignores any others.
 */
#include "shell/sound.h"

bool sound_enabled = false;
SDL_CD* cd_drive = nullptr;
Mix_Chunk* sound_chunks[SOUND_CHUNK_COUNT] = {};
unsigned sound_requests[SOUND_REQUEST_COUNT] = {};

void play_sound(int number) {
    if (number >= 0 && number < SOUND_REQUEST_COUNT) ++sound_requests[number];
}

void play_random_cd_track() {}
