#include "game/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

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
