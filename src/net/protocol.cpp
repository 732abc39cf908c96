/*
 * Builds and checks the byte layout of every message between host and player. Each encoder writes
 * a type byte and then fixed fields through put16 and put32. Each decoder switches on the type
 * byte and demands the exact size before reading any field, then reads the fields back with get16
 * and get32, so a message built by the matching encoder is read back field for field. Seat bytes
 * pass through seat_byte and read_seat, which map NO_SEAT to and from NO_SEAT_BYTE. Nothing here
 * keeps state between calls.
 */
#include "net/protocol.h"

#include <cstring>

#include "core/sound.h"
#include "net/picture_codec.h"

const char* refusal_text(int reason) {
    switch (reason) {
        case REFUSE_VERSION_MISMATCH:
            return "version mismatch";
        case REFUSE_NO_FREE_SEAT:
            return "no free seat";
    }
    return "refused";
}

static void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Lowest byte first: 0x12345678 goes out as 78 56 34 12.
static void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

static std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened to 32 bits before shifting, so the top byte shifted by 24 never lands in a
// signed int.
static std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Every seat outside the tanks, NO_SEAT included, becomes NO_SEAT_BYTE.
static std::uint8_t seat_byte(int seat) {
    return seat >= 0 && seat < TANK_COUNT ? static_cast<std::uint8_t>(seat) : NO_SEAT_BYTE;
}

// A seat byte names a tank or, where allowed, no seat; anything else is malformed.
static bool read_seat(std::uint8_t byte, bool none_allowed, int& seat) {
    if (byte < TANK_COUNT) {
        seat = byte;
        return true;
    }
    seat = NO_SEAT;
    return none_allowed && byte == NO_SEAT_BYTE;
}

// The low four bits are the buttons; a set high bit is no pad this game knows.
constexpr std::uint8_t BUTTON_BITS = (1 << PAD_BUTTON_COUNT) - 1;

bool decode_player_message(const std::uint8_t* data, std::size_t size, PlayerMessage& out) {
    if (!data || size < 1) return false;
    out.type = static_cast<MessageType>(data[0]);
    switch (data[0]) {
        case MSG_HELLO: {
            if (size < HELLO_HEAD_SIZE) return false;
            out.hello.magic = get32(data + 1);
            out.hello.version = get16(data + 5);
            out.hello.wanted_seat = NO_SEAT;
            out.hello.watch = false;
            // The magic is checked before the version, so a wrong magic fails whatever version the
            // packet claims.
            if (out.hello.magic != PROTOCOL_MAGIC) return false;
            // Another version's hello may be laid out differently past its head.
            if (out.hello.version != PROTOCOL_VERSION) return true;
            // The current version takes exactly nine bytes. data[7] is the wanted seat
            // (NO_SEAT_BYTE for any), and data[8] is the watch flag, which must be 0 or 1.
            if (size != HELLO_SIZE || data[8] > 1) return false;
            out.hello.watch = data[8] == 1;
            return read_seat(data[7], true, out.hello.wanted_seat);
        }
        case MSG_PAD: {
            // Example: seat 3, stick x −1, y 5 and buttons 0 and 2 arrive as the seven bytes 02 03
            // FF FF 05 00 05. A pad that names no seat is refused.
            if (size != PAD_SIZE || (data[6] & ~BUTTON_BITS) != 0) return false;
            if (!read_seat(data[1], false, out.pad.seat)) return false;
            // The unsigned 16 bits become signed again, undoing the encoder's cast, so FF FF reads
            // as −1.
            out.pad.pad.x = static_cast<Sint16>(get16(data + 2));
            out.pad.pad.y = static_cast<Sint16>(get16(data + 4));
            for (int b = 0; b < PAD_BUTTON_COUNT; ++b) out.pad.pad.buttons[b] = data[6] >> b & 1;
            return true;
        }
        case MSG_GAP:
            if (size != GAP_SIZE) return false;
            out.gap_frame = get32(data + 1);
            return true;
    }
    return false;
}

