#include "core/surface_copy.h"

#include <cstring>

// Three bytes per pixel with red and blue at the two ends, swapped between the two surfaces,
// and nothing else to do on the way: no colour key, no alpha.
static bool byte_orders_mirrored(const SDL_Surface* from, const SDL_Surface* to) {
    const SDL_PixelFormat* a = from->format;
    const SDL_PixelFormat* b = to->format;
    if (a->BytesPerPixel != 3 || b->BytesPerPixel != 3) return false;
    if (a->Amask != 0 || b->Amask != 0 || a->Gmask != 0x00FF00 || b->Gmask != 0x00FF00)
        return false;
    const bool red_low_to_high = a->Rmask == 0x0000FF && a->Bmask == 0xFF0000 &&
                                 b->Rmask == 0xFF0000 && b->Bmask == 0x0000FF;
    const bool red_high_to_low = a->Rmask == 0xFF0000 && a->Bmask == 0x0000FF &&
                                 b->Rmask == 0x0000FF && b->Bmask == 0xFF0000;
    if (!red_low_to_high && !red_high_to_low) return false;
    return (from->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0;
}

// Bytes swapped together: sixteen pixels, a fixed count the compiler turns into a few vector
// operations. Byte j of the result is byte j + 2, j or j - 2 of the source, by j's place in
// its pixel, so each block is three shifted reads, each masked to its place.
constexpr int SWAP_BLOCK = 48;

struct SwapMasks {
    Uint8 from_next[SWAP_BLOCK];      // first byte of a pixel: the source's third
    Uint8 from_same[SWAP_BLOCK];      // middle byte: unchanged
    Uint8 from_previous[SWAP_BLOCK];  // third byte: the source's first
};

static SwapMasks make_swap_masks() {
    SwapMasks masks = {};
    for (int i = 0; i < SWAP_BLOCK; ++i) {
        masks.from_next[i] = i % 3 == 0 ? 0xFF : 0;
        masks.from_same[i] = i % 3 == 1 ? 0xFF : 0;
        masks.from_previous[i] = i % 3 == 2 ? 0xFF : 0;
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
