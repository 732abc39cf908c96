#include "shell/assets.h"

#include <SDL_image.h>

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

SDL_Surface* load_picture(const char* path, int key) {
    SDL_Surface* picture = IMG_Load(path);
    if (picture && key >= 0) SDL_SetColorKey(picture, SDL_SRCCOLORKEY, static_cast<Uint32>(key));
    return picture;
}

const char* picture_failure() {
    return nullptr;
}

bool load_pictures() {
    return false;
}

void free_pictures() {}

int run_game() {
    return 0;
}
