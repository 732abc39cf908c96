#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/picture_codec.h"
#include "net/protocol.h"
#include "tank/pad.h"
#include "tank/tank.h"

// Hosting: the running game accepts remote players over ENet. Each seated player drives one
// tank as a pad through the same latches as a joystick; every player, seated or watching, gets
// the game's pictures and sound requests.

struct HostSettings {
    std::uint16_t port = DEFAULT_PORT;
    bool loopback_only = false;  // listen on 127.0.0.1 alone (tests), not on every interface
    std::uint16_t version = PROTOCOL_VERSION;  // tests pretend to be other versions
    bool local_joystick[TANK_COUNT] = {};      // tanks a local joystick holds: never handed out
    Uint32 picture_interval_ms = (1000 + 59) / 60;  // at most 60 pictures a second a player
    std::size_t unsent_bound = 64 * 1024;  // a player with more waiting gets no new picture
    Uint32 silence_timeout_ms = 4000;      // a player silent this long has gone
    Uint32 hello_timeout_ms = 5000;        // a connection without a hello by then is let go
    std::FILE* console = stdout;           // where joins and leaves are told; null: nowhere
};

// A pad change waits here until the seat's latch has reached it; more than this many waiting
// and the newest takes the place of the one before it.
constexpr std::size_t MAX_WAITING_PADS = 256;

typedef std::vector<std::uint8_t> PictureBytes;

struct RemotePlayer {
    bool connected = false;
    bool greeted = false;  // its hello was answered with a welcome
    Uint32 connected_ms = 0;
    int seat = NO_SEAT;
    std::string address;
    std::deque<PadState> waiting_pads;
    PadState last_pad = {};
    JoyLatch latch = {};
    std::shared_ptr<const PictureBytes> last_sent;  // the picture it was last sent
    std::uint32_t last_sent_frame = 0;
    bool needs_whole = true;  // newly joined, or it reported a gap
    Uint32 last_picture_ms = 0;
};

struct NetHost {
    void* enet = nullptr;  // ENetHost
    HostSettings settings;
    std::vector<RemotePlayer> players;       // one per ENet peer slot
    std::uint32_t frame = 0;                 // frames finished since the host started
    std::vector<std::uint8_t> frame_sounds;  // requests since the last sending
    PictureEncoder encoder;
    // What happened, for the console, the tests and the benchmark.
    unsigned dropped_packets = 0;  // malformed, out of turn, or for another seat
    unsigned pictures_sent = 0;
    unsigned pictures_skipped = 0;  // a player still had too much waiting
    unsigned pictures_encoded = 0;
    std::uint64_t picture_bytes_sent = 0;
    std::vector<std::size_t> picture_sizes;  // bytes of each encoded picture, when recorded
    bool record_picture_sizes = false;
    Uint32 drivers_traced_ms = 0;  // when the trace last listed who drives each tank
};

// Opens the UDP port; false with a reason when it cannot. The host then hears the game's
// sound requests until stop_host.
bool start_host(NetHost& host, const HostSettings& settings, std::string& error);

// Says goodbye to every player and closes the port.
void stop_host(NetHost& host);

// Before a frame: joins, leaves, pads and gap reports, then one latch step per seat.
void service_host(NetHost& host);

// After a frame: the frame's sound requests, and its picture to every player that is due one
// (at `now`, in ms) and not behind.
void host_frame_done(NetHost& host, SDL_Surface* screen, Uint32 now);

// The seat a player gets: `wanted` when it is free, else the highest-numbered tank that is
// neither taken nor held by a local joystick; NO_SEAT when none is left.
int choose_seat(const bool taken[TANK_COUNT], const bool local_joystick[TANK_COUNT], int wanted);

// Bytes on their way to the player in peer slot `slot` and not yet acknowledged, with those
// still queued: what the picture stream holds back for.
std::size_t unsent_bytes(NetHost& host, int slot);

// How many players sit at a tank.
int seated_players(const NetHost& host);

// One packet from the player in ENet peer slot `slot`, checked and acted on; the network
// tests and the fuzz test call it straight.
void host_handle_packet(NetHost& host, int slot, const std::uint8_t* data, std::size_t size);

// A player leaves: its seat's inputs are all let go at once and the seat is free again.
void host_player_left(NetHost& host, int slot);
