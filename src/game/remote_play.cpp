#include "game/remote_play.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/assets.h"
#include "core/clock.h"
#include "core/dimensions.h"
#include "core/quit_signal.h"
#include "core/sound.h"
#include "game/data_dir.h"
#include "game/input.h"
#include "game/program.h"
#include "game/window.h"
#include "net/client.h"
#include "net/protocol.h"
#include "net/host.h"
#include "net/trace.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// Settings only the network tests use, read from the environment: hosting on loopback alone,
// credits for one tank at the start of hosting (a heavy shot needs them), a scripted pad instead of
// the player's controls, and a pretended protocol version.
static const char* test_setting(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// --- Addresses and controls

bool parse_host_address(const std::string& text, std::uint16_t default_port, std::string& host,
                        std::uint16_t& port) {
    const std::size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    port = default_port;
    if (host.empty() || host.find(':') != std::string::npos) return false;
    if (colon == std::string::npos) return true;
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Only the four keyboard sets: F12, the shared key of tanks 4-9, is no remote control.
constexpr int KEYBOARD_SETS = 4;

int remote_role_of_key(int code) {
    for (int set = 0; set < KEYBOARD_SETS; ++set)
        for (int slot = 0; slot < PAD_INPUT_COUNT; ++slot)
            if (key_sets[set][slot] == code) return slot;
    return -1;
}

constexpr Sint16 STICK_FULL_UP = -32768;
constexpr Sint16 STICK_FULL_DOWN = 32767;

PadState pad_from_controls(const int roles_held[8], const PadState& joystick) {
    PadState pad = joystick;
    // A key pushes the stick all the way; both keys of an axis together leave it centred.
    const bool up = roles_held[0] > 0, down = roles_held[1] > 0;
    const bool left = roles_held[2] > 0, right = roles_held[3] > 0;
    if (up || down) pad.y = up == down ? 0 : up ? STICK_FULL_UP : STICK_FULL_DOWN;
    if (left || right) pad.x = left == right ? 0 : left ? STICK_FULL_UP : STICK_FULL_DOWN;
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        pad.buttons[b] = joystick.buttons[b] || roles_held[4 + b] > 0;
    return pad;
}

// --- Hosting

static NetHost hosting;
static bool is_hosting = false;

bool start_hosting(std::uint16_t port) {
    open_net_trace();
    HostSettings settings;
    settings.port = port;
    settings.loopback_only = test_setting("ZANDRETH_TEST_LOOPBACK_ONLY") != nullptr;
    for (int j = 0; j < TANK_COUNT; ++j) settings.local_joystick[j] = joysticks[j] != nullptr;
    std::string error;
    if (!start_host(hosting, settings, error)) {
        std::printf("Couldn't host on UDP port %u: %s\n", port, error.c_str());
        return false;
    }
    // "T:N": tank T starts with N credits.
    int tank = -1, credits = 0;
    const char* given = test_setting("ZANDRETH_TEST_CREDITS");
    if (given && std::sscanf(given, "%d:%d", &tank, &credits) == 2 && tank >= 0 &&
        tank < TANK_COUNT)
        tanks[tank].add_credits(credits);
    std::printf("Hosting on UDP port %u\n", port);
    std::fflush(stdout);
    is_hosting = true;
    return true;
}

void host_before_frame() {
    if (is_hosting) service_host(hosting);
}

void host_after_frame() {
    if (is_hosting) host_frame_done(hosting, Screen, game_ticks());
}

void stop_hosting() {
    if (!is_hosting) return;
    stop_host(hosting);
    is_hosting = false;
}

// --- Joining

// A scripted pad for the tests, in place of the player's controls: "ms:x:y:buttons;..." with
// ms counted from the welcome and buttons as bits 0-3; each step holds until the next.
struct PadStep {
    Uint32 at_ms;
    PadState pad;
};

static std::vector<PadStep> read_pad_script(const char* text) {
    std::vector<PadStep> steps;
    while (text && *text) {
        unsigned at = 0, buttons = 0;
        int x = 0, y = 0, used = 0;
        if (std::sscanf(text, "%u:%d:%d:%u%n", &at, &x, &y, &buttons, &used) != 4) break;
        PadStep step = {at, {static_cast<Sint16>(x), static_cast<Sint16>(y), {}}};
        for (int b = 0; b < PAD_BUTTON_COUNT; ++b) step.pad.buttons[b] = buttons >> b & 1;
        steps.push_back(step);
        text += used;
        if (*text == ';') ++text;
    }
    return steps;
}

// What the player holds: keys counted per role slot, and joystick 0.
struct RemoteControls {
    bool key_down[SDLK_LAST] = {};
    int roles_held[PAD_INPUT_COUNT] = {};
    SDL_Joystick* joystick = nullptr;
};

static PadState read_joystick(SDL_Joystick* joystick) {
    PadState pad = {};
    if (!joystick) return pad;
    SDL_JoystickUpdate();
    pad.x = SDL_JoystickGetAxis(joystick, 0);
    pad.y = SDL_JoystickGetAxis(joystick, 1);
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        pad.buttons[b] = SDL_JoystickGetButton(joystick, b) != 0;
    return pad;
}

// What the window's events ask of the loop.
enum class WindowNews { NOTHING, REDRAW, QUIT, NO_VIDEO_MODE };

// A key goes down or up (repeats are ignored); false when the player quits.
static bool handle_remote_key(RemoteControls& controls, int code, bool down) {
    if (code < 0 || code >= SDLK_LAST) return true;
    if (controls.key_down[code] == down) return true;
    controls.key_down[code] = down;
    const int role = remote_role_of_key(code);
    if (role >= 0) {
        controls.roles_held[role] += down ? 1 : -1;
        return true;
    }
    if (!down) return true;
    switch (code) {
        case SDLK_ESCAPE:
            return false;
        case SDLK_F1:
            sound_enabled = true;
            break;
        case SDLK_F2:
            sound_enabled = false;
            break;
    }
    return true;
}

// The window's events: keys, F11, resizes, closing.
static WindowNews poll_remote_events(RemoteControls& controls) {
    WindowNews news = WindowNews::NOTHING;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return WindowNews::QUIT;
            case SDL_VIDEORESIZE:
                if (!resize_window(event.resize.w, event.resize.h))
                    return WindowNews::NO_VIDEO_MODE;
                news = WindowNews::REDRAW;
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11) {
                    if (!toggle_full_screen()) return WindowNews::NO_VIDEO_MODE;
                    news = WindowNews::REDRAW;
                    break;
                }
                if (!handle_remote_key(controls, event.key.keysym.sym, true))
                    return WindowNews::QUIT;
                break;
            case SDL_KEYUP:
                handle_remote_key(controls, event.key.keysym.sym, false);
                break;
        }
    }
    return news;
}

