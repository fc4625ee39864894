// The far end of serial port 1: the test opens the pty the launcher names
// "uart1" in the board directory, as a terminal program would, and reads
// what the unit writes there. Every wait is bounded.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

struct systemPortT {
    int fd = -1;
    std::string text;  // everything read so far
    ~systemPortT()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Opens port 1 of the unit whose board directory is given, in raw mode. What
// the unit wrote there before the open (for another reader of the pty, or
// before a reboot) is discarded: the port reads what is sent from then on,
// as a terminal plugged in at that moment would.
inline bool SystemPortOpen(systemPortT *port, const std::string &board)
{
    std::error_code error;
    const std::filesystem::path slave = std::filesystem::read_symlink(board + "/uart1", error);
    if (error)
        return false;
    port->fd = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port->fd < 0)
        return false;
    termios settings{};
    if (tcgetattr(port->fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    return tcsetattr(port->fd, TCSANOW, &settings) == 0 && tcflush(port->fd, TCIFLUSH) == 0;
}

inline bool SystemPortWrite(systemPortT *port, const std::string &bytes)
{
    return write(port->fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Reads what has arrived; everything read so far.
inline const std::string &SystemPortRead(systemPortT *port)
{
    char bytes[4096];
    for (ssize_t got; (got = read(port->fd, bytes, sizeof bytes)) > 0;)
        port->text.append(bytes, static_cast<size_t>(got));
    return port->text;
}

// Waits until the text appears at or after `from` in what the port read.
inline bool SystemPortWait(systemPortT *port, const std::string &text, size_t from,
                           std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (SystemPortRead(port).find(text, from) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the poll's step
    }
    return true;
}
