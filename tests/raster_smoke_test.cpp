/*
 * Writes 0x7F0CDC14 to a 3-byte pixel and expects only its low three bytes, low byte first; a read
 * left of the surface gives -1.
 */
#include "playfield/raster.h"
#include "support/fixtures.h"

TEST(Raster, ThreeBytePixelsAreStoredLowByteFirst) {
    SDL_Surface* surface = make_surface(4, 4);
    put_pixel(surface, 1, 2, 0x7F0CDC14);
    const Uint8* p = static_cast<Uint8*>(surface->pixels) + 2 * surface->pitch + 3;
    EXPECT_EQ(p[0], 0x14);
    EXPECT_EQ(p[1], 0xDC);
    EXPECT_EQ(p[2], 0x0C);
    EXPECT_EQ(get_pixel(surface, 1, 2), 0x0CDC14);
    EXPECT_EQ(get_pixel(surface, -1, 0), -1);
    SDL_FreeSurface(surface);
}
