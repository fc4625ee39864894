// The serial ports' commands of the control socket: the far end of a
// port as a user plays it (a break, the modem inputs, a ring) and the
// lines of the port as the kernel's chip drives them.
#include <array>
#include <string>

#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_SERIAL[] = "uart0 and uart1 take: break, dcd on|off, cts on|off, "
                               "dsr on|off, ri, lines, peer-speed N (uart1 also loopback on|off)";
constexpr char ERROR_LOOPBACK[] = "the loopback plug fits uart1 only and takes on|off";
constexpr char LOOPBACK_WORD[] = "loopback";
constexpr uint32_t LOOPBACK_PORT = 1;
constexpr char ERROR_PEER_SPEED[] =
    "peer-speed takes 0 (the programmed speed) or bits per second from 50 to 1000000";
constexpr char PEER_SPEED_WORD[] = "peer-speed";
constexpr uint32_t PEER_SPEED_MIN = 50;
constexpr uint32_t PEER_SPEED_MAX = 1000000;
constexpr size_t PEER_SPEED_DIGITS_MAX = 7;
constexpr uint32_t LCR_BREAK = 0x40;
constexpr uint32_t MCR_DTR = 0x01;
constexpr uint32_t MCR_RTS = 0x02;

struct serialInputNameT {
    const char *name;
    uint32_t bit;
};

constexpr std::array<serialInputNameT, 3> serialInputs_f{{
    {"dcd", BOARD_PAGE_SERIAL_DCD},
    {"cts", BOARD_PAGE_SERIAL_CTS},
    {"dsr", BOARD_PAGE_SERIAL_DSR},
}};

// Decimal digits only, within the peer speeds a line can have.
bool PeerSpeedParse(const std::string &text, uint32_t *speed)
{
    if (text.empty() || text.size() > PEER_SPEED_DIGITS_MAX ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *speed = static_cast<uint32_t>(std::stoul(text));
    return *speed == 0 || (*speed >= PEER_SPEED_MIN && *speed <= PEER_SPEED_MAX);
}

const char *Flag(bool on)
{
    return on ? "true" : "false";
}

}  // namespace

const char *VornakControlSerialParse(uint32_t port, const std::string &argument,
                                     vornakCommandT *command)
{
    command->port = port;
    const size_t space = argument.find(' ');
    const std::string word = argument.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : argument.substr(space + 1);
    if (argument == "break") {
        command->kind = vornakCommandKindT::SerialBreak;
        return nullptr;
    }
    if (argument == "ri") {
        command->kind = vornakCommandKindT::SerialRing;
        return nullptr;
    }
    if (argument == "lines") {
        command->kind = vornakCommandKindT::SerialLines;
        return nullptr;
    }
    if (word == PEER_SPEED_WORD) {
        command->kind = vornakCommandKindT::SerialPeerSpeed;
        return PeerSpeedParse(rest, &command->speed) ? nullptr : ERROR_PEER_SPEED;
    }
    if (word == LOOPBACK_WORD) {
        command->kind = vornakCommandKindT::SerialLoopback;
        command->on = rest == "on";
        return port == LOOPBACK_PORT && (rest == "on" || rest == "off") ? nullptr : ERROR_LOOPBACK;
    }
    for (const serialInputNameT &input : serialInputs_f) {
        if (word != input.name || (rest != "on" && rest != "off"))
            continue;
        command->kind = vornakCommandKindT::SerialInput;
        command->input = input.bit;
        command->on = rest == "on";
        return nullptr;
    }
    return ERROR_SERIAL;
}

std::string VornakControlSerialLines(const boardPageT &page, uint32_t port)
{
    const boardPageSerialT &serial = page.serial[port];
    const uint32_t lcr = serial.lcr.load();
    const uint32_t mcr = serial.mcr.load();
    const uint32_t inputs = serial.inputs.load();
    return std::string("{\"port\":") + std::to_string(port) +
           ",\"dtr\":" + Flag((mcr & MCR_DTR) != 0) + ",\"rts\":" + Flag((mcr & MCR_RTS) != 0) +
           ",\"break\":" + Flag((lcr & LCR_BREAK) != 0) + ",\"lcr\":" + std::to_string(lcr) +
           ",\"mcr\":" + std::to_string(mcr) + ",\"speed\":" + std::to_string(serial.speed.load()) +
           ",\"cts\":" + Flag((inputs & BOARD_PAGE_SERIAL_CTS) != 0) +
           ",\"dsr\":" + Flag((inputs & BOARD_PAGE_SERIAL_DSR) != 0) +
           ",\"dcd\":" + Flag((inputs & BOARD_PAGE_SERIAL_DCD) != 0) +
           ",\"ri\":" + Flag((inputs & BOARD_PAGE_SERIAL_RI) != 0) +
           ",\"peer_speed\":" + std::to_string(serial.peerSpeed.load()) +
           ",\"loopback\":" + Flag(serial.loopback.load() != 0) + "}";
}
