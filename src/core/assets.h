#pragma once
#include <SDL.h>

// The surfaces the game holds for the whole run, and how pictures are loaded.

extern SDL_Surface* Screen;     // the 320x240 24-bit video surface, rebuilt every frame
extern SDL_Surface* Playfield;  // ./pics/background.png: terrain, craters, labels, markers

// The pictures of the start-up table (after the Playfield), each with its colour key.
extern SDL_Surface* digit_strip;         // numbers_7x10.png: ten 7x10 digit cells
extern SDL_Surface* text_band1_picture;  // scrolling text bands of the intermission
extern SDL_Surface* text_band2_picture;
extern SDL_Surface* stars_big_picture;  // sky layers of the intermission
extern SDL_Surface* stars_small_picture;
extern SDL_Surface* explosion_pictures[3];  // crater stamps: light, medium, heavy
extern SDL_Surface* dirt_pictures[3];       // dirt stamps: light, medium, heavy
extern SDL_Surface* win_picture;            // win marker and falling banner
extern SDL_Surface* win_screen_picture;     // ten 320x240 winner frames stacked
extern SDL_Surface* rounds_left_picture;    // rounds-left overlay

// Loads a picture and gives it a colour key (none when key is negative). A picture that cannot
// be loaded is remembered with the reason (the system's when the file cannot be read), so
// start-up can name it instead of crashing on the first draw.
SDL_Surface* load_picture(const char* path, int key);

// The picture a file holds, loaded with load_picture the first time it is asked for and shared
// by every later caller that asks for the same file and key: the tanks and their shot slots
// draw or measure their pictures and never change them. Shared pictures stay until the
// process ends. A file that failed is tried again by the next caller.
SDL_Surface* shared_picture(const char* path, int key);

// Frees every shared picture and forgets them, so the next callers load them afresh.
void free_shared_pictures();

// The first picture that failed to load ("Couldn't load picture <path>: <error>"), or null.
const char* picture_failure();

// Names every picture that failed to load on standard error, one line each.
void report_picture_failures();

// Tests: forget the pictures that failed so far.
void forget_picture_failures();

// True for a picture of three bytes a pixel, without palette or alpha.
bool is_rgb24(const SDL_Surface* picture);

// Loads the fifteen pictures of the start-up table in order; false when any failed. The
// Playfield must be a 24-bit RGB picture: any other is refused ("not a 24-bit RGB picture")
// like a missing one. The other pictures may have any format; SDL converts them when drawn.
bool load_pictures();

// Frees them again (the Playfield included) and sets the handles to null.
void free_pictures();
