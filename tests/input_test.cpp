#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/dimensions.h"
#include "core/assets.h"
#include "core/clock.h"
#include "game/input.h"
#include "core/sound.h"
#include "game/program.h"
#include "support/fixtures.h"
#include "tank/key_sets.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// Fake devices behind input's seams: two pretend joysticks whose stick and buttons the tests
// set, and a video mode setter that can be made to fail. The disc drive is the fixture's.
static char fake_device_a, fake_device_b;
static SDL_Joystick* const pad_a = reinterpret_cast<SDL_Joystick*>(&fake_device_a);
static SDL_Joystick* const pad_b = reinterpret_cast<SDL_Joystick*>(&fake_device_b);

struct FakePad {
    Sint16 axis[2];
    Uint8 button[4];
};
static FakePad pad_a_state, pad_b_state;
static int button_reads = 0;

static FakePad& state_of(SDL_Joystick* handle) {
    return handle == pad_a ? pad_a_state : pad_b_state;
}
static Sint16 fake_axis(SDL_Joystick* handle, int axis) {
    return state_of(handle).axis[axis];
}
static Uint8 fake_button(SDL_Joystick* handle, int button) {
    ++button_reads;
    return state_of(handle).button[button];
}

// What the joystick seams were asked, in order: "U" for each update of all joysticks, then the
// letter of the pad whose stick was read ("a" or "b").
static std::string device_log;
static void fake_update_joysticks() {
    device_log += "U";
}
static Sint16 logging_axis(SDL_Joystick* handle, int axis) {
    if (axis == 0) device_log += handle == pad_a ? "a" : "b";
    return fake_axis(handle, axis);
}

static std::vector<Uint32> requested_modes;
static int modes_to_refuse = 0;
static SDL_Surface* fake_video_mode(int w, int h, int bpp, Uint32 flags) {
    requested_modes.push_back(flags);
    if (modes_to_refuse > 0) {
        --modes_to_refuse;
        SDL_SetError("no such mode");
        return nullptr;
    }
    return SDL_SetVideoMode(w, h, bpp, flags);
}

class InputTest : public GameTest {
  protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        GameTest::SetUp();
        SDL_FreeSurface(Screen);
        Screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 24, 0x40000011);
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
        for (int i = 0; i < TANK_COUNT; ++i)
            std::memcpy(tanks[i].keys, key_sets[i], sizeof(KeyBinding));
        std::memset(joy_latches, 0, sizeof joy_latches);
        pad_a_state = FakePad{};
        pad_b_state = FakePad{};
        button_reads = 0;
        read_joystick_axis = fake_axis;
        read_joystick_button = fake_button;
        device_log.clear();
        requested_modes.clear();
        modes_to_refuse = 0;
    }
    // GameTest's TearDown puts every seam back on SDL.

    static void push_key(Uint8 type, int code) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = static_cast<SDLKey>(code);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }

    static void push_resize(int w, int h) {
        SDL_Event event{};
        event.type = SDL_VIDEORESIZE;
        event.resize.w = w;
        event.resize.h = h;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }

    static int queued_events() {
        SDL_Event peek[8];
        SDL_PumpEvents();
        return SDL_PeepEvents(peek, 8, SDL_PEEKEVENT, SDL_ALLEVENTS);
    }
};

// The README's controls table, read from the file: for each tank it names, the key labels of
// each role ("Left Ctrl or Caps Lock" gives two). Cells that say "joystick" name no key.
struct DocumentedKey {
    int first_tank, last_tank;
    std::string role;   // the column's title, e.g. "Power up"
    std::string label;  // as the README writes it, e.g. "I" or "Keypad 8"
};

static std::vector<std::string> table_cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row);
    std::string cell;
    std::getline(stream, cell, '|');  // before the first bar
    while (std::getline(stream, cell, '|')) {
        const size_t from = cell.find_first_not_of(' ');
        const size_t to = cell.find_last_not_of(' ');
        cells.push_back(from == std::string::npos ? "" : cell.substr(from, to - from + 1));
    }
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

