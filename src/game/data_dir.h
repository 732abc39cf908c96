#pragma once
#include <string>

// Where the game's data folders (pics/, sounds/ and any other the game reads) are. The game
// opens its files by "./pics/..." and "./sounds/...", so it works in its data folder.

// Whether dir holds both pics/ and sounds/.
bool has_game_data(const std::string& dir);

// The data folder: `given` when not empty; else the current folder when it has the data; else
// the folder `cmake --install` put it in (beside the executable's ../share/zandreth, then the
// configured install prefix); else the executable's own folder. Empty when none has the data.
std::string find_data_dir(const std::string& given);

// Moves the game into its data folder (see find_data_dir) and has the tanks and their shots,
// which load their pictures before main, load them again from there. When no folder has the
// data the game stays where it is, and start-up names the missing pictures.
void enter_data_dir(const std::string& given);
