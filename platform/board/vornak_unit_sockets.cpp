// The socket files the unit's processes leave in the board directory when
// they end by a signal, removed by the launcher once they have all ended.
#include <array>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vornak.h"

namespace {

// The sockets the unit's processes serve: the switch-chip model's control
// socket, which the application serves (the model's SWITCHKIT_CONTROL_SOCKET_NAME).
constexpr std::array<const char *, 1> UNIT_SOCKETS = {"switchkit.sock"};

}  // namespace

void VornakUnitSocketsRemove(const std::string &boardDirectory)
{
    for (const char *name : UNIT_SOCKETS) {
        const std::string path = boardDirectory + "/" + name;
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            unlink(path.c_str());
    }
}
