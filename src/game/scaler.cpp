/*
 * Enlarges a picture of 3 bytes a pixel by nearest neighbour onto a surface of 2, 3 or 4 bytes a
 * pixel, centred with black all round. enlarge_centred works out which picture columns and rows
 * land whole inside the target. For each block row it converts each pixel once, writes it `scale`
 * times, then copies that target row down the block. Rows above and below, and the bars left and
 * right, are cleared on every call that passes the size checks.
 */
#include "game/scaler.h"

#include <algorithm>
#include <cstring>

// Integer division rounds down: 320x240 into 1000x800 gives min(3, 3) = 3. An area smaller than
// the picture gives 0, raised to 1.
int fitting_scale(int w, int h, int area_w, int area_h) {
    if (w <= 0 || h <= 0) return 1;
    return std::max(1, std::min(area_w / w, area_h / h));
}

// How one channel moves from the picture's pixel value to the target's.
struct ChannelMove {
    Uint8 from_shift, to_loss, to_shift;
};

// Takes each channel's byte from the picture, drops the low bits the target lacks and moves it to
// the target's position; with red loss 3 and shift 11, red 0xFF becomes 0x1F << 11.
static Uint32 convert(Uint32 pixel, const ChannelMove (&moves)[3]) {
    Uint32 out = 0;
    for (const ChannelMove& move : moves)
        out |= ((pixel >> move.from_shift & 0xFF) >> move.to_loss) << move.to_shift;
    return out;
}

static Uint32 read3(const Uint8* p) {
    return p[0] | p[1] << 8 | p[2] << 16;
}

// Stores one pixel value of the target's size.
template <int BYTES>
static inline void store(Uint8* to, Uint32 pixel) {
    // BYTES is a compile-time constant, so only one branch is kept. The 3-byte case writes the low
    // byte first, matching read3.
    if (BYTES == 4) {
        std::memcpy(to, &pixel, 4);
    } else if (BYTES == 3) {
        to[0] = static_cast<Uint8>(pixel);
        to[1] = static_cast<Uint8>(pixel >> 8);
        to[2] = static_cast<Uint8>(pixel >> 16);
    } else {
        const Uint16 half = static_cast<Uint16>(pixel);
        std::memcpy(to, &half, 2);
    }
}

// The first row of a block row: each picture pixel `scale` times, converted once.
template <int BYTES>
static void widen_row(const Uint8* from, int count, Uint8* to, int scale,
                      const ChannelMove (&moves)[3], bool same_layout) {
    const Uint8* const end = from + 3 * count;
    for (; from < end; from += 3) {
        const Uint32 raw = read3(from);
        const Uint32 pixel = same_layout ? raw : convert(raw, moves);
        for (int k = 0; k < scale; ++k, to += BYTES) store<BYTES>(to, pixel);
    }
}

void enlarge_centred(const SDL_Surface* picture, SDL_Surface* target, int scale) {
    const int bytes = target->format->BytesPerPixel;
    // Any other pixel size leaves the target untouched.
    if (picture->format->BytesPerPixel != 3 || bytes < 2 || bytes > 4) return;
    scale =
        std::max(1, std::min(scale, fitting_scale(picture->w, picture->h, target->w, target->h)));
    // Where the enlargement's corner lands (negative when even scale 1 is too big), and the
    // picture's columns and rows whose whole blocks land inside the target.
    const int left = (target->w - picture->w * scale) / 2;
    const int top = (target->h - picture->h * scale) / 2;
    // Rounding up skips partly hidden blocks: with a target 300 wide and a picture 320 wide at
    // scale 1, left is -10, first_x 10 and end_x 310, so 300 columns are drawn.
    const int first_x = left < 0 ? (-left + scale - 1) / scale : 0;
    const int end_x = std::min(picture->w, (target->w - left) / scale);
    const int first_y = top < 0 ? (-top + scale - 1) / scale : 0;
    const int end_y = std::min(picture->h, (target->h - top) / scale);

    const SDL_PixelFormat* from = picture->format;
    const SDL_PixelFormat* to = target->format;
    const ChannelMove moves[3] = {
        {from->Rshift, to->Rloss, to->Rshift},
        {from->Gshift, to->Gloss, to->Gshift},
        {from->Bshift, to->Bloss, to->Bshift},
    };
    // Raw bytes skip conversion only when the target also has 3 bytes a pixel and the same masks.
    const bool same_layout = bytes == 3 && from->Rmask == to->Rmask && from->Gmask == to->Gmask &&
                             from->Bmask == to->Bmask;

    Uint8* pixels = static_cast<Uint8*>(target->pixels);
    const size_t row_bytes = static_cast<size_t>(target->w) * bytes;
    const int block_left = left + first_x * scale;  // first target column of the picture
    const size_t left_bar = static_cast<size_t>(block_left) * bytes;
    const size_t picture_bytes = static_cast<size_t>(std::max(0, end_x - first_x)) * scale * bytes;
    // With 1000 columns of 4 bytes, left 20 and 320 pixels at scale 3: 4000 - 80 - 3840 = 80
    // bytes.
    const size_t right_bar = row_bytes - left_bar - picture_bytes;
    const int block_top = top + first_y * scale;
    const int block_bottom = block_top + std::max(0, end_y - first_y) * scale;

    for (int y = 0; y < block_top; ++y) std::memset(pixels + y * target->pitch, 0, row_bytes);
    for (int py = first_y; py < end_y; ++py) {
        Uint8* first = pixels + (block_top + (py - first_y) * scale) * target->pitch;
        std::memset(first, 0, left_bar);
        const Uint8* row =
            static_cast<const Uint8*>(picture->pixels) + py * picture->pitch + first_x * 3;
        const int count = end_x - first_x;
        if (bytes == 4)
            widen_row<4>(row, count, first + left_bar, scale, moves, same_layout);
        else if (bytes == 3)
            widen_row<3>(row, count, first + left_bar, scale, moves, same_layout);
        else
            widen_row<2>(row, count, first + left_bar, scale, moves, same_layout);
        std::memset(first + left_bar + picture_bytes, 0, right_bar);
        // The block's other rows copy the finished first row, black bars included.
        for (int k = 1; k < scale; ++k) std::memcpy(first + k * target->pitch, first, row_bytes);
    }
    for (int y = block_bottom; y < target->h; ++y)
        std::memset(pixels + y * target->pitch, 0, row_bytes);
}
