/*
 * Checks the wire codecs in two groups. Player and host messages must decode to what was encoded,
 * and any wrong type, length, range or flag must be refused. Pictures go through zstd, as whole
 * pictures or as differences from an earlier one, and the decoder must take exactly one
 * well-formed picture and leave the shown picture untouched on any refusal. The last test copies
 * an SDL surface row by row into a picture and back, and refuses surfaces of the wrong shape.
 */
#include <gtest/gtest.h>
#include <zstd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/picture_codec.h"
#include "net/protocol.h"
#include "support/fixtures.h"

// Messages as bytes, and the pictures: what goes over the wire must come back the same, and
// nothing malformed may pass the decoders.

typedef std::vector<std::uint8_t> Bytes;

// Takes the bytes by value and changes a copy, so one good encoding can seed many bad cases; at()
// throws if the offset lies past the end, so a wrong offset fails the test instead of writing out
// of bounds.
static Bytes with(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// Appends zero bytes, for example 20 of them past a hello, to test the length checks from above.
static Bytes grown(Bytes bytes, std::size_t extra) {
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

// Drops the last `less` bytes; callers keep `less` no larger than the size.
static Bytes shrunk(Bytes bytes, std::size_t less) {
    bytes.resize(bytes.size() - less);
    return bytes;
}

// Both axis extremes and a mixed button pattern, so a round trip would show clamping or a shifted
// button bit.
static const PadState SOME_PAD = {-32768, 32767, {true, false, false, true}};

// The hellos cover an explicit seat, NO_SEAT, the watch flag and seat 9, which is one below the
// refused seat 10.
TEST(NetProtocol, PlayerMessagesComeBackAsSent) {
    PlayerMessage m;
    const Hello hellos[] = {{PROTOCOL_MAGIC, PROTOCOL_VERSION, 3, false},
                            {PROTOCOL_MAGIC, PROTOCOL_VERSION, NO_SEAT, false},
                            {PROTOCOL_MAGIC, PROTOCOL_VERSION, NO_SEAT, true},
                            {PROTOCOL_MAGIC, PROTOCOL_VERSION, 9, false}};
    // One message is reused across the loop, so each decode must overwrite every field checked
    // here.
    for (const Hello& hello : hellos) {
        const Bytes bytes = encode_hello(hello);
        ASSERT_TRUE(decode_player_message(bytes.data(), bytes.size(), m));
        EXPECT_EQ(m.type, MSG_HELLO);
        EXPECT_EQ(m.hello.version, PROTOCOL_VERSION);
        EXPECT_EQ(m.hello.wanted_seat, hello.wanted_seat);
        EXPECT_EQ(m.hello.watch, hello.watch);
    }
    const Bytes pad = encode_pad(7, SOME_PAD);
    ASSERT_TRUE(decode_player_message(pad.data(), pad.size(), m));
    EXPECT_EQ(m.type, MSG_PAD);
    EXPECT_EQ(m.pad.seat, 7);
    EXPECT_TRUE(m.pad.pad == SOME_PAD);
    // Four distinct bytes, so any swap of byte order would show in gap_frame.
    const Bytes gap = encode_gap(0x12345678);
    ASSERT_TRUE(decode_player_message(gap.data(), gap.size(), m));
    EXPECT_EQ(m.type, MSG_GAP);
    EXPECT_EQ(m.gap_frame, 0x12345678u);
}

// Another version's hello may be longer or shorter past its head: it is read far enough to be
// refused by its version, and no further.
TEST(NetProtocol, AHelloOfAnotherVersionIsReadForItsVersion) {
    // Both variants still decode: a grown hello 20 bytes longer, and one cut by 2 bytes. A hello
    // cut by 3 is refused below, so the head that carries the version ends within the last two
    // bytes of a current hello.
    Hello other = {PROTOCOL_MAGIC, PROTOCOL_VERSION + 1, 2, false};
    const Bytes longer = grown(encode_hello(other), 20);
    const Bytes head_only = shrunk(encode_hello(other), 2);
    for (const Bytes& bytes : {longer, head_only}) {
        PlayerMessage m;
        ASSERT_TRUE(decode_player_message(bytes.data(), bytes.size(), m));
        EXPECT_EQ(m.type, MSG_HELLO);
        EXPECT_EQ(m.hello.version, PROTOCOL_VERSION + 1);
        EXPECT_EQ(m.hello.wanted_seat, NO_SEAT);  // not read from a layout we do not know
    }
}

// Each case starts from a good encoding and changes one byte or is one byte off in length. The
// offsets follow the case names: byte 0 is the type, hello byte 1 the magic, byte 7 the seat and
// byte 8 the watch flag; pad byte 1 is the seat and byte 6 the buttons.
TEST(NetProtocol, MalformedPlayerMessagesAreRefused) {
    const Bytes hello = encode_hello({PROTOCOL_MAGIC, PROTOCOL_VERSION, 3, false});
    const Bytes pad = encode_pad(4, SOME_PAD);
    const Bytes gap = encode_gap(5);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"unknown type 0", {0}},
        {"unknown type 4", with(gap, 0, 4)},
        {"a host's message", encode_welcome(PROTOCOL_VERSION, 3)},
        {"hello cut inside its head", shrunk(hello, 3)},
        {"hello with another magic", with(hello, 1, 0)},
        {"hello one byte short", shrunk(hello, 1)},
        {"hello one byte long", grown(hello, 1)},
        {"hello for seat 10", with(hello, 7, 10)},
        {"hello for seat 254", with(hello, 7, 254)},
        {"hello with watch flag 2", with(hello, 8, 2)},
        {"pad one byte short", shrunk(pad, 1)},
        {"pad one byte long", grown(pad, 1)},
        {"pad for seat 10", with(pad, 1, 10)},
        {"pad for no seat", with(pad, 1, NO_SEAT_BYTE)},
        {"pad with a fifth button", with(pad, 6, 0x10)},
        {"pad with the top bit", with(pad, 6, 0x81)},
        {"gap one byte short", shrunk(gap, 1)},
        {"gap one byte long", grown(gap, 1)},
    };
    // The streamed case name tells which case decoded when it should not have.
    for (const Case& c : cases) {
        PlayerMessage m;
        EXPECT_FALSE(decode_player_message(c.bytes.data(), c.bytes.size(), m)) << c.what;
    }
    PlayerMessage m;
    // A null buffer with a nonzero length must be refused.
    EXPECT_FALSE(decode_player_message(nullptr, 5, m));
}

