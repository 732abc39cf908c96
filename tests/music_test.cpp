#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dimensions.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/music.h"
#include "core/sound.h"
#include "game/frame.h"
#include "game/input.h"
#include "support/fixtures.h"
#include "tank/tank.h"

static const std::string TRIUMPHANT_FILE = "./music/victory_march.ogg";

static std::string path_of(int track) {
    return std::string(MUSIC_FOLDER) + music_files[track];
}

// The mixer runs on the dummy audio driver for the whole program.
class MixerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};
static ::testing::Environment* const mixer_environment =
    ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

// ---- The pieces themselves, decoded by SDL_mixer ----

struct Decoded {
    double seconds = 0;
    double rms = 0;              // of the whole piece, in sample units
    double quietest_window = 0;  // the lowest RMS of any 5 s stretch before the ending
    int peak = 0;
    long full_scale = 0;  // samples at the very limit: the sign of clipping
    std::vector<Sint16> samples;
};

static Decoded decode(const std::string& path) {
    Decoded out;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return out;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const Sint16* data = reinterpret_cast<const Sint16*>(chunk->abuf);
    const size_t count = chunk->alen / sizeof(Sint16);
    out.samples.assign(data, data + count);
    Mix_FreeChunk(chunk);
    out.seconds = double(count) / channels / frequency;
    double energy = 0;
    for (Sint16 s : out.samples) {
        energy += double(s) * s;
        out.peak = std::max(out.peak, std::abs(int(s)));
        if (s == 32767 || s == -32768) ++out.full_scale;
    }
    out.rms = std::sqrt(energy / double(count));
    const size_t window = size_t(5) * frequency * channels;
    out.quietest_window = 1e9;
    for (size_t start = 0; start + 2 * window <= count; start += window) {
        double e = 0;
        for (size_t i = start; i < start + window; ++i)
            e += double(out.samples[i]) * out.samples[i];
        out.quietest_window = std::min(out.quietest_window, std::sqrt(e / double(window)));
    }
    return out;
}

TEST(MusicFiles, EveryPieceDecodesLastsMinuteIsHeardThroughoutAndNeverClips) {
    std::vector<Decoded> pieces;
    for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
        SCOPED_TRACE(path_of(i));
        Mix_Music* music = Mix_LoadMUS(path_of(i).c_str());
        EXPECT_NE(music, nullptr) << Mix_GetError();
        if (music) Mix_FreeMusic(music);
        Decoded d = decode(path_of(i));
        ASSERT_FALSE(d.samples.empty()) << Mix_GetError();
        EXPECT_GE(d.seconds, 45.0);
        EXPECT_LE(d.seconds, 90.0);
        EXPECT_GT(d.rms, 2000.0);             // clearly audible, not a whisper
        EXPECT_GT(d.quietest_window, 800.0);  // no silent stretch in the middle
        EXPECT_LT(d.peak, 32000);
        EXPECT_EQ(d.full_scale, 0);
        pieces.push_back(std::move(d));
    }
    // Four different pieces, not one piece four times.
    for (size_t a = 0; a < pieces.size(); ++a)
        for (size_t b = a + 1; b < pieces.size(); ++b)
            EXPECT_NE(pieces[a].samples, pieces[b].samples) << a << " and " << b;
    EXPECT_EQ(path_of(TRIUMPHANT_TRACK), TRIUMPHANT_FILE);
}

// ---- The game's use of the music, through a fake player ----

static char fake_pieces[MUSIC_TRACK_COUNT];
static std::vector<std::string> played;  // paths, in the order they were started
static int halts = 0;
static std::vector<std::string> refuse_to_load;  // file names the fake loader treats as damaged
static std::string refuse_to_play;               // a file name the fake player will not start

