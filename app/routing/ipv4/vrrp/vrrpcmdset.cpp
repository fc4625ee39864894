// SET VRRP: its checks, the values handed to vrrpVrConfigSet (-1 where a
// setting stays as it is) and the warnings it prints on the way.
#include "vrrpcmd.h"

namespace {

constexpr int32_t UNCHANGED_f = -1;

int32_t valueOr_f(const vrrpParamBlockT *params, uint32_t number, uint32_t value, int32_t otherwise)
{
    return vrrpCmdGiven(params, number) ? static_cast<int32_t>(value) : otherwise;
}

// STEPVALUE: 0 asks for proportional steps.
int32_t step_f(const vrrpParamBlockT *params)
{
    if (!vrrpCmdGiven(params, VRRP_P_STEPVALUE))
        return UNCHANGED_f;
    return params->stepValue == VRRP_STEP_PROPORTIONAL ? 0 : static_cast<int32_t>(params->stepValue);
}

vrrpConfigSetT setValues_f(const vrrpParamBlockT *params, const vrrpVrT *vr)
{
    const bool authenticated =
        vrrpCmdGiven(params, VRRP_P_AUTHENTICATION) && params->authType != VRRP_AUTH_NONE;
    vrrpConfigSetT set{};
    set.adInterval = valueOr_f(params, VRRP_P_ADINTERVAL, params->adInterval, UNCHANGED_f);
    set.authType = valueOr_f(params, VRRP_P_AUTHENTICATION, params->authType, UNCHANGED_f);
    set.password = authenticated ? params->password : nullptr;
    set.preempt = valueOr_f(params, VRRP_P_PREEMPT, params->preempt, static_cast<int32_t>(vr->preempt));
    set.delay = valueOr_f(params, VRRP_P_DELAY, params->delay, static_cast<int32_t>(vr->preemptDelay));
    set.priority = valueOr_f(params, VRRP_P_PRIORITY, params->priority, UNCHANGED_f);
    set.portMonitoring = valueOr_f(params, VRRP_P_PORTMONITORING, params->portMonitoring, UNCHANGED_f);
    set.stepValue = step_f(params);
    set.adopt = valueOr_f(params, VRRP_P_ADOPTVRIP, params->adopt, static_cast<int32_t>(vr->adopt));
    set.advertisements = valueOr_f(params, VRRP_P_ADVERTISEMENTS, params->advertisements, UNCHANGED_f);
    return set;
}

}  // namespace

int32_t vrrpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    const vrrpVrT *vr = vrrpCmdRouter(context, params);
    if (vr == nullptr || !vrrpCmdAuthenticationCheck(context, params))
        return 0;
    if (vrrpCmdGiven(params, VRRP_P_PRIORITY) && vr->configuredPriority == VRRP_PRIORITY_OWNER) {
        vrrpCmdMessage(context, VRRP_MSG_OWNER_PRIORITY);
        return 0;
    }
    if (vrrpCmdGiven(params, VRRP_P_PORTMONITORING) && (params->portMonitoring != 0) == (vr->portMonitoring != 0))
        vrrpCmdMessage(context, params->portMonitoring != 0 ? VRRP_MSG_PORT_MONITOR_ON : VRRP_MSG_PORT_MONITOR_OFF);
    const vrrpConfigSetT set = setValues_f(params, vr);
    if (vrrpVrConfigSet(vr->vrid, &set) == 0) {
        vrrpCmdMessage(context, VRRP_CMSG_INTERNAL);
        return 0;
    }
    if (vrrpCmdGiven(params, VRRP_P_ADOPTVRIP) && params->adopt != 0)
        vrrpCmdMessage(context, VRRP_MSG_ADOPTION);
    vrrpCmdDone(context);
    vrrpStateMachine(VRRP_EVENT_CONFIG, vr->vrid, 0, 0);
    return 1;
}
