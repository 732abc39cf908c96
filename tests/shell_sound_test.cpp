#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>
#include <vector>

#include "core/random.h"
#include "core/sound.h"
#include "support/fixtures.h"

// ---- The CD track list ----

struct TrackLineCase {
    int index, id;
    Uint32 frames;
    const char* expected;
};

TEST(TrackList, LinesShowMinutesAndSecondsRoundedUpWithoutCarry) {
    const Uint32 minute = 60 * 75, second = 75;
    const TrackLineCase cases[] = {
        {0, 1, 0, "\tTrack (index 0) 1: 0:00\n"},
        {3, 4, 4 * minute + 59 * second + 1, "\tTrack (index 3) 4: 4:60\n"},
        {3, 4, 4 * minute + 59 * second, "\tTrack (index 3) 4: 4:59\n"},
        {1, 2, 5 * minute, "\tTrack (index 1) 2: 5:00\n"},
        {2, 7, 3 * minute + 5 * second + 74, "\tTrack (index 2) 7: 3:06\n"},
        {9, 10, 74, "\tTrack (index 9) 10: 0:01\n"},
        {12, 13, 75 * minute + 1, "\tTrack (index 12) 13: 75:01\n"},
    };
    for (const TrackLineCase& c : cases) {
        char line[64];
        int length = format_track_line(line, sizeof line, c.index, c.id, c.frames);
        EXPECT_STREQ(line, c.expected) << "frames " << c.frames;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(TrackList, PrintsCountEveryTrackAndTheCountAgain) {
    SDL_CD disc{};
    disc.numtracks = 3;
    const Uint32 lengths[3] = {75 * 61, 75 * (4 * 60 + 59) + 30, 1};
    for (int i = 0; i < 3; ++i) {
        disc.track[i].id = static_cast<Uint8>(i + 1);
        disc.track[i].length = lengths[i];
    }
    disc.track[3].id = 99;  // past the count: must not be listed
    disc.track[3].length = 75;

    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    print_track_list(out, disc);
    std::fclose(out);
    EXPECT_EQ(std::string(text),
              "Drive tracks: 3\n"
              "\tTrack (index 0) 1: 1:01\n"
              "\tTrack (index 1) 2: 4:60\n"
              "\tTrack (index 2) 3: 0:01\n"
              "  number of cd tracks: 3\n");
    std::free(text);
}

// ---- Picking a track ----

// The draws end with the marker 4242: the pick must leave exactly that draw unused.
struct PickCase {
    int tracks;
    std::initializer_list<int> draws;
    int expected;
};

TEST(PickTrack, StaysWithinTheDiscAndDrawsAgainOnTheTopValue) {
    const PickCase cases[] = {
        {3, {0, 4242}, 0},
        {3, {16383, 4242}, 1},         // 16383 * 3 / 32767 = 1.49...
        {3, {32766, 4242}, 2},         // the highest draw that names a track
        {3, {32767, 16383, 4242}, 1},  // 32767 would name track 3: drawn again
        {5, {32767, 32767, 6554, 4242}, 1},
        {2, {16384, 4242}, 1},  // 16384 * 2 / 32767 = 1.00003
        {2, {16383, 4242}, 0},  // 0.99997: truncated toward zero
        {1, {32767, 32767, 5, 4242}, 0},
    };
    for (const PickCase& c : cases) {
        queue_draws(c.draws);
        EXPECT_EQ(pick_track(c.tracks), c.expected) << "first draw " << *c.draws.begin();
        EXPECT_EQ(draw15(), 4242) << "the pick used the wrong number of draws";
    }
    clear_queued_draws();
}

TEST(PickTrack, NoTracksGivesZeroWithoutDrawing) {
    queue_draws({4242});
    EXPECT_EQ(pick_track(0), 0);
    EXPECT_EQ(draw15(), 4242);
    clear_queued_draws();
}

TEST(CdMusic, WithoutADriveNothingHappens) {
    reset_game_globals();
    sound_enabled = true;
    queue_draws({4242});
    play_random_cd_track();
    EXPECT_EQ(draw15(), 4242);  // no track was picked
    reset_game_globals();
    clear_queued_draws();
}

// The intermission music on the fixture's pretend drive: a disc of `tracks` tracks whose
// status call finds `tracks_then` (negative: unchanged) and answers `status`.
struct CdCase {
    const char* what;
    int tracks, tracks_then;
    bool sound;
    CDstatus status;
    std::initializer_list<int> draws;  // ending with the marker 4242, left unused
    std::vector<std::string> calls;
    const char* printed;
};

TEST(CdMusic, StopsTheDiscListsItsTracksAndPlaysARandomOne) {
    const CdCase cases[] = {
        {"three tracks",
         3,
         -1,
         true,
         CD_STOPPED,
         {16383, 4242},
         {"stop", "status", "status", "play 1"},
         "Drive tracks: 3\n"
         "\tTrack (index 0) 1: 1:00\n"
         "\tTrack (index 1) 2: 2:00\n"
         "\tTrack (index 2) 3: 3:00\n"
         "  number of cd tracks: 3\n"
         "  now playing track 1...\n"},
        {"the top draw names no track",
         2,
         -1,
         true,
         CD_PLAYING,
         {32767, 32767, 0, 4242},
         {"stop", "status", "status", "play 0"},
         "Drive tracks: 2\n"
         "\tTrack (index 0) 1: 1:00\n"
         "\tTrack (index 1) 2: 2:00\n"
         "  number of cd tracks: 2\n"
         "  now playing track 0...\n"},
        {"an empty tray lists but plays nothing",
         2,
         -1,
         true,
         CD_TRAYEMPTY,
         {32766, 4242},
         {"stop", "status", "status"},
         "Drive tracks: 2\n"
         "\tTrack (index 0) 1: 1:00\n"
         "\tTrack (index 1) 2: 2:00\n"
         "  number of cd tracks: 2\n"
         "  now playing track 1...\n"},
        {"the track list is the one status refreshed",
         4,
         2,
         true,
         CD_STOPPED,
         {32766, 4242},
         {"stop", "status", "status", "play 1"},
         "Drive tracks: 2\n"
         "\tTrack (index 0) 1: 1:00\n"
         "\tTrack (index 1) 2: 2:00\n"
         "  number of cd tracks: 2\n"
         "  now playing track 1...\n"},
        {"sound off only stops the disc", 3, -1, false, CD_STOPPED, {4242}, {"stop"}, ""},
        {"a one-track disc is never touched", 1, -1, true, CD_STOPPED, {4242}, {}, ""},
        {"nor is an empty drive", 0, -1, true, CD_STOPPED, {4242}, {}, ""},
        {"a disc changed since the last status stays unseen",
         1,
         5,
         true,
         CD_STOPPED,
         {4242},
         {},
         ""},
    };
    for (const CdCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_game_globals();
        use_fake_cd(c.tracks);
        fake_cd.tracks_after_status = c.tracks_then;
        fake_cd.status_answer = c.status;
        sound_enabled = c.sound;
        queue_draws(c.draws);
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        play_random_cd_track();
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(fake_cd.calls, c.calls);
        EXPECT_EQ(draw15(), 4242) << "the pick used the wrong number of draws";
        clear_queued_draws();
    }
    reset_game_globals();
}

// ---- The mixer's channel words ----

TEST(ChannelWord, NamesMonoStereoAndSurround) {
    const struct {
        int channels;
        const char* word;
    } cases[] = {{1, "mono"},     {0, "mono"},     {2, "stereo"},
                 {3, "surround"}, {4, "surround"}, {6, "surround"}};
    for (const auto& c : cases) EXPECT_STREQ(channel_word(c.channels), c.word) << c.channels;
}

// ---- Effects: gating and which chunk a request plays ----

// A real mixer on the dummy audio driver, paused, with 22 distinct chunks of silence long
// enough that nothing finishes while a test looks at the channels.
class SoundTest : public GameTest {
  protected:
    static std::vector<Uint8> silence;

    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096), 0) << SDL_GetError();
        silence.assign(22050 * 4 * 30, 0);  // 30 seconds
        // The device stands still, so no sound (the game's own are short) ends under a test.
        SDL_PauseAudio(1);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }
    void SetUp() override {
        GameTest::SetUp();
        for (Mix_Chunk*& chunk : sound_chunks)
            chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        free_sounds();
        GameTest::TearDown();
    }
};

