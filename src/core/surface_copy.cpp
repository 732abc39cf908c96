#include "core/surface_copy.h"

#include <cstring>

// Three bytes per pixel with red and blue at the two ends, swapped between the two surfaces.
static bool formats_mirrored(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* a = from->format;
    const SDL_PixelFormat* b = to->format;
    if (a->BytesPerPixel != 3 || b->BytesPerPixel != 3) return false;
    if (a->Amask != 0 || b->Amask != 0 || a->Gmask != 0x00FF00 || b->Gmask != 0x00FF00)
        return false;
    const bool red_low_to_high = a->Rmask == 0x0000FF && a->Bmask == 0xFF0000 &&
                                 b->Rmask == 0xFF0000 && b->Bmask == 0x0000FF;
    const bool red_high_to_low = a->Rmask == 0xFF0000 && a->Bmask == 0x0000FF &&
                                 b->Rmask == 0x0000FF && b->Bmask == 0xFF0000;
    return red_low_to_high || red_high_to_low;
}

// Mirrored formats and nothing else to do on the way: no colour key, no alpha.
static bool byte_orders_mirrored(const SDL_Surface* from, const SDL_Surface* to) {
    return formats_mirrored(from, to) && (from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0;
}

// Bytes swapped together: sixteen pixels, a fixed count the compiler turns into a few vector
// operations. Byte j of the result is byte j + 2, j or j - 2 of the source, by j's place in
// its pixel, so each block is three shifted reads, each masked to its place.
constexpr int SWAP_BLOCK = 48;

struct SwapMasks {
    Uint8 from_next[SWAP_BLOCK];      // first byte of a pixel: the source's third
    Uint8 from_same[SWAP_BLOCK];      // middle byte: unchanged
    Uint8 from_previous[SWAP_BLOCK];  // third byte: the source's first
    // Where the byte one or two places on or back belongs to the same pixel.
    Uint8 one_on[SWAP_BLOCK], two_on[SWAP_BLOCK], one_back[SWAP_BLOCK], two_back[SWAP_BLOCK];
};

static SwapMasks make_swap_masks() {
    SwapMasks masks = {};
    for (int i = 0; i < SWAP_BLOCK; ++i) {
        masks.from_next[i] = i % 3 == 0 ? 0xFF : 0;
        masks.from_same[i] = i % 3 == 1 ? 0xFF : 0;
        masks.from_previous[i] = i % 3 == 2 ? 0xFF : 0;
        masks.one_on[i] = i % 3 < 2 ? 0xFF : 0;
        masks.two_on[i] = i % 3 == 0 ? 0xFF : 0;
        masks.one_back[i] = i % 3 > 0 ? 0xFF : 0;
        masks.two_back[i] = i % 3 == 2 ? 0xFF : 0;
    }
    return masks;
}

static const SwapMasks SWAP_MASKS = make_swap_masks();

static void swap_pixel(const Uint8* from, Uint8* to) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
}

// `pixels` pixels of one row, red and blue exchanged.
static void swap_row(const Uint8* __restrict from, Uint8* __restrict to, int pixels) {
    if (pixels <= 0) return;
    // The first and last pixels are done one by one, so the shifted reads never leave the row.
    swap_pixel(from, to);
    int j = 3;
    const int end = (pixels - 1) * 3;
    for (; j + SWAP_BLOCK <= end; j += SWAP_BLOCK) {
        const Uint8* s = from + j;
        Uint8* d = to + j;
        for (int i = 0; i < SWAP_BLOCK; ++i)
            d[i] = (s[i + 2] & SWAP_MASKS.from_next[i]) | (s[i] & SWAP_MASKS.from_same[i]) |
                   (s[i - 2] & SWAP_MASKS.from_previous[i]);
    }
    for (; j <= end; j += 3) swap_pixel(from + j, to + j);
}

