#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

// The music played between rounds when there is no CD: short pieces with a melody, a bass
// line and drums, each in its own tempo and mood, 16-bit mono at 22050 Hz.

struct Track {
    std::string file;  // name under music/
    uint32_t serial;   // the Ogg stream's serial number, fixed so the file never changes
    std::vector<int16_t> samples;
};

// All tracks, in the game's order; the last is the triumphant one for the match winner.
std::vector<Track> make_tracks();

// A strip of the track's loudness over time (the peaks of each column), for the contact sheet.
Image waveform_strip(const std::vector<int16_t>& samples, int width, int height);
