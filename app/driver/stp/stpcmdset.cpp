// SET STP: the bridge settings of instances (times, priority, mode, RSTP
// type) and their defaults.
#include "stp.h"
#include "stpcmdint.h"
#include "stprint.h"
#include "user.h"

namespace {

constexpr uint32_t BRIDGE_PARAMS[] = {STP_P_FORWARDDELAY, STP_P_HELLOTIME, STP_P_MAXAGE,
                                      STP_P_PRIORITY,     STP_P_MODE,      STP_P_RSTPTYPE};

bool rapid_f(const stpInstanceT *instance)
{
    return instance->protocolMode == STP_MODE_RAPID;
}

bool timesGiven_f(const stpCmdParamsT *params)
{
    return stpCmdGiven(params, STP_P_FORWARDDELAY) || stpCmdGiven(params, STP_P_HELLOTIME) ||
           stpCmdGiven(params, STP_P_MAXAGE);
}

uint32_t givenOr_f(const stpCmdParamsT *params, uint32_t id, uint32_t configured)
{
    return stpCmdGiven(params, id) ? stpCmdValue(params, id) : configured;
}

// A time as the bridge times setter takes it: 0 keeps the configured one.
uint16_t givenTime_f(const stpCmdParamsT *params, uint32_t id)
{
    return static_cast<uint16_t>(stpCmdGiven(params, id) ? stpCmdValue(params, id) : 0);
}

// 2 x (forward delay - 1) >= max age >= 2 x (hello time + 1), with the
// given values or else the instance's own.
uint32_t timerCriterionCheck_f(const stpInstanceT *instance, const stpCmdParamsT *params, uint32_t out)
{
    if (!timesGiven_f(params))
        return 1;
    const uint32_t forwardDelay = givenOr_f(params, STP_P_FORWARDDELAY, instance->bridgeTimes.forwardDelay);
    const uint32_t helloTime = givenOr_f(params, STP_P_HELLOTIME, instance->bridgeTimes.helloTime);
    const uint32_t maxAge = givenOr_f(params, STP_P_MAXAGE, instance->bridgeTimes.maxAge);
    if (2 * (forwardDelay - 1) < maxAge) {
        stpMsg(out, UTL_MSG_SEVERITY_ERROR, STP_MSG_CRITERION, instance->name, "FORWARDDELAY", "MAXAGE");
        return 0;
    }
    if (maxAge < 2 * (helloTime + 1)) {
        stpMsg(out, UTL_MSG_SEVERITY_ERROR, STP_MSG_CRITERION, instance->name, "HELLOTIME", "MAXAGE");
        return 0;
    }
    return 1;
}

bool setCheck_f(const cmdContextT *context, const stpInstanceT *instance, const stpCmdParamsT *params)
{
    const bool modeGiven = stpCmdGiven(params, STP_P_MODE);
    const uint32_t mode = stpCmdValue(params, STP_P_MODE);
    if (rapid_f(instance)) {
        if (modeGiven && mode == STP_MODE_RAPID) {
            stpCmdError(context, STP_MSG_ALREADY_MODE, "Rapid");
            return false;
        }
        if (stpCmdGiven(params, STP_P_RSTPTYPE) && stpCmdValue(params, STP_P_RSTPTYPE) == STP_RSTP_TYPE_COMPATIBLE &&
            instance->rstpType == STP_RSTP_TYPE_COMPATIBLE) {
            stpCmdError(context, STP_MSG_ALREADY_COMPATIBLE);
            return false;
        }
    } else if (modeGiven && mode == 0) {
        stpCmdError(context, STP_MSG_ALREADY_MODE, "Standard");
        return false;
    }
    const bool toRapid = modeGiven && mode == STP_MODE_RAPID;
    const bool staysRapid = rapid_f(instance) && !(modeGiven && mode == 0);
    if (stpCmdGiven(params, STP_P_RSTPTYPE) && !toRapid && !staysRapid) {
        stpCmdError(context, STP_MSG_RAPID_ONLY, "RSTP Type");
        return false;
    }
    return timerCriterionCheck_f(instance, params, stpCmdOut(context)) != 0;
}

void setApply_f(const cmdContextT *context, stpInstanceT *instance, const stpCmdParamsT *params)
{
    if (timesGiven_f(params)) {
        stpBridgeTimesSet(instance, givenTime_f(params, STP_P_MAXAGE), givenTime_f(params, STP_P_HELLOTIME),
                          givenTime_f(params, STP_P_FORWARDDELAY));
        if (rapid_f(instance))
            stprReselectAll(instance);
        else
            stpBridgeTimesApply(instance);
    }
    if (stpCmdGiven(params, STP_P_MODE) && stpCmdValue(params, STP_P_MODE) != instance->protocolMode)
        stprModeSet(instance, stpCmdValue(params, STP_P_MODE));
    if (stpCmdGiven(params, STP_P_RSTPTYPE))
        stprForceVersionSet(instance, stpCmdValue(params, STP_P_RSTPTYPE), stpCmdOut(context));
    if (stpCmdGiven(params, STP_P_PRIORITY))
        stpBridgePrioritySet(instance, static_cast<uint16_t>(stpCmdValue(params, STP_P_PRIORITY)));
}

}  // namespace

int32_t stpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (params->slot[STP_P_STP].valueGiven == 0) {
        stpCmdError(context, STP_CMSG_VALUE_REQUIRED, "STP");
        return 0;
    }
    bool any = false;
    for (const uint32_t id : BRIDGE_PARAMS)
        any = any || stpCmdGiven(params, id);
    if (!any) {
        stpCmdError(context, STP_MSG_MORE_REQUIRED, "SET STP");
        return 0;
    }
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdChosen(context, params, instances);
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!setCheck_f(context, instances[i], params))
            return 0;
    }
    for (uint32_t i = 0; i < count; ++i)
        setApply_f(context, instances[i], params);
    return stpCmdSuccess(context);
}

int32_t stpCmdSetBare(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return stpCmdSet(context, nullptr);
}

int32_t stpCmdSetDefault(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (params->slot[STP_P_STP].valueGiven == 0) {
        stpCmdError(context, STP_CMSG_VALUE_REQUIRED, "STP");
        return 0;
    }
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdChosen(context, params, instances);
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        stpInstanceT *instance = instances[i];
        stpBridgeTimesSet(instance, STP_DEFAULT_MAX_AGE, STP_DEFAULT_HELLO_TIME, STP_DEFAULT_FORWARD_DELAY);
        if (rapid_f(instance)) {
            stpBridgePrioritySet(instance, STP_DEFAULT_BRIDGE_PRIORITY);
            if (instance->rstpType == STP_RSTP_TYPE_COMPATIBLE)
                stprForceVersionSet(instance, STP_RSTP_TYPE_NORMAL, stpCmdOut(context));
        } else {
            stpBridgeTimesApply(instance);
            stpBridgePrioritySet(instance, STP_DEFAULT_BRIDGE_PRIORITY);
        }
    }
    return stpCmdSuccess(context);
}
