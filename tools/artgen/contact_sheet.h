#pragma once
#include <vector>

#include "image.h"
#include "pictures.h"

// A review sheet of every picture (and of the waveform strip of every piece of music, handed
// in as pictures), scaled x3 and labelled. Transparent pixels show as a grey
// checkerboard; the winner screen is shown frame by frame and long bands in 640-column pieces.
Image make_contact_sheet(const std::vector<Picture>& pictures);
