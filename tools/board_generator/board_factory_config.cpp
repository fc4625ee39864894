// The factory boot configuration of a new board: the two lines that give
// the management port eth0 its address on the default user-mode network,
// so the unit answers telnet on its host forward with nothing typed. It is
// an ordinary boot configuration file; the unit treats it as any other.
#include <cstring>

#include "board_package.h"
#include "quillon_files_int.h"

namespace {

constexpr char FACTORY_CONFIG_TEXT[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0\r\n";

}  // namespace

bool BoardFactoryConfigWrite(std::string *error)
{
    const std::string target = QfilesFatPath(BOARD_FACTORY_CONFIG_FILE);
    const int32_t fd = fatOpen(target.c_str(), FAT_O_WRONLY | FAT_O_CREAT | FAT_O_TRUNC,
                               FAT_S_IREAD | FAT_S_IWRITE);
    const int32_t size = static_cast<int32_t>(std::strlen(FACTORY_CONFIG_TEXT));
    bool written = fd >= 0 && fatWrite(fd, reinterpret_cast<const uint8_t *>(FACTORY_CONFIG_TEXT), size) == size;
    if (fd >= 0 && !fatClose(fd))
        written = false;
    if (!written || !fatDriveFlush(QfilesState().driveNumber)) {
        *error = QfilesFatError("writing " + target);
        return false;
    }
    return true;
}
