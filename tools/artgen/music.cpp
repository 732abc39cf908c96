#include "music.h"

#include <algorithm>
#include <cmath>

#include "synth.h"

namespace {

double note_hz(int midi_note) {
    return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

// A plain envelope: a linear attack, a fall to the sustain level, and a release after `held`.
double envelope(double t, double held, double attack, double decay, double sustain,
                double release) {
    if (t < attack) return t / attack;
    double level = t < attack + decay ? 1.0 - (1.0 - sustain) * (t - attack) / decay : sustain;
    if (t > held) level *= std::max(0.0, 1.0 - (t - held) / release);
    return level;
}

// Harmonics of a sawtooth up to `ceiling_hz`, each weighted by `weight(k)`; band-limited so
// high notes do not alias.
double harmonics(double phase, double hz, double ceiling_hz, double (*weight)(int)) {
    double v = 0.0;
    for (int k = 1; k * hz < ceiling_hz && k <= 16; ++k) v += std::sin(k * phase) * weight(k);
    return v;
}
double saw_weight(int k) {
    return 1.0 / k;
}
double odd_weight(int k) {
    return k % 2 ? 1.0 / k : 0.0;
}

enum class Voice { square, brass, pluck, bell };

// One melody note of `held` seconds, with its release after it.
Buffer lead_note(Voice voice, double hz, double held, Dice& dice) {
    const double release = voice == Voice::bell || voice == Voice::pluck ? 0.6 : 0.09;
    Buffer out(held + release);
    if (voice == Voice::pluck) {
        // A plucked string: a burst of noise circulating in a delay line one period long,
        // softened a little on every pass.
        int period = std::max(2, static_cast<int>(std::lround(SAMPLE_RATE / hz)));
        std::vector<double> line(period);
        for (double& s : line) s = dice.signed_unit();
        for (int i = 0; i < out.size(); ++i) {
            double t = double(i) / SAMPLE_RATE;
            int at = i % period;
            double next = line[(at + 1) % period];
            double s = line[at];
            line[at] = 0.996 * 0.5 * (s + next);
            out.samples[i] = s * (t > held ? std::max(0.0, 1.0 - (t - held) / release) : 1.0);
        }
        return out;
    }
    if (voice == Voice::bell) {
        Buffer bell = ring(held + release, hz, {1.0, 2.0, 3.01, 4.2}, {0.7, 0.25, 0.12, 0.06},
                           {0.5, 0.3, 0.15, 0.08});
        fade_in(bell, 0.003);
        return bell;
    }
    Biquad tone(Biquad::low_pass, hz * 4.0, 0.9);
    double phase = 0.0;
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        // A gentle vibrato that sets in once the note has sounded a while.
        double vibrato = 1.0 + 0.004 * std::min(1.0, std::max(0.0, t - 0.2) * 4.0) *
                                   std::sin(2.0 * M_PI * 5.5 * t);
        phase += 2.0 * M_PI * hz * vibrato / SAMPLE_RATE;
        double v;
        if (voice == Voice::brass) {
            // The lip buzz: the filter opens quickly and settles, which gives the bite.
            if (i % 16 == 0) tone.tune(hz * (3.0 + 5.0 * std::exp(-t / 0.08)), 0.9);
            v = tone.run(harmonics(phase, hz, 6000.0, saw_weight));
            v *= envelope(t, held, 0.03, 0.15, 0.75, release);
        } else {
            v = harmonics(phase, hz, 5000.0, odd_weight) * 0.8;
            v *= envelope(t, held, 0.008, 0.12, 0.55, release);
        }
        out.samples[i] = v;
    }
    return out;
}

// A bass note: a sine with a touch of its octave, or a filtered saw when `bright`.
Buffer bass_note(double hz, double held, bool bright) {
    const double release = 0.06;
    Buffer out(held + release);
    Biquad tone(Biquad::low_pass, hz * 5.0, 1.2);
    double phase = 0.0;
    for (int i = 0; i < out.size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        phase += 2.0 * M_PI * hz / SAMPLE_RATE;
        double v = bright ? tone.run(harmonics(phase, hz, 3000.0, saw_weight)) * 0.8
                          : std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        out.samples[i] = v * envelope(t, held, 0.006, 0.2, 0.7, release);
    }
    return out;
}

// A soft held chord behind the tune: detuned saws through a dark filter.
Buffer pad_chord(const std::vector<int>& notes, double held) {
    const double release = 0.4;
    Buffer out(held + release);
    for (int note : notes) {
        double hz = note_hz(note);
        Biquad tone(Biquad::low_pass, 900.0, 0.7);
        double a = 0.0, b = 0.0;
        for (int i = 0; i < out.size(); ++i) {
            double t = double(i) / SAMPLE_RATE;
            a += 2.0 * M_PI * hz * 1.003 / SAMPLE_RATE;
            b += 2.0 * M_PI * hz * 0.997 / SAMPLE_RATE;
            double v = harmonics(a, hz, 2500.0, saw_weight) + harmonics(b, hz, 2500.0, saw_weight);
            out.samples[i] += tone.run(v) * envelope(t, held, 0.3, 0.1, 1.0, release) / 3.0;
        }
    }
    return out;
}

Buffer kick() {
    return thump(0.3, 0.09, 130.0, 45.0);
}

Buffer snare(Dice& dice) {
    Buffer out(0.25);
    out.mix_in(noise_burst(dice, 0.25, 0.06, 7000.0, 3000.0), 0.0, 0.9);
    out.mix_in(thump(0.12, 0.04, 220.0, 160.0), 0.0, 0.6);
    return out;
}

Buffer hat(Dice& dice, bool open) {
    return crack(dice, open ? 0.06 : 0.012, 7000.0);
}

// The scale degrees of a piece, as semitones above its key note.
const std::vector<int> MAJOR = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> MINOR = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> DORIAN = {0, 2, 3, 5, 7, 9, 10};

// How one piece is made. Patterns have 16 steps to the bar: 'x' starts a note or a drum hit,
// '-' holds the note, '.' is silence. In the bass pattern 'r' plays the chord's root, 'f' its
// fifth and 'o' its octave. The form has one letter per four bars: 'I' intro (no melody),
// 'A' and 'B' the two tunes, 'O' the ending.
struct Song {
    const char* file;
    uint32_t serial;
    uint64_t seed;
    double bpm;
    int key;  // MIDI note of the key note
    std::vector<int> scale;
    std::vector<int> chords_a, chords_b;          // the chord root of each bar, as a scale degree
    std::vector<const char*> rhythm_a, rhythm_b;  // the melody's rhythm, bar by bar
    Voice lead;
    int lead_octave;  // where the melody sits, in octaves above the key note
    const char* bass;
    bool bright_bass;
    const char* kick;
    const char* snare;
    const char* hat;
    double swing;  // how late the off-beat sixteenths come, as a share of a step
    const char* form;
};

struct Note {
    int step;    // from the start of the phrase
    int length;  // in steps
    int degree;  // scale degree, 0 the key note
};

int degree_note(const Song& song, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int index = degree - octave * 7;
    return song.key + 12 * octave + song.scale[index];
}

// A four-bar tune over the given chords: strong beats land on a chord note near the last
// note, the notes between walk by step or small leap, and the last note comes home to the
// chord's root.
std::vector<Note> compose_tune(const std::vector<int>& chords,
                               const std::vector<const char*>& rhythm, Dice& dice) {
    std::vector<Note> tune;
    int degree = 7;
    for (int bar = 0; bar < 4; ++bar) {
        const char* pattern = rhythm[bar];
        int chord = chords[bar];
        for (int step = 0; step < 16; ++step) {
            if (pattern[step] != 'x') continue;
            int length = 1;
            while (step + length < 16 && pattern[step + length] == '-') ++length;
            if (step % 4 == 0) {
                // The chord note (root, third or fifth, any octave) nearest a small move.
                int aim = degree + dice.between(-2, 2);
                int best = degree, distance = 99;
                for (int d = chord - 7; d <= chord + 14; ++d) {
                    int in_chord = ((d - chord) % 7 + 7) % 7;
                    if (in_chord != 0 && in_chord != 2 && in_chord != 4) continue;
                    if (std::abs(d - aim) < distance) distance = std::abs(d - aim), best = d;
                }
                degree = best;
            } else {
                static const int moves[] = {-2, -1, -1, 1, 1, 2, 3, -3};
                degree += moves[dice.between(0, 7)];
            }
            degree = std::clamp(degree, 3, 13);
            tune.push_back({bar * 16 + step, length, degree});
        }
    }
    // Home at the end: the root of the last chord, in the tune's range.
    int home = chords[3] + 7;
    if (!tune.empty()) tune.back().degree = home > 13 ? home - 7 : home;
    return tune;
}

std::vector<int16_t> perform(const Song& song) {
    Dice dice(song.seed);
    const double step_seconds = 60.0 / song.bpm / 4.0;
    const double bar_seconds = step_seconds * 16.0;
    const int phrases = static_cast<int>(std::string(song.form).size());
    const double ring_out = 2.5;
    Buffer mix(phrases * 4 * bar_seconds + ring_out);

    auto step_time = [&](int bar, int step) {
        return (bar * 16 + step) * step_seconds + (step % 2 ? song.swing * step_seconds : 0.0);
    };

    const std::vector<Note> tune_a = compose_tune(song.chords_a, song.rhythm_a, dice);
    const std::vector<Note> tune_b = compose_tune(song.chords_b, song.rhythm_b, dice);
    const Buffer kick_sound = kick();

    for (int phrase = 0; phrase < phrases; ++phrase) {
        const char part = song.form[phrase];
        const bool last = phrase == phrases - 1;
        const std::vector<int>& chords = part == 'B' ? song.chords_b : song.chords_a;
        const int first_bar = phrase * 4;

        if (part == 'A' || part == 'B') {
            const std::vector<Note>& tune = part == 'A' ? tune_a : tune_b;
            for (const Note& note : tune) {
                int bar = first_bar + note.step / 16;
                double at = step_time(bar, note.step % 16);
                int midi = degree_note(song, note.degree) + 12 * song.lead_octave;
                mix.mix_in(
                    lead_note(song.lead, note_hz(midi), note.length * step_seconds * 0.92, dice),
                    at, 0.32);
            }
        }
        for (int b = 0; b < 4; ++b) {
            const int bar = first_bar + b;
            const int chord = chords[b];
            const bool final_bar = last && b == 3;
            // The pad: the chord's three notes around the key note's octave.
            std::vector<int> triad = {degree_note(song, chord), degree_note(song, chord + 2),
                                      degree_note(song, chord + 4)};
            double pad_length = final_bar ? bar_seconds + ring_out - 0.5 : bar_seconds;
            mix.mix_in(pad_chord(triad, pad_length), bar * bar_seconds, 0.16);

            const int root = degree_note(song, chord % 7) - 24;
            for (int step = 0; step < 16; ++step) {
                char c = song.bass[step];
                if (final_bar && step > 0) break;
                if (c != 'r' && c != 'f' && c != 'o') continue;
                int length = 1;
                while (step + length < 16 && song.bass[step + length] == '-') ++length;
                if (final_bar) length = 24;
                int note = root + (c == 'f' ? 7 : c == 'o' ? 12 : 0);
                mix.mix_in(bass_note(note_hz(note), length * step_seconds * 0.9, song.bright_bass),
                           step_time(bar, step), 0.42);
            }

            // Drums: none in the first intro bar, only hats in the rest of the intro, a
            // snare fill to close each tune, and one last hit at the very end.
            if (part == 'I' && b == 0) continue;
            const bool fill = (part == 'A' || part == 'B') && b == 3;
            for (int step = 0; step < 16; ++step) {
                double at = step_time(bar, step);
                if (final_bar) {
                    if (step == 0) {
                        mix.mix_in(kick_sound, at, 0.7);
                        mix.mix_in(hat(dice, true), at, 0.18);
                    }
                    continue;
                }
                if (song.hat[step] == 'x') mix.mix_in(hat(dice, step % 8 == 6), at, 0.14);
                if (part == 'I') continue;
                if (song.kick[step] == 'x') mix.mix_in(kick_sound, at, 0.7);
                bool snare_hit = song.snare[step] == 'x' || (fill && step >= 12);
                if (snare_hit) mix.mix_in(snare(dice), at, fill && step >= 12 ? 0.3 : 0.38);
            }
        }
    }
    return finish(mix, 0.7, 1.5);
}

const Song SONGS[] = {
    // Dusk patrol: a slow, watchful minor piece, plucked, with a walking bass.
    {"dusk_patrol.ogg",
     0x5A4E0001,
     0xD05C,
     92.0,
     57,
     MINOR,
     {0, 5, 3, 4},
     {5, 3, 0, 4},
     {"x--.x-x-x---x---", "x---x-x-x-x-x---", "x--.x-x-x---x-x-", "x-------x-------"},
     {"x-x-x---x-x-x---", "x-----x-x---x---", "x-x-x---x-x-x-x-", "x---x---x-------"},
     Voice::pluck,
     0,
     "r---r-f-o---f-r-",
     false,
     "x.........x.....",
     "....x.......x...",
     "x.x.x.x.x.x.x.x.",
     0.12,
     "IAABAO"},
    // Dust and thunder: fast and driving, a buzzing lead over a pumping bass.
    {"dust_and_thunder.ogg",
     0x5A4E0002,
     0x7409,
     138.0,
     50,
     DORIAN,
     {0, 0, 6, 3},
     {2, 3, 0, 4},
     {"x-x-x-x-x---x-x-", "x-x.x-x.x-x-x---", "x-x-x-x-x---x-x-", "x---x---x-x-x---"},
     {"x---x-x---x-x---", "x-x-x-x-x-x-x---", "x---x-x---x-x---", "x-x-x-x-x-------"},
     Voice::square,
     0,
     "r.ror.ror.ror.ro",
     true,
     "x.....x.x.....x.",
     "....x.......x...",
     "xxxxxxxxxxxxxxxx",
     0.0,
     "IAABBAO"},
    // Quiet ridge: a calm major tune on bells, with little more than a heartbeat for drums.
    {"quiet_ridge.ogg",
     0x5A4E0003,
     0x61D6,
     76.0,
     65,
     MAJOR,
     {0, 4, 5, 3},
     {3, 0, 1, 4},
     {"x-----x-x-------", "x---x---x-------", "x-----x-x---x---", "x---------------"},
     {"x---x---x---x---", "x-------x---x---", "x---x---x---x-x-", "x---------------"},
     Voice::bell,
     1,
     "r-------f-------",
     false,
     "x.......x.......",
     "................",
     "x...x...x...x...",
     0.08,
     "IABAO"},
    // Victory march: the match winner's fanfare, bright brass over a marching snare.
    {"victory_march.ogg",
     0x5A4E0004,
     0xF00D,
     112.0,
     60,
     MAJOR,
     {0, 3, 4, 0},
     {5, 3, 1, 4},
     {"x--xx---x---x---", "x--xx---x-------", "x--xx---x---x-x-", "x---------------"},
     {"x---x-x-x---x---", "x---x-x-x-------", "x-x-x-x-x---x---", "x---x---x-------"},
     Voice::brass,
     0,
     "r---f---r---f---",
     false,
     "x.......x.......",
     "....x..x....x.xx",
     "x.x.x.x.x.x.x.x.",
     0.0,
     "IAABAAO"},
};

}  // namespace

