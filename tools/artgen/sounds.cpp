#include "sounds.h"

#include <cmath>

#include "synth.h"

namespace {

// A click of the loading mechanism: a tick of noise and a short metallic ping.
Buffer click(Dice& dice, double ping_hz, double body_hz) {
    Buffer out(0.12);
    out.mix_in(crack(dice, 0.0012, 2500.0), 0.0, 1.0);
    out.mix_in(ring(0.12, ping_hz, {1.0, 1.47, 2.09}, {0.5, 0.3, 0.2}, {0.012, 0.008, 0.005}), 0.0);
    out.mix_in(thump(0.08, 0.012, body_hz, body_hz * 0.7), 0.0, 0.5);
    return out;
}

// Pulling the bolt back: a double click.
Buffer gun_load_press(Dice& dice) {
    Buffer out(0.26);
    out.mix_in(click(dice, 2600.0, 260.0), 0.0, 1.0);
    out.mix_in(click(dice, 3300.0, 210.0), 0.075, 0.8);
    out.mix_in(noise_burst(dice, 0.06, 0.02, 1800.0, 900.0), 0.01, 0.15);  // metal sliding
    return out;
}

// Letting it snap home: one hard clack and a ringing spring.
Buffer gun_load_release(Dice& dice) {
    Buffer out(0.24);
    out.mix_in(click(dice, 2100.0, 170.0), 0.0, 1.0);
    out.mix_in(ring(0.22, 1650.0, {1.0, 2.71}, {0.22, 0.08}, {0.06, 0.03}), 0.004);
    out.mix_in(click(dice, 3900.0, 300.0), 0.045, 0.35);
    return out;
}

// A soft square-ish tone (odd harmonics only) gliding up from `from_hz` to `to_hz`.
Buffer blip(double seconds, double from_hz, double to_hz) {
    Buffer out(seconds);
    double phase = 0.0;
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        double f = from_hz * std::pow(to_hz / from_hz, t / seconds);
        phase += 2.0 * M_PI * f / SAMPLE_RATE;
        double v =
            std::sin(phase) + std::sin(3.0 * phase) / 3.0 * 0.6 + std::sin(5.0 * phase) / 5.0 * 0.3;
        double envelope = std::min(1.0, t / 0.004) * std::min(1.0, (seconds - t) / 0.012);
        out.samples[i] = v * envelope;
    }
    return out;
}

// Target lock tones: three blips, each a fourth above the last, starting higher for each
// further lock level.
Buffer target_blips(double base_hz) {
    Buffer out(0.3);
    for (int n = 0; n < 3; ++n) {
        double f = base_hz * std::pow(4.0 / 3.0, n);
        out.mix_in(blip(0.055, f, f * 1.12), n * 0.08, 1.0 - 0.15 * (2 - n));
    }
    return out;
}

// One gunshot: a crack, the blast of the powder and a thump, sized by `weight`.
Buffer shot(Dice& dice, double seconds, double weight) {
    Buffer out(seconds);
    out.mix_in(crack(dice, 0.0025, 1800.0), 0.0, 1.0);
    out.mix_in(noise_burst(dice, seconds, 0.03 + 0.05 * weight, 5000.0, 500.0), 0.0, 1.4 + weight);
    out.mix_in(thump(seconds, 0.03 + 0.04 * weight, 160.0, 55.0), 0.0, 0.8 + 0.6 * weight);
    return out;
}

// Echoes off distant hills: duller, quieter copies of the sound.
void add_echoes(Buffer& out, const Buffer& dry, double first_delay, double gain) {
    Buffer echo = dry;
    low_pass(echo, 1500.0);
    out.mix_in(echo, first_delay, gain);
    low_pass(echo, 900.0);
    out.mix_in(echo, first_delay * 2.1, gain * 0.45);
}

