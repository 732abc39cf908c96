#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every sound effect the game loads, synthesised: 16-bit mono at 22050 Hz, none longer than
// 1.5 s, each starting and ending on silence.

struct Sound {
    std::string file;  // name under sounds/
    std::vector<int16_t> samples;
};

// All seventeen sounds, in a fixed order.
std::vector<Sound> make_sounds();
