// The unit's board directory: where the board keeps its media and the state
// of its devices across kernel restarts and power cycles.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "vornak.h"

std::string VornakBoardDirectoryDefault(const std::string &unitId)
{
    const char *given = std::getenv("QUILLON_BOARD_DIR");
    if (given != nullptr && given[0] != '\0')
        return given;
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/quillon/" + unitId;
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/quillon/" + unitId;
    return "/tmp/quillon/" + unitId;
}

bool VornakBoardDirectoryMake(std::string *path)
{
    std::error_code error;
    std::filesystem::create_directories(*path, error);
    if (error)
        return false;
    const std::filesystem::path absolute = std::filesystem::canonical(*path, error);
    if (error || !std::filesystem::is_directory(absolute, error))
        return false;
    *path = absolute.string();
    return true;
}
