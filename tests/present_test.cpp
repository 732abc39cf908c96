#include <cstring>
#include <vector>

#include "core/dimensions.h"
#include "core/assets.h"
#include "game/input.h"
#include "game/pace.h"
#include "game/scaler.h"
#include "game/window.h"
#include "playfield/raster.h"
#include "support/fixtures.h"

// A picture in the Screen's layout where every pixel differs from its neighbours, so a block
// taken from the wrong column or row shows.
static SDL_Surface* patterned_picture(int w, int h) {
    SDL_Surface* picture = make_surface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put_pixel(picture, x, y, (x * 7 + 1) << 16 | (y * 5 + 2) << 8 | ((x ^ y) + 3));
    return picture;
}

// A target of the window's kind: 2, 3 or 4 bytes a pixel, channels in the order the display
// uses, first filled with a colour the enlargement must fully cover.
static SDL_Surface* target_surface(int w, int h, int bytes, bool reversed = false) {
    Uint32 r = 0xFF0000, g = 0x00FF00, b = 0x0000FF;
    if (bytes == 2) r = 0xF800, g = 0x07E0, b = 0x001F;
    if (reversed) std::swap(r, b);
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bytes * 8, r, g, b, 0);
    std::memset(target->pixels, 0x5A, static_cast<size_t>(target->pitch) * h);
    return target;
}

// What a pixel of the picture should look like on the target: its channels through SDL's own
// conversion.
static Uint32 expected_pixel(const SDL_Surface* picture, int x, int y, const SDL_Surface* target) {
    const Uint32 raw = static_cast<Uint32>(get_pixel(const_cast<SDL_Surface*>(picture), x, y));
    Uint8 r, g, b;
    SDL_GetRGB(raw, picture->format, &r, &g, &b);
    return SDL_MapRGB(target->format, r, g, b);
}

static Uint32 target_pixel(const SDL_Surface* target, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch +
                     x * target->format->BytesPerPixel;
    switch (target->format->BytesPerPixel) {
        case 4:
            return *reinterpret_cast<const Uint32*>(p);
        case 3:
            return p[0] | p[1] << 8 | p[2] << 16;
        default:
            return *reinterpret_cast<const Uint16*>(p);
    }
}

// Compares the whole target with the enlargement done the slow way, pixel by pixel: inside
// the centred block the picture's pixel (x - left) / scale, (y - top) / scale, black outside.
// Returns the number of pixels that differ.
static int differences_from_reference(const SDL_Surface* picture, const SDL_Surface* target,
                                      int scale) {
    const int left = (target->w - picture->w * scale) / 2;
    const int top = (target->h - picture->h * scale) / 2;
    int wrong = 0;
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x) {
            const bool inside = x >= left && x < left + picture->w * scale && y >= top &&
                                y < top + picture->h * scale;
            const Uint32 want =
                inside ? expected_pixel(picture, (x - left) / scale, (y - top) / scale, target) : 0;
            if (target_pixel(target, x, y) != want) ++wrong;
        }
    return wrong;
}

TEST(ScalerTest, EveryScaleFromOneToEightMatchesTheReferenceEnlargement) {
    SDL_Surface* picture = patterned_picture(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int bytes : {3, 4}) {
        for (int scale = 1; scale <= 8; ++scale) {
            SDL_Surface* target = target_surface(320 * scale, 240 * scale, bytes);
            enlarge_centred(picture, target, scale);
            EXPECT_EQ(differences_from_reference(picture, target, scale), 0)
                << "scale " << scale << ", " << bytes << " bytes";
            SDL_FreeSurface(target);
        }
    }
    SDL_FreeSurface(picture);
}

// Windows of odd sizes and other shapes: the picture centred, whole blocks, black bars; the
// channel order and depth of the display respected.
TEST(ScalerTest, OddWindowsGetTheBlockCentredWithBlackBars) {
    struct Case {
        int w, h, bytes, scale;
        bool reversed;
    };
    const Case cases[] = {
        {961, 721, 4, 3, false},  {1001, 733, 3, 3, false},  {1919, 1080, 4, 4, false},
        {1280, 1023, 3, 4, true}, {643, 487, 2, 2, false},   {327, 900, 4, 1, false},
        {2000, 241, 4, 1, true},  {3840, 2160, 4, 9, false},
    };
    SDL_Surface* picture = patterned_picture(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (const Case& c : cases) {
        SDL_Surface* target = target_surface(c.w, c.h, c.bytes, c.reversed);
        enlarge_centred(picture, target, fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, c.w, c.h));
        EXPECT_EQ(fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, c.w, c.h), c.scale)
            << c.w << "x" << c.h;
        EXPECT_EQ(differences_from_reference(picture, target, c.scale), 0)
            << c.w << "x" << c.h << ", " << c.bytes << " bytes";
        SDL_FreeSurface(target);
    }
    SDL_FreeSurface(picture);
}