Buffer rifle(Dice& dice) {
    Buffer dry = shot(dice, 0.5, 1.0);
    dry.mix_in(crack(dice, 0.004, 3000.0), 0.0, 1.2);  // the supersonic crack of a rifle
    Buffer out(1.2);
    out.mix_in(dry, 0.0);
    add_echoes(out, dry, 0.19, 0.35);
    return out;
}

Buffer submachine_gun(Dice& dice) {
    Buffer out(0.8);
    for (int n = 0; n < 7; ++n) {
        double at = n * 0.072 + 0.004 * dice.signed_unit();
        out.mix_in(shot(dice, 0.2, 0.25), at, 0.85 + 0.15 * dice.unit());
        out.mix_in(crack(dice, 0.0015, 4000.0), at + 0.03, 0.15);  // the bolt cycling
    }
    out.mix_in(noise_burst(dice, 0.5, 0.15, 700.0, 200.0), 0.45, 0.5);  // the room answers
    return out;
}

Buffer shotgun(Dice& dice) {
    Buffer dry = shot(dice, 0.45, 1.6);
    Buffer out(0.8);
    out.mix_in(dry, 0.0);
    add_echoes(out, dry, 0.14, 0.25);
    return out;
}

// Rocket ignition, then the roar sweeping past: band-passed noise whose centre rises and
// falls, over a low rumble.
Buffer missile(Dice& dice) {
    const double seconds = 1.3;
    Buffer out(seconds);
    Biquad band(Biquad::band_pass, 500.0, 1.2);
    Biquad rumble(Biquad::low_pass, 180.0, 0.7);
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        double sweep = std::sin(M_PI * std::min(1.0, t / 1.1));
        if (i % 32 == 0) band.tune(450.0 + 2600.0 * sweep * sweep, 1.4);
        double envelope = std::min(1.0, t / 0.12) * std::exp(-std::max(0.0, t - 0.5) / 0.35);
        double noise = dice.signed_unit();
        out.samples[i] = (band.run(noise) * 1.6 + rumble.run(noise) * 0.9) * envelope;
    }
    out.mix_in(crack(dice, 0.003, 1200.0), 0.0, 0.6);
    out.mix_in(thump(0.2, 0.04, 120.0, 70.0), 0.0, 0.4);
    return out;
}

// Scattered crackles of burning debris, thinning out over `seconds`.
Buffer crackle(Dice& dice, double seconds, int count) {
    Buffer out(seconds);
    for (int n = 0; n < count; ++n) {
        double u = dice.unit();
        out.mix_in(crack(dice, 0.0008 + 0.0012 * dice.unit(), 1500.0), u * u * seconds,
                   0.3 + 0.5 * dice.unit());
    }
    return out;
}

// A blast: a roar of low-passed noise, a deep falling thump and crackle. `size` 0..1 makes it
// longer, darker and deeper.
Buffer explosion(Dice& dice, double seconds, double size) {
    Buffer out(seconds);
    out.mix_in(crack(dice, 0.004, 900.0), 0.0, 0.6);
    out.mix_in(noise_burst(dice, seconds, 0.12 + 0.38 * size, 2400.0 - 1500.0 * size,
                           420.0 - 300.0 * size),
               0.0, 2.6);
    out.mix_in(thump(seconds, 0.08 + 0.22 * size, 110.0 - 50.0 * size, 40.0 - 18.0 * size), 0.0,
               1.0 + 0.4 * size);
    out.mix_in(crackle(dice, seconds * 0.8, 6 + int(30 * size)), 0.03, 0.35);
    if (size > 0.5)  // a second roll of thunder in a big blast
        out.mix_in(noise_burst(dice, seconds - 0.2, 0.4, 500.0, 90.0), 0.18, 1.2 * size);
    return out;
}

