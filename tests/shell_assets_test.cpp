#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/assets.h"
#include "playfield/raster.h"
#include "support/fixtures.h"

// A scratch directory with a small picture file in it.
class PictureFiles : public ::testing::Test {
  protected:
    std::string dir;

    void SetUp() override {
        char dir_template[] = "/tmp/zandreth_pics_XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir = dir_template;
        forget_picture_failures();
    }
    void TearDown() override {
        forget_picture_failures();
        std::remove((dir + "/small.bmp").c_str());
        rmdir(dir.c_str());
    }
    std::string write_small_picture() {
        SDL_Surface* surface = make_surface(5, 3);
        std::string path = dir + "/small.bmp";
        EXPECT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        return path;
    }
};

TEST_F(PictureFiles, KeyIsSetOnlyWhenNotNegative) {
    std::string path = write_small_picture();
    SDL_Surface* plain = load_picture(path.c_str(), -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->w, 5);
    EXPECT_EQ(plain->h, 3);
    EXPECT_EQ(plain->flags & SDL_SRCCOLORKEY, 0u);

    const int keys[] = {0, 0x00FF00};
    for (int key : keys) {
        SDL_Surface* keyed = load_picture(path.c_str(), key);
        ASSERT_NE(keyed, nullptr);
        EXPECT_EQ(keyed->flags & SDL_SRCCOLORKEY, static_cast<Uint32>(SDL_SRCCOLORKEY));
        EXPECT_EQ(keyed->format->colorkey, static_cast<Uint32>(key));
        SDL_FreeSurface(keyed);
    }
    SDL_FreeSurface(plain);
    EXPECT_EQ(picture_failure(), nullptr);
}

TEST_F(PictureFiles, AMissingPictureIsRememberedByName) {
    std::string missing = dir + "/nowhere.png";
    EXPECT_EQ(load_picture(missing.c_str(), 0), nullptr);
    ASSERT_NE(picture_failure(), nullptr);
    std::string failure = picture_failure();
    std::string prefix = "Couldn't load picture " + missing + ": ";
    EXPECT_EQ(failure.compare(0, prefix.size(), prefix), 0) << failure;
    EXPECT_GT(failure.size(), prefix.size()) << "the loader's reason is missing";

    // The first failure stays the one reported; a later good load does not clear it.
    std::string path = write_small_picture();
    SDL_Surface* good = load_picture(path.c_str(), -1);
    EXPECT_NE(good, nullptr);
    SDL_FreeSurface(good);
    EXPECT_EQ(load_picture((dir + "/other.png").c_str(), 0), nullptr);
    EXPECT_EQ(std::string(picture_failure()), failure);

    forget_picture_failures();
    EXPECT_EQ(picture_failure(), nullptr);
}

