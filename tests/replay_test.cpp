#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/assets.h"
#include "core/clock.h"
#include "game/frame.h"
#include "core/game_state.h"
#include "game/input.h"
#include "support/fixtures.h"
#include "tank/tank.h"

// A scripted game replayed frame by frame: a fixed seed, a fixed clock step and a fixed list of
// key events through the real event queue. The checksums of the Playfield and the Screen after
// the last frame pin the whole game's behaviour: terrain, tanks, controls, shots, blasts,
// falling ground, autopilots, overlays and the art they draw. When a change alters them on
// purpose, run with ZANDRETH_REPLAY_SNAPSHOT=<folder> to get the two final frames as BMP
// files, look at them, and record the new values.

namespace {

struct ScriptedKey {
    int frame;
    SDLKey key;
    bool down;
};

const ScriptedKey SCRIPT[] = {
    {10, SDLK_LCTRL, true},   {12, SDLK_LCTRL, false},    // tank 0: fire starts the round
    {14, SDLK_LCTRL, true},   {16, SDLK_LCTRL, false},    // ... and a light shell
    {40, SDLK_a, true},       {70, SDLK_a, false},        // tank 0 turns left
    {80, SDLK_LCTRL, true},   {150, SDLK_LCTRL, false},   // a medium charge it cannot pay for
    {200, SDLK_LEFT, true},   {240, SDLK_LEFT, false},    // tank 2 turns left
    {250, SDLK_UP, true},     {300, SDLK_UP, false},      // more power
    {310, SDLK_RCTRL, true},  {315, SDLK_RCTRL, false},   // and fires
    {400, SDLK_LSHIFT, true}, {420, SDLK_LSHIFT, false},  // tank 0 drops dirt
    {500, SDLK_KP8, true},    {560, SDLK_KP8, false},     // tank 3 powers up
    {570, SDLK_KP1, true},    {580, SDLK_KP1, false},     // and fires
    {900, SDLK_i, true},      {930, SDLK_i, false},       // tank 1 takes its tank back
    {940, SDLK_h, true},      {945, SDLK_h, false},
};

const int REPLAY_FRAMES = 1500;
const Uint32 FRAME_MS = 16;

// FNV-1a over the visible bytes of every row.
Uint64 checksum(SDL_Surface* surface) {
    Uint64 hash = 1469598103934665603ull;
    const int row_bytes = surface->w * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int i = 0; i < row_bytes; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

void push_key(SDLKey key, bool down) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

}  // namespace

class ReplayTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);  // for the event queue
        std::srand(424242);
        start_tanks_like_the_game();
    }
    void TearDown() override {
        WorldTest::TearDown();
        SDL_Quit();
    }
};

TEST_F(ReplayTest, AScriptedGameEndsOnKnownPictures) {
    size_t next_key = 0;
    const size_t script_length = sizeof SCRIPT / sizeof SCRIPT[0];
    for (int frame = 0; frame < REPLAY_FRAMES; ++frame) {
        while (next_key < script_length && SCRIPT[next_key].frame == frame) {
            push_key(SCRIPT[next_key].key, SCRIPT[next_key].down);
            ++next_key;
        }
        // Each scripted frame drains its events; a joystick would hold the rest for later.
        ASSERT_TRUE(poll_input());
        run_frame();
        advance_test_clock(FRAME_MS);
    }

    if (const char* folder = std::getenv("ZANDRETH_REPLAY_SNAPSHOT")) {
        char path[512];
        std::snprintf(path, sizeof path, "%s/replay_screen.bmp", folder);
        SDL_SaveBMP(Screen, path);
        std::snprintf(path, sizeof path, "%s/replay_playfield.bmp", folder);
        SDL_SaveBMP(Playfield, path);
    }

    EXPECT_TRUE(playing);
    EXPECT_EQ(checksum(Playfield), 0x60bdb8d58d07a0b4ull) << std::hex << checksum(Playfield);
    EXPECT_EQ(checksum(Screen), 0xf6772fedf8cd1392ull) << std::hex << checksum(Screen);
}