static int piece_index(Mix_Music* music) {
    return static_cast<int>(reinterpret_cast<char*>(music) - fake_pieces);
}
static Mix_Music* fake_load(const char* path) {
    for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
        if (path_of(i) != path) continue;
        if (std::count(refuse_to_load.begin(), refuse_to_load.end(), music_files[i])) {
            SDL_SetError("Not an Ogg Vorbis audio stream");
            return nullptr;
        }
        return reinterpret_cast<Mix_Music*>(&fake_pieces[i]);
    }
    SDL_SetError("no such piece");
    return nullptr;
}
static int fake_play(Mix_Music* music, int) {
    int i = piece_index(music);
    if (refuse_to_play == music_files[i]) {
        SDL_SetError("the mixer is busy");
        return -1;
    }
    played.push_back(path_of(i));
    return 0;
}
static int fake_halt() {
    ++halts;
    return 0;
}
static void fake_free(Mix_Music*) {}

// The frame body and input with the real pictures, no CD drive and sound on. Parked tanks
// count as destroyed, so a round end brings back only the tank a test stands up.
class MusicTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        SDL_FreeSurface(Screen);
        Screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 24, 0);
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
        SDL_FreeSurface(Playfield);
        Playfield = nullptr;
        ASSERT_TRUE(load_pictures());
        for (Tank& tank : tanks) tank.health = 0;
        played.clear();
        halts = 0;
        refuse_to_load.clear();
        refuse_to_play.clear();
        music_player = {fake_load, fake_play, fake_halt, fake_free};
        load_music();
        sound_enabled = true;
    }
    void TearDown() override {
        free_music();
        music_player = {Mix_LoadMUS, Mix_PlayMusic, Mix_HaltMusic, Mix_FreeMusic};
        free_pictures();
        GameTest::TearDown();
    }

    // A round frame in which only tank `survivor` is left: the round ends. The match tallies
    // stay as they are.
    static void end_a_round(int survivor = 2) {
        int wins[TANK_COUNT];
        for (int i = 0; i < TANK_COUNT; ++i) wins[i] = tanks[i].wins;
        park_all_tanks(game_ticks());
        for (int i = 0; i < TANK_COUNT; ++i) {
            tanks[i].health = 0;
            tanks[i].wins = wins[i];
        }
        place_tank(survivor, 40 + 25 * survivor, 236);
        playing = true;
        round_pending = false;
        round_start = game_ticks() - 1000;
        run_frame();
        ASSERT_FALSE(playing);
    }

    // The first frame of the next round: its set-up (never a new match's, whose tallies would
    // crowd the test's output).
    static void set_up_the_next_round() {
        if (rounds_left < 1) rounds_left = 12;
        playing = true;
        round_pending = true;
        run_frame();
        ASSERT_FALSE(round_pending);
    }

    static void press(int key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = static_cast<SDLKey>(key);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        ASSERT_TRUE(poll_input());
    }
};

TEST_F(MusicTest, ARoundEndStartsAPieceAndTheNextSetUpStopsIt) {
    end_a_round();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].rfind("./music/", 0), 0u) << played[0];
    EXPECT_NE(played[0], TRIUMPHANT_FILE);
    EXPECT_EQ(halts, 0);

    // The intermission keeps it going, frame after frame.
    for (int frame = 0; frame < 5; ++frame) run_frame();
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(halts, 0);

    set_up_the_next_round();
    EXPECT_EQ(halts, 1);
    EXPECT_FALSE(music_is_on());
    // Set-ups with nothing playing leave the mixer alone.
    set_up_the_next_round();
    EXPECT_EQ(halts, 1);
}

TEST_F(MusicTest, RoundEndsNeverRepeatThePieceJustPlayedAndUseEveryIntermissionPiece) {
    std::srand(42);
    for (int round = 0; round < 30; ++round) {
        end_a_round(round % TANK_COUNT);
        set_up_the_next_round();
    }
    ASSERT_EQ(played.size(), 30u);
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]) << "round end " << i;
    for (int track = 0; track < MUSIC_TRACK_COUNT; ++track) {
        long times = std::count(played.begin(), played.end(), path_of(track));
        if (path_of(track) == TRIUMPHANT_FILE)
            EXPECT_EQ(times, 0) << "the fanfare is for the champion only";
        else
            EXPECT_GT(times, 3) << path_of(track);
    }
}

