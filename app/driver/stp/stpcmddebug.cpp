// ENABLE and DISABLE STP DEBUG: the debug options of port records, their
// output and their timeout.
#include "mstp.h"
#include "stp.h"
#include "stpcmdint.h"
#include "user.h"
#include "utlstr.h"
#include "utltimer.h"

namespace {

using portActionT = void (*)(stpPortT *record, const stpCmdParamsT *params, uint32_t out);

void debugSet_f(stpPortT *record, const stpCmdParamsT *params, uint32_t out)
{
    record->debugModes |= stpCmdValue(params, STP_P_DEBUG);
    record->debugHandle = stpCmdGiven(params, STP_P_OUTPUT) ? stpCmdValue(params, STP_P_OUTPUT) : out;
    if (stpCmdGiven(params, STP_P_TIMEOUT))
        record->debugTimeout = stpCmdValue(params, STP_P_TIMEOUT);
    if (stpCmdGiven(params, STP_P_TIMEOUT) && record->debugTimeout == 0) {
        utlTimerStop(&record->debugTimer);
    } else if (record->debugTimeout != 0) {
        utlTimerStop(&record->debugTimer);
        utlTimerTimeoutSet(&record->debugTimer, record->debugTimeout);
        utlTimerStart(&record->debugTimer);
    }
}

void debugClear_f(stpPortT *record, const stpCmdParamsT *params, uint32_t)
{
    utlTimerStop(&record->debugTimer);
    record->debugModes &= ~stpCmdValue(params, STP_P_DEBUG);
}

// The port's record in each instance that holds it, in list order (only the
// first such instance while the STP limit is off).
void eachHolder_f(absPortNumT port, const stpCmdParamsT *params, uint32_t out, portActionT action)
{
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdInstances(instances);
    for (uint32_t i = 0; i < count; ++i) {
        stpPortT *record = stpInstancePortGet(instances[i], port);
        if (record == nullptr)
            continue;
        action(record, params, out);
        if (stpLimitEnabled_g == 0)
            return;
    }
}

template <typename actionT>
void eachPort_f(const switchPortMapT *ports, actionT action)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (ports == nullptr || switchPortMapIsMember(ports, port) != 0)
            action(port);
    }
}

// Every record of the named instance, or for ALL every port's records.
int32_t wholeInstances_f(cmdContextT *context, const stpCmdParamsT *params, portActionT action)
{
    const uint32_t out = stpCmdOut(context);
    if (utlStringCaseCompare(params->name, "ALL") != 0) {
        stpInstanceT *instance = stpInstanceFindByName(params->name);
        if (instance == nullptr) {
            stpCmdError(context, STP_MSG_NO_STP);
            return 0;
        }
        eachPort_f(nullptr, [&](absPortNumT port) {
            if (stpPortT *record = stpInstancePortGet(instance, port); record != nullptr)
                action(record, params, out);
        });
        return stpCmdSuccess(context);
    }
    eachPort_f(nullptr, [&](absPortNumT port) { eachHolder_f(port, params, out, action); });
    return stpCmdSuccess(context);
}

}  // namespace

int32_t stpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (mstpApiMstpEnabledGet() != 0) {
        stpCmdError(context, STP_MSG_MSTP_ENABLED);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    const bool withPorts = stpCmdGiven(params, STP_P_PORT);
    if (stpCmdNameRule(context, params, withPorts, !withPorts) == 0)
        return 0;
    if (!withPorts)
        return wholeInstances_f(context, params, debugSet_f);
    // Port by port: ports before a refused one keep their new settings.
    const uint32_t out = stpCmdOut(context);
    const bool named = utlStringCaseCompare(params->name, "ALL") != 0;
    stpInstanceT *instance = named ? stpInstanceFindByName(params->name) : nullptr;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&params->ports, port) == 0)
            continue;
        if (!named) {
            eachHolder_f(port, params, out, debugSet_f);
            continue;
        }
        if (instance == nullptr) {
            stpCmdError(context, STP_MSG_NO_STP);
            return 0;
        }
        stpPortT *record = stpInstancePortGet(instance, port);
        if (record == nullptr) {
            stpCmdError(context, STP_MSG_NOT_MEMBER, switchPortGetDisplayNum(port), instance->name);
            return 0;
        }
        debugSet_f(record, params, out);
    }
    return stpCmdSuccess(context);
}

int32_t stpCmdDisableDebug(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (stpCmdNameRule(context, params, false, true) == 0)
        return 0;
    return wholeInstances_f(context, params, debugClear_f);
}

int32_t stpCmdDisableDebugPort(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (stpCmdNameRule(context, params, true, false) == 0)
        return 0;
    const uint32_t out = stpCmdOut(context);
    eachPort_f(&params->ports, [&](absPortNumT port) { eachHolder_f(port, params, out, debugClear_f); });
    return stpCmdSuccess(context);
}
