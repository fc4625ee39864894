// The debug line of a message sent ("Tx"), received ("Rx") or passed on
// ("Fd"): printed when the interface it crosses has its PACKET option.
#include <iterator>

#include "ipgrx.h"
#include "rsvpcmd.h"
#include "shell_cmd_debug.h"

namespace {

constexpr uint32_t NAME_SIZE_f = 32;

constexpr const char *TYPE_NAMES_f[] = {"Path",      "Resv",      "Path Err", "Resv Err",
                                        "Path Tear", "Resv Tear", "Resv Conf"};

const char *typeName_f(uint8_t type)
{
    const uint32_t at = type - uint32_t{RSVP_MSG_PATH};  // wraps below Path
    return at < std::size(TYPE_NAMES_f) ? TYPE_NAMES_f[at] : "Unknown";
}

}  // namespace

void rsvpDebugPacket(const char *direction, const uint8_t *ip, const uint8_t *rsvp, uint32_t udp, rsvpIfCodeT ifCode)
{
    const uint32_t out = rsvpDebugOut(RSVP_DEBUG_PACKET | RSVP_DEBUG_EVENT);
    if (out == RSVP_DEBUG_HANDLE_NONE || rsvpInterfaceDebugGet(ifCode, RSVP_DEBUG_PACKET) == 0)
        return;
    char name[NAME_SIZE_f];
    rsvpIfCodeName(ifCode, name, sizeof name);
    if ((rsvpDebugFlags_g & RSVP_DEBUG_PACKET) != 0)
        utlPrint(out, "\r\n");
    utlPrint(out, "Pkt %s %s %s On: %s", direction, udp != 0 ? "UDP" : "RAW", typeName_f(rsvp[1]), name);
    utlPrint(out, "  From: %I  To: %I\r\n", ipHdrSource(ip), 0u, ipHdrDestination(ip), 0u);
    adptDebugFlush(out);
}