TEST(ScalerTest, AScaleTooLargeForTheTargetComesDownUntilItFits) {
    SDL_Surface* picture = patterned_picture(32, 24);
    SDL_Surface* target = target_surface(100, 80, 4);
    enlarge_centred(picture, target, 8);
    EXPECT_EQ(differences_from_reference(picture, target, 3), 0);
    SDL_FreeSurface(target);

    // Smaller than the picture itself: the middle of it at scale 1, nothing written outside.
    SDL_Surface* small = target_surface(20, 10, 3);
    enlarge_centred(picture, small, 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(target_pixel(small, x, y), expected_pixel(picture, x + 6, y + 7, small));
    SDL_FreeSurface(small);
    SDL_FreeSurface(picture);
}

TEST(ScalerTest, TheFittingScaleIsTheLargestWholeOneAndAtLeastOne) {
    EXPECT_EQ(fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, 960, 720), 3);
    EXPECT_EQ(fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, 959, 720), 2);
    EXPECT_EQ(fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, 1920, 719), 2);
    EXPECT_EQ(fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, 100, 100), 1);
    EXPECT_EQ(fitting_scale(SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0), 1);
}

TEST(DefaultScaleTest, TheDefaultScaleLeavesRoomOnTheDesktop) {
    EXPECT_EQ(default_scale(1920, 1080), 3);
    EXPECT_EQ(default_scale(1920, 1200), 3);
    EXPECT_EQ(default_scale(2560, 1440), 4);
    EXPECT_EQ(default_scale(3840, 2160), 6);
    EXPECT_EQ(default_scale(1366, 768), 2);
    EXPECT_EQ(default_scale(1024, 768), 2);
    EXPECT_EQ(default_scale(640, 480), 1);
    EXPECT_EQ(default_scale(0, 0), 1);  // a driver that does not know
    EXPECT_EQ(default_scale(7680, 4320), 8);
}

// Frames and presents spaced by the real clock, without spinning.
TEST(PaceTest, EventsComeAtMostRateTimesASecondOnAverage) {
    struct Case {
        int rate;
        int events_in_a_second;
    };
    for (const Case& c : {Case{1000, 1000}, Case{250, 250}, Case{60, 60}, Case{144, 144}}) {
        Pace pace;
        pace.rate = c.rate;
        int events = 0;
        // A loop that polls every millisecond from tick 5000 to 5999.
        for (Uint32 now = 5000; now < 6000; ++now) {
            if (pace_wait(pace, now) > 0) continue;
            pace_start(pace, now);
            ++events;
        }
        EXPECT_NEAR(events, c.events_in_a_second, 1) << c.rate;
    }
}

TEST(PaceTest, TheWaitIsTheTimeToTheNextStartAndALateLoopDoesNotRush) {
    Pace pace;
    pace.rate = 250;
    EXPECT_EQ(pace_wait(pace, 1000), 0u);
    pace_start(pace, 1000);
    EXPECT_EQ(pace_wait(pace, 1000), 4u);
    EXPECT_EQ(pace_wait(pace, 1003), 1u);
    EXPECT_EQ(pace_wait(pace, 1004), 0u);
    pace_start(pace, 1005);  // a millisecond late: the next is still due at 1008
    EXPECT_EQ(pace_wait(pace, 1005), 3u);
    pace_start(pace, 1500);  // far behind: no burst of frames to catch up
    EXPECT_EQ(pace_wait(pace, 1500), 4u);
    pace_start(pace, 100);  // the tick counter wrapped: start afresh instead of waiting
    EXPECT_EQ(pace_wait(pace, 100), 4u);

    Pace uncapped;
    pace_start(uncapped, 1000);
    EXPECT_EQ(pace_wait(uncapped, 1000), 0u);
}

// The window on the dummy driver: the Screen stays a 320x240 surface in the game's layout
// whatever the window does.
class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        requested.clear();
        refusals = 0;
        set_video_mode = counting_video_mode;
    }
    void TearDown() override {
        close_window();
        set_video_mode = SDL_SetVideoMode;
    }

    struct Request {
        int w, h;
        Uint32 flags;
    };
    static std::vector<Request> requested;
    static int refusals;
    static SDL_Surface* counting_video_mode(int w, int h, int bpp, Uint32 flags) {
        requested.push_back({w, h, flags});
        if (refusals > 0) {
            --refusals;
            SDL_SetError("no such mode");
            return nullptr;
        }
        return SDL_SetVideoMode(w, h, bpp, flags);
    }

    static void expect_game_layout() {
        ASSERT_NE(Screen, nullptr);
        EXPECT_EQ(Screen->w, 320);
        EXPECT_EQ(Screen->h, 240);
        EXPECT_EQ(Screen->pitch, 960);
        EXPECT_EQ(Screen->format->BytesPerPixel, 3);
        EXPECT_EQ(Screen->format->Rmask, 0xFF0000u);
        EXPECT_EQ(Screen->format->Gmask, 0x00FF00u);
        EXPECT_EQ(Screen->format->Bmask, 0x0000FFu);
    }
};
std::vector<WindowTest::Request> WindowTest::requested;
int WindowTest::refusals = 0;

TEST_F(WindowTest, ScaleOneIsTheOriginalWindowDrawnDirectly) {
    WindowRequest request;
    request.scale = 1;
    ASSERT_TRUE(open_window(request));
    expect_game_layout();
    EXPECT_EQ(Screen, window_surface());
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].flags, 0x40000011u);
}

