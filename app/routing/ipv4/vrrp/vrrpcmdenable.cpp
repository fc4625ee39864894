// ENABLE and DISABLE VRRP: the module itself (VRRP without a value), one
// router or all of them, and their debugging (DEBUG).
#include "ip.h"
#include "vrrpcmd.h"

namespace {

constexpr uint32_t IP_MODULE_f = 5;

bool isState_f(const vrrpVrT *vr, uint32_t state) { return vr->state == state; }
bool running_f(const vrrpVrT *vr)
{
    return isState_f(vr, VRRP_STATE_BACKUP) || isState_f(vr, VRRP_STATE_MASTER);
}

// A VRID without a router: 61. ALL and no value pass.
bool routerKnown_f(const cmdContextT *context, const vrrpParamBlockT *params)
{
    if (params->vrid < 1 || vrrpVrGet(static_cast<uint32_t>(params->vrid)) != nullptr)
        return true;
    vrrpCmdMessage(context, VRRP_CMSG_NOT_FOUND, VRRP_TEXT_SPECIFIED);
    return false;
}

int32_t debugSet_f(cmdContextT *context, const vrrpParamBlockT *params, uint32_t on)
{
    vrrpDebugSet(params->vrid, on, context->handle);
    return vrrpCmdDone(context);
}

void start_f(vrrpVrT *vr)
{
    vr->disabled = 0;
    if (vrrpVrIsRunnable(vr) != 0)
        vrrpStateMachine(VRRP_EVENT_STARTUP, vr->vrid, 0, 0);
}

}  // namespace

int32_t vrrpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    if (!routerKnown_f(context, params))
        return 0;
    if (ipIsEnabled() == 0) {
        vrrpCmdMessage(context, VRRP_CMSG_NOT_ENABLED, IP_MODULE_f);
        return 0;
    }
    const bool module = params->vrid == VRRP_CMD_NO_VALUE;
    if (vrrpCmdGiven(params, VRRP_P_DEBUG)) {
        if (!module)
            return debugSet_f(context, params, 1);
        vrrpCmdValueRequired(context, UTL_MSG_SEVERITY_ERROR, VRRP_TEXT_VRRP);
        return 0;
    }
    if (module) {
        if (vrrpModuleEnable() != 0)
            return vrrpCmdDone(context);
        vrrpCmdMessage(context, VRRP_MSG_ALREADY_ENABLED);
        return 0;
    }
    if (vrrp_g.enabled == 0) {
        vrrpCmdMessage(context, VRRP_MSG_CANNOT_ENABLE);
        return 0;
    }
    if (params->vrid == VRRP_CMD_ALL) {
        for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
            if (vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr)
                start_f(vr);
        return vrrpCmdDone(context);
    }
    vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(params->vrid));
    if (running_f(vr)) {
        vr->disabled = 0;
        vrrpCmdMessage(context, VRRP_MSG_VR_ENABLED, vr->vrid);
        return 0;
    }
    start_f(vr);
    return vrrpCmdDone(context);
}

int32_t vrrpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    const bool debug = vrrpCmdGiven(params, VRRP_P_DEBUG);
    if (params->vrid == VRRP_CMD_NO_VALUE) {
        if (debug) {
            vrrpCmdValueRequired(context, UTL_MSG_SEVERITY_INFO, VRRP_TEXT_VRRP);
            return 0;
        }
        if (vrrpModuleDisable() != 0)
            return vrrpCmdDone(context);
        vrrpCmdMessage(context, VRRP_MSG_ALREADY_DISABLED);
        return 0;
    }
    if (!routerKnown_f(context, params))
        return 0;
    if (debug)
        return debugSet_f(context, params, 0);
    if (params->vrid == VRRP_CMD_ALL) {
        for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
            if (vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr) {
                vrrpStateMachine(VRRP_EVENT_SHUTDOWN, vrid, 0, 0);
                vr->disabled = 1;
            }
        }
        return vrrpCmdDone(context);
    }
    vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(params->vrid));
    vr->disabled = 1;
    if (!running_f(vr)) {
        vrrpCmdMessage(context, VRRP_MSG_VR_DISABLED, vr->vrid);
        return 0;
    }
    vrrpStateMachine(VRRP_EVENT_SHUTDOWN, vr->vrid, 0, 0);
    return vrrpCmdDone(context);
}