void copy_whole_surface(SDL_Surface* from, SDL_Surface* to) {
    SDL_Rect at = {0, 0, 0, 0};
    if (!from || !to || from == to || !byte_orders_mirrored(from, to)) {
        SDL_UpperBlit(from, nullptr, to, &at);
        return;
    }
    // The part of `from` that lands inside `to`'s clip rectangle, as the blit clips it.
    const SDL_Rect& clip = to->clip_rect;
    const int left = clip.x > 0 ? clip.x : 0;
    const int top = clip.y > 0 ? clip.y : 0;
    const int right = from->w < clip.x + clip.w ? from->w : clip.x + clip.w;
    const int bottom = from->h < clip.y + clip.h ? from->h : clip.y + clip.h;
    if (left >= right || top >= bottom) return;
    if (SDL_LockSurface(from) < 0) {
        SDL_UpperBlit(from, nullptr, to, &at);
        return;
    }
    if (SDL_LockSurface(to) < 0) {
        SDL_UnlockSurface(from);
        SDL_UpperBlit(from, nullptr, to, &at);
        return;
    }
    for (int y = top; y < bottom; ++y) {
        const Uint8* source = static_cast<const Uint8*>(from->pixels) + y * from->pitch + left * 3;
        Uint8* target = static_cast<Uint8*>(to->pixels) + y * to->pitch + left * 3;
        swap_row(source, target, right - left);
    }
    SDL_UnlockSurface(to);
    SDL_UnlockSurface(from);
}

// The loaded pictures keep the PNG's byte order (red in the low byte) while the Screen has red
// in the high byte, so SDL's colour-keyed blit between them takes every pixel apart and puts
// it together again through the formats' shifts. Every intermission frame draws its nine sky
// bands so; here the same bytes are written by a plain swap, many pixels at a time.

// The pixel at `p` as its format reads it: three bytes in memory order.
static Uint32 read_pixel(const Uint8* p) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return p[0] | p[1] << 8 | static_cast<Uint32>(p[2]) << 16;
#else
    return static_cast<Uint32>(p[0]) << 16 | p[1] << 8 | p[2];
#endif
}

static void swap_keyed_pixel(const Uint8* from, Uint8* to, Uint32 key) {
    if (read_pixel(from) != key) swap_pixel(from, to);
}

// The key's bytes repeated, from two places before a block of SWAP_BLOCK bytes to two after.
struct KeyBlock {
    Uint8 bytes[SWAP_BLOCK + 4];
};

static KeyBlock make_key_block(Uint32 key) {
    KeyBlock block = {};
    for (int i = 0; i < SWAP_BLOCK + 4; ++i) {
        const int place = (i + 1) % 3;  // of byte i - 2 in its pixel
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        block.bytes[i] = static_cast<Uint8>(key >> (8 * place));
#else
        block.bytes[i] = static_cast<Uint8>(key >> (16 - 8 * place));
#endif
    }
    return block;
}

// `pixels` pixels of one row, red and blue exchanged, the key's pixels left out. In blocks as
// in swap_row: a byte is written where any byte of its pixel differs from the key's.
static void swap_keyed_row(const Uint8* __restrict from, Uint8* __restrict to, int pixels,
                           Uint32 key, const KeyBlock& key_block) {
    if (pixels <= 0) return;
    swap_keyed_pixel(from, to, key);
    const Uint8* k = key_block.bytes + 2;
    const SwapMasks& m = SWAP_MASKS;
    int j = 3;
    const int end = (pixels - 1) * 3;
    for (; j + SWAP_BLOCK <= end; j += SWAP_BLOCK) {
        const Uint8* s = from + j;
        Uint8* d = to + j;
        for (int i = 0; i < SWAP_BLOCK; ++i) {
            const Uint8 differs = static_cast<Uint8>(
                (s[i] ^ k[i]) | ((s[i + 1] ^ k[i + 1]) & m.one_on[i]) |
                ((s[i + 2] ^ k[i + 2]) & m.two_on[i]) | ((s[i - 1] ^ k[i - 1]) & m.one_back[i]) |
                ((s[i - 2] ^ k[i - 2]) & m.two_back[i]));
            const Uint8 keep = differs ? 0xFF : 0;
            const Uint8 swapped =
                static_cast<Uint8>((s[i + 2] & m.from_next[i]) | (s[i] & m.from_same[i]) |
                                   (s[i - 2] & m.from_previous[i]));
            d[i] = static_cast<Uint8>((swapped & keep) | (d[i] & ~keep));
        }
    }
    for (; j <= end; j += 3) swap_keyed_pixel(from + j, to + j, key);
}

