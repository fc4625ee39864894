// The handlers of SET ZOLT: the times and the trap setting of one domain
// or of all, and the roles of a master's two ring ports.
#include <utility>

#include "user.h"
#include "utltimer.h"
#include "zoltcmdint.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 10;

// The first master-only time the line gives, in the order the message
// names them, or nullptr.
const char *masterOnlyGiven_f(const zoltCmdParamsT *params)
{
    if (zoltCmdSeen(params, ZOLT_ITEM_HELLOTIME))
        return "HELLOTIME";
    if (zoltCmdSeen(params, ZOLT_ITEM_FAILOVERTIME))
        return "FALIOVERTIME";
    if (zoltCmdSeen(params, ZOLT_ITEM_RINGFLAPTIME))
        return "RINGFLAPTIME";
    return nullptr;
}

// One new time checked against the master's other one.
bool timeFits_f(const cmdContextT *context, const zoltCmdParamsT *params, const zoltDomainT *domain)
{
    const bool hello = zoltCmdSeen(params, ZOLT_ITEM_HELLOTIME);
    const bool failover = zoltCmdSeen(params, ZOLT_ITEM_FAILOVERTIME);
    if (hello && !failover && zoltCmdValue(params, ZOLT_ITEM_HELLOTIME) * 2 > domain->failoverMs) {
        zoltCmdError(context, ZOLT_CMSG_RELATION, "HELLOTIME", "less than or equal to half", "FAILOVERTIME");
        return false;
    }
    if (failover && !hello && domain->helloMs * 2 > zoltCmdValue(params, ZOLT_ITEM_FAILOVERTIME)) {
        zoltCmdError(context, ZOLT_CMSG_RELATION, "FAILOVERTIME", "at least twice", "HELLOTIME");
        return false;
    }
    return true;
}

void timerSet_f(utlTimerT *timer, uint32_t ticks)
{
    const bool running = utlTimerIsRunning(timer) != 0;
    utlTimerTimeoutSet(timer, ticks);
    if (running)
        utlTimerStart(timer);
}

void apply_f(const zoltCmdParamsT *params, zoltDomainT *domain)
{
    if (domain->mode == ZOLT_MODE_MASTER) {
        if (zoltCmdSeen(params, ZOLT_ITEM_HELLOTIME)) {
            domain->helloMs = zoltCmdValue(params, ZOLT_ITEM_HELLOTIME);
            timerSet_f(&domain->helloTimer, domain->helloMs / ZOLT_MS_PER_TICK);
        }
        if (zoltCmdSeen(params, ZOLT_ITEM_FAILOVERTIME)) {
            domain->failoverMs = zoltCmdValue(params, ZOLT_ITEM_FAILOVERTIME);
            timerSet_f(&domain->failoverTimer, domain->failoverMs / ZOLT_MS_PER_TICK);
        }
        if (zoltCmdSeen(params, ZOLT_ITEM_RINGFLAPTIME)) {
            domain->ringFlapS = zoltCmdValue(params, ZOLT_ITEM_RINGFLAPTIME);
            if (domain->ringFlapS != 0)
                timerSet_f(&domain->ringFlapTimer, domain->ringFlapS * TICKS_PER_SECOND);
        }
    }
    if (zoltCmdSeen(params, ZOLT_ITEM_TRAP))
        domain->trap = static_cast<uint8_t>(zoltCmdValue(params, ZOLT_ITEM_TRAP));
}

int32_t set_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    zoltCmdRoundedReport(context, params);
    if (zoltCmdSeen(params, ZOLT_ITEM_HELLOTIME) && zoltCmdSeen(params, ZOLT_ITEM_FAILOVERTIME) &&
        zoltCmdValue(params, ZOLT_ITEM_HELLOTIME) * 2 > zoltCmdValue(params, ZOLT_ITEM_FAILOVERTIME))
        return zoltCmdError(context, ZOLT_CMSG_RELATION, "FAILOVERTIME", "at least twice", "HELLOTIME");
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = zoltCmdDomains(context, params, domains);
    if (count == 0)
        return 0;
    const char *masterOnly = masterOnlyGiven_f(params);
    if (masterOnly != nullptr) {
        uint32_t masters = 0;
        for (uint32_t i = 0; i < count; ++i)
            if (domains[i]->mode == ZOLT_MODE_MASTER) {
                if (!timeFits_f(context, params, domains[i]))
                    return 0;
                ++masters;
            }
        // ALL passes over the transit nodes, but needs a master.
        if (masters == 0)
            return zoltCmdError(context, ZOLT_MSG_NOT_FOR_TRANSIT, masterOnly);
    }
    for (uint32_t i = 0; i < count; ++i)
        apply_f(params, domains[i]);
    return zoltCmdSuccess(context);
}

int32_t setPortType_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    if (!zoltCmdSeen(params, ZOLT_ITEM_TYPE) || !zoltCmdSeen(params, ZOLT_ITEM_PORT))
        return zoltCmdError(context, ZOLT_CMSG_MISSING);
    zoltDomainT *domain = zoltDomainFind(params->name);
    if (domain == nullptr)
        return zoltCmdError(context, ZOLT_MSG_NO_DOMAIN);
    if (domain->mode != ZOLT_MODE_MASTER)
        return zoltCmdError(context, ZOLT_MSG_NOT_FOR_TRANSIT, "PORT");
    if (domain->enabled != 0)
        return zoltCmdError(context, ZOLT_MSG_STILL_ENABLED, domain->name);
    absPortNumT ports[2] = {};
    if (zoltRingPortsFind(domain->controlVid, &params->ports, ports, context->handle) == 0)
        return 0;
    const absPortNumT port = ports[0];
    if (port != domain->ringPort[0] && port != domain->ringPort[1])
        return zoltCmdError(context, ZOLT_MSG_NOT_IN_DOMAIN, "PORT");
    const uint32_t type = zoltCmdValue(params, ZOLT_ITEM_TYPE);
    if ((port == domain->ringPort[0] && type == ZOLT_CMD_TYPE_SECONDARY) ||
        (port == domain->ringPort[1] && type == ZOLT_CMD_TYPE_PRIMARY)) {
        // Disabled: the block states and directions are not set yet.
        std::swap(domain->ringPort[0], domain->ringPort[1]);
        std::swap(domain->link[0], domain->link[1]);
    }
    return zoltCmdSuccess(context);
}

}  // namespace

int32_t zoltCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return set_f(context, zoltCmdParams(context));
}

int32_t zoltCmdSetBare(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return zoltCmdError(context, ZOLT_CMSG_MISSING);
}

int32_t zoltCmdSetPortType(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return setPortType_f(context, zoltCmdParams(context));
}