static std::vector<DocumentedKey> documented_keys() {
    std::ifstream readme("README.md");
    std::string line;
    while (std::getline(readme, line) && line != "## Controls") {
    }
    std::vector<std::string> titles;
    std::vector<DocumentedKey> keys;
    while (std::getline(readme, line)) {
        if (line.rfind("|", 0) != 0) {
            if (!titles.empty()) break;  // the end of the table
            continue;
        }
        const std::vector<std::string> cells = table_cells(line);
        if (titles.empty()) {
            titles = cells;
            continue;
        }
        if (cells[0].rfind("---", 0) == 0) continue;
        // "4–9" (an en dash) or a single number.
        const int first = std::stoi(cells[0]);
        const size_t dash = cells[0].find_first_not_of("0123456789");
        const int last = dash == std::string::npos ? first : cells[0].back() - '0';
        for (size_t c = 1; c < cells.size() && c < titles.size(); ++c) {
            std::string cell = cells[c];
            const size_t note = cell.find(" (");
            if (note != std::string::npos) cell.erase(note);
            if (cell == "joystick") continue;
            size_t at = 0;
            for (;;) {
                const size_t next = cell.find(" or ", at);
                keys.push_back({first, last, titles[c], cell.substr(at, next - at)});
                if (next == std::string::npos) break;
                at = next + 4;
            }
        }
    }
    return keys;
}

