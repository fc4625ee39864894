// SET MANAGER ASYN, a security command, names the semi-permanent manager
// port (or none); SHOW MANAGER ASYN tells which port it is.
#include "cmd.h"
#include "portcmd_cmd.h"
#include "shim_asyn.h"
#include "tacp.h"
#include "user.h"
#include "utlprint.h"

namespace {

constexpr uint64_t MANAGER_AND_ASYN =
    asynParamBit(ASYN_PARAM_MANAGER) | asynParamBit(ASYN_PARAM_ASYN);

// The line must be exactly MANAGER and ASYN={n|NONE}, n below the port count.
bool paramsCheck_f(uint32_t handle, const asynCmdBlockT *block)
{
    if (block->given != MANAGER_AND_ASYN || block->portGiven == 0) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_MANAGER_USAGE);
        return false;
    }
    if (block->port != ASYN_PORT_ALL && block->port >= asynPortCountGet()) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_INVALID_ASYN);
        return false;
    }
    return true;
}

// Runs once the security entry let the command through (at once, or after
// the password). While TACACS+ authenticates logins the manager port, which
// logs in without one, is not changed.
int32_t apply_f(cmdContextT *context, void *)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const uint32_t handle = context->handle;
    if (!paramsCheck_f(handle, block))
        return 0;
    if (tacpIsEnabled() != 0) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_TACACS);
        return 0;
    }
    const uint32_t port = block->port;
    asynManagerPortSet(port == ASYN_PORT_ALL ? ASYN_MANAGER_NONE : static_cast<uint16_t>(port));
    // The port that stays the manager port keeps its flag, so that its
    // session is not logged off and on again.
    for (uint32_t each = 0; each < asynPortCountGet(); ++each) {
        if (each != port)
            asynPortManagerFlagSet(each, 0);
    }
    if (port == ASYN_PORT_ALL) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_INFO, ASYN_MSG_NO_MANAGER);
        return 1;
    }
    asynPortManagerFlagSet(port, 1);
    asynCmdMsg(handle, UTL_MSG_SEVERITY_INFO, ASYN_MSG_MANAGER_IS, port);
    return 1;
}

// A security command: the login, the security officer and the password
// come first, the parameters are checked when it runs.
int32_t setExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, apply_f);
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const auto handle = static_cast<utlPrintHandleT>(context->handle);
    if (block->given != MANAGER_AND_ASYN || block->portGiven != 0) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_MANAGER_USAGE);
        return 0;
    }
    const uint16_t port = asynManagerPortGet();
    if (port == ASYN_MANAGER_NONE)
        utlPrintString(handle, "\r\nNo manager port is defined.\r\n");
    else
        utlPrint(handle, "\r\nThe manager asyn is asyn %u\r\n", static_cast<uint32_t>(port));
    return 1;
}

}  // namespace

const utlCmdRecordT asynSetManagerRecord_g{"SET MANAGER ASYN", asynManagerParams_g, asynCmdBegin,
                                           asynCmdStore,       setExecute_f,        nullptr};
const utlCmdRecordT asynShowManagerRecord_g{"SHOW MANAGER ASYN", asynManagerParams_g, asynCmdBegin,
                                            asynCmdStore,        showExecute_f,       nullptr};