TEST_F(MusicTest, WithOnlyOnePieceLeftItPlaysAgain) {
    refuse_to_load = {music_files[0], music_files[1]};
    testing::internal::CaptureStderr();
    load_music();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Couldn't load music " + path_of(0) + ": "), std::string::npos);
    EXPECT_NE(errors.find("Couldn't load music " + path_of(1) + ": "), std::string::npos);
    for (int round = 0; round < 5; ++round) {
        set_up_the_next_round();
        end_a_round();
    }
    std::vector<std::string> expected_left;
    for (int track = 2; track < MUSIC_TRACK_COUNT; ++track)
        if (path_of(track) != TRIUMPHANT_FILE) expected_left.push_back(path_of(track));
    ASSERT_EQ(expected_left.size(), 1u);
    EXPECT_EQ(played, std::vector<std::string>(5, expected_left[0]));
}

TEST_F(MusicTest, F2StopsTheMusicAndF1AllowsItAgainFromTheNextRoundEnd) {
    end_a_round();
    ASSERT_EQ(played.size(), 1u);

    press(SDLK_F2);
    EXPECT_FALSE(sound_enabled);
    EXPECT_EQ(halts, 1);
    EXPECT_FALSE(music_is_on());
    // With sound off a round end starts nothing.
    set_up_the_next_round();
    end_a_round();
    EXPECT_EQ(played.size(), 1u);

    // F1 does not restart it in the middle of an intermission ...
    press(SDLK_F1);
    EXPECT_TRUE(sound_enabled);
    for (int frame = 0; frame < 3; ++frame) run_frame();
    EXPECT_EQ(played.size(), 1u);
    // ... the next round end does.
    set_up_the_next_round();
    end_a_round();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[1], played[0]);
    EXPECT_TRUE(music_is_on());
}

TEST_F(MusicTest, TheMatchWinnersScreenPlaysTheTriumphantPieceOnce) {
    rounds_left = 1;
    tanks[6].wins = 4;
    tanks[3].wins = 4;
    end_a_round(6);  // the last round: tank 6 takes the match with 5 wins
    ASSERT_EQ(rounds_left, 0);
    ASSERT_EQ(played.size(), 1u);

    for (int frame = 0; frame < 10; ++frame) run_frame();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], TRIUMPHANT_FILE);

    // F2 silences it, and F1 does not bring it back on the same screen.
    press(SDLK_F2);
    press(SDLK_F1);
    for (int frame = 0; frame < 5; ++frame) run_frame();
    EXPECT_EQ(played.size(), 2u);
    EXPECT_EQ(halts, 1);

    // The new match's first round end picks freely among the intermission pieces.
    set_up_the_next_round();
    end_a_round();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_NE(played[2], TRIUMPHANT_FILE);
}

TEST_F(MusicTest, ATiedMatchPlaysNoFanfare) {
    rounds_left = 1;
    tanks[6].wins = 4;
    tanks[3].wins = 5;
    end_a_round(6);  // 5 wins each: one more round
    for (int frame = 0; frame < 5; ++frame) run_frame();
    EXPECT_EQ(rounds_left, 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0], TRIUMPHANT_FILE);
}

TEST_F(MusicTest, WithSoundOffNothingPlaysAnywhere) {
    sound_enabled = false;
    rounds_left = 1;
    tanks[6].wins = 4;
    end_a_round(6);
    for (int frame = 0; frame < 5; ++frame) run_frame();  // the winner screen
    set_up_the_next_round();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(halts, 0);
}

TEST_F(MusicTest, APieceTheMixerRefusesIsNamedOnceAndNeverTriedAgain) {
    refuse_to_play = music_files[1];
    testing::internal::CaptureStderr();
    for (int round = 0; round < 12; ++round) {
        end_a_round();
        set_up_the_next_round();
    }
    std::string errors = testing::internal::GetCapturedStderr();
    const std::string line = "Couldn't play music " + path_of(1) + ": the mixer is busy\n";
    EXPECT_EQ(errors, line);
    EXPECT_EQ(std::count(played.begin(), played.end(), path_of(1)), 0);
    // The round end whose pick was refused stays silent; the others play.
    EXPECT_EQ(played.size(), 11u);
}