TEST(NetProtocol, HostMessagesComeBackAsSent) {
    HostMessage m;
    const Bytes welcome = encode_welcome(PROTOCOL_VERSION, 8);
    ASSERT_TRUE(decode_host_message(welcome.data(), welcome.size(), m));
    EXPECT_EQ(m.type, MSG_WELCOME);
    EXPECT_EQ(m.seat, 8);
    const Bytes watching = encode_welcome(PROTOCOL_VERSION, NO_SEAT);
    ASSERT_TRUE(decode_host_message(watching.data(), watching.size(), m));
    EXPECT_EQ(m.seat, NO_SEAT);
    const Bytes refusal = encode_refusal(REFUSE_NO_FREE_SEAT, 7);
    ASSERT_TRUE(decode_host_message(refusal.data(), refusal.size(), m));
    EXPECT_EQ(m.type, MSG_REFUSE);
    EXPECT_EQ(m.reason, REFUSE_NO_FREE_SEAT);
    EXPECT_EQ(m.version, 7);
    // refusal_text turns a reason code into the fixed text shown to the player.
    EXPECT_STREQ(refusal_text(m.reason), "no free seat");
    EXPECT_STREQ(refusal_text(REFUSE_VERSION_MISMATCH), "version mismatch");

    // A picture head followed by three payload bytes; size counts only those bytes, not the head.
    Bytes picture = encode_picture_head(40, 39);
    picture.insert(picture.end(), {1, 2, 3});
    ASSERT_TRUE(decode_host_message(picture.data(), picture.size(), m));
    EXPECT_EQ(m.type, MSG_PICTURE);
    EXPECT_EQ(m.picture.frame, 40u);
    EXPECT_EQ(m.picture.base, 39u);
    ASSERT_EQ(m.picture.size, 3u);
    EXPECT_EQ(m.picture.data[2], 3);

    // The repeated 16 and the 0 check that duplicates and order survive; 16 is also the highest
    // accepted request, since 17 is refused below.
    const std::uint8_t requests[] = {16, 0, 16, 4};
    const Bytes sounds = encode_sounds(77, requests, 4);
    ASSERT_TRUE(decode_host_message(sounds.data(), sounds.size(), m));
    EXPECT_EQ(m.type, MSG_SOUNDS);
    EXPECT_EQ(m.sounds.frame, 77u);
    ASSERT_EQ(m.sounds.count, 4);
    EXPECT_EQ(std::vector<int>(m.sounds.requests, m.sounds.requests + 4),
              (std::vector<int>{16, 0, 16, 4}));
}

