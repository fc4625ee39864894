// SET STP PORT: the path cost, priority, edge and point-to-point settings
// of ports in instances, and their defaults.
#include "layer2.h"
#include "stp.h"
#include "stpcmdint.h"
#include "stprint.h"
#include "user.h"
#include "utlstr.h"

namespace {

constexpr uint32_t PORT_PARAMS[] = {STP_P_PATHCOST, STP_P_PORTPRIORITY, STP_P_EDGEPORT, STP_P_PTP};

bool rapid_f(const stpInstanceT *instance)
{
    return instance->protocolMode == STP_MODE_RAPID;
}

// The settings a standard-mode instance refuses.
bool portCheck_f(const cmdContextT *context, const stpInstanceT *instance, const stpCmdParamsT *params)
{
    if (rapid_f(instance))
        return true;
    if (stpCmdGiven(params, STP_P_EDGEPORT)) {
        stpCmdError(context, STP_MSG_RAPID_ONLY, "Edgeport");
        return false;
    }
    if (stpCmdGiven(params, STP_P_PTP)) {
        stpCmdError(context, STP_MSG_RAPID_ONLY, "PTP");
        return false;
    }
    if (stpCmdGiven(params, STP_P_PATHCOST) && stpCmdValue(params, STP_P_PATHCOST) > STP_CMD_PATHCOST_STANDARD_MAX) {
        stpCmdError(context, STP_CMSG_TOO_HIGH, "PATHCOST", STP_CMD_PATHCOST_STANDARD_MAX);
        return false;
    }
    return true;
}

void portApply_f(stpInstanceT *instance, absPortNumT port, stpPortT *record, const stpCmdParamsT *params)
{
    if (stpCmdGiven(params, STP_P_PATHCOST)) {
        const uint32_t cost = stpCmdValue(params, STP_P_PATHCOST);
        record->pathCostSetByUser = 1;
        if (rapid_f(instance)) {
            stprPortPathCostSet(instance, port, cost);
            record->plain.pathCost = stpPathCostRapidTo8021d(cost);
        } else {
            stpPortPathCostSet(instance, port, cost);
            record->rapid.pathCost = stpPathCost8021dToRapid(cost);
        }
    }
    if (stpCmdGiven(params, STP_P_PORTPRIORITY))
        stpPortPrioritySet(instance, port, static_cast<uint8_t>(stpCmdValue(params, STP_P_PORTPRIORITY) & 0xFF));
    if (stpCmdGiven(params, STP_P_EDGEPORT)) {
        record->rapidVars.adminEdgePort = stpCmdValue(params, STP_P_EDGEPORT);
        stprEdgeReevaluate(instance, port);
    }
    if (stpCmdGiven(params, STP_P_PTP)) {
        record->rapidVars.adminPointToPointMAC = stpCmdValue(params, STP_P_PTP);
        stprPointToPointUpdate(instance, port);
    }
}

void portDefault_f(stpInstanceT *instance, absPortNumT port, stpPortT *record)
{
    if (rapid_f(instance)) {
        const uint32_t cost = stprDefaultPathCostGet(port);
        record->plain.pathCost = stpPathCostRapidTo8021d(cost);
        record->pathCostSetByUser = 0;
        stprPortPathCostSet(instance, port, cost);
    } else {
        stprPortPathCostFromSpeed(instance, port);
        record->rapid.pathCost = stpPathCost8021dToRapid(record->plain.pathCost);
    }
    stpPortPrioritySet(instance, port, STP_DEFAULT_PORT_PRIORITY);
}

// Runs one port through the instances a SET STP PORT line names: the named
// one (260 or 278 refuse, a port it does not hold is skipped for PORT=ALL),
// else each holder while the STP limit is on, only the first while it is
// off. False when the line stops; *skipped when the port was passed over.
template <typename actionT>
bool portInstances_f(const cmdContextT *context, const stpCmdParamsT *params, absPortNumT port, bool *skipped,
                     actionT action)
{
    *skipped = false;
    if (utlStringCaseCompare(params->name, "ALL") != 0) {
        stpInstanceT *instance = stpInstanceFindByName(params->name);
        if (instance == nullptr) {
            stpCmdError(context, STP_MSG_NO_STP);
            return false;
        }
        stpPortT *record = stpInstancePortGet(instance, port);
        if (record == nullptr) {
            if (params->allPorts != 0) {
                *skipped = true;
                return true;
            }
            stpCmdError(context, STP_MSG_NOT_MEMBER, switchPortGetDisplayNum(port), instance->name);
            return false;
        }
        return action(instance, record);
    }
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdInstances(instances);
    for (uint32_t i = 0; i < count; ++i) {
        stpPortT *record = stpInstancePortGet(instances[i], port);
        if (record == nullptr)
            continue;
        if (!action(instances[i], record))
            return false;
        if (stpLimitEnabled_g == 0)
            break;
    }
    return true;
}

template <typename actionT>
int32_t eachPort_f(cmdContextT *context, const stpCmdParamsT *params, actionT action)
{
    if (stpCmdTrunkingCheck(&params->ports, stpCmdOut(context)) == 0)
        return 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&params->ports, port) == 0)
            continue;
        bool skipped = false;
        if (!portInstances_f(context, params, port, &skipped,
                             [&](stpInstanceT *instance, stpPortT *record) { return action(instance, port, record); }))
            return 0;
        if (!skipped)
            lacpApiKeyChanged(port);
    }
    return stpCmdSuccess(context);
}

}  // namespace

int32_t stpCmdSetPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    bool any = false;
    for (const uint32_t id : PORT_PARAMS)
        any = any || stpCmdGiven(params, id);
    if (!any) {
        stpCmdError(context, STP_MSG_MORE_REQUIRED, "SET STP PORT");
        return 0;
    }
    // Checked and applied port by port: ports before a refused one keep
    // their new settings.
    return eachPort_f(context, params, [&](stpInstanceT *instance, absPortNumT port, stpPortT *record) {
        if (!portCheck_f(context, instance, params))
            return false;
        portApply_f(instance, port, record, params);
        return true;
    });
}

int32_t stpCmdSetPortBare(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return stpCmdSetPort(context, nullptr);
}

int32_t stpCmdSetPortDefault(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    return eachPort_f(context, params, [](stpInstanceT *instance, absPortNumT port, stpPortT *record) {
        portDefault_f(instance, port, record);
        return true;
    });
}
