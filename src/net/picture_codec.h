#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/dimensions.h"

// The picture stream: the finished 320x240 Screen as plain bytes, sent as the byte difference
// from the picture the player last got, squeezed with zstd.

constexpr std::size_t PICTURE_BYTES =
    static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * (SCREEN_BITS_PER_PIXEL / 8);

// The most zstd can make of PICTURE_BYTES: anything longer is no picture of ours.
extern const std::size_t MAX_PICTURE_DATA;

// The Screen's pixels row after row, PICTURE_BYTES of them; false when the surface is not a
// 320x240 24-bit surface.
bool take_picture(SDL_Surface* screen, std::uint8_t* out);

// Paints a picture taken by take_picture back into such a surface.
bool show_picture(const std::uint8_t* picture, SDL_Surface* screen);

// A checksum of a picture, the same on every machine (FNV-1a, 32 bits).
std::uint32_t picture_checksum(const std::uint8_t* picture);

struct PictureEncoder {
    PictureEncoder();
    ~PictureEncoder();
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;
    void* context;  // ZSTD_CCtx
    std::vector<std::uint8_t> difference;
};

// Appends the zstd bytes of `picture` to `out`: of its byte difference from `base`, or of the
// picture itself when base is null. False when zstd fails (out is then as it was).
bool encode_picture(PictureEncoder& encoder, const std::uint8_t* picture, const std::uint8_t* base,
                    std::vector<std::uint8_t>& out);

struct PictureDecoder {
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;
    void* context;  // ZSTD_DCtx
    std::vector<std::uint8_t> scratch;
};

// Decodes zstd bytes made by encode_picture into `picture` (PICTURE_BYTES long): a whole
// picture replaces it, a difference is applied to it. Only one zstd frame that declares and
// yields exactly PICTURE_BYTES is accepted; anything else returns false and leaves the
// picture as it was.
bool decode_picture(PictureDecoder& decoder, const std::uint8_t* data, std::size_t size, bool whole,
                    std::uint8_t* picture);