// SDL's name for the key the README's label means: lower case, arrows spelt out, keypad keys
// as "[n]".
static std::string sdl_key_name(const std::string& label) {
    const std::map<std::string, std::string> arrows = {
        {"↑", "up"}, {"↓", "down"}, {"←", "left"}, {"→", "right"}};
    if (arrows.count(label)) return arrows.at(label);
    if (label.rfind("Keypad ", 0) == 0) return "[" + label.substr(7) + "]";
    std::string name = label;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The key code SDL gives that name, or -1.
static int key_code_named(const std::string& name) {
    for (int code = 1; code < SDLK_LAST; ++code)
        if (name == SDL_GetKeyName(static_cast<SDLKey>(code))) return code;
    return -1;
}

// Every key the README documents, pressed as a real event at the game's start, starts its
// role on its tanks and on no other tank: e.g. tank 1's power up is the key "i".
TEST_F(InputTest, EveryDocumentedKeyStartsItsRoleOnItsTanksOnly) {
    const std::map<std::string, bool Tank::*> roles = {
        {"Power up", &Tank::holding_power_up}, {"Power down", &Tank::holding_power_down},
        {"Aim left", &Tank::holding_aim_left}, {"Aim right", &Tank::holding_aim_right},
        {"Fire shell", &Tank::charging_shell}, {"Fire dirt bomb", &Tank::charging_dirt},
    };
    const std::vector<DocumentedKey> keys = documented_keys();
    ASSERT_EQ(keys.size(), 4u * 8 + 1) << "the README's controls table was not found whole";
    put_tanks_in_start_state();
    std::vector<bool> documented(SDLK_LAST, false);
    for (const DocumentedKey& key : keys) {
        SCOPED_TRACE(key.label + " (" + key.role + ")");
        ASSERT_EQ(roles.count(key.role), 1u);
        const int code = key_code_named(sdl_key_name(key.label));
        ASSERT_GT(code, 0);
        documented[code] = true;
        for (Tank& tank : tanks)
            for (const auto& role : roles) tank.*role.second = false;
        push_key(SDL_KEYDOWN, code);
        ASSERT_TRUE(poll_input());
        for (int i = 0; i < TANK_COUNT; ++i)
            for (const auto& role : roles) {
                const bool expected =
                    role.first == key.role && i >= key.first_tank && i <= key.last_tank;
                EXPECT_EQ(tanks[i].*role.second, expected) << "tank " << i << " " << role.first;
            }
        push_key(SDL_KEYUP, code);
        ASSERT_TRUE(poll_input());
    }
    // Tank 1's power up, spelt out: the physical key "i".
    EXPECT_STREQ(SDL_GetKeyName(static_cast<SDLKey>(key_sets[1][0])), "i");

    // Every other key drives no tank at all.
    for (int code = 1; code < SDLK_LAST; ++code) {
        if (documented[code]) continue;
        push_key(SDL_KEYDOWN, code);
        poll_input();  // Escape asks to quit; the tanks are what matters here
        for (int i = 0; i < TANK_COUNT; ++i)
            for (const auto& role : roles)
                ASSERT_FALSE(tanks[i].*role.second) << "key " << code << " tank " << i;
    }
}

TEST_F(InputTest, SetupTanksResetsEveryTankWithItsNumberAndKeys) {
    for (int i = 0; i < TANK_COUNT; ++i) {
        tanks[i].index = 7;
        std::memset(tanks[i].keys, 0, sizeof(KeyBinding));
    }
    setup_tanks();
    for (int i = 0; i < TANK_COUNT; ++i) {
        EXPECT_EQ(tanks[i].index, i);
        EXPECT_EQ(tanks[i].state, TANK_WAITING);
        EXPECT_EQ(std::memcmp(tanks[i].keys, key_sets[i], sizeof(KeyBinding)), 0);
    }
}

TEST_F(InputTest, F12DrivesPowerUpOfTanksFourToNineAtOnce) {
    push_key(SDL_KEYDOWN, SDLK_F12);
    EXPECT_TRUE(poll_input());
    for (int i = 0; i < TANK_COUNT; ++i) {
        EXPECT_EQ(tanks[i].holding_power_up, i >= 4) << i;
        EXPECT_FALSE(tanks[i].charging_shell || tanks[i].holding_aim_left) << i;
    }
    advance_test_clock(1000);
    push_key(SDL_KEYUP, SDLK_F12);
    EXPECT_TRUE(poll_input());
    for (int i = 0; i < TANK_COUNT; ++i) {
        EXPECT_FALSE(tanks[i].holding_power_up) << i;
        EXPECT_FLOAT_EQ(tanks[i].power, i >= 4 ? 34 : 30) << i;
    }
}

TEST_F(InputTest, KeysReachOnlyTheTanksThatBindThem) {
    push_key(SDL_KEYDOWN, SDLK_UP);
    push_key(SDL_KEYDOWN, SDLK_KP5);
    push_key(SDL_KEYDOWN, SDLK_c);
    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(tanks[2].holding_power_up);
    EXPECT_TRUE(tanks[3].holding_power_down);
    EXPECT_TRUE(tanks[1].charging_dirt);
    EXPECT_FALSE(tanks[0].holding_power_up);
    EXPECT_EQ(queued_events(), 0);
}

TEST_F(InputTest, EscapeQuitsOnlyWhenNoTankBindsIt) {
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    push_key(SDL_KEYDOWN, SDLK_w);
    EXPECT_FALSE(poll_input());
    EXPECT_EQ(quit_status, 0);
    EXPECT_FALSE(tanks[0].holding_power_up);  // the quit left the rest of the queue

    SDL_Event stale;
    while (SDL_PollEvent(&stale)) {
    }
    tanks[1].keys[3] = SDLK_ESCAPE;
    tanks[7].keys[0] = SDLK_ESCAPE;
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(tanks[1].holding_aim_right);  // every tank that binds it hears it
    EXPECT_TRUE(tanks[7].holding_power_up);
}

TEST_F(InputTest, F1AndF2SwitchSoundWhenNoTankBindsThem) {
    push_key(SDL_KEYDOWN, SDLK_F1);
    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(sound_enabled);
    push_key(SDL_KEYDOWN, SDLK_F2);
    EXPECT_TRUE(poll_input());
    EXPECT_FALSE(sound_enabled);  // no drive: nothing else to do

    use_fake_cd(5);
    sound_enabled = true;
    push_key(SDL_KEYDOWN, SDLK_F2);
    EXPECT_TRUE(poll_input());
    EXPECT_FALSE(sound_enabled);
    EXPECT_EQ(fake_cd.calls, std::vector<std::string>{"stop"});

    // Bound to a tank, they are that tank's keys and nothing else.
    tanks[2].keys[4] = SDLK_F1;
    tanks[2].keys[2] = SDLK_F2;
    push_key(SDL_KEYDOWN, SDLK_F1);
    EXPECT_TRUE(poll_input());
    EXPECT_FALSE(sound_enabled);
    EXPECT_TRUE(tanks[2].charging_shell);
    sound_enabled = true;
    push_key(SDL_KEYDOWN, SDLK_F2);
    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(sound_enabled);
    EXPECT_EQ(fake_cd.calls, std::vector<std::string>{"stop"});
    EXPECT_TRUE(tanks[2].holding_aim_left);
}

TEST_F(InputTest, ClosingTheWindowQuits) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
    EXPECT_FALSE(poll_input());
    EXPECT_EQ(quit_status, 0);
    EXPECT_TRUE(poll_input());  // an empty queue goes on
}

