// The server list as the commands change it: ADD RADIUS's server at the
// end of the list (the order of failover) with its Accounting-On timer,
// the global settings and the timer queues' timeouts that follow them,
// and the local interfaces the servers use.
#include <cstring>

#include "userradint.h"

namespace {

constexpr uint32_t SECONDS_PER_MINUTE = 60;
// Accounting-On goes at the first tick after the ADD.
constexpr uint32_t ACCOUNTING_ON_TICKS = 1;

}  // namespace

radiusServerT *radiusServerAdd(uint32_t address, const char *secret, uint16_t authPort, uint16_t acctPort,
                               uint16_t localInterface)
{
    radiusServerT *server = radiusServerNew();
    if (server == nullptr)
        return nullptr;
    server->address = address;
    server->authPort = authPort;
    server->acctPort = acctPort;
    server->localInterface = localInterface;
    std::strncpy(server->secret, secret, RADIUS_TEXT_MAX);
    server->secret[RADIUS_TEXT_MAX] = '\0';
    utlTimerInit(&server->acctOnTimer, UTL_TIMER_TICK_1S, radiusAccountingOnTimer,
                 reinterpret_cast<uintptr_t>(server));
    utlTimerTimeoutSet(&server->acctOnTimer, ACCOUNTING_ON_TICKS);
    utlQueueAppend(&radiusServers_g, &server->links);
    if (acctPort != 0)
        utlTimerStart(&server->acctOnTimer);
    return server;
}

uint32_t radiusLocalIntInUse(uint32_t number)
{
    for (const radiusServerT *server = radiusServerListNext(nullptr); server != nullptr;
         server = radiusServerListNext(server)) {
        if (server->localInterface == number)
            return 1;
    }
    return 0;
}

void radiusSettingsApply(uint32_t retransmitCount, uint32_t timeout, uint32_t deadTime, uint32_t deadTimeEnabled)
{
    radiusSettings_g.retransmitCount = retransmitCount;
    if (radiusRetransmitQueue_g.fixedTimeout != timeout)
        utlTimerQueueTimeoutSet(&radiusRetransmitQueue_g, timeout);
    radiusSettings_g.timeout = timeout;
    const uint32_t deadSeconds = deadTime * SECONDS_PER_MINUTE;
    if (radiusAuthDeadQueue_g.fixedTimeout != deadSeconds) {
        utlTimerQueueTimeoutSet(&radiusAuthDeadQueue_g, deadSeconds);
        utlTimerQueueTimeoutSet(&radiusAcctDeadQueue_g, deadSeconds);
    }
    radiusSettings_g.deadTime = deadTime;
    radiusSettings_g.deadTimeEnabled = deadTimeEnabled;
}
