// SHOW RADIUS: the global settings, then one line per server with its
// ports, its local interface and whether it is alive or, while its dead
// timer runs, dead for how long yet, for authentication and accounting.
// The secret is never shown.
#include <cstring>

#include "cmd.h"
#include "ipgip.h"
#include "userradint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 80;
constexpr uint32_t ADDRESS_PAD = 15;
constexpr int32_t PORT_WIDTH = 5;
constexpr uint32_t INTERFACE_WIDTH = 15;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t STATUS_WIDTH = 14;

// One status column, 14 characters wide.
void statusPrint_f(uint16_t handle, uint16_t port, const utlTimerT *deadTimer)
{
    char text[STATUS_WIDTH + 1] = "Alive";
    if (port == 0) {
        std::strcpy(text, "N/A");
    } else if (utlTimerIsRunning(deadTimer) != 0) {
        const uint32_t seconds = utlTimerRemainingGet(deadTimer);
        if (seconds < SECONDS_PER_MINUTE)
            utlSprint(text, "Dead(%usec)", seconds);
        else
            utlSprint(text, "Dead(%umin)", seconds / SECONDS_PER_MINUTE);
    }
    utlPrint(handle, "%w", text, STATUS_WIDTH);
}

void serverPrint_f(uint16_t handle, const radiusServerT *server)
{
    utlPrint(handle, "  %I %U    %U  ", server->address, ADDRESS_PAD, static_cast<uint32_t>(server->authPort),
             PORT_WIDTH, static_cast<uint32_t>(server->acctPort), PORT_WIDTH);
    char name[16] = "Not set";
    if (server->localInterface != RADIUS_LOCAL_INTERFACE_NONE)
        ipLocalIntGetName(server->localInterface, name);
    utlPrint(handle, "%w ", name, INTERFACE_WIDTH);
    statusPrint_f(handle, server->authPort, &server->authDeadTimer);
    statusPrint_f(handle, server->acctPort, &server->acctDeadTimer);
    utlPrint(handle, "\r\n");
}

}  // namespace

void radiusShow(const cmdContextT *context)
{
    const uint16_t handle = context->handle;
    const radiusSettingsT &settings = radiusSettings_g;
    utlPrint(handle, "\r\nRADIUS Server Parameters\r\n%r\r\n", '-', RULE_WIDTH);
    utlPrint(handle, "  Server Retransmit Count%r %u\r\n", '.', 5, settings.retransmitCount);
    utlPrint(handle, "  Server Timeout%r %u sec\r\n", '.', 14, settings.timeout);
    utlPrint(handle, "  Server Dead Time%r %u min\r\n", '.', 12,
             settings.deadTimeEnabled != 0 ? settings.deadTime : 0u);
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
    const radiusServerT *server = radiusServerListNext(nullptr);
    if (server == nullptr) {
        radiusCmdMsg(context, RADIUS_MSG_NO_SERVERS);
        return;
    }
    utlPrint(handle, "  Server           Port  AccPort  LocalInterface  Radius        Accounting\r\n");
    utlPrint(handle, "%r Status        Status\r\n", ' ', 49);
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
    // A short list, printed without pausing: no other line can change it
    // meanwhile.
    for (; server != nullptr; server = radiusServerListNext(server))
        serverPrint_f(handle, server);
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
}
