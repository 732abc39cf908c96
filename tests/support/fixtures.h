#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tank/tank.h"

// Small helpers that most tests share.

// A blank surface of w x h pixels and 1..4 bytes per pixel. Three bytes give the Screen's
// layout (red in the high byte); every pixel starts 0.
SDL_Surface* make_surface(int w, int h, int bytes_per_pixel = 3);

// A picture laid out as SDL_image loads a PNG (3 bytes, red in the low byte), every pixel
// `fill`, with the colour key `key` (none when negative).
SDL_Surface* make_picture(int w, int h, int fill = 0, int key = 0);

// Puts a picture into one of the game's picture handles for the length of a test, then frees
// it and puts the old one back.
class PictureSwap {
  public:
    PictureSwap(SDL_Surface*& handle, SDL_Surface* picture);
    ~PictureSwap();

  private:
    SDL_Surface*& handle_;
    SDL_Surface* saved_;
};

// The crater and dirt stamps replaced by one-pixel pictures, one colour per size row (light,
// medium, heavy), so every blast and dirt drop leaves a fingerprint of its size at its impact
// point. free_marker_stamps frees them and leaves the handles null.
extern const int CRATER_MARK[3];
extern const int DIRT_MARK[3];
void use_marker_stamps();
void free_marker_stamps();

// Counts the pixels of a surface that are not 0.
int count_nonzero_pixels(SDL_Surface* surface);

// Every tank out of the way: not alive, far off the field, health 20, no credits or wins,
// no shots, sparks, hit flags or autopilot, state 2, all clocks at `now`.
void park_all_tanks(Uint32 now);

// Tank i alive at (x, y) with the given health.
Tank& place_tank(int i, float x, float y, float health = 20);

// Every global of the game back to how the program starts: game state, spawn columns,
// joystick handles and latches, quit status, sound switch and request counts, the CD handle,
// the picture failure list, and every device seam (input's and the CD drive's) back on SDL.
void reset_game_globals();

// A pretend CD drive behind cd_device. It logs every call in order ("stop", "status",
// "play <track>"); status answers `status_answer` and, when `tracks_after_status` is not
// negative, first changes the disc's track count to it (a disc changed meanwhile).
struct FakeCd {
    SDL_CD disc;
    CDstatus status_answer;
    int tracks_after_status;
    std::vector<std::string> calls;
};
extern FakeCd fake_cd;

// Puts the fake drive in place: cd_drive is its disc of `tracks` tracks (track i has id i + 1
// and lasts i + 1 minutes), cd_device its calls, the log empty, status answering CD_STOPPED.
void use_fake_cd(int tracks);

// The usual test world: every global reset (reset_game_globals), the clock driven at
// 100000 ms, srand(1), no queued draws, a blank 320x240 Screen and Playfield, and every tank
// parked. TearDown frees the two surfaces, resets the globals again and hands the clock back.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The program's own start (put_tanks_in_start_state): spawn columns cleared, every tank reset
// with its keys and put into play, none a survivor, no joystick input held; the sky clocks at
// now.
void start_tanks_like_the_game();

// GameTest with the game's own pictures of ./pics/ loaded; the Playfield is the background
// picture.
class WorldTest : public GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};
