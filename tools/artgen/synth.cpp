/*
 * Turns mono sample buffers of doubles into finished 16-bit sound: generators read time as i /
 * SAMPLE_RATE and push noise or sines through Biquad filters one sample at a time, mix_in layers
 * results at offsets in seconds, and finish does the final clean-up. Biquad keeps its history
 * across tune calls, so generators can glide a cut-off mid-sound. finish removes DC, fades both
 * ends, and only then scales, so the fades never change the peak it sets.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

Buffer::Buffer(double seconds) : samples(static_cast<size_t>(std::lround(seconds * SAMPLE_RATE))) {}

void Buffer::mix_in(const Buffer& other, double at, double gain) {
    // The offset rounds to the nearest sample (0.075 s gives 1654). A negative offset drops the
    // start of `other` through the check below.
    int start = static_cast<int>(std::lround(at * SAMPLE_RATE));
    for (int i = 0; i < other.size() && start + i < size(); ++i)
        if (start + i >= 0) samples[start + i] += other.samples[i] * gain;
}

Biquad::Biquad(Kind kind, double frequency, double q) : kind(kind) {
    tune(frequency, q);
}

void Biquad::tune(double frequency, double q) {
    // Keeps the cut-off between 10 Hz and 9922.5 Hz, well below the 11025 Hz Nyquist limit, so
    // glides that overshoot stay valid.
    frequency = std::clamp(frequency, 10.0, SAMPLE_RATE * 0.45);
    double w = 2.0 * M_PI * frequency / SAMPLE_RATE;
    double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    double a0 = 1.0 + alpha;
    switch (kind) {
        case low_pass:
            b0 = (1.0 - c) / 2.0;
            b1 = 1.0 - c;
            b2 = b0;
            break;
        case high_pass:
            b0 = (1.0 + c) / 2.0;
            b1 = -(1.0 + c);
            b2 = b0;
            break;
        case band_pass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 normalises the feedback coefficient to 1, which is the form run expects.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

double Biquad::run(double in) {
    // Direct form I. The x and y history is not reset by tune, so retuning mid-sound gives no
    // click.
    double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    return out;
}

Buffer noise_burst(Dice& dice, double seconds, double decay, double from_hz, double to_hz) {
    Buffer out(seconds);
    Biquad filter(Biquad::low_pass, from_hz, 0.7);
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        // Retunes only every 32 samples. The glide is exponential: halfway from 5000 Hz to 500 Hz
        // it is about 1581 Hz.
        if (i % 32 == 0) filter.tune(from_hz * std::pow(to_hz / from_hz, t / seconds), 0.7);
        out.samples[i] = filter.run(dice.signed_unit()) * std::exp(-t / decay);
    }
    return out;
}

Buffer crack(Dice& dice, double decay, double high_pass_hz) {
    // Six decay constants long, so the envelope is down to e^-6 (about 0.25%) where the buffer
    // ends. A decay of 0.0012 s gives 159 samples.
    Buffer out(decay * 6.0);
    Biquad filter(Biquad::high_pass, high_pass_hz, 0.7);
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        out.samples[i] = filter.run(dice.signed_unit()) * std::exp(-t / decay);
    }
    return out;
}

Buffer thump(double seconds, double decay, double from_hz, double to_hz) {
    Buffer out(seconds);
    double phase = 0.0;
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        // The pitch reaches `to_hz` at three decay constants and then holds.
        double frequency = from_hz * std::pow(to_hz / from_hz, std::min(1.0, t / (decay * 3.0)));
        phase += 2.0 * M_PI * frequency / SAMPLE_RATE;
        out.samples[i] = std::sin(phase) * std::exp(-t / decay);
    }
    return out;
}

Buffer ring(double seconds, double frequency, const std::vector<double>& ratios,
            const std::vector<double>& levels, const std::vector<double>& decays) {
    Buffer out(seconds);
    for (size_t p = 0; p < ratios.size(); ++p) {
        double f = frequency * ratios[p];
        // Partials at or above 0.45 of the sample rate are skipped rather than folded back below
        // Nyquist.
        if (f >= SAMPLE_RATE * 0.45) continue;
        for (int i = 0; i < out.size(); ++i) {
            double t = double(i) / SAMPLE_RATE;
            out.samples[i] += levels[p] * std::sin(2.0 * M_PI * f * t) * std::exp(-t / decays[p]);
        }
    }
    return out;
}

void fade_in(Buffer& buffer, double seconds) {
    // A fade shorter than one sample gives n = 0, so the loop never divides by zero. 2 ms is 44
    // samples.
    int n = std::min(buffer.size(), static_cast<int>(seconds * SAMPLE_RATE));
    for (int i = 0; i < n; ++i) buffer.samples[i] *= double(i) / n;
}

void low_pass(Buffer& buffer, double frequency) {
    Biquad filter(Biquad::low_pass, frequency, 0.7);
    for (double& s : buffer.samples) s = filter.run(s);
}

std::vector<int16_t> finish(Buffer buffer, double peak, double tail) {
    Biquad dc(Biquad::high_pass, 25.0, 0.7);
    for (double& s : buffer.samples) s = dc.run(s);
    fade_in(buffer, 0.002);
    int n = buffer.size();
    int tail_samples = std::min(n, static_cast<int>(tail * SAMPLE_RATE));
    for (int i = 0; i < tail_samples; ++i) {
        double t = double(i) / tail_samples;  // 0 at the end, 1 where the fade begins
        // A raised cosine: the last sample is multiplied by 0, rising to 1 where the tail begins.
        buffer.samples[n - 1 - i] *= 0.5 - 0.5 * std::cos(M_PI * t);
    }
    double loudest = 0.0;
    for (double s : buffer.samples) loudest = std::max(loudest, std::fabs(s));
    // An all-silent buffer gets a gain of 0 instead of a division by zero.
    double gain = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> out(buffer.samples.size());
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(std::lround(buffer.samples[i] * gain));
    return out;
}
