// The four timers of a MAC-based supplicant: quietWhile and reAuthWhen
// pulse the authenticator machine, the fdbTimer plays the forwarding
// database's ageing on a CPU Ethernet interface, and the one-tick deferred
// delete frees a record only after the machine run that asked for it.
#include "pamacint.h"

namespace {

pamacSuppT *suppOf_f(uintptr_t argument)
{
    return reinterpret_cast<pamacSuppT *>(argument);
}

void quietWhileExpiry_f(uintptr_t argument)
{
    pamacSuppT *supp = suppOf_f(argument);
    supp->quietWhileExpired = 1;
    pamacAuthPaeRun(supp, 0);
    supp->quietWhileExpired = 0;
}

void reAuthWhenExpiry_f(uintptr_t argument)
{
    pamacSuppT *supp = suppOf_f(argument);
    supp->reAuthWhenExpired = 1;
    pamacAuthPaeRun(supp, 0);
    supp->reAuthWhenExpired = 0;
}

void fdbTimerExpiry_f(uintptr_t argument)
{
    pamacSuppT *supp = suppOf_f(argument);
    supp->fdbAged = 1;
    pamacAuthPaeRun(supp, 0);
    supp->fdbAged = 0;
}

void deferredDeleteExpiry_f(uintptr_t argument)
{
    pamacSuppRemove(suppOf_f(argument));
}

void timerInit_f(utlTimerT *timer, uint32_t queue, utlTimerCallbackT callback, pamacSuppT *supp)
{
    utlTimerInitInQueue(timer, &pamacModule_g.queues[queue], callback, reinterpret_cast<uintptr_t>(supp));
}

void timerStart_f(utlTimerT *timer, uint32_t ticks)
{
    utlTimerStop(timer);
    utlTimerTimeoutSet(timer, ticks);
    utlTimerStart(timer);
}

}  // namespace

void pamacSuppTimersInit(pamacSuppT *supp)
{
    timerInit_f(&supp->quietWhile, PAMAC_QUEUE_QUIET_WHILE, quietWhileExpiry_f, supp);
    timerInit_f(&supp->reAuthWhen, PAMAC_QUEUE_REAUTH_WHEN, reAuthWhenExpiry_f, supp);
    timerInit_f(&supp->deferredDelete, PAMAC_QUEUE_DEFERRED_DELETE, deferredDeleteExpiry_f, supp);
    if (supp->port->isEth != 0)
        timerInit_f(&supp->fdbTimer, PAMAC_QUEUE_FDB_TIMER, fdbTimerExpiry_f, supp);
}

void pamacQuietWhileStart(pamacSuppT *supp)
{
    if (supp->quietPeriod == 0) {
        supp->quietWhileExpired = 1;
        return;
    }
    timerStart_f(&supp->quietWhile, supp->quietPeriod);
}

void pamacReAuthWhenStart(pamacSuppT *supp)
{
    timerStart_f(&supp->reAuthWhen, supp->reAuthPeriod);
}

void pamacFdbTimerStart(pamacSuppT *supp)
{
    if (supp->port->isEth == 0)
        return;
    const uint32_t ageing = switchAgeingTimeGet();
    timerStart_f(&supp->fdbTimer, ageing != 0 ? ageing : PAMAC_FDB_AGEING_DEFAULT);
}

void pamacDeferredDeleteStart(pamacSuppT *supp)
{
    timerStart_f(&supp->deferredDelete, 1);
}

void pamacSuppTimersStop(pamacSuppT *supp)
{
    utlTimerStop(&supp->quietWhile);
    utlTimerStop(&supp->reAuthWhen);
    utlTimerStop(&supp->deferredDelete);
    if (supp->port->isEth != 0)
        utlTimerStop(&supp->fdbTimer);
}