std::vector<Track> make_tracks() {
    std::vector<Track> tracks;
    for (const Song& song : SONGS) tracks.push_back({song.file, song.serial, perform(song)});
    return tracks;
}

Image waveform_strip(const std::vector<int16_t>& samples, int width, int height) {
    Image strip(width, height, Rgb{10, 12, 18});
    const double seconds = double(samples.size()) / SAMPLE_RATE;
    // A faint tick every ten seconds shows the length.
    for (int s = 10; s < seconds; s += 10) {
        int x = static_cast<int>(s / seconds * width);
        strip.fill_rect(x, 0, 1, height, Rgb{40, 44, 60});
    }
    const int middle = height / 2;
    for (int x = 0; x < width; ++x) {
        size_t from = samples.size() * x / width, to = samples.size() * (x + 1) / width;
        int peak = 0;
        double energy = 0.0;
        for (size_t i = from; i < to; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
            energy += double(samples[i]) * samples[i];
        }
        double rms = to > from ? std::sqrt(energy / double(to - from)) : 0.0;
        int reach = static_cast<int>(peak / 32768.0 * middle);
        int body = static_cast<int>(rms / 32768.0 * middle);
        strip.fill_rect(x, middle - reach, 1, 2 * reach + 1, Rgb{70, 130, 200});
        strip.fill_rect(x, middle - body, 1, 2 * body + 1, Rgb{170, 220, 255});
    }
    return strip;
}
