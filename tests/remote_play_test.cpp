#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/remote_play.h"
#include "net/protocol.h"
#include "tank/key_sets.h"

// The game's side of online play that needs no network: addresses, and how a remote player's
// keys and joystick become one pad.

namespace {

TEST(RemotePlay, HostAddresses) {
    struct Case {
        const char* text;
        bool good;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"example.org", true, "example.org", DEFAULT_PORT},
        {"10.0.0.2:47000", true, "10.0.0.2", 47000},
        {"localhost:1", true, "localhost", 1},
        {"localhost:65535", true, "localhost", 65535},
        {"localhost:65536", false, "", 0},
        {"localhost:0", false, "", 0},
        {"localhost:", false, "", 0},
        {"localhost:12a", false, "", 0},
        {":4000", false, "", 0},
        {"", false, "", 0},
        {"a:b:4000", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        std::uint16_t port = 0;
        ASSERT_EQ(parse_host_address(c.text, DEFAULT_PORT, host, port), c.good) << c.text;
        if (!c.good) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(RemotePlay, EveryKeySetDrivesTheOneSeat) {
    for (int set = 0; set < 4; ++set)
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ(remote_role_of_key(key_sets[set][slot]), slot) << set << "/" << slot;
    EXPECT_EQ(remote_role_of_key(SDLK_F12), -1);  // the shared key of tanks 4-9 is no control
    EXPECT_EQ(remote_role_of_key(SDLK_ESCAPE), -1);
}

TEST(RemotePlay, KeysPushTheStickAllTheWayOverTheJoystick) {
    const PadState joystick = {1200, -9000, {false, true, false, false}};
    struct Case {
        std::vector<int> roles;
        int x, y;
        bool b0, b1, b2, b3;
    };
    const Case cases[] = {
        {{}, 1200, -9000, false, true, false, false},     // the joystick alone
        {{0}, 1200, -32768, false, true, false, false},   // power up
        {{1}, 1200, 32767, false, true, false, false},    // power down
        {{0, 1}, 1200, 0, false, true, false, false},     // both: neither
        {{2}, -32768, -9000, false, true, false, false},  // aim left
        {{3}, 32767, -9000, false, true, false, false},   // aim right
        {{4, 7}, 1200, -9000, true, true, false, true},   // shell and the second dirt key
        {{6}, 1200, -9000, false, true, true, false},     // the second shell key
    };
    for (const Case& c : cases) {
        int held[8] = {};
        for (int role : c.roles) ++held[role];
        const PadState pad = pad_from_controls(held, joystick);
        EXPECT_EQ(pad.x, c.x);
        EXPECT_EQ(pad.y, c.y);
        const bool buttons[4] = {c.b0, c.b1, c.b2, c.b3};
        for (int b = 0; b < 4; ++b) EXPECT_EQ(pad.buttons[b], buttons[b]) << b;
    }
}

}  // namespace
