#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/sound.h"
#include "net/client.h"
#include "net/host.h"
#include "playfield/raster.h"
#include "support/fixtures.h"
#include "tank/pad.h"

// A host and its players in one process, over loopback: seats, pads, pictures, sounds, gaps,
// refusals and losses, with the real ENet sessions. Every wait is bounded.

namespace {

constexpr std::uint16_t BASE_PORT = 47110;  // this program's ports: 47110..47129

class NetSessionTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        console = std::tmpfile();
        ASSERT_NE(console, nullptr);
        for (int i = 0; i < TANK_COUNT; ++i) place_tank(i, 20.0f + 30 * i, 100);
    }

    void TearDown() override {
        players.clear();
        stop_host(host);
        std::fclose(console);
        GameTest::TearDown();
    }

    bool start(std::uint16_t port, HostSettings settings = HostSettings()) {
        settings.port = port;
        settings.loopback_only = true;
        settings.console = console;
        std::string error;
        const bool started = start_host(host, settings, error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    NetClient& join(std::uint16_t port, int seat = NO_SEAT, bool watch = false,
                    std::uint16_t version = PROTOCOL_VERSION) {
        ClientSettings settings;
        settings.port = port;
        settings.wanted_seat = seat;
        settings.watch = watch;
        settings.version = version;
        settings.connect_timeout_ms = 2000;
        settings.silence_timeout_ms = 1500;
        players.push_back(std::make_unique<Player>());
        std::string error;
        EXPECT_TRUE(start_client(players.back()->client, settings, SDL_GetTicks(), error)) << error;
        return players.back()->client;
    }

    // One host frame: its news, a frame's worth of drawing, its picture; then every player's
    // news.
    void frame() {
        service_host(host);
        host_frame_done(host, Screen, SDL_GetTicks());
        for (auto& player : players) service_client(player->client, SDL_GetTicks());
        SDL_Delay(1);
    }

    // Frames until `done` holds; false after `limit_ms`.
    bool run_until(const std::function<bool()>& done, Uint32 limit_ms = 3000) {
        const Uint32 start = SDL_GetTicks();
        while (!done()) {
            if (SDL_GetTicks() - start > limit_ms) return false;
            frame();
        }
        return true;
    }

    std::string console_text() {
        std::fflush(console);
        std::rewind(console);
        std::string text;
        char line[256];
        while (std::fgets(line, sizeof line, console)) text += line;
        return text;
    }

    struct Player {
        NetClient client;
        ~Player() { stop_client(client); }
    };

    NetHost host;
    std::vector<std::unique_ptr<Player>> players;
    std::FILE* console = nullptr;
};

bool joined(const NetClient& c) {
    return c.state == CLIENT_JOINED;
}

PadState pad(int x, int y, bool b0 = false, bool b1 = false) {
    return PadState{static_cast<Sint16>(x), static_cast<Sint16>(y), {b0, b1, false, false}};
}

TEST_F(NetSessionTest, PlayersGetTheHighestFreeSeatsOrTheOneTheyAsk) {
    HostSettings settings;
    settings.local_joystick[9] = true;  // a joystick on the host drives tank 9
    ASSERT_TRUE(start(BASE_PORT, settings));
    NetClient& first = join(BASE_PORT);
    ASSERT_TRUE(run_until([&] { return joined(first); }));
    NetClient& second = join(BASE_PORT);
    ASSERT_TRUE(run_until([&] { return joined(second); }));
    NetClient& asker = join(BASE_PORT, 2);
    ASSERT_TRUE(run_until([&] { return joined(asker); }));
    NetClient& asks_taken = join(BASE_PORT, 8);
    ASSERT_TRUE(run_until([&] { return joined(asks_taken); }));
    NetClient& watcher = join(BASE_PORT, NO_SEAT, true);
    ASSERT_TRUE(run_until([&] { return joined(watcher); }));
    EXPECT_EQ(first.seat, 8);
    EXPECT_EQ(second.seat, 7);
    EXPECT_EQ(asker.seat, 2);
    EXPECT_EQ(asks_taken.seat, 6);
    EXPECT_EQ(watcher.seat, NO_SEAT);
    EXPECT_EQ(seated_players(host), 4);
    const std::string text = console_text();
    EXPECT_NE(text.find("seat 8 joined (127.0.0.1:"), std::string::npos) << text;
    EXPECT_NE(text.find("seat 2 joined (127.0.0.1:"), std::string::npos) << text;
    EXPECT_NE(text.find("watcher joined (127.0.0.1:"), std::string::npos) << text;
}

TEST(NetSeats, TheSeatRuleByTable) {
    struct Case {
        std::vector<int> taken, joysticks;
        int wanted, seat;
    };
    const Case cases[] = {
        {{}, {}, NO_SEAT, 9},
        {{9}, {}, NO_SEAT, 8},
        {{}, {9, 8}, NO_SEAT, 7},
        {{}, {}, 0, 0},
        {{0}, {}, 0, 9},  // asked for a taken seat: the usual choice
        {{}, {4}, 4, 9},  // a local joystick holds it
        {{}, {}, 10, 9},  // no such seat
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, NO_SEAT, 9},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 3, NO_SEAT},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0}, NO_SEAT, NO_SEAT},
    };
    for (const Case& c : cases) {
        bool taken[TANK_COUNT] = {}, joysticks[TANK_COUNT] = {};
        for (int t : c.taken) taken[t] = true;
        for (int j : c.joysticks) joysticks[j] = true;
        EXPECT_EQ(choose_seat(taken, joysticks, c.wanted), c.seat) << "wanted " << c.wanted;
    }
}

