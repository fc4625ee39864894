// A port command's parameters onto a port record: the settings that were
// given, the port control rule, and the defaults of a role's settings.
#include <cstring>

#include "pacmdint.h"

namespace {

template <typename fieldT>
void setIfGiven_f(const paCmdParamsT *block, uint32_t id, fieldT *field)
{
    if (paCmdGiven(block, id) && block->slot[id].hasValue != 0)
        *field = static_cast<fieldT>(paCmdValue(block, id));
}

// CONTROL given: the configured control takes it, and the control in
// force too while the system is enabled (forced states stop the timers);
// the system disabled forces authorised. CONTROL absent: a control never
// configured becomes auto. Ports and attached supplicants alike.
template <typename recordT, typename stopT>
void controlApply_f(const paCmdParamsT *block, recordT *record, stopT timersStop)
{
    const bool enabled = paModule_g.systemAuthControl == PA_SYSTEM_ENABLED;
    if (paCmdGiven(block, PA_P_CONTROL)) {
        const uint32_t control = paCmdValue(block, PA_P_CONTROL);
        record->configuredControl = control;
        if (!enabled) {
            record->portControl = PA_CONTROL_FORCE_AUTH;
            return;
        }
        record->portControl = control;
        if (control != PA_CONTROL_AUTO)
            timersStop(record);
        return;
    }
    const bool neverSet = record->configuredControl == PA_CONTROL_NEVER_SET;
    if (neverSet)
        record->configuredControl = PA_CONTROL_AUTO;
    if (!enabled)
        record->portControl = PA_CONTROL_FORCE_AUTH;
    else if (neverSet)
        record->portControl = PA_CONTROL_AUTO;
}

// The authenticator settings ports and attached supplicants share.
template <typename recordT>
void authenticatorApply_f(const paCmdParamsT *block, recordT *record)
{
    setIfGiven_f(block, PA_P_MAXREQ, &record->maxReq);
    setIfGiven_f(block, PA_P_QUIETPERIOD, &record->quietPeriod);
    setIfGiven_f(block, PA_P_REAUTHENABLED, &record->reAuthEnabled);
    setIfGiven_f(block, PA_P_REAUTHMAX, &record->reAuthMax);
    setIfGiven_f(block, PA_P_REAUTHPERIOD, &record->reAuthPeriod);
    setIfGiven_f(block, PA_P_SERVERTIMEOUT, &record->serverTimeout);
    setIfGiven_f(block, PA_P_SUPPTIMEOUT, &record->suppTimeout);
    setIfGiven_f(block, PA_P_TXPERIOD, &record->txPeriod);
    setIfGiven_f(block, PA_P_MIBRESET, &record->mibReset);
    setIfGiven_f(block, PA_P_TRAP, &record->trap);
    setIfGiven_f(block, PA_P_VLANASSIGNMENT, &record->vlanAssignment);
    setIfGiven_f(block, PA_P_SECUREVLAN, &record->secureVlan);
}

}  // namespace

void paCmdPortDefaultsSet(paPortT *port, uint32_t which)
{
    if (which == PA_ROLE_AUTHENTICATOR || which == PA_ROLE_BOTH) {
        port->quietPeriod = 60;
        port->txPeriod = 30;
        port->suppTimeout = 30;
        port->serverTimeout = 30;
        port->maxReq = 2;
        port->reAuthPeriod = 3600;
        port->reAuthEnabled = PA_FALSE;
        port->reAuthMax = 2;
        port->vlanAssignment = PA_ON;
        port->secureVlan = PA_ON;
        port->guestVid = 0;
        port->mibReset = PA_ON;
        port->trap = PA_TRAP_NONE;
        port->piggyback = 1;
    }
    if (which == PA_ROLE_SUPPLICANT || which == PA_ROLE_BOTH) {
        port->heldPeriod = 60;
        port->authPeriod = 30;
        port->startPeriod = 30;
        port->maxStart = 3;
        port->userName[0] = '\0';
        port->password[0] = '\0';
        port->passwordMethod = PA_METHOD_STANDARD;
        port->otpHash = PA_OTP_MD5;
    }
}

void paCmdPortParamsApply(paPortT *port, const paCmdParamsT *block)
{
    setIfGiven_f(block, PA_P_AUTHPERIOD, &port->authPeriod);
    setIfGiven_f(block, PA_P_HELDPERIOD, &port->heldPeriod);
    setIfGiven_f(block, PA_P_MAXSTART, &port->maxStart);
    setIfGiven_f(block, PA_P_MODE, &port->mode);
    setIfGiven_f(block, PA_P_METHOD, &port->passwordMethod);
    setIfGiven_f(block, PA_P_ENCRYPTION, &port->otpHash);
    if (paCmdGiven(block, PA_P_USERNAME))
        std::memcpy(port->userName, block->userName, sizeof port->userName);
    if (paCmdGiven(block, PA_P_PASSWORD))
        std::memcpy(port->password, block->password, sizeof port->password);
    setIfGiven_f(block, PA_P_PIGGYBACK, &port->piggyback);
    setIfGiven_f(block, PA_P_STARTPERIOD, &port->startPeriod);
    if (paCmdGiven(block, PA_P_TYPE)) {
        port->role = static_cast<uint8_t>(paCmdValue(block, PA_P_TYPE));
        if (port->role == PA_ROLE_SUPPLICANT)
            port->mode = PA_MODE_SINGLE;
    }
    if (paCmdGiven(block, PA_P_GUESTVLAN))
        port->guestVid = block->guestVid;
    authenticatorApply_f(block, port);
    controlApply_f(block, port, paPortTimersStop);
}

void paSuppParamsApplyAttached(paAttachedSuppT *attached, const paCmdParamsT *block)
{
    authenticatorApply_f(block, attached);
    controlApply_f(block, attached, paAttachedSuppTimersStop);
}
