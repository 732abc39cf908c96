// Writes every picture and sound of the game.
//
//   zandreth_artgen <folder> [<contact-sheet.png>]
//
// The pictures go to <folder>/pics/ and the sounds to <folder>/sounds/; the same input always
// gives the same bytes, so the committed files can be checked against a fresh run. With a
// second argument it also writes a contact sheet of all pictures for review.

#include <cstdio>
#include <filesystem>
#include <string>

#include "contact_sheet.h"
#include "files.h"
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

    bool ok = true;
    std::vector<Picture> pictures = make_pictures();
    for (const Picture& picture : pictures)
        ok = write_png((root / "pics" / picture.file).string(), picture.image) && ok;
    for (const Sound& sound : make_sounds())
        ok = write_wav((root / "sounds" / sound.file).string(), sound.samples, SAMPLE_RATE) && ok;
    if (argc == 3) ok = write_png(argv[2], make_contact_sheet(pictures)) && ok;
    return ok ? 0 : 1;
}
