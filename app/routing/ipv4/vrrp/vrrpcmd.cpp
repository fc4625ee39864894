// CREATE, ADD, DELETE and DESTROY VRRP: the checks of each in their order
// and the router operations they run.
#include "vrrpcmd.h"

namespace {

constexpr char TEXT_OVER_f[] = "OVER";
constexpr char TEXT_IPADDRESS_f[] = "IPADDRESS";
constexpr char TEXT_PORTMONITOR_f[] = "PORTMONITOR";
constexpr char TEXT_IP_INTERFACE_f[] = "IP interface";

// CREATE's refusals after the record was taken: the message, and the
// record goes again.
int32_t refused_f(const cmdContextT *context, uint32_t vrid, uint32_t number, const char *what = nullptr)
{
    vrrpCmdMessage(context, number, what);
    vrrpVrFree(static_cast<int32_t>(vrid));
    return 0;
}

// CREATE step 6: STEPVALUE only with PORTMONITORING=ON.
uint32_t stepRefusal_f(const vrrpParamBlockT *params)
{
    if (!vrrpCmdGiven(params, VRRP_P_STEPVALUE))
        return 0;
    if (!vrrpCmdGiven(params, VRRP_P_PORTMONITORING))
        return VRRP_CMSG_REQUIRED;
    return params->portMonitoring == 0 ? VRRP_CMSG_DISABLED : 0;
}

vrrpConfigT createConfig_f(const vrrpParamBlockT *params, uint32_t vrid)
{
    const bool step = vrrpCmdGiven(params, VRRP_P_STEPVALUE);
    const bool authenticated = params->authType != VRRP_AUTH_NONE;
    vrrpConfigT config{};
    config.vrid = vrid;
    config.ifNumber = params->ifNumber;
    config.ifType = params->ifType;
    config.address = params->address;
    config.adInterval = params->adInterval;
    config.authType = params->authType;
    config.password = authenticated ? params->password : nullptr;
    config.preempt = params->preempt;
    config.delay = params->delay;
    config.priority = params->priority;
    config.portMonitoring = params->portMonitoring;
    config.stepValue = step ? params->stepValue : VRRP_STEP_PROPORTIONAL;
    config.fixedStep = step && params->stepValue != VRRP_STEP_PROPORTIONAL ? 1 : 0;
    config.adopt = params->adopt;
    config.advertisements = params->advertisements;
    return config;
}

int32_t addMonitored_f(cmdContextT *context, const vrrpParamBlockT *params, const vrrpVrT *vr)
{
    const uint32_t newPriority =
        vrrpCmdGiven(params, VRRP_P_NEWPRIORITY) ? params->newPriority : VRRP_NEWPRIORITY_DEFAULT;
    if (vrrpMonitoredInterfaceAdd(vr->vrid, params->monitored, newPriority, context->handle) == 0)
        return 0;
    return vrrpCmdDone(context);
}

int32_t addAddress_f(cmdContextT *context, const vrrpParamBlockT *params, const vrrpVrT *vr)
{
    if (vrrpAddressAcceptable(params->address, vr->ifNumber, vr->ifType) == 0) {
        vrrpCmdMessage(context, VRRP_MSG_UNACCEPTABLE, params->address, 0u);
        return 0;
    }
    if (vrrpAddressAdd(vr->vrid, params->address) == 0) {
        vrrpCmdMessage(context, VRRP_MSG_ADDRESS_NOT_ADDED);
        return 0;
    }
    vrrpCmdDone(context);
    if (vrrp_g.enabled == 0)
        vrrpCmdMessage(context, VRRP_MSG_MODULE_DISABLED);
    vrrpStateMachine(VRRP_EVENT_ADDRESS_ADDED, vr->vrid, 0, 0);
    return 1;
}

void destroyOne_f(uint32_t vrid)
{
    vrrpWaitListRemove(vrid);
    vrrpStateMachine(VRRP_EVENT_DESTROY, vrid, 0, 0);
    if (const vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr)
        vrrpTriggersDelete(vr);
}

}  // namespace