TEST(NetProtocol, MalformedHostMessagesAreRefused) {
    const Bytes welcome = encode_welcome(PROTOCOL_VERSION, 2);
    const Bytes refusal = encode_refusal(REFUSE_VERSION_MISMATCH, 1);
    Bytes picture = encode_picture_head(10, 9);
    picture.push_back(0);
    const std::uint8_t requests[] = {1, 2, 3};
    const Bytes sounds = encode_sounds(5, requests, 3);
    // One byte more than MAX_PICTURE_DATA after the head, so the size cap is tested at its edge.
    Bytes huge_picture = encode_picture_head(10, WHOLE_PICTURE);
    huge_picture.resize(PICTURE_HEAD_SIZE + MAX_PICTURE_DATA + 1);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"a player's message", encode_gap(3)},
        {"unknown type 20", with(welcome, 0, 20)},
        {"welcome one byte short", shrunk(welcome, 1)},
        {"welcome one byte long", grown(welcome, 1)},
        {"welcome to seat 10", with(welcome, 3, 10)},
        {"refusal one byte short", shrunk(refusal, 1)},
        {"refusal one byte long", grown(refusal, 1)},
        {"picture with no data", shrunk(picture, 1)},
        {"picture longer than any picture zstd makes", huge_picture},
        {"difference from its own frame", with(picture, 5, 10)},
        {"difference from a later frame", with(picture, 5, 11)},
        {"sounds one request short", shrunk(sounds, 1)},
        {"sounds one request long", grown(sounds, 1)},
        {"sounds with request 17", with(sounds, SOUNDS_HEAD_SIZE + 1, 17)},
        {"sounds with request 255", with(sounds, SOUNDS_HEAD_SIZE, 255)},
        {"sounds cut inside the head", shrunk(sounds, 4)},
    };
    for (const Case& c : cases) {
        HostMessage m;
        EXPECT_FALSE(decode_host_message(c.bytes.data(), c.bytes.size(), m)) << c.what;
    }
}

// --- Pictures

static Bytes random_picture(unsigned seed) {
    // Values 0..6 give few distinct bytes, so the picture compresses.
    std::mt19937 dice(seed);
    Bytes picture(PICTURE_BYTES);
    for (std::uint8_t& byte : picture) byte = static_cast<std::uint8_t>(dice() % 7);
    return picture;
}

// A few sprites' worth of change: what a frame of the game usually differs by.
static Bytes changed(Bytes picture, unsigned seed) {
    std::mt19937 dice(seed);
    for (int spot = 0; spot < 40; ++spot) {
        // Keeps `at` below PICTURE_BYTES - 30 so at + 29 stays inside the picture; 40 spots of 30
        // bytes change at most 1200 bytes.
        const std::size_t at = dice() % (PICTURE_BYTES - 30);
        for (int i = 0; i < 30; ++i) picture[at + i] = static_cast<std::uint8_t>(dice());
    }
    return picture;
}

// Builds a zstd frame directly, with or without the content size in its header, to hand the
// decoder frames that encode_picture would not make.
static Bytes zstd_of(const Bytes& source, bool with_size = true) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, with_size ? 1 : 0);
    // ZSTD_compressBound gives the worst-case size, so ZSTD_compress2 cannot run out of room.
    Bytes out(ZSTD_compressBound(source.size()));
    const std::size_t n =
        ZSTD_compress2(context, out.data(), out.size(), source.data(), source.size());
    ZSTD_freeCCtx(context);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(n);
    return out;
}

TEST(NetPictures, AWholePictureAndADifferenceDecodeToTheSentPicture) {
    PictureEncoder encoder;
    PictureDecoder decoder;
    const Bytes first = random_picture(1);
    const Bytes second = changed(first, 2);
    Bytes whole, difference;
    ASSERT_TRUE(encode_picture(encoder, first.data(), nullptr, whole));
    ASSERT_TRUE(encode_picture(encoder, second.data(), first.data(), difference));
    // The difference must be under a quarter of the whole picture.
    EXPECT_LT(difference.size(), whole.size() / 4);  // the unchanged bytes cost next to nothing

    // Starting from 0xAA bytes makes any byte the whole decode failed to write show up in the
    // comparison.
    Bytes shown(PICTURE_BYTES, 0xAA);
    ASSERT_TRUE(decode_picture(decoder, whole.data(), whole.size(), true, shown.data()));
    EXPECT_EQ(shown, first);
    // Passing false applies the difference onto what shown holds, which is the first picture at
    // this point.
    ASSERT_TRUE(decode_picture(decoder, difference.data(), difference.size(), false, shown.data()));
    EXPECT_EQ(shown, second);
    EXPECT_EQ(picture_checksum(shown.data()), picture_checksum(second.data()));
    EXPECT_NE(picture_checksum(first.data()), picture_checksum(second.data()));
}

