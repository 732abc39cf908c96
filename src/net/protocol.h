#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tank/pad.h"
#include "tank/tank.h"

// What a host and its remote players say to each other, byte for byte, and the checks every
// message passes before anything trusts it. Numbers travel little-endian.

constexpr std::uint32_t PROTOCOL_MAGIC = 0x5A4E4452;  // "ZNDR": the first word of a hello
constexpr std::uint16_t PROTOCOL_VERSION = 1;
constexpr std::uint16_t DEFAULT_PORT = 28470;  // UDP

// ENet channels: the control channel is reliable and ordered (handshake, seats, pads, gap
// reports, sounds); pictures have their own, so a picture in flight never holds up a pad.
constexpr int CONTROL_CHANNEL = 0;
constexpr int PICTURE_CHANNEL = 1;
constexpr int CHANNEL_COUNT = 2;

// Message types. A hello and a refusal keep their number and their first fields in every
// version, so two different versions can always tell each other apart.
enum MessageType : std::uint8_t {
    MSG_HELLO = 1,     // player: magic, version, wanted seat, watch only
    MSG_PAD = 2,       // player: its seat, stick x, y, buttons
    MSG_GAP = 3,       // player: a picture is missing; the frame it last showed
    MSG_WELCOME = 16,  // host: version, the seat given (NO_SEAT: watching)
    MSG_REFUSE = 17,   // host: why, and the host's version
    MSG_PICTURE = 18,  // host: frame, base frame (WHOLE_PICTURE or a difference), zstd bytes
    MSG_SOUNDS = 19,   // host: frame, count, the sound requests in order
};

// No message of the game is larger than a picture: ENet is told to refuse anything bigger, and
// to hold at most this much of a peer's unfinished packets.
constexpr std::size_t MAX_PACKET_SIZE = 256 * 1024;
constexpr std::size_t MAX_WAITING_DATA = 1024 * 1024;

constexpr int NO_SEAT = -1;
constexpr std::uint8_t NO_SEAT_BYTE = 0xFF;
constexpr std::uint32_t WHOLE_PICTURE = 0xFFFFFFFF;  // base of a picture that stands alone
constexpr int MAX_SOUNDS_PER_MESSAGE = 255;

enum RefusalReason : std::uint8_t {
    REFUSE_VERSION_MISMATCH = 1,
    REFUSE_NO_FREE_SEAT = 2,
};

// The reason as players read it: "version mismatch", "no free seat", or "refused".
const char* refusal_text(int reason);

// Fixed sizes, type byte included.
constexpr std::size_t HELLO_HEAD_SIZE = 1 + 4 + 2;  // what every version's hello begins with
constexpr std::size_t HELLO_SIZE = HELLO_HEAD_SIZE + 1 + 1;
constexpr std::size_t PAD_SIZE = 1 + 1 + 2 + 2 + 1;
constexpr std::size_t GAP_SIZE = 1 + 4;
constexpr std::size_t WELCOME_SIZE = 1 + 2 + 1;
constexpr std::size_t REFUSE_SIZE = 1 + 1 + 2;
constexpr std::size_t PICTURE_HEAD_SIZE = 1 + 4 + 4;
constexpr std::size_t SOUNDS_HEAD_SIZE = 1 + 4 + 1;

struct Hello {
    std::uint32_t magic;
    std::uint16_t version;
    int wanted_seat;  // 0..9, or NO_SEAT for any
    bool watch;       // no seat at all
};

struct PadMessage {
    int seat;
    PadState pad;
};

struct PictureMessage {
    std::uint32_t frame;
    std::uint32_t base;        // WHOLE_PICTURE, or the frame this is the difference from
    const std::uint8_t* data;  // zstd bytes, inside the packet
    std::size_t size;
};

struct SoundsMessage {
    std::uint32_t frame;
    int count;
    std::uint8_t requests[MAX_SOUNDS_PER_MESSAGE];
};

// A decoded message from a player. For a hello of another version only magic and version
// are filled in: enough to refuse it.
struct PlayerMessage {
    MessageType type;
    Hello hello;
    PadMessage pad;
    std::uint32_t gap_frame;
};

// A decoded message from the host.
struct HostMessage {
    MessageType type;
    std::uint16_t version;  // welcome and refusal
    int seat;               // welcome
    int reason;             // refusal
    PictureMessage picture;
    SoundsMessage sounds;
};

// Decoders: false for anything malformed (unknown type, wrong size, seat or value out of
// range, wrong magic); `out` is then not to be used.
bool decode_player_message(const std::uint8_t* data, std::size_t size, PlayerMessage& out);
bool decode_host_message(const std::uint8_t* data, std::size_t size, HostMessage& out);

// Encoders, each a whole message.
std::vector<std::uint8_t> encode_hello(const Hello& hello);
std::vector<std::uint8_t> encode_pad(int seat, const PadState& pad);
std::vector<std::uint8_t> encode_gap(std::uint32_t last_frame);
std::vector<std::uint8_t> encode_welcome(std::uint16_t version, int seat);
std::vector<std::uint8_t> encode_refusal(int reason, std::uint16_t version);
// The head of a picture; the zstd bytes follow it.
std::vector<std::uint8_t> encode_picture_head(std::uint32_t frame, std::uint32_t base);
std::vector<std::uint8_t> encode_sounds(std::uint32_t frame, const std::uint8_t* requests,
                                        int count);