// The host's picture in the window, through the game's own presentation.
static void present_remote_picture(const NetClient& client) {
    if (client.have_picture) show_picture(client.picture.data(), Screen);
    present_screen();
}

static void tell_joined(const NetClient& client) {
    const ClientSettings& s = client.settings;
    if (client.seat == NO_SEAT)
        std::printf("Watching %s:%u\n", s.host_name.c_str(), s.port);
    else
        std::printf("Joined %s:%u at seat %d\n", s.host_name.c_str(), s.port, client.seat);
    std::fflush(stdout);
}

// The session from the first hello to its end; the exit status.
static int play_remotely(NetClient& client, RemoteControls& controls) {
    const std::vector<PadStep> script = read_pad_script(test_setting("ZANDRETH_TEST_PAD"));
    std::size_t next_step = 0;
    Uint32 joined_at = 0;
    bool joined = false;
    for (;;) {
        const WindowNews news = poll_remote_events(controls);
        if (quit_signal() || news == WindowNews::QUIT) return 0;
        if (news == WindowNews::NO_VIDEO_MODE) return EXIT_NO_VIDEO_MODE;
        if (news == WindowNews::REDRAW) present_remote_picture(client);
        const Uint32 now = game_ticks();
        service_client(client, now);
        if (client.state == CLIENT_REFUSED || client.state == CLIENT_UNREACHABLE ||
            client.state == CLIENT_LOST) {
            std::fprintf(stderr, "%s\n", client.message.c_str());
            return EXIT_ONLINE_FAILED;
        }
        if (client.state == CLIENT_JOINED && !joined) {
            joined = true;
            joined_at = now;
            tell_joined(client);
        }
        const PadState pad =
            pad_from_controls(controls.roles_held, read_joystick(controls.joystick));
        if (joined && script.empty()) send_pad(client, pad);
        // Every step that is due is sent, however late this loop comes round.
        while (joined && next_step < script.size() && now - joined_at >= script[next_step].at_ms)
            send_pad(client, script[next_step++].pad);
        for (int request : client.sounds) play_sound(request);
        client.sounds.clear();
        if (client.new_picture) {
            present_remote_picture(client);
            client.new_picture = false;
        }
        SDL_Delay(1);  // the host sends at most 60 pictures a second: no need to spin
    }
}

int run_remote_player(const Options& options) {
    // The same start as the game's: the player's own sounds, the keys read the same way.
    const int failed =
        open_sdl_and_window(options, SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    if (failed) return failed;
    SDL_ShowCursor(0);
    // The host's sound requests play with this machine's own sounds.
    const bool audio = Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) == 0;
    if (!audio) std::fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
    load_sounds();
    sound_enabled = options.sound;
    open_net_trace();

    RemoteControls controls;
    if (SDL_NumJoysticks() > 0) controls.joystick = SDL_JoystickOpen(0);
    ClientSettings settings;
    settings.host_name = options.join_host;
    settings.port = static_cast<std::uint16_t>(options.join_port);
    settings.wanted_seat = options.seat;
    settings.watch = options.watch;
    if (const char* version = test_setting("ZANDRETH_TEST_PROTOCOL_VERSION"))
        settings.version = static_cast<std::uint16_t>(std::atoi(version));
    NetClient client;
    std::string error;
    int status = EXIT_ONLINE_FAILED;
    if (start_client(client, settings, game_ticks(), error)) {
        std::printf("Joining %s:%u\n", settings.host_name.c_str(), settings.port);
        std::fflush(stdout);
        status = play_remotely(client, controls);
        stop_client(client);
    } else {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    if (controls.joystick) SDL_JoystickClose(controls.joystick);
    free_sounds();
    if (audio) Mix_CloseAudio();
    close_window();
    SDL_Quit();
    return status;
}