int32_t vrrpCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    if (!vrrpCmdValued(params, VRRP_P_VRRP)) {
        vrrpCmdMessage(context, VRRP_CMSG_REQUIRED, VRRP_TEXT_VRRP);
        return 0;
    }
    const auto vrid = static_cast<uint32_t>(params->vrid);
    const uint32_t taken = vrrpVrAlloc(vrid);
    if (taken != VRRP_ALLOC_DONE) {
        if (taken == VRRP_ALLOC_NO_BUFFER)
            vrrpCmdMessage(context, VRRP_CMSG_INTERNAL);
        else
            vrrpCmdMessage(context, VRRP_CMSG_EXISTS, VRRP_TEXT_SPECIFIED);
        return 0;
    }
    if (!vrrpCmdValued(params, VRRP_P_OVER))
        return refused_f(context, vrid, VRRP_CMSG_REQUIRED, TEXT_OVER_f);
    if (!vrrpCmdValued(params, VRRP_P_IPADDRESS))
        return refused_f(context, vrid, VRRP_CMSG_REQUIRED, TEXT_IPADDRESS_f);
    if (vrrpAddressAcceptable(params->address, params->ifNumber, params->ifType) == 0) {
        vrrpCmdMessage(context, VRRP_MSG_UNACCEPTABLE, params->address, 0u);
        vrrpVrFree(static_cast<int32_t>(vrid));
        return 0;
    }
    if (!vrrpCmdAuthenticationCheck(context, params)) {
        vrrpVrFree(static_cast<int32_t>(vrid));
        return 0;
    }
    if (const uint32_t step = stepRefusal_f(params); step != 0)
        return refused_f(context, vrid, step, TEXT_PORTMONITOR_f);
    const vrrpConfigT config = createConfig_f(params, vrid);
    if (vrrpVrConfigure(&config) == 0)
        return refused_f(context, vrid, VRRP_CMSG_INTERNAL);
    vrrpVrT *vr = vrrpVrGet(vrid);
    const ipIntT *ipInt = vrrpIpIntCheck(vr);
    if (ipInt == nullptr)
        return refused_f(context, vrid, VRRP_CMSG_NONE, TEXT_IP_INTERFACE_f);
    if (params->adopt != 0 && context->handle != VRRP_CMD_QUIET_HANDLE)
        vrrpCmdMessage(context, VRRP_MSG_ADOPTION);
    vrrpCmdDone(context);
    if (vrrp_g.enabled == 0)
        vrrpCmdMessage(context, VRRP_MSG_MODULE_DISABLED);
    vr->interfaceDown = ipIntIsUp(ipInt->index) != 0 ? 0 : 1;
    const bool starts = vrrp_g.enabled != 0 && vrrpVrIsRunnable(vr) != 0;
    vrrpStateMachine(starts ? VRRP_EVENT_CREATE : VRRP_EVENT_SHUTDOWN, vrid, 0, 0);
    return 1;
}

int32_t vrrpCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    const vrrpVrT *vr = vrrpCmdRouter(context, params);
    if (vr == nullptr)
        return 0;
    const bool monitored = vrrpCmdGiven(params, VRRP_P_MONITOREDINTERFACE);
    const bool address = vrrpCmdGiven(params, VRRP_P_IPADDRESS);
    if (monitored && address) {
        vrrpCmdMessage(context, VRRP_CMSG_TOO_MANY);
        return 0;
    }
    if (monitored)
        return addMonitored_f(context, params, vr);
    if (address)
        return addAddress_f(context, params, vr);
    vrrpCmdMessage(context, VRRP_CMSG_MISSING);
    return 0;
}

int32_t vrrpCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    const vrrpVrT *vr = vrrpCmdRouter(context, params);
    if (vr == nullptr)
        return 0;
    const bool monitored = vrrpCmdGiven(params, VRRP_P_MONITOREDINTERFACE);
    const bool address = vrrpCmdGiven(params, VRRP_P_IPADDRESS);
    if (monitored == address) {
        vrrpCmdMessage(context, monitored ? VRRP_CMSG_TOO_MANY : VRRP_CMSG_MISSING);
        return 0;
    }
    if (address && vrrpAddressDelete(vr->vrid, params->address) == 0) {
        vrrpCmdMessage(context, VRRP_MSG_ADDRESS_NOT_FOUND);
        return 0;
    }
    if (monitored && vrrpMonitoredInterfaceDelete(vr->vrid, params->monitored) == 0) {
        vrrpCmdMessage(context, VRRP_MSG_NOT_MONITORED, vr->vrid);
        return 0;
    }
    return vrrpCmdDone(context);
}

int32_t vrrpCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    if (params->vrid == VRRP_CMD_ALL) {
        for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
            if (vrrpVrGet(vrid) != nullptr)
                destroyOne_f(vrid);
        vrrpVrFree(VRRP_CMD_ALL);
        return vrrpCmdDone(context);
    }
    const vrrpVrT *vr = vrrpCmdRouter(context, params);
    if (vr == nullptr)
        return 0;
    const uint32_t vrid = vr->vrid;
    destroyOne_f(vrid);
    vrrpVrFree(static_cast<int32_t>(vrid));
    return vrrpCmdDone(context);
}
