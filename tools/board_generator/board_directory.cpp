// Replacing a file of the board directory whole, and probing its
// launcher's control socket.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "board_directory.h"

namespace {

constexpr char TEMPORARY_SUFFIX[] = ".tmp";

}  // namespace

bool BoardFileReplace(const std::string &path, const void *data, size_t size, std::string *error)
{
    const std::string temporary = path + TEMPORARY_SUFFIX;
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        *error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool BoardLauncherAnswers(const std::string &directory)
{
    const std::string path = directory + "/" + BOARD_CONTROL_SOCKET_NAME;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool answers =
        connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    return answers;
}
