// Setting the disk blocks of the board's media aside before the kernel's
// models write them: a file made sparse (by a copy, by truncate) or an NVS
// image the model has yet to make would otherwise take its blocks at the
// unit's first write to them, and on a full disk that write fails where
// nothing can report it.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "board_page_file.h"
#include "vornak_media.h"

namespace {

// Opens the file at path (made empty with create when missing) and sets
// the blocks of its first size bytes aside; size 0 takes the file's length.
bool MediumReserve(const std::string &path, uint64_t size, bool create, std::string *error)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), BOARD_FILE_MODE);
    struct stat status {};
    const bool reserved = fd >= 0 && fstat(fd, &status) == 0 &&
                          BoardFileBlocksReserve(
                              fd, size != 0 ? size : static_cast<uint64_t>(status.st_size));
    if (!reserved)
        *error = path + ": " + std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return reserved;
}

}  // namespace

bool VornakMediaReserve(const std::string &directory, std::string *error)
{
    return MediumReserve(directory + "/" + BOARD_FLASH_FILE_NAME, BOARD_FLASH_SIZE, false, error) &&
           MediumReserve(directory + "/" + BOARD_NVS_FILE_NAME, BOARD_NVS_SIZE, true, error);
}

bool VornakCardImageReserve(const std::string &path, std::string *error)
{
    return MediumReserve(path, 0, false, error);
}
