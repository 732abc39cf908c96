/*
 * Tests a WAV header checker and the sound loader that relies on it. Each test builds a RIFF WAVE
 * file in memory from a Header of fmt fields and reads the fault text that `wav_header_fault`
 * returns: one string per broken field, missing chunk or cut chunk, and an empty string for a file
 * that passes. Files that pass are then loaded through SDL_mixer at several output formats. The
 * shipped `./sounds` folder is scanned. `load_sounds` is run against a temporary folder while
 * stderr is captured. SDL audio is started once per suite, and SoundFolder opens the mixer and
 * changes directory before each of its tests, so `load_sounds` finds the relative `./sounds` path.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/sound.h"
#include "core/wav_check.h"

// sdl12-compat calls itself 1.2.50 and later; the classic library ends at 1.2.15.
static bool on_sdl12_compat() {
    // `SDL_Linked_Version` reports the library loaded at run time, not the headers built against,
    // so the answer follows whichever SDL is actually present.
    return SDL_Linked_Version()->patch >= 50;
}

typedef std::vector<unsigned char> Bytes;

// Little-endian, as RIFF requires: 0x1234 is written as 0x34, then 0x12.
static void put16(Bytes& bytes, unsigned value) {
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// Low half first: a byte rate of 44100 (0xAC44) becomes 44 AC 00 00.
static void put32(Bytes& bytes, unsigned long value) {
    put16(bytes, static_cast<unsigned>(value & 0xFFFF));
    put16(bytes, static_cast<unsigned>(value >> 16));
}

// Copies exactly four characters with no terminator, so "fmt " must keep its trailing space.
static void put_tag(Bytes& bytes, const char* tag) {
    bytes.insert(bytes.end(), tag, tag + 4);
}

// The fmt chunk's fields, and how long the data chunk says it is against what it holds.
struct Header {
    // The defaults are 16-bit mono PCM at 22050 Hz, with block_align 2 = 1 channel × 2 bytes.
    unsigned encoding = 1;
    unsigned channels = 1;
    unsigned long rate = 22050;
    unsigned block_align = 2;
    unsigned bits = 16;
    // Sixteen bytes hold the fixed fields. A larger value pads the chunk with zeros; a smaller one
    // only changes the declared length.
    unsigned long fmt_length = 16;
    // data_length is what the chunk header declares and data_present is how many sample bytes are
    // really written, so a test can make the two disagree.
    unsigned long data_length = 64;
    std::size_t data_present = 64;
};

// A RIFF WAVE file: a fmt chunk, then a data chunk of samples (a soft ramp, not silence).
static Bytes wav_file(const Header& h) {
    Bytes bytes;
    put_tag(bytes, "RIFF");
    // Counts "WAVE", both 8-byte chunk headers and both bodies. With the defaults that is
    // 4+8+16+8+64 = 100, in a 108-byte file. It uses data_present, so this size stays truthful
    // even when data_length does not.
    put32(bytes, 4 + 8 + h.fmt_length + 8 + h.data_present);
    put_tag(bytes, "WAVE");
    put_tag(bytes, "fmt ");
    put32(bytes, h.fmt_length);
    put16(bytes, h.encoding);
    put16(bytes, h.channels);
    put32(bytes, h.rate);
    // The byte rate is always derived as rate × block_align, so no case here gives it a value of
    // its own.
    put32(bytes, h.rate * h.block_align);
    put16(bytes, h.block_align);
    put16(bytes, h.bits);
    // With fmt_length 18 this adds two zero bytes. Below 16 it adds nothing, and the chunk still
    // holds 16 bytes while claiming fewer.
    for (unsigned long extra = 16; extra < h.fmt_length; ++extra) bytes.push_back(0);
    put_tag(bytes, "data");
    put32(bytes, h.data_length);
    // Byte i wraps after 255, so the samples are never all zero.
    for (std::size_t i = 0; i < h.data_present; ++i) bytes.push_back(static_cast<unsigned char>(i));
    return bytes;
}

// An empty result is how every test here reads a pass.
static std::string fault_of(const Bytes& bytes) {
    return wav_header_fault(bytes.data(), bytes.size());
}

// ---- Headers the mixer must never see ----

struct BadHeader {
    const char* what;
    Header header;
    const char* reason;
};

// Starts from the default Header and applies one captureless lambda, so each case states only the
// fields it changes. The lambdas use the comma operator to set several fields in one statement.
static Header with(void (*change)(Header&)) {
    Header h;
    change(h);
    return h;
}

// Apart from the cases about block align itself, each case keeps block_align equal to channels ×
// bytes per sample (nine channels → 18). That way the header breaks just the rule under test.
TEST(WavCheck, RefusesEveryHeaderTheConverterCannotTake) {
    const BadHeader cases[] = {
        {"no channels", with([](Header& h) { h.channels = 0, h.block_align = 0; }),
         "0 channels, not 1 to 8"},
        {"nine channels", with([](Header& h) { h.channels = 9, h.block_align = 18; }),
         "9 channels, not 1 to 8"},
        {"a rate of 0", with([](Header& h) { h.rate = 0; }), "a rate of 0 Hz, not 4000 to 192000"},
        {"a rate of 1 Hz", with([](Header& h) { h.rate = 1; }),
         "a rate of 1 Hz, not 4000 to 192000"},
        {"just under 4000 Hz", with([](Header& h) { h.rate = 3999; }),
         "a rate of 3999 Hz, not 4000 to 192000"},
        {"just over 192000 Hz", with([](Header& h) { h.rate = 192001; }),
         "a rate of 192001 Hz, not 4000 to 192000"},
        {"a rate beyond 32 bits signed", with([](Header& h) { h.rate = 0x80000000ul; }),
         "a rate of 2147483648 Hz, not 4000 to 192000"},
        {"IMA ADPCM with a block align of 0",
         with([](Header& h) { h.encoding = 0x11, h.bits = 4, h.block_align = 0; }),
         "encoding 17 is not plain PCM"},
        {"MS ADPCM", with([](Header& h) { h.encoding = 2, h.bits = 4, h.block_align = 256; }),
         "encoding 2 is not plain PCM"},
        {"float samples", with([](Header& h) { h.encoding = 3, h.bits = 32, h.block_align = 4; }),
         "encoding 3 is not plain PCM"},
        {"the extensible format", with([](Header& h) { h.encoding = 0xFFFE, h.fmt_length = 40; }),
         "encoding 65534 is not plain PCM"},
        {"4-bit PCM", with([](Header& h) { h.bits = 4, h.block_align = 1; }),
         "4 bits per sample, not 8 or 16"},
        {"24-bit PCM", with([](Header& h) { h.bits = 24, h.block_align = 3; }),
         "24 bits per sample, not 8 or 16"},
        {"32-bit PCM", with([](Header& h) { h.bits = 32, h.block_align = 4; }),
         "32 bits per sample, not 8 or 16"},
        {"no bits", with([](Header& h) { h.bits = 0, h.block_align = 0; }),
         "0 bits per sample, not 8 or 16"},
        {"a block align of 0", with([](Header& h) { h.block_align = 0; }),
         "a block align of 0, not 2 (channels x bytes per sample)"},
        {"a block align too big", with([](Header& h) { h.block_align = 4; }),
         "a block align of 4, not 2 (channels x bytes per sample)"},
        {"stereo with a mono block align", with([](Header& h) { h.channels = 2; }),
         "a block align of 2, not 4 (channels x bytes per sample)"},
        {"8-bit with a 16-bit block align", with([](Header& h) { h.bits = 8; }),
         "a block align of 2, not 1 (channels x bytes per sample)"},
        {"a fmt chunk cut to 14 bytes", with([](Header& h) { h.fmt_length = 14; }),
         "a fmt chunk of 14 bytes, too short"},
        {"a data chunk one byte longer than the file",
         with([](Header& h) { h.data_length = h.data_present + 1; }),
         "the data chunk runs past the end of the file"},
        {"a data chunk of 4 GB", with([](Header& h) { h.data_length = 0xFFFFFFFFul; }),
         "the data chunk runs past the end of the file"},
    };
    // `<< c.what` labels a failing case, since the loop would otherwise hide which one it was.
    for (const BadHeader& c : cases) EXPECT_EQ(fault_of(wav_file(c.header)), c.reason) << c.what;
}

TEST(WavCheck, RefusesFilesWhoseChunksAreMissingOrCut) {
    const Bytes good = wav_file(Header());
    // 12 bytes of RIFF header, then the fmt chunk's 8-byte header and 16-byte body.
    const std::size_t fmt_end = 12 + 8 + 16;
    Bytes fmt_only(good.begin(), good.begin() + fmt_end);
    Bytes data_first;  // a data chunk where the fmt chunk belongs, the fmt chunk after it
    data_first.insert(data_first.end(), good.begin(), good.begin() + 12);
    data_first.insert(data_first.end(), good.begin() + fmt_end, good.end());
    // Places the fmt chunk after the data chunk; the expected "no data chunk" shows the checker
    // only accepts data after fmt.
    data_first.insert(data_first.end(), good.begin() + 12, good.begin() + fmt_end);
    Bytes fmt_past_end = fmt_only;
    // Bytes 12..15 are "fmt " and 16..19 its length, so byte 16 is that length's low byte.
    fmt_past_end[16] = 200;  // the fmt chunk claims 200 bytes, the file ends after 16
    Bytes avi = good;
    // Bytes 8..11 are the form type, "WAVE" in a sound file.
    avi[8] = 'A', avi[9] = 'V', avi[10] = 'I', avi[11] = ' ';

    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"an empty file", {}, "not a RIFF WAVE file"},
        {"eleven bytes", Bytes(good.begin(), good.begin() + 11), "not a RIFF WAVE file"},
        {"a RIFF file of another kind", avi, "not a RIFF WAVE file"},
        {"no RIFF tag", Bytes(good.begin() + 4, good.end()), "not a RIFF WAVE file"},
        {"the bare RIFF header", Bytes(good.begin(), good.begin() + 12), "no fmt chunk"},
        {"a chunk header cut short", Bytes(good.begin(), good.begin() + 19), "no fmt chunk"},
        {"a fmt chunk running past the end", fmt_past_end,
         "the fmt chunk runs past the end of the file"},
        {"a fmt chunk and nothing after", fmt_only, "no data chunk"},
        {"the data chunk's header cut short", Bytes(good.begin(), good.begin() + fmt_end + 7),
         "no data chunk"},
        {"data before fmt", data_first, "no data chunk"},
    };
    for (const auto& c : cases) EXPECT_EQ(fault_of(c.bytes), c.reason) << c.what;
}

// ---- Headers that pass are converted safely ----

class MixerTest : public ::testing::Test {
  protected:
    // Runs once per suite, audio only; SoundFolder inherits it, so its tests share one SDL start.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(MixerTest, EveryHeaderThatPassesLoadsAtTheMixersOwnFormats) {
    Bytes with_list = wav_file(Header());  // a LIST chunk before fmt, a fact chunk after it
    const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    const Bytes fact = {'f', 'a', 'c', 't', 4, 0, 0, 0, 32, 0, 0, 0};
    // fact is inserted at the fmt chunk's end before LIST goes in at 12, because inserting LIST
    // first would move that end by 12 bytes.
    with_list.insert(with_list.begin() + 12 + 8 + 16, fact.begin(), fact.end());
    with_list.insert(with_list.begin() + 12, list.begin(), list.end());

    const struct {
        const char* what;
        Bytes bytes;
        bool loads;  // SDL refuses a sound without samples itself, with a message
    } passing[] = {
        {"16-bit mono", wav_file(Header()), true},
        {"LIST and fact chunks", with_list, true},
        {"the lowest rate, 8-bit",
         wav_file(with([](Header& h) { h.rate = 4000, h.bits = 8, h.block_align = 1; })), true},
        {"the highest rate, eight channels",
         wav_file(with([](Header& h) { h.rate = 192000, h.channels = 8, h.block_align = 16; })),
         true},
        {"three channels", wav_file(with([](Header& h) { h.channels = 3, h.block_align = 6; })),
         true},
        {"stereo at 44100 Hz",
         wav_file(with([](Header& h) { h.rate = 44100, h.channels = 2, h.block_align = 4; })),
         true},
        {"a fmt chunk of 18 bytes", wav_file(with([](Header& h) { h.fmt_length = 18; })), true},
        {"half a sample", wav_file(with([](Header& h) { h.data_length = h.data_present = 1; })),
         true},
        {"bytes after the data", wav_file(with([](Header& h) { h.data_length = 10; })), true},
        // The classic library refuses a sound without samples; sdl12-compat loads it, empty.
        {"no samples", wav_file(with([](Header& h) { h.data_length = h.data_present = 0; })),
         on_sdl12_compat()},
    };
    // Every header in `passing` must get an empty fault string from the checker.
    for (const auto& sound : passing) EXPECT_EQ(fault_of(sound.bytes), "") << sound.what;

    // The game asks for 22050 Hz stereo; a sound card may leave the mixer with another rate
    // or channel count, and each needs its own chain of conversions. None may crash (the
    // sanitizer build watches every one); at the game's own format every sound loads. (SDL
    // cannot convert three channels to one, and refuses that sound without a crash.)
    const struct { int rate, channels; } mixers[] = {{22050, 2}, {44100, 2}, {48000, 1}};
    // Each format is opened and closed in turn; only at 22050 Hz stereo is the outcome checked,
    // while the others must merely load or refuse without crashing.
    for (const auto& mixer : mixers) {
        ASSERT_EQ(Mix_OpenAudio(mixer.rate, AUDIO_S16LSB, mixer.channels, 4096), 0)
            << SDL_GetError();
        const bool games_format = mixer.rate == 22050 && mixer.channels == 2;
        for (const auto& sound : passing) {
            SDL_RWops* stream =
                SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
            // A freesrc of 1 lets `Mix_LoadWAV_RW` close the stream itself, whether it succeeds or
            // fails.
            Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
            if (games_format) {
                EXPECT_EQ(chunk != nullptr, sound.loads) << sound.what;
            }
            // Freed before the next `Mix_CloseAudio`, while the mixer that made it is still open.
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
    }
}

TEST(WavCheck, TheGamesOwnSoundsPass) {
    // Relative path, so the test must run from a directory that holds `sounds`.
    DIR* folder = opendir("./sounds");
    ASSERT_NE(folder, nullptr);
    int checked = 0;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // readdir gives no fixed order, so each failure carries the file name.
        EXPECT_EQ(wav_file_fault(("./sounds/" + name).c_str()), "") << name;
        ++checked;
    }
    closedir(folder);
    // Guards against an empty or wrong folder passing with nothing checked.
    EXPECT_GE(checked, 16);
}

// ---- Start-up loading: a bad file is named and skipped, the rest load ----

class SoundFolder : public MixerTest {
  protected:
    std::string dir;
    char here[4096] = "";

    void SetUp() override {
        // mkdtemp replaces the XXXXXX in this array in place, which is why it is a writable array
        // and not a literal pointer.
        char dir_template[] = "/tmp/zandreth_wav_XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir = dir_template;
        ASSERT_EQ(mkdir((dir + "/sounds").c_str(), 0755), 0);
        // Saved so TearDown can return here after a test changes into the temporary folder.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Releases the loaded chunks before the mixer closes under them.
        free_sounds();
        Mix_CloseAudio();
        ASSERT_EQ(chdir(here), 0);
        // The path is quoted because it is passed to the shell.
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    void write(const char* name, const Bytes& bytes) {
        // Binary mode, so the bytes are written exactly as built.
        std::FILE* file = std::fopen((dir + "/sounds/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

TEST_F(SoundFolder, ABadHeaderIsNamedWithItsReasonAndOnlyThatChunkStaysEmpty) {
    const char* good_files[] = {
        "load_gun1_press.wav", "load_gun1_release.wav",          "TARGET02.WAV",
        "TARGET04.WAV",        "Winchester Rifle__S_088042.wav", "fire_missile.wav",
        "small_explosion.wav", "medium_explosion.wav",           "big_explosion.wav",
        "hit_metal02.wav",     "player_destroyed.wav",           "SHOUTS.WAV",
        "shot_gun3.wav"};
    // Thirteen files get the default, valid header.
    for (const char* name : good_files) write(name, wav_file(Header()));
    // Each of these used to crash SDL's converter at start-up.
    write("TARGET03.WAV", wav_file(with([](Header& h) { h.channels = 0, h.block_align = 0; })));
    write("ricochet03_.wav", wav_file(with([](Header& h) { h.rate = 1; })));
    write("hit_metal01.wav",
          wav_file(with([](Header& h) { h.encoding = 0x11, h.bits = 4, h.block_align = 0; })));
    // A folder where a file belongs cannot be read at all.
    ASSERT_EQ(mkdir((dir + "/sounds/gun3_Model 1921_thompson__S_072166_003.wav").c_str(), 0755), 0);

    ASSERT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStderr();
    load_sounds();
    // The expected lines follow the order in which `load_sounds` tries its files, not the order of
    // the folder.
    std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors,
              "Couldn't load sound ./sounds/TARGET03.WAV: 0 channels, not 1 to 8\n"
              "Couldn't load sound ./sounds/gun3_Model 1921_thompson__S_072166_003.wav: "
              "Is a directory\n"
              "Couldn't load sound ./sounds/ricochet03_.wav: a rate of 1 Hz, not 4000 to 192000\n"
              "Couldn't load sound ./sounds/hit_metal01.wav: encoding 17 is not plain PCM\n");
    // Counted from 0: TARGET03 is 3, the Thompson gun 6, ricochet 14 and 15, hit_metal01 16, 18.
    for (int i = 0; i < SOUND_CHUNK_COUNT; ++i) {
        // One file fills two slots each for ricochet (14, 15) and hit_metal01 (16, 18), so both of
        // its slots stay empty.
        bool refused = i == 3 || i == 6 || i == 14 || i == 15 || i == 16 || i == 18;
        // Printed from 1 in the failure message.
        EXPECT_EQ(sound_chunks[i] == nullptr, refused) << "chunk " << i + 1;
    }
}

TEST_F(SoundFolder, WithoutAMixerNothingIsNamed) {
    write("TARGET03.WAV", wav_file(with([](Header& h) { h.channels = 0, h.block_align = 0; })));
    // With no mixer open, `load_sounds` prints nothing and leaves every slot null.
    Mix_CloseAudio();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStderr();
    load_sounds();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (Mix_Chunk* chunk : sound_chunks) EXPECT_EQ(chunk, nullptr);
    // Reopened so that TearDown's `Mix_CloseAudio` still closes an open mixer.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096), 0) << SDL_GetError();
}

TEST_F(SoundFolder, ASoundTheMixerCannotConvertIsNamedWithAReason) {
    // The classic SDL converts three channels to stereo but not to mono, and gives no reason
    // of its own. (sdl12-compat converts it.)
    if (on_sdl12_compat()) GTEST_SKIP() << "sdl12-compat converts three channels to one";
    write("TARGET03.WAV", wav_file(with([](Header& h) { h.channels = 3, h.block_align = 6; })));
    Mix_CloseAudio();
    // Mono at 48000 Hz forces the three-channel-to-one conversion the classic library cannot do.
    ASSERT_EQ(Mix_OpenAudio(48000, AUDIO_S16LSB, 1, 4096), 0) << SDL_GetError();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStderr();
    load_sounds();
    std::string errors = testing::internal::GetCapturedStderr();
    // find rather than equality, because the other, unwritten sound files add lines of their own.
    EXPECT_NE(
        errors.find("Couldn't load sound ./sounds/TARGET03.WAV: the mixer cannot convert it\n"),
        std::string::npos)
        << errors;
    // Slot 3 is TARGET03's, as counted in the first SoundFolder test.
    EXPECT_EQ(sound_chunks[3], nullptr);
}
