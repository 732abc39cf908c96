#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

// Writing the finished art to disk. Both writers produce the same bytes for the same input,
// so the committed files can be checked against a fresh run.

// An 8-bit RGB PNG (colour type 2): no alpha, no transparency chunk, no time stamp.
// Returns false (after printing why) when the file cannot be written.
bool write_png(const std::string& path, const Image& image);

// A mono 16-bit PCM WAV file at the given sample rate.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int sample_rate);

// A mono Ogg Vorbis file at the given sample rate, encoded at a fixed quality with a fixed
// stream serial number and no time stamp, so the same samples always give the same bytes.
bool write_ogg(const std::string& path, const std::vector<int16_t>& samples, int sample_rate,
               uint32_t serial);
