// The unit's board directory: read from the environment on every call, so a
// test process can run several units one after another.
#include <cstdlib>
#include <sys/stat.h>

#include "os.h"

namespace {

constexpr const char *OS_BOARD_DIRECTORY_VARIABLE = "QUILLON_BOARD_DIR";

}  // namespace

osErrorT OsBoardDirectoryGet(const char **path)
{
    if (path == nullptr)
        return IllegalParameter;
    const char *value = std::getenv(OS_BOARD_DIRECTORY_VARIABLE);
    struct stat status{};
    if (value == nullptr || value[0] != '/' || ::stat(value, &status) != 0 ||
        !S_ISDIR(status.st_mode))
        return BoardDirectoryMissing;
    *path = value;
    return Success;
}
