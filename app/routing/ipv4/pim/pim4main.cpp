// PIM's global state: module start with the defaults, and PIM routing
// switched on and off.
#include "ipgaddrc.h"
#include "ipgigmp.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

uint32_t pim4Enabled_g = 0;
uint32_t pim4InterfaceCount_g = 0;
pim4GlobalT pim4Global_g{};

namespace {

constexpr uint32_t COARSE_TICK_f = 10;  // seconds; also the argument of the 10-second ticks
constexpr uint32_t PENDING_BSR_TIMEOUT_f = 125;

void timersStart_f()
{
    pim4GlobalT &g = pim4Global_g;
    utlTimerStart(&g.coarseTimer);
    utlTimerStart(&g.secondTimer);
    utlTimerTimeoutSet(&pim4Sm_g.periodicJoinPruneTimer, g.joinPruneInterval);
    utlTimerStart(&pim4Sm_g.periodicJoinPruneTimer);
    utlTimerStart(&g.rpSetTickTimer);
    utlTimerStart(&g.helloTickTimer);
    utlTimerStart(&g.nbrTickTimer);
}

void timersStop_f()
{
    pim4GlobalT &g = pim4Global_g;
    utlTimerStop(&g.coarseTimer);
    utlTimerStop(&g.secondTimer);
    utlTimerStop(&pim4Sm_g.periodicJoinPruneTimer);
    utlTimerStop(&g.rpSetTickTimer);
    utlTimerStop(&g.helloTickTimer);
    utlTimerStop(&g.nbrTickTimer);
    utlTimerStop(&g.bsmToNbrsTimer);
}

void tickInit_f(utlTimerT *timer, utlTimerCallbackT callback, uint32_t seconds, uintptr_t argument)
{
    utlTimerInit(timer, UTL_TIMER_TICK_1S, callback, argument);
    utlTimerTimeoutSet(timer, seconds);
}

// A candidate BSR that had heard a BSR starts over as pending, and a
// candidate RP advertises again, when PIM comes on.
void bsrRestart_f()
{
    pim4BsrT &bsr = pim4Bsr_g;
    if (bsr.bsrHeard != 0 && bsr.candBsrEnabled != 0 && !pim4CandBsrConfiguredOnly(&bsr)) {
        bsr.state = PIM4_BSR_PENDING;
        bsr.bsrPriority = bsr.candBsrPreference;
        bsr.bsrHashMaskLen = bsr.candBsrHashMaskLen;
        bsr.bsrAddress = bsr.candBsrAddress;
        bsr.bsrRPFInterface = nullptr;
        utlTimerTimeoutSet(&bsr.bootstrapTimer, PENDING_BSR_TIMEOUT_f);
        utlTimerStart(&bsr.bootstrapTimer);
    }
    if (bsr.candRPActive != 0) {
        bsr.candRPHoldtime = pim4Global_g.rpAdvInterval * 5 / 2;
        utlTimerTimeoutSet(&bsr.candRPAdvTimer, pim4Global_g.rpAdvInterval);
        utlTimerStart(&bsr.candRPAdvTimer);
    }
}

// The elected BSR withdraws with priority 0, a candidate RP with holdtime
// 0, when PIM goes off; the election starts again.
void bsrWithdraw_f()
{
    pim4BsrT &bsr = pim4Bsr_g;
    if (bsr.bsrHeard != 0) {
        if (bsr.bsrAddress == bsr.candBsrAddress) {
            bsr.bsrPriority = 0;
            bsr.bsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
            pim4OriginateBSM(&bsr, nullptr);
        } else if (bsr.candRPActive != 0) {
            bsr.candRPHoldtime = 0;
            pim4SendC_RP_Adv(&bsr);
        }
        bsr.bsrAddress = 0;
        bsr.bsrRPFInterface = nullptr;
        const bool candidate = bsr.candBsrEnabled != 0 && !pim4CandBsrConfiguredOnly(&bsr);
        bsr.state = candidate ? PIM4_BSR_CANDIDATE : PIM4_BSR_ACCEPT_ANY;
    }
    utlTimerStop(&bsr.bootstrapTimer);
    utlTimerStop(&bsr.candRPAdvTimer);
    bsr.bsmAccepted = 0;
}

}  // namespace

