// Writes every picture, sound and piece of music of the game.
//
//   zandreth_artgen <folder> [<contact-sheet.png>]
//
// The pictures go to <folder>/pics/, the sounds to <folder>/sounds/ and the music to
// <folder>/music/; the same input always gives the same bytes, so the committed files can be
// checked against a fresh run. With a second argument it also writes a contact sheet of all
// pictures and a waveform strip of each piece of music for review.

#include <cstdio>
#include <filesystem>
#include <string>

#include "contact_sheet.h"
#include "files.h"
#include "music.h"
#include "pictures.h"
#include "sounds.h"
#include "synth.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder> [<contact-sheet.png>]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code error;
    std::filesystem::create_directories(root / "pics", error);
    std::filesystem::create_directories(root / "sounds", error);
    std::filesystem::create_directories(root / "music", error);

    bool ok = true;
    std::vector<Picture> pictures = make_pictures();
    for (const Picture& picture : pictures)
        ok = write_png((root / "pics" / picture.file).string(), picture.image) && ok;
    for (const Sound& sound : make_sounds())
        ok = write_wav((root / "sounds" / sound.file).string(), sound.samples, SAMPLE_RATE) && ok;
    std::vector<Picture> sheet = pictures;
    for (const Track& track : make_tracks()) {
        ok = write_ogg((root / "music" / track.file).string(), track.samples, SAMPLE_RATE,
                       track.serial) &&
             ok;
        sheet.push_back(
            {"music/" + track.file, ColourKey::none, waveform_strip(track.samples, 640, 40)});
    }
    if (argc == 3) ok = write_png(argv[2], make_contact_sheet(sheet)) && ok;
    return ok ? 0 : 1;
}