// A software picture with a plain colour key (no alpha, not run-length packed) onto a software
// surface of the mirrored byte order, neither locked for drawing.
static bool keyed_copy_is_ours(const SDL_Surface* from, const SDL_Surface* to) {
    if (from == to || from->locked || to->locked) return false;
    if (!formats_mirrored(from, to)) return false;
    const Uint32 special = SDL_SRCALPHA | SDL_RLEACCEL | SDL_RLEACCELOK | SDL_HWSURFACE;
    if ((from->flags & SDL_SRCCOLORKEY) == 0 || (from->flags & special) != 0) return false;
    if (to->flags & SDL_HWSURFACE) return false;
    return (from->format->colorkey & ~Uint32{0xFFFFFF}) == 0;
}

void copy_keyed_rect(SDL_Surface* from, const SDL_Rect* source, SDL_Surface* to, int x, int y) {
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_Rect wanted = source ? *source : SDL_Rect{0, 0, 0, 0};
    if (!from || !to || !keyed_copy_is_ours(from, to)) {
        SDL_UpperBlit(from, source ? &wanted : nullptr, to, &at);
        return;
    }
    // Clipped as the blit clips: the source rectangle to the picture, moving the target with a
    // cut-off left or top, then the target to the clip rectangle.
    SDL_Rect place = at;
    int left = 0, top = 0, w = from->w, h = from->h;
    if (source) {
        left = source->x;
        top = source->y;
        w = source->w;
        h = source->h;
        if (left < 0) {
            w += left;
            place.x = static_cast<Sint16>(place.x - left);
            left = 0;
        }
        if (top < 0) {
            h += top;
            place.y = static_cast<Sint16>(place.y - top);
            top = 0;
        }
        if (w > from->w - left) w = from->w - left;
        if (h > from->h - top) h = from->h - top;
    }
    const SDL_Rect& clip = to->clip_rect;
    int cut = clip.x - place.x;
    if (cut > 0) {
        w -= cut;
        place.x = static_cast<Sint16>(place.x + cut);
        left += cut;
    }
    cut = place.x + w - clip.x - clip.w;
    if (cut > 0) w -= cut;
    cut = clip.y - place.y;
    if (cut > 0) {
        h -= cut;
        place.y = static_cast<Sint16>(place.y + cut);
        top += cut;
    }
    cut = place.y + h - clip.y - clip.h;
    if (cut > 0) h -= cut;
    if (w <= 0 || h <= 0) return;
    // Only a target position wrapped round by the blit's 16-bit rectangle lies outside.
    if (place.x < 0 || place.y < 0 || place.x + w > to->w || place.y + h > to->h ||
        SDL_LockSurface(from) < 0) {
        SDL_UpperBlit(from, source ? &wanted : nullptr, to, &at);
        return;
    }
    if (SDL_LockSurface(to) < 0) {
        SDL_UnlockSurface(from);
        SDL_UpperBlit(from, source ? &wanted : nullptr, to, &at);
        return;
    }
    const Uint32 key = from->format->colorkey;
    const KeyBlock key_block = make_key_block(key);
    for (int row = 0; row < h; ++row) {
        const Uint8* s =
            static_cast<const Uint8*>(from->pixels) + (top + row) * from->pitch + left * 3;
        Uint8* d = static_cast<Uint8*>(to->pixels) + (place.y + row) * to->pitch + place.x * 3;
        swap_keyed_row(s, d, w, key, key_block);
    }
    SDL_UnlockSurface(to);
    SDL_UnlockSurface(from);
}