TEST_F(InputTest, AResizeWiderThan320GoesFullScreenAndBack) {
    push_resize(800, 600);
    EXPECT_TRUE(poll_input());
    ASSERT_NE(Screen, nullptr);
    EXPECT_TRUE(Screen->flags & SDL_FULLSCREEN);
    EXPECT_EQ(Screen->w, 320);
    EXPECT_EQ(Screen->h, 240);
    EXPECT_EQ(Screen->format->BytesPerPixel, 3);

    push_resize(320, 900);
    EXPECT_TRUE(poll_input());
    ASSERT_NE(Screen, nullptr);
    EXPECT_FALSE(Screen->flags & SDL_FULLSCREEN);
    EXPECT_EQ(Screen->w, 320);
    EXPECT_EQ(Screen->h, 240);

    set_video_mode = fake_video_mode;
    push_resize(321, 100);
    push_resize(200, 100);
    EXPECT_TRUE(poll_input());
    EXPECT_EQ(requested_modes, (std::vector<Uint32>{0xC0000011, 0x40000011}));
}

TEST_F(InputTest, AFailedResizeFallsBackToTheWindow) {
    set_video_mode = fake_video_mode;
    modes_to_refuse = 1;
    push_resize(640, 480);
    EXPECT_TRUE(poll_input());
    EXPECT_EQ(requested_modes, (std::vector<Uint32>{0xC0000011, 0x40000011}));
    ASSERT_NE(Screen, nullptr);
    EXPECT_FALSE(Screen->flags & SDL_FULLSCREEN);
    EXPECT_EQ(quit_status, 0);
}

TEST_F(InputTest, NoVideoModeAtAllQuitsWithStatusMinusTwo) {
    set_video_mode = fake_video_mode;
    modes_to_refuse = 2;
    push_resize(100, 100);
    push_key(SDL_KEYDOWN, SDLK_w);
    testing::internal::CaptureStdout();
    const bool go_on = poll_input();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(go_on);
    EXPECT_EQ(Screen, nullptr);
    EXPECT_EQ(quit_status, -2);
    EXPECT_EQ(printed, "Couldn't set 320x240, 24bit video mode: no such mode\n");
    EXPECT_EQ(requested_modes.size(), 2u);
    EXPECT_FALSE(tanks[0].holding_power_up);
}

// Joystick j drives tank j only, one change per poll.
TEST_F(InputTest, AJoystickDrivesOnlyItsOwnTank) {
    pad_a_state.axis[1] = -32768;
    EXPECT_TRUE(poll_joystick(pad_a, 5));
    for (int i = 0; i < TANK_COUNT; ++i) EXPECT_EQ(tanks[i].holding_power_up, i == 5) << i;
    EXPECT_TRUE(joy_latches[5][0]);
    EXPECT_EQ(button_reads, 0);  // the stick's change came first
    EXPECT_FALSE(poll_joystick(pad_a, 5));
    EXPECT_EQ(button_reads, 4);
}

TEST_F(InputTest, TheStickHasADeadZoneOf3500) {
    struct Step {
        Sint16 x, y;
        bool reported;
        bool up, down, left, right;
    };
    const Step steps[] = {
        {0, 3500, false, false, false, false, false},   // the edge itself presses nothing
        {0, 3501, true, false, true, false, false},     // down
        {0, 3500, false, false, true, false, false},    // the edge keeps it held
        {0, 3499, true, false, false, false, false},    // inside: let go
        {0, -3500, false, false, false, false, false},  //
        {0, -3501, true, true, false, false, false},    // up
        {0, -3500, false, true, false, false, false},   //
        {0, -3499, true, false, false, false, false},   //
        {-3501, 0, true, false, false, true, false},    // left
        {-3500, 0, false, false, false, true, false},   //
        {-3499, 0, true, false, false, false, false},   //
        {3501, 0, true, false, false, false, true},     // right
        {3500, 0, false, false, false, false, true},    //
        {3499, 0, true, false, false, false, false},    //
    };
    Tank& tank = tanks[2];
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
        pad_a_state.axis[0] = s.x;
        pad_a_state.axis[1] = s.y;
        EXPECT_EQ(poll_joystick(pad_a, 2), s.reported);
        EXPECT_EQ(tank.holding_power_up, s.up);
        EXPECT_EQ(tank.holding_power_down, s.down);
        EXPECT_EQ(tank.holding_aim_left, s.left);
        EXPECT_EQ(tank.holding_aim_right, s.right);
        EXPECT_EQ(joy_latches[2][0], s.up);
        EXPECT_EQ(joy_latches[2][1], s.down);
        EXPECT_EQ(joy_latches[2][2], s.left);
        EXPECT_EQ(joy_latches[2][3], s.right);
    }
}

