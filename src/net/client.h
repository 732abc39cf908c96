#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/picture_codec.h"
#include "net/protocol.h"
#include "tank/pad.h"

// Joining: a window onto a host. The player's pad goes to the host on every change; the
// host's pictures and sound requests come back.

struct ClientSettings {
    std::string host_name = "127.0.0.1";
    std::uint16_t port = DEFAULT_PORT;
    int wanted_seat = NO_SEAT;                 // --seat N; NO_SEAT: any
    bool watch = false;                        // join without a seat
    std::uint16_t version = PROTOCOL_VERSION;  // tests pretend to be other versions
    Uint32 connect_timeout_ms = 5000;          // no answer by then: unreachable
    Uint32 silence_timeout_ms = 4000;          // a host silent this long is gone
    Uint32 gap_report_interval_ms = 250;       // a gap is reported again after this
};

enum ClientState {
    CLIENT_CONNECTING,   // waiting for the host's answer
    CLIENT_JOINED,       // welcomed: seated or watching
    CLIENT_REFUSED,      // the host said no (refusal_reason says why)
    CLIENT_UNREACHABLE,  // nobody answered
    CLIENT_LOST,         // the host went away or fell silent
};

struct NetClient {
    void* enet = nullptr;  // ENetHost
    void* peer = nullptr;  // ENetPeer: the host
    ClientSettings settings;
    ClientState state = CLIENT_CONNECTING;
    Uint32 started_ms = 0;
    int seat = NO_SEAT;
    int refusal_reason = 0;
    std::uint16_t host_version = 0;
    std::string message;  // what to tell the player about the state, once it ends the game

    // The host's picture as last decoded, its frame, and whether a new one has come since
    // the caller last cleared the flag.
    std::vector<std::uint8_t> picture;
    std::uint32_t picture_frame = 0;
    bool have_picture = false;
    bool new_picture = false;
    // Sound requests received, in the host's order, for the caller to play and clear.
    std::vector<int> sounds;

    PadState sent_pad = {};
    bool pad_sent = false;
    bool gap_reported = false;
    Uint32 gap_reported_ms = 0;
    PictureDecoder decoder;
    unsigned dropped_packets = 0;  // malformed or out of turn
    unsigned gaps_reported = 0;
    unsigned pictures_received = 0;  // decoded and shown
    unsigned whole_pictures_received = 0;
};

// Starts connecting to the host; false with a reason when the name does not resolve.
bool start_client(NetClient& client, const ClientSettings& settings, Uint32 now,
                  std::string& error);

// Says goodbye to the host (when joined) and closes the connection.
void stop_client(NetClient& client);

// The connection's news: the answer to the hello, pictures, sounds, gaps, loss.
void service_client(NetClient& client, Uint32 now);

// Sends the seat's pad state when it differs from the last one sent (seated players only).
void send_pad(NetClient& client, const PadState& pad);

// One packet from the host, checked and acted on; the tests and the fuzz test call it straight.
void client_handle_packet(NetClient& client, int channel, const std::uint8_t* data,
                          std::size_t size, Uint32 now);
