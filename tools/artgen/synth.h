#pragma once
#include <cstdint>
#include <vector>

#include "dice.h"

// Building blocks for the game's sound effects: a mono buffer of floating-point samples,
// filters, and the few sound shapes (noise bursts, falling thumps, ringing partials) the
// effects are mixed from.

constexpr int SAMPLE_RATE = 22050;

struct Buffer {
    std::vector<double> samples;

    explicit Buffer(double seconds);
    int size() const { return static_cast<int>(samples.size()); }
    // Adds `other`, scaled by `gain`, starting at `at` seconds; what runs past the end is cut.
    void mix_in(const Buffer& other, double at, double gain = 1.0);
};

// A second-order filter (the usual audio-cookbook biquad); the cut-off may be changed while
// it runs.
class Biquad {
  public:
    enum Kind { low_pass, high_pass, band_pass };
    Biquad(Kind kind, double frequency, double q);
    void tune(double frequency, double q);
    double run(double in);

  private:
    Kind kind;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// White noise in [-1, 1) with an exponential decay of `decay` seconds (time to 1/e), shaped
// by a low-pass whose cut-off glides from `from_hz` to `to_hz` over the sound.
Buffer noise_burst(Dice& dice, double seconds, double decay, double from_hz, double to_hz);
// A short bright crack: high-passed noise of a few milliseconds.
Buffer crack(Dice& dice, double decay, double high_pass_hz);
// A sine whose pitch falls from `from_hz` to `to_hz` (exponentially) while it decays: the
// body thump of a shot or a blast.
Buffer thump(double seconds, double decay, double from_hz, double to_hz);
// A struck metal object: partials at frequency × ratio, each with its own level and decay.
Buffer ring(double seconds, double frequency, const std::vector<double>& ratios,
            const std::vector<double>& levels, const std::vector<double>& decays);

// Shapes the start of a buffer with a linear fade-in of `seconds`.
void fade_in(Buffer& buffer, double seconds);
// Applies a low-pass over the whole buffer (used for distant echoes).
void low_pass(Buffer& buffer, double frequency);

// Finishes a sound for the game: removes any DC offset, scales it so its loudest sample is
// `peak` (below 1, full scale), fades the first 2 ms in and the last `tail` seconds out so it
// starts and ends on silence, and converts it to 16-bit samples.
std::vector<int16_t> finish(Buffer buffer, double peak, double tail = 0.02);
