/*
 * Packets come from two sources: random_bytes builds them from scratch, and mutate damages valid
 * seed messages. Each test draws from its own fixed-seed mt19937, so the draws repeat from run to
 * run; only the number of batches depends on the clock, which is checked between batches until
 * fuzz_seconds runs out. The host test sends packets from random slots and checks queue bounds and
 * seat ranges after each serviced batch. The client test resets a joined client after every packet
 * and checks its picture size and sound requests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/sound.h"
#include "net/client.h"
#include "net/host.h"
#include "support/fixtures.h"

// Random and damaged packets, for a bounded time, through everything that reads a packet: the
// host's and the player's message handlers and the picture decoder. Nothing may crash, read
// or write out of bounds (the sanitizer build runs this too), or be taken as valid when it is
// not. ZANDRETH_FUZZ_SECONDS sets the time per side (default 2).

namespace {

typedef std::vector<std::uint8_t> Bytes;

double fuzz_seconds() {
    const char* text = std::getenv("ZANDRETH_FUZZ_SECONDS");
    // atof gives 0 for text it cannot read, so "abc" falls back to 2.0. So does "900", because
    // only values above 0 and below 600 are kept.
    const double seconds = text ? std::atof(text) : 2.0;
    return seconds > 0 && seconds < 600 ? seconds : 2.0;
}

// Takes valid messages apart: flipped bits, bytes set to edge values, cut or grown, spliced.
Bytes mutate(Bytes bytes, std::mt19937& dice) {
    // dice() % 4 is 0 to 3, so each call makes 1 to 4 changes.
    const int changes = 1 + dice() % 4;
    for (int c = 0; c < changes; ++c) {
        switch (dice() % 6) {
            case 0:
                // Flips a single bit of one byte.
                if (!bytes.empty()) bytes[dice() % bytes.size()] ^= 1u << (dice() % 8);
                break;
            case 1: {
                static const std::uint8_t edges[] = {0, 1, 9, 10, 16, 17, 0x7F, 0x80, 0xFE, 0xFF};
                if (!bytes.empty()) bytes[dice() % bytes.size()] = edges[dice() % 10];
                break;
            }
            case 2:
                // The new length is 0 to size-1, so a one-byte message always becomes empty.
                if (!bytes.empty()) bytes.resize(dice() % bytes.size());
                break;
            case 3:
                // Grows the message by 1 to 8 copies of one random byte.
                bytes.resize(bytes.size() + 1 + dice() % 8, static_cast<std::uint8_t>(dice()));
                break;
            case 4:
                // The index runs from 1 to size-1, so the first byte is never erased.
                if (bytes.size() > 2) bytes.erase(bytes.begin() + 1 + dice() % (bytes.size() - 1));
                break;
            default:
                // Gives the first byte a value below 24, as random_bytes does half the time.
                if (!bytes.empty()) bytes[0] = static_cast<std::uint8_t>(dice() % 24);
                break;
        }
    }
    return bytes;
}

Bytes random_bytes(std::mt19937& dice) {
    // Length is 0 to 63, so empty packets occur too.
    Bytes bytes(dice() % 64);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(dice());
    if (!bytes.empty() && dice() % 2) bytes[0] = static_cast<std::uint8_t>(dice() % 24);
    return bytes;
}

PadState random_pad(std::mt19937& dice) {
    // Both stick axes take the low 16 bits of a draw, and each of the four buttons is pressed with
    // even odds.
    return PadState{static_cast<Sint16>(dice()),
                    static_cast<Sint16>(dice()),
                    {dice() % 2 == 0, dice() % 2 == 0, dice() % 2 == 0, dice() % 2 == 0}};
}

class NetFuzzTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Tanks stand at x = 20, 50, 80 and so on, all at y = 100.
        for (int i = 0; i < TANK_COUNT; ++i) place_tank(i, 20.0f + 30 * i, 100);
    }
};

TEST_F(NetFuzzTest, TheHostSurvivesAnythingPlayersSend) {
    NetHost host;
    HostSettings settings;
    settings.port = 47140;
    settings.loopback_only = true;
    settings.console = nullptr;
    std::string error;
    ASSERT_TRUE(start_host(host, settings, error)) << error;
    std::mt19937 dice(19);
    // Valid messages of every kind to take apart.
    const std::vector<Bytes> seeds = {
        encode_hello({PROTOCOL_MAGIC, PROTOCOL_VERSION, 3, false}),
        encode_hello({PROTOCOL_MAGIC, PROTOCOL_VERSION, NO_SEAT, true}),
        encode_hello({PROTOCOL_MAGIC, PROTOCOL_VERSION + 1, 3, false}),
        encode_pad(9, PadState{-32768, 32767, {true, false, true, false}}),
        encode_gap(12),
    };
    const Uint32 limit = static_cast<Uint32>(fuzz_seconds() * 1000);
    const Uint32 start = SDL_GetTicks();
    unsigned packets = 0;
    // The unsigned subtraction stays correct even if the tick count wraps.
    while (SDL_GetTicks() - start < limit) {
        for (int n = 0; n < 1000; ++n, ++packets) {
            // Some slots are strangers, some fresh connections, some seated players.
            const int slot = static_cast<int>(dice() % 6) - 1;
            if (slot >= 0 && slot < 4 && !host.players[slot].connected) {
                host.players[slot].connected = true;
                host.players[slot].address = "fuzz";
            }
            Bytes packet;
            switch (dice() % 3) {
                case 0:
                    packet = random_bytes(dice);
                    break;
                case 1:
                    packet = mutate(seeds[dice() % seeds.size()], dice);
                    break;
                default:
                    // Seats 0 to 9 with a random pad, well-formed apart from the seat.
                    packet = encode_pad(static_cast<int>(dice() % 10), random_pad(dice));
                    break;
            }
            host_handle_packet(host, slot, packet.data(), packet.size());
            // Roughly one packet in 50 from a non-negative slot also makes that player leave.
            if (dice() % 50 == 0 && slot >= 0) host_player_left(host, slot);
        }
        // The bounds are checked only after servicing, once per batch of 1000 packets.
        service_host(host);  // the seats' latches work through what was queued
        for (const RemotePlayer& player : host.players) {
            ASSERT_LE(player.waiting_pads.size(), MAX_WAITING_PADS);
            ASSERT_TRUE(player.seat == NO_SEAT || (player.seat >= 0 && player.seat < TANK_COUNT));
        }
    }
    // No two players ever share a seat.
    bool taken[TANK_COUNT] = {};
    for (const RemotePlayer& player : host.players) {
        // Disconnected and unseated players hold no seat, so they are skipped.
        if (!player.connected || player.seat == NO_SEAT) continue;
        EXPECT_FALSE(taken[player.seat]) << "seat " << player.seat << " given twice";
        taken[player.seat] = true;
    }
    EXPECT_GT(host.dropped_packets, 0u);
    // More than 1000 packets means at least two batches ran.
    EXPECT_GT(packets, 1000u);
    stop_host(host);
}

TEST_F(NetFuzzTest, APlayerSurvivesAnythingTheHostSends) {
    NetClient client;  // never connected: its replies go nowhere
    // The buffer starts at full size; the loop asserts it keeps that size after every packet.
    client.picture.assign(PICTURE_BYTES, 0);
    client.state = CLIENT_JOINED;
    client.seat = 4;
    std::mt19937 dice(91);

    // Real pictures of a changing scene to damage: whole ones and differences.
    PictureEncoder encoder;
    Bytes scene(PICTURE_BYTES, 0), previous;
    std::vector<Bytes> seeds;
    // Six frames, each with 200 random bytes changed. Each frame gives two seeds: a whole picture,
    // and a difference against the previous frame, numbered frame-1.
    for (std::uint32_t frame = 1; frame <= 6; ++frame) {
        previous = scene;
        for (int k = 0; k < 200; ++k)
            scene[dice() % PICTURE_BYTES] = static_cast<std::uint8_t>(dice());
        for (bool whole : {true, false}) {
            Bytes packet = encode_picture_head(frame, whole ? WHOLE_PICTURE : frame - 1);
            ASSERT_TRUE(
                encode_picture(encoder, scene.data(), whole ? nullptr : previous.data(), packet));
            seeds.push_back(packet);
        }
    }
    const std::uint8_t requests[] = {0, 16, 4};
    seeds.push_back(encode_sounds(3, requests, 3));
    seeds.push_back(encode_welcome(PROTOCOL_VERSION, 4));
    seeds.push_back(encode_refusal(REFUSE_NO_FREE_SEAT, PROTOCOL_VERSION));

    const Uint32 limit = static_cast<Uint32>(fuzz_seconds() * 1000);
    const Uint32 start = SDL_GetTicks();
    unsigned packets = 0;
    while (SDL_GetTicks() - start < limit) {
        for (int n = 0; n < 50; ++n, ++packets) {
            const Bytes& seed = seeds[dice() % seeds.size()];
            // One packet in four is random bytes; the rest are damaged seeds.
            const Bytes packet = dice() % 4 == 0 ? random_bytes(dice) : mutate(seed, dice);
            const int channel = static_cast<int>(dice() % 3);  // 2: a channel nobody uses
            client_handle_packet(client, channel, packet.data(), packet.size(), SDL_GetTicks());
            // Any packet that moved the client out of the joined state is undone, so the next
            // packet meets a joined client again.
            if (client.state != CLIENT_JOINED) client.state = CLIENT_JOINED;
            ASSERT_EQ(client.picture.size(), PICTURE_BYTES);
            for (int request : client.sounds) ASSERT_LT(request, SOUND_REQUEST_COUNT);
            // Clearing after each check means every packet's sound requests are checked on their
            // own.
            client.sounds.clear();
        }
    }
    EXPECT_GT(client.dropped_packets, 0u);
    // More than 100 packets means at least three batches of 50 ran.
    EXPECT_GT(packets, 100u);
}

}  // namespace
