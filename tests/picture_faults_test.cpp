/*
 * Tests how picture loading reports failures and which surface layouts count as 24-bit RGB.
 * PictureFaults makes a fresh temporary directory for each test and clears the remembered failure
 * before and after. Its failure_for helper loads one path, expects null, and returns the message
 * load_picture remembered, which has the form "Couldn't load picture <path>: <reason>".
 * PaletteInPics copies ./pics into a temporary directory, replaces one picture with an 8-bit
 * palette BMP, changes into the copy and runs load_pictures. Its TearDown frees the pictures, puts
 * back Playfield and returns to the starting directory.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dimensions.h"
#include "core/assets.h"
#include "support/fixtures.h"

// ---- Why a picture did not load ----

class PictureFaults : public ::testing::Test {
  protected:
    std::string dir;

    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the array must be writable and the
        // chosen name is read back from it.
        char dir_template[] = "/tmp/zandreth_picture_faults_XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir = dir_template;
        // Clearing first stops a failure left by an earlier test from being read as this one's.
        forget_picture_failures();
    }
    void TearDown() override {
        forget_picture_failures();
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    void write_file(const std::string& name, const std::string& content) {
        std::FILE* file = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    // What load_picture remembered for a file that must not load.
    std::string failure_for(const std::string& name) {
        // Cleared before each load, so the message reflects only this path.
        forget_picture_failures();
        std::string path = dir + "/" + name;
        EXPECT_EQ(load_picture(path.c_str(), 0), nullptr) << name;
        // A null failure becomes a readable placeholder, so the string comparisons still print
        // something useful.
        return picture_failure() ? picture_failure() : "(nothing remembered)";
    }
};

TEST_F(PictureFaults, AFileThatCannotBeReadIsNamedWithTheSystemsReason) {
    // A directory gives a read failure even when run as root, where permission bits would not.
    ASSERT_EQ(mkdir((dir + "/folder.png").c_str(), 0755), 0);  // root may read any file
    write_file("plain_file", "");
    EXPECT_EQ(failure_for("folder.png"),
              "Couldn't load picture " + dir + "/folder.png: Is a directory");
    EXPECT_EQ(failure_for("missing.png"),
              "Couldn't load picture " + dir + "/missing.png: No such file or directory");
    // plain_file is a regular file, so any path through it fails with "Not a directory".
    EXPECT_EQ(failure_for("plain_file/inside.png"),
              "Couldn't load picture " + dir + "/plain_file/inside.png: Not a directory");
}

TEST_F(PictureFaults, AFileThatReadsButIsNoPictureKeepsTheLoadersReason) {
    // The file opens and starts like a PNG but ends there, so the failure comes from decoding, not
    // from the file system; the empty file fails the same way with zero bytes.
    write_file("damaged.png", "\x89PNG\r\n\x1a\n but nothing after the signature");
    write_file("empty.png", "");
    for (const char* name : {"damaged.png", "empty.png"}) {
        std::string failure = failure_for(name);
        std::string prefix = "Couldn't load picture " + dir + "/" + name + ": ";
        // compare returns 0 only when the message starts with the prefix; the ASSERT stops before
        // substr runs on a shorter message.
        ASSERT_EQ(failure.compare(0, prefix.size(), prefix), 0) << failure;
        std::string reason = failure.substr(prefix.size());
        EXPECT_NE(reason, "") << name;
        // The reason must be the decoder's, not a file-system message about the path.
        EXPECT_EQ(reason.find("No such file"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("Is a directory"), std::string::npos) << reason;
    }
}

// ---- Which layouts the Playfield accepts ----

TEST(Rgb24, OnlyThreeBytesWithoutPaletteOrAlphaPass) {
    // Built directly rather than through the fixtures, because it is the one case with a non-zero
    // alpha mask.
    SDL_Surface* with_alpha =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000);
    const struct {
        const char* what;
        SDL_Surface* surface;
        bool passes;
    } cases[] = {
        {"the screen's layout", make_surface(2, 2, 3), true},
        {"a loaded PNG's layout", make_picture(2, 2), true},
        {"a palette", make_surface(2, 2, 1), false},
        {"16 bits", make_surface(2, 2, 2), false},
        {"32 bits without alpha", make_surface(2, 2, 4), false},
        {"32 bits with alpha", with_alpha, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.surface, nullptr) << c.what;
        EXPECT_EQ(is_rgb24(c.surface), c.passes) << c.what;
        SDL_FreeSurface(c.surface);
    }
}

// A copy of ./pics/ where one picture is replaced by an 8-bit palette picture (a BMP: the
// loader goes by the content, not the name).
class PaletteInPics : public ::testing::Test {
  protected:
    std::string dir;
    // Holds the working directory from SetUp, so TearDown can restore it and later tests resolve
    // relative paths as before.
    char here[4096] = "";
    // load_pictures sets the global Playfield, so the old pointer is kept for TearDown to put
    // back.
    SDL_Surface* saved_playfield = nullptr;

    void SetUp() override {
        char dir_template[] = "/tmp/zandreth_palette_XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir = dir_template;
        // The copy is made relative to the current directory, so the test must start where pics
        // is.
        ASSERT_EQ(std::system(("cp -r pics '" + dir + "/'").c_str()), 0);
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved_playfield = Playfield;
        forget_picture_failures();
    }
    void TearDown() override {
        free_pictures();
        forget_picture_failures();
        Playfield = saved_playfield;
        ASSERT_EQ(chdir(here), 0);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    void replace_with_palette_picture(const char* name, int w, int h) {
        SDL_Surface* palette_picture = make_surface(w, h, 1);
        // One byte a pixel should come with a palette; checking it ensures the saved BMP really is
        // a palette picture.
        ASSERT_NE(palette_picture->format->palette, nullptr);
        ASSERT_EQ(SDL_SaveBMP(palette_picture, (dir + "/pics/" + name).c_str()), 0);
        SDL_FreeSurface(palette_picture);
    }
};

TEST_F(PaletteInPics, ABackgroundThatIsNot24BitRgbIsRefusedLikeAMissingOne) {
    replace_with_palette_picture("background.png", SCREEN_WIDTH, SCREEN_HEIGHT);
    // After this, load_pictures reads ./pics from the copy.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_FALSE(load_pictures());
    ASSERT_NE(picture_failure(), nullptr);
    EXPECT_STREQ(picture_failure(),
                 "Couldn't load picture ./pics/background.png: not a 24-bit RGB picture");
    EXPECT_EQ(Playfield, nullptr);
    // Loading continues past the refused background, so the other pictures are still set.
    EXPECT_NE(rounds_left_picture, nullptr);  // the rest still loaded
}

TEST_F(PaletteInPics, AnyOtherPictureMayHaveAnotherFormat) {
    replace_with_palette_picture("dirt15.png", 15, 15);
    replace_with_palette_picture("numbers_7x10.png", 70, 10);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_TRUE(load_pictures());
    EXPECT_EQ(picture_failure(), nullptr);
    ASSERT_NE(dirt_pictures[1], nullptr);
    // The dirt picture keeps its one byte a pixel: only the background is held to 24-bit RGB.
    EXPECT_EQ(dirt_pictures[1]->format->BytesPerPixel, 1);
    EXPECT_NE(Playfield, nullptr);
}