std::vector<Uint8> SoundTest::silence;

// What each request sounds like, by the file under ./sounds/ that it plays (null: silence):
// pressing fire clicks the loader, shots sound by their weight, dirt bombs by their charge,
// shots leaving the screen ricochet, hits clang and a destroyed tank goes up in the big blast.
static const char* const request_sound_files[SOUND_REQUEST_COUNT] = {
    "load_gun1_press.wav",                         // 0: a fire-shell control goes down
    "load_gun1_press.wav",                         // 1: a fire-dirt control goes down
    "shot_gun3.wav",                               // 2: a light shell (or debris) leaves
    "gun3_Model 1921_thompson__S_072166_003.wav",  // 3: a medium shell leaves
    "fire_missile.wav",                            // 4: a heavy shell leaves
    "TARGET02.WAV",                                // 5: a short dirt charge is released
    "TARGET03.WAV",                                // 6: a medium one
    "TARGET04.WAV",                                // 7: a long one
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "ricochet03_.wav",    // 14: a shot leaves the screen at the side
    "hit_metal01.wav",    // 15: a tank is hit and survives
    "big_explosion.wav",  // 16: a tank is destroyed
};

// Whether a chunk holds the samples of the named file under ./sounds/, as the mixer loads it.
static bool holds_sound_file(const Mix_Chunk* chunk, const char* file) {
    Mix_Chunk* named = Mix_LoadWAV((std::string("./sounds/") + file).c_str());
    const bool same = chunk && named && chunk->alen == named->alen &&
                      std::memcmp(chunk->abuf, named->abuf, named->alen) == 0;
    if (named) Mix_FreeChunk(named);
    return same;
}