TEST(NetPictures, OnlyExactlyOnePictureIsAccepted) {
    PictureEncoder encoder;
    PictureDecoder decoder;
    const Bytes picture = random_picture(3);
    Bytes good;
    ASSERT_TRUE(encode_picture(encoder, picture.data(), nullptr, good));
    Bytes two_frames = good;
    two_frames.insert(two_frames.end(), good.begin(), good.end());
    Bytes bad_checksum_body = good;
    // Flipping a middle byte damages the body while the frame keeps its length.
    bad_checksum_body[good.size() / 2] ^= 0xFF;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"one byte short of a picture", zstd_of(Bytes(PICTURE_BYTES - 1, 0))},
        {"one byte more than a picture", zstd_of(Bytes(PICTURE_BYTES + 1, 0))},
        {"a bomb: 64 MB of zeros", zstd_of(Bytes(64u << 20, 0))},
        {"a picture that does not say its size", zstd_of(Bytes(PICTURE_BYTES, 1), false)},
        {"two pictures in a row", two_frames},
        {"a picture cut short", shrunk(good, 10)},
        {"a damaged picture", bad_checksum_body},
        {"no zstd at all", Bytes(100, 0x42)},
        {"a single byte", Bytes(1, 0x28)},
    };
    // A different random picture stands in for what is on screen; every refused decode must leave
    // it byte for byte as it was.
    Bytes shown = random_picture(4);
    const Bytes before = shown;
    for (const Case& c : cases) {
        // Each bad input is tried both as a whole picture and as a difference.
        for (bool whole : {true, false}) {
            EXPECT_FALSE(
                decode_picture(decoder, c.bytes.data(), c.bytes.size(), whole, shown.data()))
                << c.what;
            EXPECT_EQ(shown, before) << c.what << ": the picture shown must stay as it was";
        }
    }
    // After all that the decoder still decodes a good picture.
    ASSERT_TRUE(decode_picture(decoder, good.data(), good.size(), true, shown.data()));
    EXPECT_EQ(shown, picture);
}

TEST(NetPictures, TheScreenIsTakenAndShownRowByRow) {
    SDL_Surface* screen = make_surface(320, 240);
    SDL_Surface* other = make_surface(320, 240);
    ASSERT_TRUE(screen && other);
    // The pattern x*7 + y*3 differs along and across rows, so a wrong row or column offset would
    // show.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < screen->pitch; ++x)
            static_cast<std::uint8_t*>(screen->pixels)[y * screen->pitch + x] =
                static_cast<std::uint8_t>(x * 7 + y * 3);
    Bytes picture(PICTURE_BYTES);
    ASSERT_TRUE(take_picture(screen, picture.data()));
    // A picture row is 960 bytes, 320 pixels of 3 bytes each, so index 960*5 + 2 is row 5, byte 2,
    // and holds 2*7 + 5*3 = 29.
    EXPECT_EQ(picture[960 * 5 + 2], static_cast<std::uint8_t>(2 * 7 + 5 * 3));
    ASSERT_TRUE(show_picture(picture.data(), other));
    EXPECT_EQ(std::memcmp(screen->pixels, other->pixels, 240 * screen->pitch), 0);

    SDL_Surface* small = make_surface(319, 240);
    SDL_Surface* four_bytes = make_surface(320, 240, 4);
    // A 319-wide surface and one with 4 bytes per pixel do not match the picture layout, so both
    // are refused, as is a null surface.
    EXPECT_FALSE(take_picture(small, picture.data()));
    EXPECT_FALSE(take_picture(four_bytes, picture.data()));
    EXPECT_FALSE(show_picture(picture.data(), small));
    EXPECT_FALSE(take_picture(nullptr, picture.data()));
    for (SDL_Surface* s : {screen, other, small, four_bytes}) SDL_FreeSurface(s);
}