// A bullet glancing off: a ping, then a whistle falling in pitch with a little warble.
Buffer ricochet(Dice& dice) {
    const double seconds = 0.8;
    Buffer out(seconds);
    double phase = 0.0;
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        double f = 3300.0 * std::pow(1100.0 / 3300.0, t / seconds) *
                   (1.0 + 0.012 * std::sin(2.0 * M_PI * 23.0 * t));
        phase += 2.0 * M_PI * f / SAMPLE_RATE;
        double envelope = std::min(1.0, t / 0.01) * std::exp(-t / 0.3);
        out.samples[i] = (std::sin(phase) + 0.15 * std::sin(2.0 * phase)) * envelope;
    }
    out.mix_in(crack(dice, 0.002, 2000.0), 0.0, 1.2);
    out.mix_in(noise_burst(dice, 0.5, 0.15, 6000.0, 3000.0), 0.0, 0.12);  // air
    return out;
}

// Metal struck by metal: a strike of noise and a set of inharmonic, beating partials.
Buffer clang(Dice& dice, double frequency, const std::vector<double>& ratios, double length) {
    std::vector<double> levels, decays, detuned;
    for (size_t p = 0; p < ratios.size(); ++p) {
        levels.push_back(1.0 / (1.0 + p * 0.7));
        decays.push_back(length / (1.0 + p * 0.8));
    }
    Buffer out(std::min(1.4, length * 2.2));
    out.mix_in(ring(out.size() / double(SAMPLE_RATE), frequency, ratios, levels, decays), 0.0);
    // The same partials a hair apart make the ring shimmer.
    for (double r : ratios) detuned.push_back(r * 1.004);
    out.mix_in(ring(out.size() / double(SAMPLE_RATE), frequency, detuned, levels, decays), 0.0,
               0.6);
    out.mix_in(crack(dice, 0.003, 1200.0), 0.0, 1.5);
    return out;
}

// The end of a tank: a heavy blast, its armour ringing as it tears, and debris raining down.
Buffer tank_destroyed(Dice& dice) {
    Buffer out(1.5);
    out.mix_in(explosion(dice, 1.5, 1.0), 0.0, 1.0);
    out.mix_in(clang(dice, 190.0, {1.0, 2.32, 4.25, 6.63}, 0.25), 0.0, 0.35);
    out.mix_in(explosion(dice, 1.1, 0.6), 0.22, 0.7);
    for (int n = 0; n < 9; ++n) {  // pieces landing
        double at = 0.35 + dice.unit() * 0.9;
        out.mix_in(clang(dice, 600.0 + 900.0 * dice.unit(), {1.0, 2.76, 5.4}, 0.04), at,
                   0.12 * (1.3 - at / 1.5));
    }
    return out;
}

// A crowd cheering "yeah!": voices of their own pitch and start, each a buzz sung through two
// vowel formants that glide from "ee" to "ah", and a breath of noise underneath.
Buffer cheer(Dice& dice) {
    const double seconds = 1.2;
    Buffer out(seconds);
    for (int v = 0; v < 22; ++v) {
        double start = 0.18 * dice.unit(), length = 0.55 + 0.4 * dice.unit();
        double pitch = 120.0 + 300.0 * dice.unit();
        double vibrato = 5.0 + 2.0 * dice.unit();
        double shift = 0.9 + 0.2 * dice.unit();  // each throat a little different
        Biquad f1(Biquad::band_pass, 480.0, 5.0), f2(Biquad::band_pass, 1900.0, 7.0);
        Biquad f3(Biquad::band_pass, 2700.0, 8.0);
        Buffer voice(length);
        double phase = dice.unit();
        for (int i = 0; i < voice.size(); ++i) {
            double t = double(i) / SAMPLE_RATE;
            double u = t / length;
            if (i % 32 == 0) {
                double vowel = std::min(1.0, u * 2.5);
                f1.tune(shift * (300.0 + 480.0 * vowel), 5.0);
                f2.tune(shift * (2200.0 - 950.0 * vowel), 7.0);
            }
            // Up with the shout, a wavering hold, down as the breath runs out.
            double contour = 0.8 + 0.3 * std::min(1.0, u * 6.0) - 0.2 * std::max(0.0, u - 0.6);
            double f = pitch * contour * (1.0 + 0.03 * std::sin(2.0 * M_PI * vibrato * t));
            phase += f / SAMPLE_RATE;
            phase -= std::floor(phase);
            double source = 2.0 * phase - 1.0 + 0.05 * dice.signed_unit();
            double envelope = std::min(1.0, t / 0.05) * std::min(1.0, (length - t) / 0.3);
            voice.samples[i] =
                (f1.run(source) + 0.8 * f2.run(source) + 0.25 * f3.run(source)) * envelope;
        }
        out.mix_in(voice, start, 0.7 + 0.5 * dice.unit());
    }
    Biquad breath(Biquad::band_pass, 1500.0, 0.7);
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        double envelope = std::min(1.0, t / 0.1) * std::exp(-std::max(0.0, t - 0.6) / 0.2);
        out.samples[i] += 0.08 * breath.run(dice.signed_unit()) * envelope;
    }
    low_pass(out, 5000.0);  // soften the buzz
    return out;
}

}  // namespace

