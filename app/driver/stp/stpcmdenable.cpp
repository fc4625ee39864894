// ENABLE and DISABLE STP: whole instances and ports of instances.
#include "layer2.h"
#include "mstp.h"
#include "stp.h"
#include "stpcmdint.h"
#include "stprint.h"
#include "user.h"

namespace {

// The refusals of an enable: MSTP running, port authentication, ring ports.
bool enableAllowed_f(const cmdContextT *context, const stpInstanceT *instance)
{
    if (stpInstanceHasAuthPort(instance) != 0) {
        stpCmdError(context, STP_MSG_AUTH_PORT);
        return false;
    }
    absPortNumT ring = 0;
    if (zoltApiStpRingPortGet(instance, &ring) != 0) {
        stpCmdError(context, STP_MSG_RING_PORT, switchPortGetDisplayNum(ring));
        return false;
    }
    return true;
}

bool nameGiven_f(const cmdContextT *context, const stpCmdParamsT *params)
{
    if (params->slot[STP_P_STP].valueGiven == 0) {
        stpCmdError(context, STP_CMSG_VALUE_REQUIRED, "STP");
        return false;
    }
    return true;
}

void disable_f(stpInstanceT *instance)
{
    if (instance->protocolMode == STP_MODE_RAPID)
        stprDisableInstance(instance);
    else
        stpInstanceDisable(instance);
}

using portsOperationT = uint32_t (*)(const char *name, const switchPortMapT *ports, utlPrintHandleT out);

// ENABLE or DISABLE STP PORT: the operation refuses with its own message.
int32_t ports_f(cmdContextT *context, portsOperationT operation)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (stpCmdNameRule(context, params, true, false) == 0)
        return 0;
    if (operation(params->name, &params->ports, stpCmdOut(context)) == 0)
        return 0;
    return stpCmdSuccess(context);
}

}  // namespace

int32_t stpCmdEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (!nameGiven_f(context, params))
        return 0;
    if (mstpApiMstpEnabledGet() != 0) {
        stpCmdError(context, STP_MSG_MSTP_ENABLED);
        return 0;
    }
    if (stpCmdNamed(params)) {
        stpInstanceT *instance = stpInstanceFindByName(params->name);
        if (instance == nullptr) {
            stpCmdError(context, STP_MSG_NO_STP);
            return 0;
        }
        if (!enableAllowed_f(context, instance))
            return 0;
        if (instance->status == STP_STATUS_ENABLED) {
            stpCmdInfo(context, STP_MSG_ALREADY_ENABLED, instance->name);
            return 0;
        }
        stpInstanceEnable(instance, stpCmdOut(context));
        return stpCmdSuccess(context);
    }
    if (!enableAllowed_f(context, nullptr))
        return 0;
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdInstances(instances);
    for (uint32_t i = 0; i < count; ++i) {
        if (instances[i]->status != STP_STATUS_ENABLED)
            stpInstanceEnable(instances[i], stpCmdOut(context));
    }
    return stpCmdSuccess(context);
}

int32_t stpCmdDisable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    if (!nameGiven_f(context, params))
        return 0;
    if (stpCmdNamed(params)) {
        stpInstanceT *instance = stpInstanceFindByName(params->name);
        if (instance == nullptr) {
            stpCmdError(context, STP_MSG_NO_STP);
            return 0;
        }
        if (instance->status != STP_STATUS_ENABLED) {
            stpCmdInfo(context, STP_MSG_ALREADY_DISABLED, instance->name);
            return 0;
        }
        disable_f(instance);
        return stpCmdSuccess(context);
    }
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpCmdInstances(instances);
    for (uint32_t i = 0; i < count; ++i) {
        if (instances[i]->status == STP_STATUS_ENABLED)
            disable_f(instances[i]);
    }
    return stpCmdSuccess(context);
}

int32_t stpCmdEnablePort(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return ports_f(context, stpPortsEnable);
}

int32_t stpCmdDisablePort(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return ports_f(context, stpPortsDisable);
}