// The chunks playing right now.
static std::vector<Mix_Chunk*> chunks_playing() {
    std::vector<Mix_Chunk*> playing;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel)) playing.push_back(Mix_GetChunk(channel));
    return playing;
}

// The game's own chunks from ./sounds/: each request plays the samples of its named file.
TEST_F(SoundTest, EachRequestPlaysTheSoundFileNamedForItsEvent) {
    free_sounds();
    load_sounds();
    sound_enabled = true;
    for (int number = 0; number < SOUND_REQUEST_COUNT; ++number) {
        SCOPED_TRACE(testing::Message() << "request " << number);
        Mix_HaltChannel(-1);
        play_sound(number);
        EXPECT_EQ(sound_requests[number], 1u);
        const std::vector<Mix_Chunk*> playing = chunks_playing();
        const char* file = request_sound_files[number];
        if (!file) {
            EXPECT_TRUE(playing.empty());
            continue;
        }
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_TRUE(holds_sound_file(playing[0], file)) << file;
    }
    // The files differ where the events differ: a destroyed tank does not just clang.
    Mix_Chunk* clang = Mix_LoadWAV("./sounds/hit_metal01.wav");
    Mix_Chunk* blast = Mix_LoadWAV("./sounds/big_explosion.wav");
    ASSERT_TRUE(clang && blast);
    EXPECT_NE(clang->alen, blast->alen);
    Mix_FreeChunk(clang);
    Mix_FreeChunk(blast);
}

TEST_F(SoundTest, WithSoundOffRequestsAreCountedButNothingPlays) {
    sound_enabled = false;
    for (int number = 0; number < SOUND_REQUEST_COUNT; ++number) play_sound(number);
    EXPECT_TRUE(chunks_playing().empty());
    for (int number = 0; number < SOUND_REQUEST_COUNT; ++number)
        EXPECT_EQ(sound_requests[number], 1u) << "request " << number;
}

// The game's chunks with big_explosion.wav lost, as when that file failed to load: a
// destroyed tank is counted but silent, and a hit still clangs.
TEST_F(SoundTest, AMissingChunkPlaysNothing) {
    free_sounds();
    load_sounds();
    int lost = 0;
    for (Mix_Chunk*& chunk : sound_chunks)
        if (holds_sound_file(chunk, "big_explosion.wav")) {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
            ++lost;
        }
    ASSERT_GT(lost, 0);
    sound_enabled = true;
    play_sound(SOUND_TANK_DESTROYED);
    EXPECT_TRUE(chunks_playing().empty());
    EXPECT_EQ(sound_requests[SOUND_TANK_DESTROYED], 1u);
    play_sound(SOUND_TANK_HIT);  // the other chunks still play
    const std::vector<Mix_Chunk*> playing = chunks_playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(holds_sound_file(playing[0], "hit_metal01.wav"));
}

