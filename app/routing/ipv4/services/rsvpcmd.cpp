// ENABLE, DISABLE and SET RSVP: the module, its interfaces (and the
// template of interfaces created later) and its debugging; the PROXY forms
// are rsvpcmdproxy.cpp's.
#include "rsvpcmd.h"

namespace {

// Options that need an interface: without one only EVENT and STATE count.
constexpr uint32_t INTERFACE_OPTIONS_f = RSVP_DEBUG_PACKET | RSVP_DEBUG_RESV;
constexpr uint32_t GLOBAL_OPTIONS_f = RSVP_DEBUG_EVENT | RSVP_DEBUG_STATE;

// The proxy parameters of SET RSVP, which need PROXY.
constexpr uint8_t PROXY_PARAMS_f[] = {RSVP_P_SESSION, RSVP_P_SMASK, RSVP_P_PATH,    RSVP_P_PMASK,
                                      RSVP_P_TSPEC,   RSVP_P_TIMEOUT, RSVP_P_FLOWSPEC};
constexpr const char *PROXY_PARAM_NAMES_f[] = {"SESSION", "SMASK", "PATH", "PMASK", "TSPEC", "TIMEOUT", "FLOWSPEC"};

// DEBUG without INTERFACE is refused when it names only options that need one.
bool debugAllowed_f(const cmdContextT *context, const rsvpCmdParamsT *params)
{
    if (rsvpCmdGiven(params, RSVP_P_INTERFACE) || (params->debug & ~INTERFACE_OPTIONS_f) != 0)
        return true;
    rsvpCmdMessage(context, RSVP_CMSG_REQUIRED, "INTERFACE");
    return false;
}

// Whether an interface record in use, or the template, keeps the option.
bool optionKept_f(uint32_t bit)
{
    if ((rsvpIfDynamic_g.debug & bit) != 0)
        return true;
    for (const rsvpInterfaceT &record : rsvpIfTable_g)
        if (record.inUse != 0 && (record.debug & bit) != 0)
            return true;
    return false;
}

void debugPortCheck_f()
{
    if (rsvpDebugFlags_g == 0)
        rsvpDebugHandle_g = RSVP_DEBUG_HANDLE_NONE;
}

int32_t debugEnable_f(cmdContextT *context, const rsvpCmdParamsT *params)
{
    if (!debugAllowed_f(context, params))
        return 0;
    if (rsvpCmdGiven(params, RSVP_P_INTERFACE)) {
        rsvpInterfaceT *record = rsvpCmdInterfaceRecord(context, params);
        if (record == nullptr)
            return 0;
        record->debug |= params->debug;
        rsvpDebugFlags_g |= params->debug;
    } else {
        rsvpDebugFlags_g |= params->debug & ~INTERFACE_OPTIONS_f;
    }
    rsvpDebugHandle_g = context->handle;
    return rsvpCmdDone(context);
}

int32_t debugDisable_f(cmdContextT *context, const rsvpCmdParamsT *params)
{
    if (!debugAllowed_f(context, params))
        return 0;
    rsvpInterfaceT *record = nullptr;
    if (rsvpCmdGiven(params, RSVP_P_INTERFACE) && (record = rsvpCmdInterfaceRecord(context, params)) == nullptr)
        return 0;
    // EVENT or STATE named: cleared from the global bits first, and with no
    // global bit left there is nothing more to clear.
    const uint32_t global = params->debug & GLOBAL_OPTIONS_f;
    rsvpDebugFlags_g &= ~global;
    const bool ended = global != 0 && rsvpDebugFlags_g == 0;
    if (!ended && record != nullptr) {
        record->debug &= ~params->debug;
        for (uint32_t bit = 1; bit <= RSVP_DEBUG_ALL; bit <<= 1)
            if ((params->debug & bit) != 0 && !optionKept_f(bit))
                rsvpDebugFlags_g &= ~bit;
    }
    debugPortCheck_f();
    return rsvpCmdDone(context);
}

int32_t interfaceEnable_f(cmdContextT *context, const rsvpCmdParamsT *params, uint32_t on)
{
    rsvpInterfaceT *record = rsvpCmdInterfaceRecord(context, params);
    if (record == nullptr)
        return 0;
    record->enabled = on;
    rsvpInterfaceEnabledRecount();
    // What was reserved there while RSVP was off is accounted from now on.
    if (on != 0 && record != &rsvpIfDynamic_g)
        rsvpTcInterfaceAdmit(record->index);
    return rsvpCmdDone(context);
}

// PROXY goes with neither DEBUG nor INTERFACE.
bool proxyAlone_f(const cmdContextT *context, const rsvpCmdParamsT *params)
{
    const char *other = rsvpCmdGiven(params, RSVP_P_DEBUG) ? "DEBUG"
                        : rsvpCmdGiven(params, RSVP_P_INTERFACE) ? "INTERFACE"
                                                                 : nullptr;
    if (other == nullptr)
        return true;
    rsvpCmdMessage(context, RSVP_CMSG_EXCLUSIVE_PAIR, "PROXY", other);
    return false;
}

int32_t interfaceSet_f(cmdContextT *context, const rsvpCmdParamsT *params)
{
    for (uint32_t k = 0; k < sizeof PROXY_PARAMS_f; ++k) {
        if (rsvpCmdGiven(params, PROXY_PARAMS_f[k])) {
            rsvpCmdMessage(context, RSVP_CMSG_NEEDS, PROXY_PARAM_NAMES_f[k], "PROXY");
            return 0;
        }
    }
    if (!rsvpCmdGiven(params, RSVP_P_INTERFACE)) {
        rsvpCmdMessage(context, RSVP_CMSG_REQUIRED, "INTERFACE");
        return 0;
    }
    rsvpInterfaceT *record = rsvpCmdInterfaceRecord(context, params);
    if (record == nullptr)
        return 0;
    const bool encap = rsvpCmdGiven(params, RSVP_P_ENCAPSULATION);
    const bool max = rsvpCmdGiven(params, RSVP_P_MAXBANDWIDTH);
    if (!encap && !max) {
        rsvpCmdMessage(context, RSVP_CMSG_MISSING);
        return 0;
    }
    if (encap) {
        record->encapUdp = params->encapUdp;
        // RAW keeps copies going where UDP-encapsulated RSVP was heard.
        if (params->encapUdp != 0)
            record->udpSend |= 1;
    }
    if (max)
        record->maxBandwidthPercent = params->maxBandwidth;
    return rsvpCmdDone(context);
}

int32_t moduleEnable_f(cmdContextT *context, uint32_t on)
{
    if ((rsvpEnabled_g != 0) == (on != 0)) {
        rsvpCmdMessage(context, on != 0 ? RSVP_CMSG_ALREADY_ENABLED : RSVP_CMSG_ALREADY_DISABLED, RSVP_MODULE_ID);
        return 0;
    }
    if (on != 0)
        rsvpEnable();
    else
        rsvpDisable();
    return rsvpCmdDone(context);
}

int32_t enableDisable_f(cmdContextT *context, uint32_t on)
{
    const rsvpCmdParamsT *params = rsvpCmdParams(context);
    if (rsvpCmdGiven(params, RSVP_P_PROXY))
        return proxyAlone_f(context, params) ? rsvpCmdProxyEnable(context, params, on) : 0;
    if (rsvpCmdGiven(params, RSVP_P_DEBUG))
        return on != 0 ? debugEnable_f(context, params) : debugDisable_f(context, params);
    if (rsvpCmdGiven(params, RSVP_P_INTERFACE))
        return interfaceEnable_f(context, params, on);
    return moduleEnable_f(context, on);
}

}  // namespace

int32_t rsvpCmdEnable(cmdContextT *context, const utlCmdRecordT *) { return enableDisable_f(context, 1); }

int32_t rsvpCmdDisable(cmdContextT *context, const utlCmdRecordT *) { return enableDisable_f(context, 0); }

int32_t rsvpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const rsvpCmdParamsT *params = rsvpCmdParams(context);
    if (!rsvpCmdGiven(params, RSVP_P_PROXY))
        return interfaceSet_f(context, params);
    const uint8_t interfaceParams[] = {RSVP_P_INTERFACE, RSVP_P_ENCAPSULATION, RSVP_P_MAXBANDWIDTH};
    const char *names[] = {"INTERFACE", "ENCAPSULATION", "MAXBANDWIDTH"};
    for (uint32_t k = 0; k < sizeof interfaceParams; ++k) {
        if (rsvpCmdGiven(params, interfaceParams[k])) {
            rsvpCmdMessage(context, RSVP_CMSG_EXCLUSIVE_PAIR, "PROXY", names[k]);
            return 0;
        }
    }
    return rsvpCmdProxySet(context, params);
}