// The pad of a remote seat takes the joystick's path: one change a frame, in latch order, and
// every change the player made reaches the tank, however fast they came.
TEST_F(NetSessionTest, EveryPadChangeReachesTheSeatsTankOneAFrame) {
    ASSERT_TRUE(start(BASE_PORT + 1));
    NetClient& player = join(BASE_PORT + 1);
    ASSERT_TRUE(run_until([&] { return joined(player); }));
    Tank& tank = tanks[player.seat];

    // Stick up and button 0 together: power up comes first, the shell charge a frame later.
    send_pad(player, pad(0, -32768, true));
    ASSERT_TRUE(run_until([&] { return tank.holding_power_up; }));
    EXPECT_FALSE(tank.charging_shell);
    frame();
    EXPECT_TRUE(tank.charging_shell);
    for (int i = 0; i < TANK_COUNT; ++i) {
        if (i == player.seat) continue;
        EXPECT_FALSE(tanks[i].holding_power_up) << i;
    }

    // Ten taps of aim left, each let go before the host could see it: all ten are played.
    for (int tap = 0; tap < 10; ++tap) {
        send_pad(player, pad(-32768, -32768, true));
        send_pad(player, pad(0, -32768, true));
    }
    int presses = 0;
    bool was_held = false;
    ASSERT_TRUE(run_until([&] {
        if (tank.holding_aim_left && !was_held) ++presses;
        was_held = tank.holding_aim_left;
        return presses == 10 && !was_held;
    }));
    EXPECT_EQ(presses, 10);
}

TEST_F(NetSessionTest, APlayerOnlyMovesItsOwnSeat) {
    ASSERT_TRUE(start(BASE_PORT + 2));
    NetClient& player = join(BASE_PORT + 2);
    ASSERT_TRUE(run_until([&] { return joined(player); }));
    const unsigned dropped = host.dropped_packets;
    // A pad message for tank 0, straight from the player's slot.
    const std::vector<std::uint8_t> other = encode_pad(0, pad(0, -32768));
    int slot = -1;
    for (std::size_t s = 0; s < host.players.size(); ++s)
        if (host.players[s].seat == player.seat) slot = static_cast<int>(s);
    ASSERT_GE(slot, 0);
    host_handle_packet(host, slot, other.data(), other.size());
    for (int f = 0; f < 5; ++f) frame();
    EXPECT_FALSE(tanks[0].holding_power_up);
    EXPECT_EQ(host.dropped_packets, dropped + 1);
    // A second hello is out of turn as well.
    const std::vector<std::uint8_t> hello = encode_hello({PROTOCOL_MAGIC, PROTOCOL_VERSION, 0, 0});
    host_handle_packet(host, slot, hello.data(), hello.size());
    EXPECT_EQ(host.dropped_packets, dropped + 2);
    EXPECT_NE(host.players[slot].seat, 0);
}

