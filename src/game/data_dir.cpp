#include "game/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "core/assets.h"
#include "tank/tank.h"

static bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool has_game_data(const std::string& dir) {
    return is_folder(dir + "/pics") && is_folder(dir + "/sounds");
}

// The folder of the running program, from the kernel's link to it.
static std::string executable_folder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    std::string folder(path);
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash == 0 ? 1 : slash);
}

std::string find_data_dir(const std::string& given) {
    if (!given.empty()) return has_game_data(given) ? given : "";
    if (has_game_data(".")) return ".";
    const std::string program = executable_folder();
    std::string candidates[] = {
        program.empty() ? "" : program + "/../share/zandreth",
#ifdef ZANDRETH_INSTALLED_DATA_DIR
        ZANDRETH_INSTALLED_DATA_DIR,
#endif
        program,
    };
    for (const std::string& dir : candidates)
        if (!dir.empty() && has_game_data(dir)) return dir;
    return "";
}

// The tanks and their shots load their pictures before main, from the folder the game was
// started in; once the game has moved to its data folder they load them again from there.
static void reload_object_pictures() {
    forget_picture_failures();
    free_shared_pictures();
    for (Tank& tank : tanks) tank.load_pictures();
}

// The game reads "./pics/..." and "./sounds/...": it works in the folder that has them. When
// no folder has them it stays where it is, and start-up names the missing pictures.
void enter_data_dir(const std::string& given) {
    const std::string dir = find_data_dir(given);
    if (dir.empty() || dir == ".") return;
    if (chdir(dir.c_str()) != 0) return;
    reload_object_pictures();
}