TEST_F(MusicTest, WithACdDiscTheCdPlaysAndTheMusicStaysSilent) {
    use_fake_cd(3);

    testing::internal::CaptureStdout();
    rounds_left = 1;
    tanks[6].wins = 4;
    end_a_round(6);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Drive tracks: 3\n"), std::string::npos) << console;
    EXPECT_NE(console.find("  now playing track "), std::string::npos) << console;

    for (int frame = 0; frame < 5; ++frame) run_frame();  // the winner screen
    fake_cd.calls.clear();
    press(SDLK_F2);
    EXPECT_EQ(fake_cd.calls, std::vector<std::string>{"stop"});
    press(SDLK_F1);
    set_up_the_next_round();
    end_a_round();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(halts, 0);
}

TEST_F(MusicTest, ADiscOfOneTrackLeavesTheIntermissionsToTheMusic) {
    use_fake_cd(1);
    end_a_round();
    EXPECT_EQ(played.size(), 1u);
}

// ---- Missing and damaged files, with the real mixer ----

class MusicFolderTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        free_music();
        music_player = {Mix_LoadMUS, Mix_PlayMusic, Mix_HaltMusic, Mix_FreeMusic};
        char name[] = "/tmp/zandreth_music_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        MusicTest::TearDown();  // frees the pieces before their files go
        for (int i = 0; i < MUSIC_TRACK_COUNT; ++i)
            std::remove((folder + "/" + music_files[i]).c_str());
        rmdir(folder.c_str());
    }

    void write(int track, const std::string& bytes) const {
        std::FILE* file = std::fopen((folder + "/" + music_files[track]).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    static std::string read(const std::string& path) {
        std::string bytes;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
            std::fclose(file);
        }
        return bytes;
    }

    std::string folder;
};

TEST_F(MusicFolderTest, EachMissingOrDamagedPieceIsNamedOnceAndTheGamePlaysOn) {
    // Piece 0 is missing, 1 is noise, 2 lost all but its first page, 3 is whole.
    const std::string whole = read(path_of(3));
    ASSERT_GT(whole.size(), 1000u);
    write(1, std::string(5000, '\x5A'));
    write(2, read(path_of(2)).substr(0, 120));
    write(3, whole);

    testing::internal::CaptureStderr();
    load_music((folder + "/").c_str());
    std::string errors = testing::internal::GetCapturedStderr();
    for (int i = 0; i < 3; ++i) {
        std::string named = "Couldn't load music " + folder + "/" + music_files[i] + ": ";
        size_t at = errors.find(named);
        EXPECT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.find(named, at + 1), std::string::npos) << "named twice: " << errors;
    }
    EXPECT_NE(errors.find(std::string(music_files[0]) + ": No such file or directory\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find(music_files[3]), std::string::npos) << errors;

    // Round ends find no intermission piece and stay silent, without a word more; the
    // winner screen still has its fanfare.
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        end_a_round();
        EXPECT_FALSE(music_is_on());
        set_up_the_next_round();
    }
    rounds_left = 1;
    tanks[2].wins = 3;
    end_a_round();
    for (int frame = 0; frame < 3; ++frame) run_frame();
    EXPECT_TRUE(music_is_on());
    EXPECT_EQ(last_music_track(), TRIUMPHANT_TRACK);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    set_up_the_next_round();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MusicFolderTest, AnEmptyFolderNamesEveryPieceOnceAndNothingPlays) {
    testing::internal::CaptureStderr();
    load_music((folder + "/").c_str());
    end_a_round();
    set_up_the_next_round();
    std::string errors = testing::internal::GetCapturedStderr();
    int lines = 0;
    for (char c : errors) lines += c == '\n';
    EXPECT_EQ(lines, MUSIC_TRACK_COUNT) << errors;
    EXPECT_FALSE(music_is_on());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}