std::vector<Sound> make_sounds() {
    std::vector<Sound> sounds;
    // The level given with each sound is its loudness beside the others; the mixer adds up
    // the effects that overlap, so the whole set is scaled to leave headroom: the loudest
    // ordinary effects (level 0.85) peak at -6 dBFS, the destruction (0.89) a little above.
    const double level_to_peak = std::pow(10.0, -6.0 / 20.0) / 0.85;
    // Each sound rolls its own dice, so reworking one leaves the others as they are.
    auto add = [&sounds, level_to_peak](const char* file, uint64_t seed, double level, double tail,
                                        auto make) {
        Dice dice(seed);
        sounds.push_back(Sound{file, finish(make(dice), level * level_to_peak, tail)});
    };
    add("load_gun1_press.wav", 101, 0.6, 0.02, [](Dice& d) { return gun_load_press(d); });
    add("load_gun1_release.wav", 102, 0.6, 0.02, [](Dice& d) { return gun_load_release(d); });
    add("TARGET02.WAV", 0, 0.45, 0.02, [](Dice&) { return target_blips(620.0); });
    add("TARGET03.WAV", 0, 0.45, 0.02, [](Dice&) { return target_blips(780.0); });
    add("TARGET04.WAV", 0, 0.45, 0.02, [](Dice&) { return target_blips(980.0); });
    add("Winchester Rifle__S_088042.wav", 103, 0.85, 0.05, [](Dice& d) { return rifle(d); });
    add("gun3_Model 1921_thompson__S_072166_003.wav", 104, 0.8, 0.05,
        [](Dice& d) { return submachine_gun(d); });
    add("fire_missile.wav", 105, 0.7, 0.08, [](Dice& d) { return missile(d); });
    add("small_explosion.wav", 106, 0.8, 0.06, [](Dice& d) { return explosion(d, 0.6, 0.0); });
    add("medium_explosion.wav", 107, 0.85, 0.1, [](Dice& d) { return explosion(d, 1.0, 0.5); });
    add("big_explosion.wav", 108, 0.89, 0.15, [](Dice& d) { return explosion(d, 1.45, 1.0); });
    add("ricochet03_.wav", 109, 0.6, 0.06, [](Dice& d) { return ricochet(d); });
    add("hit_metal01.wav", 110, 0.65, 0.08, [](Dice& d) {
        return clang(d, 520.0, {1.0, 2.32, 4.25, 6.63, 9.38}, 0.35);
    });
    add("hit_metal02.wav", 111, 0.65, 0.08, [](Dice& d) {
        return clang(d, 340.0, {1.0, 2.76, 5.40, 8.93}, 0.45);
    });
    add("player_destroyed.wav", 112, 0.89, 0.15, [](Dice& d) { return tank_destroyed(d); });
    add("SHOUTS.WAV", 113, 0.7, 0.1, [](Dice& d) { return cheer(d); });
    add("shot_gun3.wav", 114, 0.85, 0.05, [](Dice& d) { return shotgun(d); });
    return sounds;
}