bool decode_host_message(const std::uint8_t* data, std::size_t size, HostMessage& out) {
    if (!data || size < 1) return false;
    out.type = static_cast<MessageType>(data[0]);
    switch (data[0]) {
        case MSG_WELCOME:
            if (size != WELCOME_SIZE) return false;
            out.version = get16(data + 1);
            return read_seat(data[3], true, out.seat);
        case MSG_REFUSE:
            if (size != REFUSE_SIZE) return false;
            out.reason = data[1];
            out.version = get16(data + 2);
            return true;
        case MSG_PICTURE: {
            // At least one zstd byte must follow the nine-byte head, and no more than zstd could
            // make of one picture.
            if (size <= PICTURE_HEAD_SIZE || size - PICTURE_HEAD_SIZE > MAX_PICTURE_DATA)
                return false;
            out.picture.frame = get32(data + 1);
            out.picture.base = get32(data + 5);
            // data points into the packet itself, so it can be used only while the packet lives.
            out.picture.data = data + PICTURE_HEAD_SIZE;
            out.picture.size = size - PICTURE_HEAD_SIZE;
            // A difference names an earlier frame than its own.
            return out.picture.base == WHOLE_PICTURE || out.picture.base < out.picture.frame;
        }
        case MSG_SOUNDS: {
            if (size < SOUNDS_HEAD_SIZE) return false;
            out.sounds.frame = get32(data + 1);
            out.sounds.count = data[5];
            // The count byte is at most 255, the size of requests, and the packet must hold
            // exactly that many request bytes: a count of 3 means nine bytes in all.
            if (size != SOUNDS_HEAD_SIZE + static_cast<std::size_t>(out.sounds.count)) return false;
            for (int i = 0; i < out.sounds.count; ++i) {
                const std::uint8_t request = data[SOUNDS_HEAD_SIZE + i];
                // One unknown sound request makes the whole message malformed rather than being
                // skipped.
                if (request >= SOUND_REQUEST_COUNT) return false;
                out.sounds.requests[i] = request;
            }
            return true;
        }
    }
    return false;
}

std::vector<std::uint8_t> encode_hello(const Hello& hello) {
    // Nine bytes: type, magic, version, seat byte and watch flag, in the order
    // decode_player_message reads them.
    std::vector<std::uint8_t> out{MSG_HELLO};
    put32(out, hello.magic);
    put16(out, hello.version);
    out.push_back(seat_byte(hello.wanted_seat));
    out.push_back(hello.watch ? 1 : 0);
    return out;
}

std::vector<std::uint8_t> encode_pad(int seat, const PadState& pad) {
    std::vector<std::uint8_t> out{MSG_PAD, seat_byte(seat)};
    put16(out, static_cast<std::uint16_t>(pad.x));
    put16(out, static_cast<std::uint16_t>(pad.y));
    std::uint8_t buttons = 0;
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        if (pad.buttons[b]) buttons |= static_cast<std::uint8_t>(1 << b);
    out.push_back(buttons);
    return out;
}

std::vector<std::uint8_t> encode_gap(std::uint32_t last_frame) {
    std::vector<std::uint8_t> out{MSG_GAP};
    put32(out, last_frame);
    return out;
}

std::vector<std::uint8_t> encode_welcome(std::uint16_t version, int seat) {
    std::vector<std::uint8_t> out{MSG_WELCOME};
    put16(out, version);
    out.push_back(seat_byte(seat));
    return out;
}

std::vector<std::uint8_t> encode_refusal(int reason, std::uint16_t version) {
    std::vector<std::uint8_t> out{MSG_REFUSE, static_cast<std::uint8_t>(reason)};
    put16(out, version);
    return out;
}

std::vector<std::uint8_t> encode_picture_head(std::uint32_t frame, std::uint32_t base) {
    std::vector<std::uint8_t> out{MSG_PICTURE};
    put32(out, frame);
    put32(out, base);
    return out;
}

std::vector<std::uint8_t> encode_sounds(std::uint32_t frame, const std::uint8_t* requests,
                                        int count) {
    // The count is clamped to 0..255 so it fits its byte and the receiver's array. Requests past
    // the first 255 are left out of this message.
    if (count < 0) count = 0;
    if (count > MAX_SOUNDS_PER_MESSAGE) count = MAX_SOUNDS_PER_MESSAGE;
    std::vector<std::uint8_t> out{MSG_SOUNDS};
    put32(out, frame);
    out.push_back(static_cast<std::uint8_t>(count));
    // requests must hold at least the clamped count of bytes; nothing is read from it when that
    // count is 0.
    out.insert(out.end(), requests, requests + count);
    return out;
}