TEST_F(InputTest, FullUpToFullDownTakesTwoPolls) {
    Tank& tank = tanks[3];
    pad_a_state.axis[1] = -32768;
    EXPECT_TRUE(poll_joystick(pad_a, 3));
    pad_a_state.axis[1] = 32767;
    EXPECT_TRUE(poll_joystick(pad_a, 3));
    EXPECT_FALSE(tank.holding_power_up);
    EXPECT_FALSE(tank.holding_power_down);
    EXPECT_TRUE(poll_joystick(pad_a, 3));
    EXPECT_TRUE(tank.holding_power_down);
    EXPECT_FALSE(poll_joystick(pad_a, 3));
}

TEST_F(InputTest, ButtonsPressedTogetherAreReportedInLatchOrder) {
    Tank& tank = tanks[1];
    pad_a_state.button[0] = 1;
    pad_a_state.button[1] = 1;
    EXPECT_TRUE(poll_joystick(pad_a, 1));
    EXPECT_TRUE(tank.charging_shell);
    EXPECT_FALSE(tank.charging_dirt);
    EXPECT_TRUE(poll_joystick(pad_a, 1));
    EXPECT_TRUE(tank.charging_dirt);
    EXPECT_FALSE(poll_joystick(pad_a, 1));

    // Buttons 2 and 3 fire the same way; letting go of all four takes four polls.
    pad_a_state.button[2] = 5;
    EXPECT_TRUE(poll_joystick(pad_a, 1));
    EXPECT_TRUE(joy_latches[1][6]);
    pad_a_state = FakePad{};
    for (int latch : {4, 5, 6}) {
        EXPECT_TRUE(poll_joystick(pad_a, 1));
        EXPECT_FALSE(joy_latches[1][latch]);
    }
    EXPECT_FALSE(tank.charging_shell);
    EXPECT_FALSE(tank.charging_dirt);
    EXPECT_FALSE(poll_joystick(pad_a, 1));
}

TEST_F(InputTest, JoysticksArePolledAfterEachEventAndAChangeHoldsTheQueue) {
    joysticks[0] = pad_a;
    joysticks[4] = pad_b;
    pad_a_state.button[0] = 1;
    pad_b_state.button[1] = 1;

    // An empty queue polls no joystick.
    EXPECT_TRUE(poll_input());
    EXPECT_FALSE(tanks[0].charging_shell);

    push_key(SDL_KEYDOWN, SDLK_w);
    push_key(SDL_KEYDOWN, SDLK_d);
    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(tanks[0].holding_power_up);
    EXPECT_TRUE(tanks[0].charging_shell);  // joystick 0
    EXPECT_TRUE(tanks[4].charging_dirt);   // joystick 4, in the same round of polls
    EXPECT_FALSE(tanks[0].holding_aim_right);
    EXPECT_EQ(queued_events(), 1);

    EXPECT_TRUE(poll_input());
    EXPECT_TRUE(tanks[0].holding_aim_right);
    EXPECT_EQ(queued_events(), 0);
}

