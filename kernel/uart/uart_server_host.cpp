// The host side of the ports. Port 0 is the console: the kernel's standard
// input (made raw, signals kept, when it is a terminal, and restored when
// the process ends) and the console output of the OS layer. Every other
// port is a pseudo-terminal: the service keeps its own hold on the slave
// side, so the master never sees a hang-up while no one else has it open,
// and publishes the slave's path in the board directory as the symbolic
// link "uart<N>".
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

#include "os_console.h"
#include "uart_server_int.h"
#include "utl_format.h"

namespace {

struct hostPortT {
    BOOL console;
    int input;   // read end; the master of a pseudo-terminal
    int output;  // -1 for the console output
    int hold;    // the service's own open slave of a pseudo-terminal
};

hostPortT hostPorts_f[UART_PORT_COUNT];

struct termios consoleSaved_f;

void consoleRestore() { tcsetattr(STDIN_FILENO, TCSANOW, &consoleSaved_f); }

// Raw input byte by byte with ISIG kept, so that Ctrl-C still ends the unit.
void consoleRawSet()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &consoleSaved_f) != 0)
        return;
    struct termios raw = consoleSaved_f;
    cfmakeraw(&raw);
    raw.c_lflag |= ISIG;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
        std::atexit(consoleRestore);
}

BOOL fail(char *reason, uint32_t size, const char *what)
{
    UtlStringPrintf(reason, size, "%s (errno %d)", what, errno);
    return FALSE;
}

// "uart<N>" in the board directory, pointing at the slave.
BOOL publish(uint32_t port, const char *slave, char *reason, uint32_t size)
{
    const char *board = nullptr;
    if (OsBoardDirectoryGet(&board) != Success) {
        UtlStringPrintf(reason, size, "no board directory to publish %s in", slave);
        return FALSE;
    }
    const std::filesystem::path link = std::filesystem::path(board) / ("uart" + std::to_string(port));
    std::error_code error;
    std::filesystem::remove(link, error);
    std::filesystem::create_symlink(slave, link, error);
    if (error) {
        UtlStringPrintf(reason, size, "%s not published: %s", link.c_str(), error.message().c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL ptyOpen(uint32_t port, hostPortT *host, char *reason, uint32_t size)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return fail(reason, size, "no pseudo-terminal");
    char slave[128];
    struct termios raw;
    int hold = -1;
    BOOL made = grantpt(master) == 0 && unlockpt(master) == 0 &&
                ptsname_r(master, slave, sizeof slave) == 0 &&
                fcntl(master, F_SETFL, O_NONBLOCK) == 0 && fcntl(master, F_SETFD, FD_CLOEXEC) == 0;
    if (made)
        hold = open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    made = made && hold >= 0 && tcgetattr(hold, &raw) == 0;
    if (made) {
        cfmakeraw(&raw);
        made = tcsetattr(hold, TCSANOW, &raw) == 0;
    }
    if (!made) {
        fail(reason, size, "pseudo-terminal not set up");
        if (hold >= 0)
            close(hold);
        close(master);
        return FALSE;
    }
    if (!publish(port, slave, reason, size)) {
        close(hold);
        close(master);
        return FALSE;
    }
    *host = {FALSE, master, master, hold};
    return TRUE;
}

// The host speed of each speed index; B0 where the host has none.
constexpr speed_t speeds_f[UART_SPEED_COUNT] = {
    B0,    B75,   B110,  B134,  B150,   B300, B600,   B1200,  B1800,   B0,
    B2400, B4800, B9600, B0,    B19200, B0,   B38400, B57600, B115200, B0,
};

}  // namespace

BOOL UartHostPortOpen(uint32_t port, char *reason, uint32_t size)
{
    hostPortT &host = hostPorts_f[port];
    if (port != UART_CONSOLE_PORT)
        return ptyOpen(port, &host, reason, size);
    consoleRawSet();
    host = {TRUE, STDIN_FILENO, -1, -1};
    return TRUE;
}

// Errors other than "try again" end the input, as its end does.
int32_t UartHostRead(uint32_t port, uint8_t *buffer, uint32_t size)
{
    const ssize_t count = read(hostPorts_f[port].input, buffer, size);
    if (count >= 0)
        return static_cast<int32_t>(count);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : 0;
}

int32_t UartHostWrite(uint32_t port, const uint8_t *data, uint32_t length)
{
    const hostPortT &host = hostPorts_f[port];
    if (host.console)
        return OsConsoleWrite(reinterpret_cast<const char *>(data), length) == Success
                   ? static_cast<int32_t>(length)
                   : -1;
    const ssize_t count = write(host.output, data, length);
    if (count >= 0)
        return static_cast<int32_t>(count);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

BOOL UartHostOutputImmediate(uint32_t port) { return hostPorts_f[port].console; }

// The console keeps the settings of the terminal that started the unit. A
// pseudo-terminal carries the speed and the stop bits; it always has 8 data
// bits and no parity, so those stay recorded only.
BOOL UartHostLineApply(uint32_t port, const uartLineT *line)
{
    const hostPortT &host = hostPorts_f[port];
    if (host.console)
        return TRUE;
    struct termios settings;
    if (tcgetattr(host.input, &settings) != 0)
        return FALSE;
    const speed_t speed = speeds_f[line->speed];
    if (speed != B0 && (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0))
        return FALSE;
    if (line->stopBits == UART_STOP_BITS_1)
        settings.c_cflag &= ~CSTOPB;
    else if (line->stopBits == UART_STOP_BITS_2)
        settings.c_cflag |= CSTOPB;
    return tcsetattr(host.input, TCSANOW, &settings) == 0 ? TRUE : FALSE;
}

BOOL UartHostBreakSet(uint32_t port, BOOL on)
{
    const hostPortT &host = hostPorts_f[port];
    if (host.console)
        return TRUE;
    return ioctl(host.output, on ? TIOCSBRK : TIOCCBRK) == 0 ? TRUE : FALSE;
}

int UartHostWatchFd(uint32_t port, uint32_t event)
{
    const hostPortT &host = hostPorts_f[port];
    return event == UART_HOST_INPUT ? host.input : host.output;
}