TEST_F(NetSessionTest, ALeavingPlayersInputsAreAllLetGoAtOnce) {
    ASSERT_TRUE(start(BASE_PORT + 3));
    NetClient& player = join(BASE_PORT + 3);
    ASSERT_TRUE(run_until([&] { return joined(player); }));
    const int seat = player.seat;
    Tank& tank = tanks[seat];
    send_pad(player, pad(32767, 32767, false, true));
    ASSERT_TRUE(run_until(
        [&] { return tank.holding_aim_right && tank.holding_power_down && tank.charging_dirt; }));
    stop_client(player);
    ASSERT_TRUE(run_until([&] { return seated_players(host) == 0; }));
    EXPECT_FALSE(tank.holding_aim_right);
    EXPECT_FALSE(tank.holding_power_down);
    EXPECT_FALSE(tank.charging_dirt);
    EXPECT_NE(console_text().find("seat " + std::to_string(seat) + " left (127.0.0.1:"),
              std::string::npos);
    // The seat is free again.
    NetClient& again = join(BASE_PORT + 3);
    ASSERT_TRUE(run_until([&] { return joined(again); }));
    EXPECT_EQ(again.seat, seat);
}

// A player that says goodbye is let go at once; one that falls silent, after the timeout.
TEST_F(NetSessionTest, APlayerThatQuitsOrFallsSilentLosesItsSeat) {
    HostSettings settings;
    settings.silence_timeout_ms = 1000;
    ASSERT_TRUE(start(BASE_PORT + 4, settings));
    NetClient& player = join(BASE_PORT + 4);
    ASSERT_TRUE(run_until([&] { return joined(player); }));
    send_pad(player, pad(0, 0, true));
    ASSERT_TRUE(run_until([&] { return tanks[player.seat].charging_shell; }));
    const int seat = player.seat;
    players.clear();  // stop_client says goodbye
    ASSERT_TRUE(run_until([&] { return seated_players(host) == 0; }));
    EXPECT_FALSE(tanks[seat].charging_shell);

    NetClient& mute = join(BASE_PORT + 4);
    ASSERT_TRUE(run_until([&] { return joined(mute); }));
    // A player that believes the host gone closes without a goodbye: only the host's
    // timeout can free the seat.
    mute.state = CLIENT_LOST;
    stop_client(mute);
    const Uint32 cut = SDL_GetTicks();
    ASSERT_TRUE(run_until([&] { return seated_players(host) == 0; }, 5000));
    EXPECT_GE(SDL_GetTicks() - cut, 500u);  // it was the silence, not a goodbye
}

// Pictures: the player's picture becomes the host's Screen, first whole, then by
// differences; the sound requests arrive in the order the game made them.
TEST_F(NetSessionTest, PicturesAndSoundsReachThePlayer) {
    ASSERT_TRUE(start(BASE_PORT + 5));
    NetClient& player = join(BASE_PORT + 5);
    NetClient& watcher = join(BASE_PORT + 5, NO_SEAT, true);
    std::vector<std::uint8_t> expected(PICTURE_BYTES);
    auto shows_the_screen = [&](const NetClient& c) {
        return c.have_picture && take_picture(Screen, expected.data()) && c.picture == expected;
    };
    for (int step = 0; step < 6; ++step) {
        // The scene changes a little, as a frame does.
        for (int x = 0; x < 40; ++x)
            put_pixel(Screen, 10 + x + step * 30, 50 + step, 0x123456 * step);
        ASSERT_TRUE(run_until([&] {
            return shows_the_screen(player) && shows_the_screen(watcher);
        })) << "step "
            << step;
    }
    // One whole picture to start with, differences after it.
    EXPECT_GE(player.pictures_received, 6u);
    EXPECT_EQ(player.whole_pictures_received, 1u);
    EXPECT_EQ(watcher.whole_pictures_received, 1u);
    EXPECT_EQ(player.gaps_reported, 0u);
    EXPECT_EQ(player.dropped_packets, 0u);

    const int made[] = {SOUND_TANK_DESTROYED, SOUND_SHELL_FIRE_PRESSED, SOUND_TANK_HIT,
                        SOUND_TANK_DESTROYED, SOUND_HEAVY_SHELL_LAUNCHED};
    std::vector<int> expected_sounds;
    for (int round = 0; round < 60; ++round)  // more than one message holds
        for (int sound : made) {
            play_sound(sound);
            expected_sounds.push_back(sound);
        }
    play_sound(99);  // no request: not passed on
    frame();
    play_sound(SOUND_TANK_HIT);
    expected_sounds.push_back(SOUND_TANK_HIT);
    ASSERT_TRUE(run_until([&] {
        return player.sounds.size() >= expected_sounds.size() &&
               watcher.sounds.size() >= expected_sounds.size();
    }));
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(player.sounds, expected_sounds);
    EXPECT_EQ(watcher.sounds, expected_sounds);
}

