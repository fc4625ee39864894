// ENABLE, DISABLE, PURGE and RESET ASYN.
#include "cmd.h"
#include "portcmd_cmd.h"
#include "shim_asyn.h"
#include "tty.h"

namespace {

constexpr uint64_t ASYN_ONLY = asynParamBit(ASYN_PARAM_ASYN);
constexpr uint64_t RESET_HISTORY = ASYN_ONLY | asynParamBit(ASYN_PARAM_HISTORY);
constexpr uint64_t RESET_COUNTERS = ASYN_ONLY | asynParamBit(ASYN_PARAM_COUNTERS);

void error_f(uint32_t handle, uint32_t number)
{
    asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number);
}
void success_f(uint32_t handle) { asynCmdMsg(handle, UTL_MSG_SEVERITY_INFO, ASYN_MSG_COMMON_OK); }

// ENABLE (enable 1) or DISABLE (enable 0) of one port.
int32_t enableSet_f(cmdContextT *context, uint8_t enable)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const uint32_t handle = context->handle;
    const char *action = enable != 0 ? "enable" : "disable";
    if (!asynCmdGivenOnly(block, ASYN_ONLY)) {
        error_f(handle, ASYN_MSG_ONLY_ASYN);
        return 0;
    }
    const uint32_t port = block->portGiven != 0 ? block->port : 0;
    asynPortRecordT *record = asynPortRecordGet(port);
    if (port >= asynPortCountGet() || record == nullptr) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    if (asynCmdOwnPort(handle, port)) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_OWN_ASYN, action);
        return 0;
    }
    if (!asynCmdPrivileged(context)) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_NOT_OWN_ASYN, action, port);
        return 0;
    }
    const uint32_t tty = asynCmdPortTty(port);
    if (tty == 0) {
        error_f(handle, ASYN_MSG_UNUSED);
        return 0;
    }
    if (ttyStateGet(tty) == ASYN_SESSION_ASSIGNED) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_ASSIGNED_DEVICE, action);
        return 0;
    }
    if (record->enabled == enable) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_ALREADY,
                   enable != 0 ? "enabled" : "disabled");
        return 0;
    }
    record->enabled = enable;
    asynLineEnableStateSet(port, enable != 0 ? ASYN_ENABLED : ASYN_DISABLED);
    if (enable != 0)
        asynLineEnableTimerStop(port);
    asynLineSessionRelease(port);
    ttySessionReset(tty);
    success_f(handle);
    return 1;
}

int32_t enableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return enableSet_f(context, 1);
}
int32_t disableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return enableSet_f(context, 0);
}

int32_t purgeExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const uint32_t handle = context->handle;
    if (block->portGiven == 0 || !asynCmdGivenOnly(block, ASYN_ONLY)) {
        error_f(handle, ASYN_MSG_PURGE_USAGE);
        return 0;
    }
    if (block->port != ASYN_PORT_ALL && block->port >= asynPortCountGet()) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    if (asynPortPurge(handle, block->port, context->cmdFromScript) == 0) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    success_f(handle);
    return 1;
}

// RESET ASYN HISTORY without a port from a session that is not an asyn port:
// the issuer's own history.
int32_t ownHistoryReset_f(uint32_t handle)
{
    ttyHistoryClear(handle);
    success_f(handle);
    return 1;
}

int32_t resetExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const uint32_t handle = context->handle;
    const bool history = asynCmdGiven(block, ASYN_PARAM_HISTORY);
    const bool counters = asynCmdGiven(block, ASYN_PARAM_COUNTERS);
    if (!asynCmdGivenOnly(block, RESET_HISTORY) && !asynCmdGivenOnly(block, RESET_COUNTERS)) {
        error_f(handle, ASYN_MSG_RESET_USAGE);
        return 0;
    }
    uint32_t port = block->port;
    if (block->portGiven == 0 && !asynCmdIssuerPort(handle, &port)) {
        if (history)
            return ownHistoryReset_f(handle);
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_VIRTUAL_ASYN, "reset");
        return 0;
    }
    if (port >= asynPortCountGet()) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    const bool own = asynCmdOwnPort(handle, port);
    if (!asynCmdPrivileged(context) && !own) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_NOT_OWN_ASYN, "reset", port);
        return 0;
    }
    const uint32_t tty = asynCmdPortTty(port);
    if (tty == 0) {
        error_f(handle, ASYN_MSG_UNUSED);
        return 0;
    }
    if (counters) {
        asynLineCountersReset(port, static_cast<uint8_t>(block->counters));
    } else if (history) {
        ttyHistoryClear(block->portGiven != 0 ? tty : handle);
    } else {
        asynLineSessionRelease(port);
        ttySessionReset(tty);
        uint32_t owner = 0;
        ttySessionOwnerGet(handle, nullptr, nullptr, &owner);
        if (own || owner == ASYN_OWNER_PERM)
            return 1;
    }
    success_f(handle);
    return 1;
}

}  // namespace

const utlCmdRecordT asynEnableRecord_g{"ENABLE ASYN", asynCmdParams_g, asynCmdBegin,
                                       asynCmdStore,  enableExecute_f, nullptr};
const utlCmdRecordT asynDisableRecord_g{"DISABLE ASYN", asynCmdParams_g,  asynCmdBegin,
                                        asynCmdStore,   disableExecute_f, nullptr};
const utlCmdRecordT asynPurgeRecord_g{"PURGE ASYN", asynCmdParams_g, asynCmdBegin,
                                      asynCmdStore, purgeExecute_f,  nullptr};
const utlCmdRecordT asynResetRecord_g{"RESET ASYN", asynCmdParams_g, asynCmdBegin,
                                      asynCmdStore, resetExecute_f,  nullptr};
