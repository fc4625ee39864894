// The runs of an instance's machines, the initialize pulse, the
// reauthentication timer machine, the one-second timers (starts and
// expiries) and the STATE debug trace.
#include "pastate_int.h"

namespace {

constexpr uint32_t NAME_WIDTH_f = 10;
constexpr uint32_t STATE_WIDTH_f = 17;

template <class R>
void reauthTrace_f(R *r, uint32_t from, uint32_t to)
{
    paTraceStateChange(r, PA_MACHINE_REAUTH_TIMER, from, to, paSmKind(r));
}

template <class R>
void reauthRun_f(R *r)
{
    if (!paSmRunnable(r))
        return;
    r->machineControl = paSmControl(r->portControl);
    if (r->machineControl != PA_CONTROL_AUTO || r->initialize == PA_TRUE ||
        r->portStatus == PA_STATUS_UNAUTHORISED || r->reAuthEnabled != PA_TRUE) {
        r->reauthInitPending = 1;
        utlTimerStop(&r->reAuthWhen);
        return;
    }
    if (r->reauthInitPending) {
        reauthTrace_f(r, PA_REAUTH_INITIALIZE, PA_REAUTH_INITIALIZE);
        r->reauthInitPending = 0;
        paReAuthWhenStart(r, paSmKind(r));
    }
    if (r->reAuthWhenExpired) {
        reauthTrace_f(r, PA_REAUTH_INITIALIZE, PA_REAUTH_REAUTHENTICATE);
        r->reAuthenticate = PA_TRUE;
        r->reAuthWhenExpired = 0;
        paSmPaeRun(r, 0);
        reauthTrace_f(r, PA_REAUTH_REAUTHENTICATE, PA_REAUTH_INITIALIZE);
        paReAuthWhenStart(r, paSmKind(r));
    }
}

template <class R>
void settle_f(R *r)
{
    if (r->authPaeState == PA_AUTH_PAE_ABORTING && r->authAbort)
        paSmBackendRun(r, 0);
}

// A timer's expiry: its flag set for one run of the machine that owns it.
template <class R>
void expired_f(R *r, uint8_t R::*flag, void (*machine)(R *, uint32_t))
{
    r->*flag = 1;
    machine(r, 0);
    r->*flag = 0;
    settle_f(r);
}

const char *stateName_f(uint32_t machine, uint32_t state)
{
    switch (machine) {
    case PA_MACHINE_AUTH_PAE:
        return paAuthPaeStateName(state);
    case PA_MACHINE_REAUTH_TIMER:
        return paReauthStateName(state);
    case PA_MACHINE_BACKEND:
        return paBackendStateName(state);
    default:
        return paSuppPaeStateName(state);
    }
}

utlTimerT *timerOf_f(void *record, uint32_t kind, utlTimerT paPortT::*portTimer, utlTimerT paAttachedSuppT::*attTimer)
{
    if (kind == PA_KIND_PORT)
        return &(static_cast<paPortT *>(record)->*portTimer);
    return &(static_cast<paAttachedSuppT *>(record)->*attTimer);
}

}  // namespace

void paReauthTimerRun(paPortT *port, uint32_t)
{
    if (port == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    reauthRun_f(port);
}

void paAttReauthTimerRun(paAttachedSuppT *attached, uint32_t)
{
    if (attached == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    reauthRun_f(attached);
}

void paSmSettle(paPortT *port)
{
    settle_f(port);
}

void paSmSettle(paAttachedSuppT *attached)
{
    settle_f(attached);
}

void paPortMachinesRun(paPortT *port, uint32_t entered)
{
    if (port == nullptr) {
        paInternalError("pastate", __LINE__, PA_ERROR_NO_RECORD);
        return;
    }
    paAuthPaeRun(port, entered);
    paReauthTimerRun(port, entered);
    paBackendRun(port, entered);
    settle_f(port);
    paSuppPaeRun(port, entered);
}

void paAttachedSuppMachinesRun(paPortT *port, paAttachedSuppT *attached)
{
    if (port != nullptr)
        paSuppPaeRun(port, 0);
    if (attached == nullptr)
        return;
    paAttAuthPaeRun(attached, 0);
    paAttReauthTimerRun(attached, 0);
    paAttBackendRun(attached, 0);
    settle_f(attached);
}

void paSmMachinesRun(paPortT *port)
{
    paPortMachinesRun(port, 0);
}

void paSmMachinesRun(paAttachedSuppT *attached)
{
    paAttachedSuppMachinesRun(attached->port, attached);
}

void paPortInitialize(paPortT *port)
{
    port->initialize = PA_TRUE;
    paPortMachinesRun(port, 0);
    port->initialize = PA_FALSE;
    paPortMachinesRun(port, 0);
}

void paAttachedSuppInitialize(paAttachedSuppT *attached)
{
    attached->initialize = PA_TRUE;
    paAttachedSuppMachinesRun(attached->port, attached);
    attached->initialize = PA_FALSE;
    paAttachedSuppMachinesRun(attached->port, attached);
}

void paTxWhenStart(void *record, uint32_t kind)
{
    utlTimerT *timer = timerOf_f(record, kind, &paPortT::txWhen, &paAttachedSuppT::txWhen);
    paSmTimerStart(timer, kind == PA_KIND_PORT ? static_cast<paPortT *>(record)->txPeriod
                                               : static_cast<paAttachedSuppT *>(record)->txPeriod);
}

void paQuietWhileStart(void *record, uint32_t kind)
{
    uint32_t period;
    uint8_t *expired;
    if (kind == PA_KIND_PORT) {
        period = static_cast<paPortT *>(record)->quietPeriod;
        expired = &static_cast<paPortT *>(record)->quietWhileExpired;
    } else {
        period = static_cast<paAttachedSuppT *>(record)->quietPeriod;
        expired = &static_cast<paAttachedSuppT *>(record)->quietWhileExpired;
    }
    // No quiet period: HELD ends in the run that entered it.
    if (period == 0) {
        *expired = 1;
        return;
    }
    paSmTimerStart(timerOf_f(record, kind, &paPortT::quietWhile, &paAttachedSuppT::quietWhile), period);
}

void paReAuthWhenStart(void *record, uint32_t kind)
{
    utlTimerT *timer = timerOf_f(record, kind, &paPortT::reAuthWhen, &paAttachedSuppT::reAuthWhen);
    paSmTimerStart(timer, kind == PA_KIND_PORT ? static_cast<paPortT *>(record)->reAuthPeriod
                                               : static_cast<paAttachedSuppT *>(record)->reAuthPeriod);
}

void paAWhileStart(void *record, uint32_t kind, uint32_t seconds)
{
    paSmTimerStart(timerOf_f(record, kind, &paPortT::aWhile, &paAttachedSuppT::aWhile), seconds);
}

void paAWhileExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::aWhileExpired, paBackendRun);
}

void paQuietWhileExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::quietWhileExpired, paAuthPaeRun);
}

void paReAuthWhenExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::reAuthWhenExpired, paReauthTimerRun);
}

void paTxWhenExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::txWhenExpired, paAuthPaeRun);
}

// The supplicant machine's timers: their flags are kept for it.
void paAuthWhileExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::authWhileExpired, paSuppPaeRun);
}

void paHeldWhileExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::heldWhileExpired, paSuppPaeRun);
}

void paStartWhenExpiry(uintptr_t port)
{
    expired_f(reinterpret_cast<paPortT *>(port), &paPortT::startWhenExpired, paSuppPaeRun);
}

void paAttAWhileExpiry(uintptr_t attached)
{
    expired_f(reinterpret_cast<paAttachedSuppT *>(attached), &paAttachedSuppT::aWhileExpired, paAttBackendRun);
}

void paAttQuietWhileExpiry(uintptr_t attached)
{
    expired_f(reinterpret_cast<paAttachedSuppT *>(attached), &paAttachedSuppT::quietWhileExpired, paAttAuthPaeRun);
}

void paAttReAuthWhenExpiry(uintptr_t attached)
{
    expired_f(reinterpret_cast<paAttachedSuppT *>(attached), &paAttachedSuppT::reAuthWhenExpired,
              paAttReauthTimerRun);
}

void paAttTxWhenExpiry(uintptr_t attached)
{
    expired_f(reinterpret_cast<paAttachedSuppT *>(attached), &paAttachedSuppT::txWhenExpired, paAttAuthPaeRun);
}

void paTraceStateChange(const void *record, uint32_t machine, uint32_t from, uint32_t to, uint32_t kind)
{
    static const char *const machines[] = {"Authenticator Pae", "Reauthentication Timer", "Backend Authentication",
                                           "Supplicant Pae"};
    if (machine >= sizeof machines / sizeof machines[0]) {
        paInternalError("pastate", __LINE__, PA_ERROR_TRACE_MACHINE);
        return;
    }
    uint32_t ifIndex;
    uint8_t debugFlags;
    const uint8_t *mac = nullptr;
    if (kind == PA_KIND_PORT) {
        ifIndex = static_cast<const paPortT *>(record)->ifIndex;
        debugFlags = static_cast<const paPortT *>(record)->debugFlags;
    } else {
        ifIndex = static_cast<const paAttachedSuppT *>(record)->ifIndex;
        debugFlags = static_cast<const paAttachedSuppT *>(record)->debugFlags;
        mac = static_cast<const paAttachedSuppT *>(record)->suppMac;
    }
    if ((debugFlags & PA_DEBUG_STATE) == 0)
        return;
    utlPrintHandleT handle = paDebugOutput();
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(ifIndex, name);
    if (mac == nullptr)
        utlPrint(handle, "\r\nPORTAUTH : Int=%w", name, NAME_WIDTH_f);
    else
        utlPrint(handle, "\r\nPORTAUTH : Int=%w:%E ", name, NAME_WIDTH_f, mac);
    utlPrint(handle, "%s State Change\r\n", machines[machine]);
    utlPrint(handle, "           From : %wTo : %w\r\n", stateName_f(machine, from), STATE_WIDTH_f,
             stateName_f(machine, to), STATE_WIDTH_f);
}
