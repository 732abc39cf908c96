#pragma once
#include <cstddef>
#include <string>

// A look at a sound file's RIFF header before SDL_mixer gets it. SDL 1.2's converter loops
// past its filter table or divides by zero on a header with 0 channels, a rate of a few Hz
// or a compressed encoding with a block align of 0, even for a sound that is never played;
// only headers it converts safely pass.
//
// A sound passes when it is a RIFF WAVE file of plain PCM with 8 or 16 bits, 1 to 8
// channels, a rate of 4,000 to 192,000 Hz, a block align of channels x bytes per sample,
// and a data chunk that fits within the file.

constexpr unsigned WAV_LOWEST_RATE = 4000;
constexpr unsigned WAV_HIGHEST_RATE = 192000;
constexpr unsigned WAV_MOST_CHANNELS = 8;

// Why a sound file in memory must not reach the mixer; empty when it may.
std::string wav_header_fault(const unsigned char* bytes, std::size_t size);

// The same for a file on disk; the system's reason ("No such file or directory",
// "Is a directory", ...) when it cannot be read.
std::string wav_file_fault(const char* path);
