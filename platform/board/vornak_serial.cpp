// Serial port 1 of the unit, kept by the launcher across kernel restarts.
// Each kernel inherits its far end for the DUART's channel 1. By default it
// is a pty: the kernel gets the master, the slave's path is published in
// the board directory as the symbolic link "uart1" for a terminal program
// of the user's, and the launcher holds the slave open itself so the master
// never sees a hang-up while no user has the port open. With the socket
// choice the kernel gets one end of a socket pair, and the launcher relays
// the other end to the one client of "uart1.sock" in the board directory;
// a new client replaces the one before, and while there is none what the
// unit sends is lost on the line.
//
// Port 0 is the console pty (vornak_console.cpp); the kernel has its slave
// as standard input, which it is told to use as channel 0's far end.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

#include "board_page.h"
#include "vornak.h"

namespace {

constexpr char SERIAL_LINK_NAME[] = "uart1";
constexpr char SERIAL_SOCKET_NAME[] = "uart1.sock";
constexpr mode_t SERIAL_SOCKET_MODE = 0600;
constexpr int SERIAL_BACKLOG = 2;
constexpr size_t SERIAL_RELAY_CHUNK = 4096;

void Close(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

bool Fail(vornakSerialT *serial, std::string *error, const std::string &what)
{
    *error = what + ": " + std::strerror(errno);
    VornakSerialClose(serial);
    return false;
}

// Only a link (or socket) a launcher left behind is replaced; any other
// file there is the user's.
bool Replaceable(const std::filesystem::path &path, bool socket, std::string *error)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return true;
    if (socket ? S_ISSOCK(status.st_mode) : S_ISLNK(status.st_mode)) {
        unlink(path.c_str());
        return true;
    }
    *error = path.string() + (socket ? ": exists and is not a socket"
                                     : ": exists and is not a symbolic link");
    return false;
}

bool PtyOpen(vornakSerialT *serial, const std::string &directory, std::string *error)
{
    serial->portFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (serial->portFd < 0 || grantpt(serial->portFd) != 0 || unlockpt(serial->portFd) != 0)
        return Fail(serial, error, "serial port 1: no pty");
    const char *slave = ptsname(serial->portFd);
    serial->slave = slave == nullptr ? -1 : open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (serial->slave < 0)
        return Fail(serial, error, "serial port 1: the pty's slave");
    const std::string slavePath = slave;
    // A serial line carries the bytes as they are.
    termios line{};
    if (tcgetattr(serial->slave, &line) != 0)
        return Fail(serial, error, "serial port 1: the pty's settings");
    cfmakeraw(&line);
    if (tcsetattr(serial->slave, TCSANOW, &line) != 0)
        return Fail(serial, error, "serial port 1: the pty's settings");
    const std::filesystem::path link = std::filesystem::path(directory) / SERIAL_LINK_NAME;
    if (!Replaceable(link, false, error)) {
        VornakSerialClose(serial);
        return false;
    }
    std::error_code failure;
    std::filesystem::create_symlink(slavePath, link, failure);
    if (failure) {
        *error = link.string() + ": " + failure.message();
        VornakSerialClose(serial);
        return false;
    }
    serial->link = link.string();
    serial->slavePath = slavePath;
    return true;
}

bool SocketOpen(vornakSerialT *serial, const std::string &directory, std::string *error)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return Fail(serial, error, "serial port 1: no socket pair");
    serial->portFd = pair[0];
    serial->relay = pair[1];
    fcntl(serial->relay, F_SETFL, fcntl(serial->relay, F_GETFL) | O_NONBLOCK);
    const std::string path = directory + "/" + SERIAL_SOCKET_NAME;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        *error = path + ": path too long for a socket";
        VornakSerialClose(serial);
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!Replaceable(path, true, error)) {
        VornakSerialClose(serial);
        return false;
    }
    serial->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The mask keeps the socket file private from the moment it exists.
    const mode_t mask = umask(~SERIAL_SOCKET_MODE & 0777);
    const bool bound = serial->listener >= 0 &&
                       bind(serial->listener, reinterpret_cast<sockaddr *>(&address),
                            sizeof address) == 0;
    umask(mask);
    if (!bound || listen(serial->listener, SERIAL_BACKLOG) != 0)
        return Fail(serial, error, path);
    serial->socketPath = path;
    return true;
}

// Passes a chunk from one side to the other without waiting: a side that
// cannot take it now loses it, as a line does. False when from has ended.
bool RelayChunk(int from, int to)
{
    char bytes[SERIAL_RELAY_CHUNK];
    const ssize_t got = recv(from, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return false;
    if (to >= 0)
        send(to, bytes, static_cast<size_t>(got), MSG_DONTWAIT | MSG_NOSIGNAL);
    return true;
}

}  // namespace

bool VornakSerialOpen(vornakSerialT *serial, const std::string &directory, bool socket,
                      std::string *error)
{
    return socket ? SocketOpen(serial, directory, error) : PtyOpen(serial, directory, error);
}

void VornakSerialClose(vornakSerialT *serial)
{
    // The link goes only while it still names this launcher's pty.
    std::error_code failure;
    if (!serial->link.empty() &&
        std::filesystem::read_symlink(serial->link, failure) == serial->slavePath)
        std::filesystem::remove(serial->link, failure);
    serial->link.clear();
    if (serial->listener >= 0 && !serial->socketPath.empty())
        unlink(serial->socketPath.c_str());
    serial->socketPath.clear();
    for (int *fd : {&serial->portFd, &serial->slave, &serial->listener, &serial->relay,
                    &serial->client})
        Close(fd);
}

bool VornakSerialAttach(const vornakSerialT &serial)
{
    if (setenv(BOARD_SERIAL_UART0_FD_VARIABLE, std::to_string(STDIN_FILENO).c_str(), 1) != 0)
        return false;
    if (serial.portFd < 0)
        return unsetenv(BOARD_SERIAL_UART1_FD_VARIABLE) == 0;
    return fcntl(serial.portFd, F_SETFD, 0) == 0 &&
           setenv(BOARD_SERIAL_UART1_FD_VARIABLE, std::to_string(serial.portFd).c_str(), 1) == 0;
}

void VornakSerialWatch(const vornakSerialT &serial, pollfd *watched)
{
    watched[0] = {serial.listener, POLLIN, 0};
    watched[1] = {serial.relay, POLLIN, 0};
    watched[2] = {serial.client, POLLIN, 0};
}

void VornakSerialServe(vornakSerialT *serial, const pollfd *watched)
{
    if (watched[0].fd >= 0 && (watched[0].revents & POLLIN) != 0) {
        const int client = accept4(serial->listener, nullptr, nullptr,
                                   SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0) {
            Close(&serial->client);
            serial->client = client;
        }
    }
    if (watched[1].fd >= 0 && (watched[1].revents & (POLLIN | POLLHUP)) != 0)
        RelayChunk(serial->relay, serial->client);
    // A client replaced just now has not been polled; its turn comes next.
    if (watched[2].fd >= 0 && watched[2].fd == serial->client &&
        (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
        !RelayChunk(serial->client, serial->relay))
        Close(&serial->client);
}
