/*
 * Turns the finished screen into a flat byte picture and back, and squeezes pictures with zstd for
 * the network. A picture encoded against a base is a byte difference, and decode_picture with
 * whole false XORs it into the picture it already holds, so the receiver's picture must equal that
 * base for the result to come out right. Encoder and decoder each own one zstd context and one
 * PICTURE_BYTES buffer, reused on every call.
 */
#include "net/picture_codec.h"

#include <zstd.h>

#include <cstring>

// The worst case zstd can produce for one picture. encode_picture sets exactly this much aside,
// and decode_picture and the picture message refuse anything longer.
const std::size_t MAX_PICTURE_DATA = ZSTD_COMPRESSBOUND(PICTURE_BYTES);

// Fast compression: most of a difference is zero, and the host encodes while the game waits.
constexpr int COMPRESSION_LEVEL = 1;
// A window just big enough for one picture (2^18 > 230,400): a frame asking for more is
// refused before zstd sets anything aside for it.
constexpr int WINDOW_LOG_MAX = 18;

// A null surface counts as not screen-shaped, so both copy functions return false before touching
// it.
static bool is_screen_shaped(const SDL_Surface* surface) {
    return surface && surface->w == SCREEN_WIDTH && surface->h == SCREEN_HEIGHT &&
           surface->format->BytesPerPixel == SCREEN_BITS_PER_PIXEL / 8;
}

// One row of pixels is 320 × 3 = 960 bytes. The surface's pitch may be larger, so rows are copied
// one at a time rather than in one block.
constexpr std::size_t ROW_BYTES = PICTURE_BYTES / SCREEN_HEIGHT;

bool take_picture(SDL_Surface* screen, std::uint8_t* out) {
    if (!is_screen_shaped(screen)) return false;
    // A surface that needs locking is locked before its pixels are read and unlocked after. A
    // failed lock returns false with nothing copied.
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
    const auto* pixels = static_cast<const std::uint8_t*>(screen->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        std::memcpy(out + y * ROW_BYTES, pixels + y * screen->pitch, ROW_BYTES);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}

bool show_picture(const std::uint8_t* picture, SDL_Surface* screen) {
    if (!is_screen_shaped(screen)) return false;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
    auto* pixels = static_cast<std::uint8_t*>(screen->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        std::memcpy(pixels + y * screen->pitch, picture + y * ROW_BYTES, ROW_BYTES);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}

std::uint32_t picture_checksum(const std::uint8_t* picture) {
    // Each byte is XORed in, then the hash is multiplied. Unsigned 32-bit arithmetic wraps the
    // same way everywhere, so equal pictures give equal checksums on any machine.
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < PICTURE_BYTES; ++i) {
        hash ^= picture[i];
        hash *= 16777619u;
    }
    return hash;
}

PictureEncoder::PictureEncoder() : context(ZSTD_createCCtx()), difference(PICTURE_BYTES) {}

PictureEncoder::~PictureEncoder() {
    ZSTD_freeCCtx(static_cast<ZSTD_CCtx*>(context));
}

bool encode_picture(PictureEncoder& encoder, const std::uint8_t* picture, const std::uint8_t* base,
                    std::vector<std::uint8_t>& out) {
    // The constructor may have got no context from zstd; every call then fails instead of using
    // it.
    if (!encoder.context) return false;
    const std::uint8_t* source = picture;
    if (base) {
        // The byte difference: zero wherever the picture stayed the same.
        std::uint8_t* difference = encoder.difference.data();
        for (std::size_t i = 0; i < PICTURE_BYTES; ++i) difference[i] = picture[i] ^ base[i];
        source = difference;
    }
    const std::size_t start = out.size();
    // Grows out by room for the worst case after whatever it already holds, such as a picture
    // head, then cuts it back to what zstd wrote.
    out.resize(start + MAX_PICTURE_DATA);
    const std::size_t written =
        ZSTD_compressCCtx(static_cast<ZSTD_CCtx*>(encoder.context), out.data() + start,
                          MAX_PICTURE_DATA, source, PICTURE_BYTES, COMPRESSION_LEVEL);
    if (ZSTD_isError(written)) {
        out.resize(start);
        return false;
    }
    out.resize(start + written);
    return true;
}

PictureDecoder::PictureDecoder() : context(ZSTD_createDCtx()), scratch(PICTURE_BYTES) {
    if (context)
        ZSTD_DCtx_setParameter(static_cast<ZSTD_DCtx*>(context), ZSTD_d_windowLogMax,
                               WINDOW_LOG_MAX);
}

PictureDecoder::~PictureDecoder() {
    ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(context));
}

bool decode_picture(PictureDecoder& decoder, const std::uint8_t* data, std::size_t size, bool whole,
                    std::uint8_t* picture) {
    if (!decoder.context || !data || size == 0 || size > MAX_PICTURE_DATA) return false;
    // One frame, the whole packet, that says up front it holds exactly one picture.
    if (ZSTD_findFrameCompressedSize(data, size) != size) return false;
    // A frame that does not declare its content size yields a special value that never equals
    // PICTURE_BYTES, so it is refused too.
    if (ZSTD_getFrameContentSize(data, size) != PICTURE_BYTES) return false;
    auto* context = static_cast<ZSTD_DCtx*>(decoder.context);
    // Decoding into a buffer of exactly one picture: zstd cannot write past it.
    const std::size_t produced =
        ZSTD_decompressDCtx(context, decoder.scratch.data(), PICTURE_BYTES, data, size);
    if (ZSTD_isError(produced) || produced != PICTURE_BYTES) {
        // A failed decode can leave the context partway through a frame; resetting the session
        // lets the next packet start clean.
        ZSTD_DCtx_reset(context, ZSTD_reset_session_only);
        return false;
    }
    const std::uint8_t* decoded = decoder.scratch.data();
    if (whole) {
        std::memcpy(picture, decoded, PICTURE_BYTES);
    } else {
        // A difference is XORed into the held picture, so a decoded zero leaves that byte as it
        // was.
        for (std::size_t i = 0; i < PICTURE_BYTES; ++i) picture[i] ^= decoded[i];
    }
    return true;
}