TEST_F(WindowTest, AScaledWindowShowsTheScreenEnlargedAndRefitsOnResize) {
    WindowRequest request;
    request.scale = 3;
    ASSERT_TRUE(open_window(request));
    expect_game_layout();
    SDL_Surface* window = window_surface();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Screen, window);
    EXPECT_EQ(window->w, 960);
    EXPECT_EQ(window->h, 720);
    EXPECT_FALSE(window->flags & SDL_FULLSCREEN);

    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            put_pixel(Screen, x, y, (x * 3) << 16 | (y * 7) << 8 | 9);
    present_screen();
    EXPECT_EQ(differences_from_reference(Screen, window_surface(), 3), 0);

    SDL_Surface* const drawn_into = Screen;
    ASSERT_TRUE(resize_window(1001, 500));
    EXPECT_EQ(Screen, drawn_into);  // the game keeps its picture
    EXPECT_EQ(window_surface()->w, 1001);
    EXPECT_EQ(window_surface()->h, 500);
    present_screen();
    EXPECT_EQ(differences_from_reference(Screen, window_surface(), 2), 0);

    const size_t modes_set = requested.size();
    ASSERT_TRUE(resize_window(1001, 500));  // the size it has: no new mode
    EXPECT_EQ(requested.size(), modes_set);

    ASSERT_TRUE(resize_window(100, 100));  // never smaller than the picture
    EXPECT_EQ(window_surface()->w, 320);
    EXPECT_EQ(window_surface()->h, 240);
    present_screen();
    EXPECT_EQ(differences_from_reference(Screen, window_surface(), 1), 0);
}

TEST_F(WindowTest, F11GoesFullScreenAndBackToTheWindowItLeft) {
    for (int scale : {1, 2}) {
        WindowRequest request;
        request.scale = scale;
        ASSERT_TRUE(open_window(request));
        if (scale == 2) {
            ASSERT_TRUE(resize_window(700, 500));
        }
        const int window_w = window_surface()->w;
        const int window_h = window_surface()->h;

        ASSERT_TRUE(toggle_full_screen());
        EXPECT_TRUE(window_is_full_screen()) << scale;
        EXPECT_TRUE(window_surface()->flags & SDL_FULLSCREEN);
        expect_game_layout();
        EXPECT_NE(Screen, window_surface());  // full screen is always presented enlarged

        ASSERT_TRUE(toggle_full_screen());
        EXPECT_FALSE(window_is_full_screen()) << scale;
        EXPECT_EQ(window_surface()->w, window_w);
        EXPECT_EQ(window_surface()->h, window_h);
        EXPECT_EQ(Screen == window_surface(), scale == 1);
        expect_game_layout();
        close_window();
    }
}

TEST_F(WindowTest, ARefusedModeKeepsTheLastOneThatWorked) {
    WindowRequest request;
    request.scale = 2;
    ASSERT_TRUE(open_window(request));
    refusals = 1;
    ASSERT_TRUE(toggle_full_screen());
    EXPECT_FALSE(window_is_full_screen());
    EXPECT_EQ(window_surface()->w, 640);
    expect_game_layout();

    refusals = 1;
    ASSERT_TRUE(resize_window(900, 700));
    EXPECT_EQ(window_surface()->w, 640);
    EXPECT_EQ(window_surface()->h, 480);
    ASSERT_EQ(requested.size(), 5u);
    EXPECT_EQ(requested[3].w, 900);
    EXPECT_EQ(requested[4].w, 640);

    // Nothing at all: the failure is printed and the caller ends the game.
    refusals = 2;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(toggle_full_screen());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Couldn't set "), std::string::npos);
    EXPECT_NE(printed.find("no such mode"), std::string::npos);
}

TEST_F(WindowTest, AWindowTooLargeForTheDisplayFallsBackToTheOriginal) {
    WindowRequest request;
    request.scale = 8;
    refusals = 1;
    ASSERT_TRUE(open_window(request));
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[0].w, 2560);
    EXPECT_EQ(requested[1].flags, 0x40000011u);
    EXPECT_EQ(Screen, window_surface());
    expect_game_layout();

    close_window();
    refusals = 2;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(open_window(request));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Couldn't set 2560x1920"),
              std::string::npos);
}

// F11 through the event queue: no tank takes it, it switches full screen on and off, and when
// no mode at all can be had the game quits with status -2.
TEST_F(WindowTest, F11PressedInTheGameSwitchesFullScreen) {
    WindowRequest request;
    request.scale = 2;
    ASSERT_TRUE(open_window(request));
    auto press_f11 = [] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_F11;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    };
    quit_status = 0;
    press_f11();
    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(window_is_full_screen());
    press_f11();
    EXPECT_TRUE(poll_input());
    EXPECT_FALSE(window_is_full_screen());
    EXPECT_EQ(window_surface()->w, 640);
    expect_game_layout();

    refusals = 2;
    press_f11();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(poll_input());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(quit_status, -2);
    quit_status = 0;
}