TEST_F(PictureFiles, ASharedPictureIsLoadedOncePerFileAndKey) {
    // Asked for before the file exists: a failure, named, and no picture kept for later.
    const std::string path = dir + "/small.bmp";
    EXPECT_EQ(shared_picture(path.c_str(), 0), nullptr);
    ASSERT_NE(picture_failure(), nullptr);
    write_small_picture();
    SDL_Surface* first = shared_picture(path.c_str(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->format->colorkey, 0u);
    // Removing the file shows that the second caller gets the loaded picture, not a new load.
    std::remove(path.c_str());
    EXPECT_EQ(shared_picture(path.c_str(), 0), first);
    EXPECT_EQ(shared_picture(std::string(path).c_str(), 0), first);  // same name, other string
    // Another key is another picture, loaded afresh (and here missing).
    EXPECT_EQ(shared_picture(path.c_str(), 0x00FF00), nullptr);
}

// Whether a handle holds exactly the pixels of the named file under ./pics/.
static ::testing::AssertionResult holds_file(SDL_Surface* handle, const std::string& name) {
    SDL_Surface* file = IMG_Load(("./pics/" + name + ".png").c_str());
    if (!file) return ::testing::AssertionFailure() << name << " does not load";
    bool same = handle->w == file->w && handle->h == file->h &&
                handle->format->BytesPerPixel == file->format->BytesPerPixel;
    const int row_bytes = file->w * file->format->BytesPerPixel;
    for (int y = 0; same && y < file->h; ++y)
        same = std::memcmp(static_cast<Uint8*>(handle->pixels) + y * handle->pitch,
                           static_cast<Uint8*>(file->pixels) + y * file->pitch, row_bytes) == 0;
    SDL_FreeSurface(file);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the handle does not hold " << name << ".png";
}

// The fifteen start-up pictures by the file each handle must hold, with the colour keys the
// game relies on.
struct TablePicture {
    SDL_Surface** handle;
    const char* name;
    Uint32 key;
};

static const TablePicture keyed_pictures[] = {
    {&digit_strip, "numbers_7x10", 0},
    {&text_band1_picture, "laufschrift1", 0},
    {&text_band2_picture, "laufschrift2", 0},
    {&stars_big_picture, "stars_big", 0},
    {&stars_small_picture, "stars_small", 0},
    {&explosion_pictures[0], "explosion5_", 0x00FF00},
    {&explosion_pictures[1], "explosion15", 0x00FF00},
    {&explosion_pictures[2], "explosion31", 0x00FF00},
    {&dirt_pictures[0], "dirt5", 0x00FF00},
    {&dirt_pictures[1], "dirt15", 0x00FF00},
    {&dirt_pictures[2], "dirt31", 0x00FF00},
    {&win_picture, "win", 0},
    {&win_screen_picture, "win-screen", 0},
    {&rounds_left_picture, "matches", 0},
};

TEST(StartupPictures, AllFifteenLoadWithTheirKeysAndAreFreedAgain) {
    SDL_Surface* saved_playfield = Playfield;
    forget_picture_failures();
    EXPECT_TRUE(load_pictures());
    EXPECT_EQ(picture_failure(), nullptr);
    ASSERT_NE(Playfield, nullptr);
    EXPECT_TRUE(holds_file(Playfield, "background"));
    EXPECT_FALSE(Playfield->flags & SDL_SRCCOLORKEY);
    for (const TablePicture& picture : keyed_pictures) {
        ASSERT_NE(*picture.handle, nullptr) << picture.name;
        EXPECT_TRUE(holds_file(*picture.handle, picture.name));
        EXPECT_TRUE((*picture.handle)->flags & SDL_SRCCOLORKEY) << picture.name;
        EXPECT_EQ((*picture.handle)->format->colorkey, picture.key) << picture.name;
    }
    // The keys are the stamps' and overlays' empty colour: a crater's corner lets the ground
    // show, and so does the plaque's digit cell, where the rounds-left number goes.
    for (SDL_Surface* stamp : {explosion_pictures[0], explosion_pictures[1], explosion_pictures[2],
                               dirt_pictures[0], dirt_pictures[1], dirt_pictures[2]})
        EXPECT_EQ(static_cast<Uint32>(get_pixel(stamp, 0, 0)), stamp->format->colorkey);
    EXPECT_EQ(static_cast<Uint32>(get_pixel(rounds_left_picture, 198, 21)),
              rounds_left_picture->format->colorkey);
    // The winner screen is ten 320x240 frames, one per tank.
    EXPECT_EQ(win_screen_picture->w, 320);
    EXPECT_EQ(win_screen_picture->h, 2400);

    free_pictures();
    EXPECT_EQ(Playfield, nullptr);
    for (const TablePicture& picture : keyed_pictures)
        EXPECT_EQ(*picture.handle, nullptr) << picture.name;
    Playfield = saved_playfield;
}

TEST(StartupPictures, AMissingOneIsNamedAndTheRestStillLoad) {
    // Run from a copy of pics/ without one file.
    char dir_template[] = "/tmp/zandreth_startup_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    std::string command = "cp -r pics '" + dir + "/' && rm '" + dir + "/pics/dirt15.png'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    SDL_Surface* saved_playfield = Playfield;
    forget_picture_failures();

    ASSERT_EQ(chdir(dir.c_str()), 0);
    bool all_loaded = load_pictures();
    ASSERT_EQ(chdir(here), 0);

    EXPECT_FALSE(all_loaded);
    ASSERT_NE(picture_failure(), nullptr);
    EXPECT_EQ(std::string(picture_failure()).rfind("Couldn't load picture ./pics/dirt15.png: ", 0),
              0u)
        << picture_failure();
    EXPECT_EQ(dirt_pictures[1], nullptr);
    EXPECT_NE(dirt_pictures[2], nullptr);  // loading went on after the missing one
    EXPECT_NE(rounds_left_picture, nullptr);
    free_pictures();
    forget_picture_failures();
    Playfield = saved_playfield;
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}
