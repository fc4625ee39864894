// The serial ports' endpoints: descriptors the launcher keeps open across
// kernel restarts and names in the environment, attached to the DUART
// model's channels once the board model runs.
#include "board_serial.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>

#include <array>

#include "board_model.h"
#include "board_page.h"

namespace {

// The variable naming each channel's endpoint, by channel.
constexpr std::array<const char *, BOARD_DUART_CHANNELS> serialVariables_f = {
    BOARD_SERIAL_UART0_FD_VARIABLE, BOARD_SERIAL_UART1_FD_VARIABLE};

// The descriptor the variable names: -1 when it is not set, -2 when it
// names no open descriptor.
int serialFdGet_f(const char *variable)
{
    const char *text = std::getenv(variable);
    if (text == nullptr)
        return -1;
    char *end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < 0 || number > INT32_MAX ||
        fcntl(static_cast<int>(number), F_GETFD) < 0)
        return -2;
    return static_cast<int>(number);
}

}  // namespace

BOOL BoardSerialEndpointsAttach(const boardSerialT &serial)
{
    BoardModelDuartPacingSet(serial.paced);
    BOOL attached = BoardModelDuartPageFollow();
    for (uint32_t channel = 0; channel < BOARD_DUART_CHANNELS; ++channel) {
        const int fd = serialFdGet_f(serialVariables_f[channel]);
        if (fd == -1)
            continue;
        // The kernel's own children must not hold the line open.
        if (fd < 0 || (fd > 2 && fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) ||
            !BoardModelDuartEndpointSet(channel, fd))
            attached = FALSE;
    }
    return attached;
}