// Held keys come back as repeated key-downs (how many, and for which keys, depends on the
// system). For every fire key of every key set: a key-down, repeats every 30 ms through the
// event queue for 4.5 s, then the key-up fires one heavy shot with one press click; a tap
// afterwards is a fresh light shot.
TEST_F(InputTest, RepeatedKeyDownsOfAHeldFireKeyKeepTheWholeCharge) {
    int keys_tried = 0;
    for (int t = 0; t < TANK_COUNT; ++t) {
        for (int role = 4; role < 8; ++role) {
            const int code = key_sets[t][role];
            // Tanks 4-9 bind F12 everywhere, where the first binding (power up) decides.
            if (std::find(key_sets[t], key_sets[t] + role, code) != key_sets[t] + role) continue;
            SCOPED_TRACE(testing::Message() << "tank " << t << " key " << code);
            ++keys_tried;
            park_all_tanks(game_ticks());
            for (unsigned& count : sound_requests) count = 0;
            Tank& tank = place_tank(t, 160, 120);
            tank.credits = 20;
            const bool shell = role == 4 || role == 6;
            const unsigned& clicks =
                sound_requests[shell ? SOUND_SHELL_FIRE_PRESSED : SOUND_DIRT_FIRE_PRESSED];

            push_key(SDL_KEYDOWN, code);
            EXPECT_TRUE(poll_input());
            const Uint32 pressed = game_ticks();
            for (int repeat = 0; repeat < 150; ++repeat) {
                advance_test_clock(30);
                push_key(SDL_KEYDOWN, code);
                EXPECT_TRUE(poll_input());
            }
            EXPECT_EQ(shell ? tank.charge_shell_since : tank.charge_dirt_since, pressed);
            EXPECT_EQ(clicks, 1u);
            push_key(SDL_KEYUP, code);
            EXPECT_TRUE(poll_input());
            ASSERT_TRUE(tank.projectiles[0].is_active());
            EXPECT_EQ(tank.projectiles[0].kind, SHOT_HEAVY);
            EXPECT_EQ(tank.projectiles[0].owner, shell ? t : -1);
            EXPECT_EQ(tank.credits, 12);

            advance_test_clock(200);
            push_key(SDL_KEYDOWN, code);
            push_key(SDL_KEYUP, code);
            EXPECT_TRUE(poll_input());
            EXPECT_EQ(clicks, 2u);
            ASSERT_TRUE(tank.projectiles[1].is_active());
            EXPECT_EQ(tank.projectiles[1].kind, SHOT_LIGHT);
        }
    }
    EXPECT_EQ(keys_tried, 16);
}

// Power and aim keys still take every key-down as a press: the hold clock follows the repeat.
TEST_F(InputTest, RepeatedKeyDownsOfPowerAndAimKeysStillRestartTheirClocks) {
    Tank& tank = place_tank(2, 160, 120);
    const int codes[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    Uint32* const clocks[] = {&tank.power_up_since, &tank.power_down_since, &tank.aim_left_since,
                              &tank.aim_right_since};
    for (int role = 0; role < 4; ++role) {
        push_key(SDL_KEYDOWN, codes[role]);
        EXPECT_TRUE(poll_input());
        advance_test_clock(30);
        push_key(SDL_KEYDOWN, codes[role]);
        EXPECT_TRUE(poll_input());
        EXPECT_EQ(*clocks[role], game_ticks()) << role;
        push_key(SDL_KEYUP, codes[role]);
        EXPECT_TRUE(poll_input());
    }
}

// After every event taken from the queue, all joysticks are updated once and then read; an
// empty queue updates and reads none.
TEST_F(InputTest, EveryEventIsFollowedByAJoystickUpdateAndThenTheReadings) {
    joysticks[0] = pad_a;
    joysticks[4] = pad_b;
    update_joysticks = fake_update_joysticks;
    read_joystick_axis = logging_axis;

    EXPECT_TRUE(poll_input());
    EXPECT_EQ(device_log, "");

    push_key(SDL_KEYDOWN, SDLK_F5);  // a key nobody uses
    push_key(SDL_KEYUP, SDLK_F5);
    push_key(SDL_KEYDOWN, SDLK_w);
    EXPECT_TRUE(poll_input());
    EXPECT_EQ(device_log, "UabUabUab");
    EXPECT_TRUE(tanks[0].holding_power_up);

    // A change found after the first event holds the rest of the queue: one update, one round.
    device_log.clear();
    pad_b_state.button[0] = 1;
    push_key(SDL_KEYDOWN, SDLK_F5);
    push_key(SDL_KEYDOWN, SDLK_F5);
    EXPECT_TRUE(poll_input());
    EXPECT_EQ(device_log, "Uab");
    EXPECT_TRUE(tanks[4].charging_shell);
    EXPECT_EQ(queued_events(), 1);
}