TEST_F(SoundTest, RequestsOverlapOnFreeChannels) {
    free_sounds();
    load_sounds();
    sound_enabled = true;
    for (int i = 0; i < 3; ++i) play_sound(SOUND_TANK_DESTROYED);
    const std::vector<Mix_Chunk*> playing = chunks_playing();
    ASSERT_EQ(playing.size(), 3u);
    for (Mix_Chunk* chunk : playing) {
        EXPECT_EQ(chunk, playing[0]);  // one chunk, on three channels at once
        EXPECT_TRUE(holds_sound_file(chunk, "big_explosion.wav"));
    }
}

TEST_F(SoundTest, NumbersOutsideTheTableAreIgnored) {
    sound_enabled = true;
    play_sound(-1);
    play_sound(SOUND_REQUEST_COUNT);
    EXPECT_TRUE(chunks_playing().empty());
    for (unsigned count : sound_requests) EXPECT_EQ(count, 0u);
    EXPECT_EQ(chunk_for_request(-1), 0);
    EXPECT_EQ(chunk_for_request(SOUND_REQUEST_COUNT), 0);
}

// ---- Loading the chunks from ./sounds/ ----

// A tiny valid sound file: 16-bit mono PCM, 100 samples of silence.
static void write_wav(const std::string& path) {
    const Uint32 data_bytes = 200, rate = 22050;
    Uint8 header[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                        ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0,   0,   0,   0,   0,   0,
                        0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    auto put32 = [&](int at, Uint32 v) {
        for (int b = 0; b < 4; ++b) header[at + b] = static_cast<Uint8>(v >> (8 * b));
    };
    put32(4, 36 + data_bytes);
    put32(24, rate);
    put32(28, rate * 2);
    put32(40, data_bytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(header, 1, sizeof header, f);
    std::vector<Uint8> samples(data_bytes, 0);
    std::fwrite(samples.data(), 1, samples.size(), f);
    std::fclose(f);
}

TEST_F(SoundTest, LoadsEveryChunkAndNamesAMissingFileOnce) {
    free_sounds();
    const char* files[] = {"load_gun1_press.wav",
                           "load_gun1_release.wav",
                           "TARGET02.WAV",
                           "TARGET03.WAV",
                           "TARGET04.WAV",
                           "Winchester Rifle__S_088042.wav",
                           "gun3_Model 1921_thompson__S_072166_003.wav",
                           "fire_missile.wav",
                           "small_explosion.wav",
                           "medium_explosion.wav",
                           "big_explosion.wav",
                           "ricochet03_.wav",
                           "hit_metal02.wav",
                           "player_destroyed.wav",
                           "SHOUTS.WAV",
                           "shot_gun3.wav"};  // hit_metal01.wav (chunks 17 and 19) is left out
    char dir_template[] = "/tmp/zandreth_sounds_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    ASSERT_EQ(mkdir((dir + "/sounds").c_str(), 0755), 0);
    for (const char* file : files) write_wav(dir + "/sounds/" + file);

    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStderr();
    load_sounds();
    std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(here), 0);

    for (int i = 0; i < SOUND_CHUNK_COUNT; ++i) {
        bool missing = (i == 16 || i == 18);
        EXPECT_EQ(sound_chunks[i] == nullptr, missing) << "chunk " << i + 1;
    }
    for (int i = 0; i < SOUND_CHUNK_COUNT; ++i)
        for (int k = i + 1; k < SOUND_CHUNK_COUNT; ++k)
            if (sound_chunks[i]) {
                EXPECT_NE(sound_chunks[i], sound_chunks[k]);
            }
    EXPECT_EQ(errors, "Couldn't load sound ./sounds/hit_metal01.wav: No such file or directory\n");

    free_sounds();
    for (Mix_Chunk* chunk : sound_chunks) EXPECT_EQ(chunk, nullptr);
    for (const char* file : files) std::remove((dir + "/sounds/" + file).c_str());
    rmdir((dir + "/sounds").c_str());
    rmdir(dir.c_str());
}
