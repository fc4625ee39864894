// Serial port 0 of the unit: a pty the launcher keeps across kernel
// restarts. The kernel and its children have its slave as standard input,
// output and error; the launcher copies the launcher's standard input to the
// master and what the unit writes to the launcher's standard output. The
// launcher's own terminal stays its own, so job control never stops the
// unit and Ctrl-C still reaches the launcher.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "vornak.h"

namespace {

constexpr size_t VORNAK_RELAY_CHUNK = 4096;

void Close(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// Writes everything, retrying short writes; false when the descriptor fails.
bool WriteAll(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool VornakConsoleOpen(vornakConsoleT *console)
{
    console->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (console->master < 0 || grantpt(console->master) != 0 || unlockpt(console->master) != 0) {
        VornakConsoleClose(console);
        return false;
    }
    const char *slave = ptsname(console->master);
    // The launcher holds the slave too, so the master never sees a hang-up
    // while the kernel restarts.
    console->slave = slave == nullptr ? -1 : open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (console->slave < 0) {
        VornakConsoleClose(console);
        return false;
    }
    // A serial line carries the bytes as they are.
    termios line{};
    if (tcgetattr(console->slave, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(console->slave, TCSANOW, &line);
    }
    fcntl(console->master, F_SETFL, fcntl(console->master, F_GETFL) | O_NONBLOCK);
    console->inputOpen = true;
    return true;
}

void VornakConsoleClose(vornakConsoleT *console)
{
    Close(&console->master);
    Close(&console->slave);
}

bool VornakConsoleAttach(const vornakConsoleT &console)
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (dup2(console.slave, fd) != fd)
            return false;
    return true;
}

void VornakConsoleInput(vornakConsoleT *console)
{
    char bytes[VORNAK_RELAY_CHUNK];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0 || !WriteAll(console->master, bytes, static_cast<size_t>(got)))
        console->inputOpen = false;
}

void VornakConsoleOutput(vornakConsoleT *console)
{
    char bytes[VORNAK_RELAY_CHUNK];
    for (;;) {
        const ssize_t got = read(console->master, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        WriteAll(STDOUT_FILENO, bytes, static_cast<size_t>(got));
    }
}
