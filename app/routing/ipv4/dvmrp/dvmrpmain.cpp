// DVMRP's global state: module start, DVMRP switched on and off, and the
// purge that also deletes every interface.
#include "dvmrpint.h"
#include "ipgaddrc.h"
#include "ipgigmp.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "shell_cmd_debug.h"
#include "sys.h"

uint32_t dvmrpEnabled_g = 0;
dvmrpStateT dvmrp_g{};

namespace {

bool timersMade_f = false;

void fwdAgeExpiry_f(uintptr_t)
{
    dvmrpFwdAgeing();
    utlTimerStart(&dvmrp_g.fwdAgeTimer);
}

void pruneAgeExpiry_f(uintptr_t)
{
    dvmrpPruneAgeing();
    utlTimerStart(&dvmrp_g.pruneAgeTimer);
}

void probeExpiry_f(uintptr_t) { dvmrpProbeAll(); }

void timerMake_f(utlTimerT *timer, utlTimerCallbackT callback, uint32_t seconds)
{
    utlTimerInit(timer, UTL_TIMER_TICK_1S, callback, 0);
    utlTimerTimeoutSet(timer, seconds);
}

void timersRun_f(uint32_t run)
{
    utlTimerT *const timers[] = {&dvmrp_g.reportTimer, &dvmrp_g.routeAgeTimer, &dvmrp_g.fwdAgeTimer,
                                 &dvmrp_g.pruneAgeTimer, &dvmrp_g.probeTimer};
    for (utlTimerT *timer : timers) {
        if (run != 0)
            utlTimerStart(timer);
        else
            utlTimerStop(timer);
    }
    if (run == 0)
        utlTimerStop(&dvmrp_g.triggeredTimer);
}

}  // namespace

void dvmrpInit()
{
    // A second start (the tests start the module afresh) stops what runs.
    if (timersMade_f) {
        utlTimerStop(&dvmrp_g.fwdAgeTimer);
        utlTimerStop(&dvmrp_g.pruneAgeTimer);
        utlTimerStop(&dvmrp_g.probeTimer);
    }
    dvmrpFwdInit();
    dvmrpRouteInit();
    dvmrpNeighbourStoreInit();
    dvmrpInterfaceStoreInit();
    dvmrpEnabled_g = 0;
    dvmrp_g.debugOut = 0;
    dvmrp_g.interopActive = 0;
    timerMake_f(&dvmrp_g.fwdAgeTimer, fwdAgeExpiry_f, DVMRP_AGEING_INTERVAL);
    timerMake_f(&dvmrp_g.pruneAgeTimer, pruneAgeExpiry_f, DVMRP_AGEING_INTERVAL);
    timerMake_f(&dvmrp_g.probeTimer, probeExpiry_f, DVMRP_PROBE_INTERVAL);
    timersMade_f = true;
    shellDebugModuleRegister(DVMRP_MODULE_ID, dvmrpDebugDisableAll, dvmrpDebugShow, nullptr);
}

void dvmrpEnable()
{
    if (dvmrpEnabled_g != 0)
        return;
    igmpReceiveRegister(DVMRP_IGMP_TYPE, dvmrpReceivePkt);
    igmpNotifyRegister(dvmrpIgmpNotify);
    dvmrpEnabled_g = 1;
    // Cached arrival decisions of multicast datagrams are made again with DVMRP.
    ipAddressCacheFlush();
    if (dvmrpInterfaceFirst() != nullptr) {
        ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
        ipMcastHwRoutingUpdate(1);
        const uint32_t now = sysMsOfDay_g;
        uint32_t position = 0;
        for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next)
            interface->generationId = now + position++;
        for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next)
            dvmrpLocalRouteAdd(interface);
        dvmrpInteropRegister();
    }
    dvmrpNeighbourTimersRun(1);
    timersRun_f(1);
    dvmrpProbeAll();
}

void dvmrpDisable()
{
    if (dvmrpEnabled_g == 0)
        return;
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    igmpReceiveUnregister(DVMRP_IGMP_TYPE);
    igmpNotifyUnregister(dvmrpIgmpNotify);
    // The neighbours hear every route withdrawn (metric 32) before the
    // routes go.
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next)
        dvmrpRouteHoldDown(route);
    dvmrpSendReport(nullptr, 1);
    while (dvmrp_g.routes != nullptr)
        dvmrpRouteDelete(dvmrp_g.routes);
    timersRun_f(0);
    // Neighbours stay, but without probes they would time out: their
    // timers wait for the next ENABLE.
    dvmrpNeighbourTimersRun(0);
    dvmrpEnabled_g = 0;
    ipMcastHwRoutingUpdate(0);
    dvmrpInteropUnregister();
}

void dvmrpPurge()
{
    dvmrpDisable();
    while (dvmrpInterfaceT *interface = dvmrpInterfaceFirst())
        dvmrpInterfaceDelete(interface);
}
