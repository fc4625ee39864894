// Writing the resource file: into a temporary file beside it, renamed
// into place only when whole, so a failed run leaves no partial file.
#include <sys/stat.h>

#include "board_page_file.h"
#include "mkrez_int.h"

namespace {

constexpr mode_t REZ_MODE = 0666;

}  // namespace

bool MkrezFileWrite(const std::string &path, const std::vector<uint8_t> &bytes)
{
    const mode_t mask = umask(0);
    umask(mask);
    boardFileT file;
    std::string error;
    if (!BoardFileBegin(path, &file, &error, REZ_MODE & ~mask) ||
        !BoardFileWrite(&file, bytes.data(), bytes.size(), &error)) {
        if (!file.temporary.empty())
            BoardFileAbandon(&file);
        return MkrezFail("mkrez", "cannot write \"" + path + "\": " + error);
    }
    if (!BoardFileCommit(&file, &error))
        return MkrezFail("mkrez", "cannot write \"" + path + "\": " + error);
    return true;
}