// A picture that cannot be used (here: one whose base the player never had) makes the player
// report a gap, and the host's next picture is whole.
TEST_F(NetSessionTest, AGapIsMendedWithAWholePicture) {
    ASSERT_TRUE(start(BASE_PORT + 6));
    NetClient& player = join(BASE_PORT + 6);
    ASSERT_TRUE(run_until([&] { return player.have_picture; }));
    const std::uint32_t frame_seen = player.picture_frame;
    std::vector<std::uint8_t> stray = encode_picture_head(frame_seen + 1000, frame_seen + 999);
    stray.insert(stray.end(), 20, 0);
    client_handle_packet(player, PICTURE_CHANNEL, stray.data(), stray.size(), SDL_GetTicks());
    EXPECT_EQ(player.gaps_reported, 1u);
    // Meanwhile the player's picture is spoilt; only a whole picture can mend it.
    std::memset(player.picture.data(), 0x5A, 1000);
    put_pixel(Screen, 5, 5, 0xFFFFFF);
    std::vector<std::uint8_t> expected(PICTURE_BYTES);
    ASSERT_TRUE(run_until(
        [&] { return take_picture(Screen, expected.data()) && player.picture == expected; }));
}

// A player that stops reading gets no growing queue: the host skips its pictures while too much
// waits for it, and sends again once it reads again.
TEST_F(NetSessionTest, APlayerThatFallsBehindGetsFewerPicturesNotAQueue) {
    HostSettings settings;
    settings.unsent_bound = 32 * 1024;
    ASSERT_TRUE(start(BASE_PORT + 11, settings));
    NetClient& player = join(BASE_PORT + 11);
    ASSERT_TRUE(run_until([&] { return player.have_picture; }));
    int slot = -1;
    for (std::size_t s = 0; s < host.players.size(); ++s)
        if (host.players[s].greeted) slot = static_cast<int>(s);
    ASSERT_GE(slot, 0);
    // Noise on the Screen makes every picture as big as a picture gets (and ENet must carry
    // it); the player reads nothing for a while.
    std::vector<std::uint8_t> noise(PICTURE_BYTES);
    unsigned seed = 7;
    std::size_t most_waiting = 0;
    const unsigned sent_before = host.pictures_sent;
    for (int f = 0; f < 300; ++f) {
        for (std::uint8_t& byte : noise)
            byte = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        show_picture(noise.data(), Screen);
        service_host(host);
        host_frame_done(host, Screen, SDL_GetTicks());
        most_waiting = std::max(most_waiting, unsent_bytes(host, slot));
        SDL_Delay(1);
    }
    EXPECT_GT(host.pictures_skipped, 0u);
    // At most what was under the bound plus the one picture that crossed it.
    EXPECT_LE(most_waiting, settings.unsent_bound + MAX_PICTURE_DATA + 1024);
    EXPECT_LT(host.pictures_sent - sent_before, 100u);
    // Reading again, the player catches up with the host's latest picture.
    std::vector<std::uint8_t> expected(PICTURE_BYTES);
    ASSERT_TRUE(run_until(
        [&] { return take_picture(Screen, expected.data()) && player.picture == expected; },
        10000));
}