void pim4Init()
{
    pim4GlobalT &g = pim4Global_g;
    pim4Enabled_g = 0;
    pim4InterfaceCount_g = 0;
    pim4InterfaceList_g = nullptr;
    g.debugFlags = 0;
    g.debugDevelop = 0;
    g.debugHandle = 0;
    g.logTrapOptions = 0;
    g.joinPruneInterval = PIM4_DEFAULT_JOIN_PRUNE_INTERVAL;
    g.registerProbeTime = PIM4_DEFAULT_REGISTER_PROBE_TIME;
    g.registerSuppressionTime = PIM4_DEFAULT_REGISTER_SUPPRESSION_TIME;
    g.keepAliveTime = PIM4_DEFAULT_KEEPALIVE_TIME;
    g.bsmInterval = PIM4_DEFAULT_BSM_INTERVAL;
    g.rpAdvInterval = PIM4_DEFAULT_RP_ADV_INTERVAL;
    g.pruneHoldTime = PIM4_DEFAULT_PRUNE_HOLD_TIME;
    g.sourceAliveTime = PIM4_DEFAULT_SOURCE_ALIVE_TIME;
    g.stateRefreshInterval = PIM4_DEFAULT_STATE_REFRESH_INTERVAL;
    g.bsmSecurityCheck = 1;
    g.srmTtlDefault = PIM4_SRM_TTL_DEFAULT;
    utlFreeListCreate(&g.interfaceFree, sizeof(pim4InterfaceT));
    // Neighbours come from the wire: their list stops at the pool's floor.
    utlFreeListCreateBounded(&g.nbrFree, sizeof(pim4NbrT));
    pim4SmInit();
    pim4DmInit();
    pim4BsrInit();
    tickInit_f(&g.coarseTimer, pim4CoarseTimerTick, COARSE_TICK_f, COARSE_TICK_f);
    tickInit_f(&g.secondTimer, pim4SecondTick, 1, 0);
    tickInit_f(&g.rpSetTickTimer, pim4RPSetHoldtimeTick, COARSE_TICK_f, COARSE_TICK_f);
    tickInit_f(&g.helloTickTimer, pim4HelloTick, COARSE_TICK_f, COARSE_TICK_f);
    tickInit_f(&g.nbrTickTimer, pim4NbrTimerTick, COARSE_TICK_f, COARSE_TICK_f);
    tickInit_f(&g.bsmToNbrsTimer, pim4BsmToNbrsTick, 1, 0);
    ipMcastInteropInit();
    pim4CmdInit();
    pim4MibRegister();
}

void pim4Enable()
{
    if (pim4Enabled_g != 0)
        return;
    pim4Enabled_g = 1;
    igmpNotifyRegister(pim4IGMPStateChangeNotify);
    timersStart_f();
    // Cached arrival decisions of multicast datagrams are made again with PIM.
    ipAddressCacheFlush();
    if (pim4InterfaceCount_g > 0) {
        ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
        ipMcastHwRoutingUpdate(1);
        for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next)
            pim4InterfaceUp(pimInt);
    }
    bsrRestart_f();
}

void pim4Disable()
{
    if (pim4Enabled_g == 0)
        return;
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    bsrWithdraw_f();
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next)
        pim4InterfaceDown(pimInt);
    pim4smInteropUnregister();
    pim4dmInteropUnregister();
    igmpNotifyUnregister(pim4IGMPStateChangeNotify);
    timersStop_f();
    pim4SmDeleteAll();
    pim4DmPurge();
    pim4Enabled_g = 0;
    ipMcastHwRoutingUpdate(0);
}