// A connection that never says hello is let go, so strangers cannot hold the places.
TEST_F(NetSessionTest, AConnectionWithoutAHelloIsLetGo) {
    HostSettings settings;
    settings.hello_timeout_ms = 300;
    ASSERT_TRUE(start(BASE_PORT + 12, settings));
    ENetHost* stranger = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
    ASSERT_NE(stranger, nullptr);
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = BASE_PORT + 12;
    ENetPeer* peer = enet_host_connect(stranger, &address, CHANNEL_COUNT, 0);
    ASSERT_NE(peer, nullptr);
    bool connected = false, let_go = false;
    const Uint32 start_ms = SDL_GetTicks();
    while (!let_go && SDL_GetTicks() - start_ms < 3000) {
        frame();
        ENetEvent event;
        while (enet_host_service(stranger, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) let_go = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }
    enet_host_destroy(stranger);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(let_go);
    EXPECT_GE(SDL_GetTicks() - start_ms, 300u);
}

TEST_F(NetSessionTest, AnotherVersionIsRefusedOnBothSides) {
    ASSERT_TRUE(start(BASE_PORT + 7));
    NetClient& player = join(BASE_PORT + 7, NO_SEAT, false, PROTOCOL_VERSION + 1);
    ASSERT_TRUE(run_until([&] { return player.state != CLIENT_CONNECTING; }));
    EXPECT_EQ(player.state, CLIENT_REFUSED);
    EXPECT_EQ(player.refusal_reason, REFUSE_VERSION_MISMATCH);
    EXPECT_NE(player.message.find("version mismatch"), std::string::npos) << player.message;
    EXPECT_NE(console_text().find("version mismatch"), std::string::npos);
    EXPECT_EQ(seated_players(host), 0);
}

TEST_F(NetSessionTest, AFullHostRefusesWithNoFreeSeatButTakesWatchers) {
    ASSERT_TRUE(start(BASE_PORT + 8));
    for (int i = 0; i < TANK_COUNT; ++i) join(BASE_PORT + 8);
    ASSERT_TRUE(run_until(
        [&] {
            for (auto& p : players)
                if (!joined(p->client)) return false;
            return true;
        },
        6000));
    EXPECT_EQ(seated_players(host), TANK_COUNT);
    NetClient& eleventh = join(BASE_PORT + 8);
    NetClient& watcher = join(BASE_PORT + 8, NO_SEAT, true);
    ASSERT_TRUE(run_until(
        [&] { return eleventh.state != CLIENT_CONNECTING && watcher.state != CLIENT_CONNECTING; }));
    EXPECT_EQ(eleventh.state, CLIENT_REFUSED);
    EXPECT_NE(eleventh.message.find("no free seat"), std::string::npos) << eleventh.message;
    EXPECT_EQ(watcher.state, CLIENT_JOINED);
    EXPECT_NE(console_text().find("no free seat"), std::string::npos);
}

TEST_F(NetSessionTest, NobodyAnsweringIsUnreachable) {
    NetClient& player = join(BASE_PORT + 9);  // no host on this port
    const Uint32 start = SDL_GetTicks();
    ASSERT_TRUE(run_until([&] { return player.state != CLIENT_CONNECTING; }, 6000));
    EXPECT_EQ(player.state, CLIENT_UNREACHABLE);
    EXPECT_NE(player.message.find("no answer from 127.0.0.1:"), std::string::npos);
    EXPECT_GE(SDL_GetTicks() - start, 1000u);
}

TEST_F(NetSessionTest, AHostThatGoesIsNoticed) {
    ASSERT_TRUE(start(BASE_PORT + 10));
    NetClient& player = join(BASE_PORT + 10);
    ASSERT_TRUE(run_until([&] { return joined(player); }));
    stop_host(host);  // says goodbye
    ASSERT_TRUE(run_until([&] { return player.state != CLIENT_JOINED; }));
    EXPECT_EQ(player.state, CLIENT_LOST);
    EXPECT_NE(player.message.find("lost the host"), std::string::npos);
}

}  // namespace
