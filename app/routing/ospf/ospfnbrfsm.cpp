// The neighbour state machine: thirteen event handlers indexed by event
// number, the state change with its log and debug lines, the crossing of
// 2-Way that the interface hears of as NbrChange, and the adjacency test
// that starts the Database Description exchange.
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"
#include "ospfpkt.h"
#include "sys.h"

namespace {

bool IsPointToPointOrVirtual(const ospfIfT *ifc)
{
    return ifc->type == OSPF_IF_NET_PTP || ifc->type == OSPF_IF_NET_VIRTUAL;
}

void InactivityRestart(ospfNbrT *nbr)
{
    ospfEventCancel(OSPF_EV_NBR_INACT, ospfNbrArg(nbr), ospfNbrInactiveEvent);
    ospfEventAdd(OSPF_EV_NBR_INACT, nbr->ifc->cfg.deadInterval * OSPF_TICKS_PER_SECOND, ospfNbrArg(nbr),
                 ospfNbrInactiveEvent);
}

// The interface hears of a neighbour crossing 2-Way either way.
void NbrChangeCheck(ospfNbrT *nbr, uint8_t oldState, uint8_t newState, bool now)
{
    bool wasTwoWay = oldState >= OSPF_NBR_STATE_TWOWAY;
    bool isTwoWay = newState >= OSPF_NBR_STATE_TWOWAY;
    if (wasTwoWay == isTwoWay) {
        return;
    }
    if (now) {
        ospfIfEventRun(nbr->ifc, OSPF_IFE_NBR_CHANGE);
    } else {
        ospfIfEventSchedule(nbr->ifc, OSPF_IFE_NBR_CHANGE);
    }
}

// After a neighbour left a state: a DR that lost a Full neighbour runs
// NbrChange at once and announces the network again; else the 2-Way check.
void DrFollowUp(ospfNbrT *nbr, uint8_t oldState)
{
    ospfIfT *ifc = nbr->ifc;
    if (oldState == OSPF_NBR_STATE_FULL && ifc->state == OSPF_IFS_DR) {
        ospfIfEventRun(ifc, OSPF_IFE_NBR_CHANGE);
        if (ifc->state == OSPF_IFS_DR && ifc->transit != 0) {
            ospfMakeNetworkLsa(ifc, OSPF_EV_LSAUPDATE);
        }
        return;
    }
    NbrChangeCheck(nbr, oldState, nbr->state, false);
}

void FullEntered(ospfNbrT *nbr)
{
    ospfIfT *ifc = nbr->ifc;
    if (IsPointToPointOrVirtual(ifc) && nbr->dcPeer != 0) {
        ospfEventCancel(OSPF_EV_HELLO, ospfNbrArg(ifc), ospfHelloTimer);
    }
    ospfMakeRouterLsa(ifc->area, OSPF_EV_LSAUPDATE);
    if ((ifc->type == OSPF_IF_NET_BROADCAST || ifc->type == OSPF_IF_NET_NBMA) &&
        ifc->state == OSPF_IFS_DR) {
        ospfMakeNetworkLsa(ifc, OSPF_EV_LSAUPDATE);
    }
}

// Down, with every list cleared: the common part of KillNbr, LLDown and
// Inactive.
void GoDown(ospfNbrT *nbr, uint32_t event)
{
    uint8_t oldState = nbr->state;
    ++nbr->eventCount;
    nbr->dcPeer = 0;
    nbr->md5Sequence = 0;
    nbr->md5KeyAgreed = 0;
    nbr->md5KeyId = 0;
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_DOWN, event);
    ospfNbrListsClear(nbr);
    if (oldState == OSPF_NBR_STATE_FULL && nbr->ifc->state == OSPF_IFS_PTP) {
        ospfMakeRouterLsa(nbr->ifc->area, OSPF_EV_LSAUPDATE);
    } else {
        DrFollowUp(nbr, oldState);
    }
    ospfEventCancel(OSPF_EV_NBR_INACT, ospfNbrArg(nbr), ospfNbrInactiveEvent);
}

void OnHello(ospfNbrT *nbr)
{
    ospfIfT *ifc = nbr->ifc;
    ++nbr->eventCount;
    InactivityRestart(nbr);
    if (nbr->state != OSPF_NBR_STATE_DOWN && nbr->state != OSPF_NBR_STATE_ATTEMPT) {
        return;
    }
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_INIT, OSPF_NBR_EV_HELLO);
    if (ifc->type == OSPF_IF_NET_PTP && ifc->cfg.demandCircuit != 0) {
        ospfEventCancel(OSPF_EV_HELLO_POLL, ospfNbrArg(ifc), ospfHelloTimer);
        ospfEventAdd(OSPF_EV_HELLO, 0, ospfNbrArg(ifc), ospfHelloTimer);
    }
    if (ifc->type != OSPF_IF_NET_NBMA && ifc->type != OSPF_IF_NET_PTP) {
        return;
    }
    // One reply Hello after d seconds, d a tenth of the Hello interval kept
    // between 2 and 10.
    uint32_t hello = ifc->cfg.helloInterval;
    uint32_t d = hello / 10;
    d = d < 2 ? 2 : (d > 10 ? 10 : d);
    if (hello <= 2 * d) {
        return;
    }
    if (ifc->type == OSPF_IF_NET_NBMA) {
        if (nbr->cfg.priority != 0 || ifc->cfg.priority != 0) {
            ospfEventAdd(OSPF_EV_SINGLE_HELLO, d * OSPF_TICKS_PER_SECOND, ospfNbrArg(nbr), ospfHelloTimer);
        }
    } else {
        ospfEventAdd(OSPF_EV_SINGLE_HELLO, d * OSPF_TICKS_PER_SECOND, ospfNbrArg(ifc), ospfHelloTimer);
    }
}

void OnStart(ospfNbrT *nbr)
{
    if (nbr->state != OSPF_NBR_STATE_DOWN || nbr->cfg.priority == 0) {
        return;
    }
    ++nbr->eventCount;
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_ATTEMPT, OSPF_NBR_EV_START);
    ospfHelloSendNbr(nbr);
    InactivityRestart(nbr);
}

void OnTwoWay(ospfNbrT *nbr)
{
    if (nbr->state != OSPF_NBR_STATE_INIT) {
        return;
    }
    ++nbr->eventCount;
    if (ospfNbrAdjacencyCheck(nbr, 1, OSPF_NBR_EV_TWOWAY) == 0) {
        ospfNbrStateSet(nbr, OSPF_NBR_STATE_TWOWAY, OSPF_NBR_EV_TWOWAY);
    }
    ospfIfEventSchedule(nbr->ifc, OSPF_IFE_NBR_CHANGE);
}

void OnNegDone(ospfNbrT *nbr)
{
    if (nbr->state != OSPF_NBR_STATE_EXSTART) {
        return;
    }
    ++nbr->eventCount;
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_EXCHANGE, OSPF_NBR_EV_NEGDONE);
    ospfDatabaseSummaryBuild(nbr);
}

void ToFull(ospfNbrT *nbr, uint32_t event)
{
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_FULL, event);
    FullEntered(nbr);
}

void OnExchDone(ospfNbrT *nbr)
{
    if (nbr->state != OSPF_NBR_STATE_EXCHANGE) {
        return;
    }
    ++nbr->eventCount;
    if (ospfNbrLsListEmpty(&nbr->requestList) != 0) {
        ToFull(nbr, OSPF_NBR_EV_EXCHDONE);
        return;
    }
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_LOADING, OSPF_NBR_EV_EXCHDONE);
    ospfLsrSend(nbr);
}

// BadLSReq and SeqMis: the exchange starts again from ExStart.
void Restart(ospfNbrT *nbr, uint32_t event)
{
    if (nbr->state < OSPF_NBR_STATE_EXCHANGE) {
        return;
    }
    uint8_t oldState = nbr->state;
    ++nbr->eventCount;
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_EXSTART, event);
    ospfNbrListsClear(nbr);
    DrFollowUp(nbr, oldState);
    ospfNbrAdjacencyCheck(nbr, 1, event);
}

void OnBadLsReq(ospfNbrT *nbr)
{
    Restart(nbr, OSPF_NBR_EV_BADLSREQ);
}

void OnSeqMis(ospfNbrT *nbr)
{
    Restart(nbr, OSPF_NBR_EV_SEQMIS);
}

void OnLoadDone(ospfNbrT *nbr)
{
    if (nbr->state != OSPF_NBR_STATE_LOADING) {
        return;
    }
    ++nbr->eventCount;
    ToFull(nbr, OSPF_NBR_EV_LOADDONE);
}

void OnAdjOk(ospfNbrT *nbr)
{
    if (nbr->state == OSPF_NBR_STATE_TWOWAY) {
        ++nbr->eventCount;
        ospfNbrAdjacencyCheck(nbr, 1, OSPF_NBR_EV_ADJOK);
        return;
    }
    if (nbr->state < OSPF_NBR_STATE_EXSTART) {
        return;
    }
    ++nbr->eventCount;
    if (ospfNbrAdjacencyCheck(nbr, 0, OSPF_NBR_EV_ADJOK) != 0) {
        return;
    }
    uint8_t oldState = nbr->state;
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_TWOWAY, OSPF_NBR_EV_ADJOK);
    ospfNbrListsClear(nbr);
    DrFollowUp(nbr, oldState);
}

void OnOneWay(ospfNbrT *nbr)
{
    if (nbr->state == OSPF_NBR_STATE_INIT) {
        ++nbr->eventCount;
        return;
    }
    if (nbr->state < OSPF_NBR_STATE_TWOWAY) {
        return;
    }
    uint8_t oldState = nbr->state;
    ++nbr->eventCount;
    ospfNbrStateSet(nbr, OSPF_NBR_STATE_INIT, OSPF_NBR_EV_ONEWAY);
    ospfNbrListsClear(nbr);
    nbr->md5KeyAgreed = 0;
    nbr->md5KeyId = 0;
    DrFollowUp(nbr, oldState);
    ospfIfT *ifc = nbr->ifc;
    if (IsPointToPointOrVirtual(ifc)) {
        ospfEventCancel(OSPF_EV_HELLO_POLL, ospfNbrArg(ifc), ospfHelloTimer);
        ospfEventCancel(OSPF_EV_HELLO, ospfNbrArg(ifc), ospfHelloTimer);
        ospfEventAdd(OSPF_EV_HELLO, 0, ospfNbrArg(ifc), ospfHelloTimer);
    }
}

void OnKillNbr(ospfNbrT *nbr)
{
    GoDown(nbr, OSPF_NBR_EV_KILLNBR);
    ospfEventCancelAll(ospfNbrArg(nbr));
}

void OnInactive(ospfNbrT *nbr)
{
    if (IsPointToPointOrVirtual(nbr->ifc) && nbr->dcPeer != 0 &&
        (nbr->state == OSPF_NBR_STATE_LOADING || nbr->state == OSPF_NBR_STATE_FULL)) {
        return;
    }
    GoDown(nbr, OSPF_NBR_EV_INACTIVE);
}

void OnLlDown(ospfNbrT *nbr)
{
    bool wasFullDcPeer = nbr->state == OSPF_NBR_STATE_FULL && nbr->dcPeer != 0;
    GoDown(nbr, OSPF_NBR_EV_LLDOWN);
    ospfEventCancelAll(ospfNbrArg(nbr));
    ospfIfT *ifc = nbr->ifc;
    if (ifc->type == OSPF_IF_NET_PTP && wasFullDcPeer) {
        if (ifc->cfg.demandCircuit != 0) {
            ospfEventAdd(OSPF_EV_HELLO_POLL, 0, ospfNbrArg(ifc), ospfHelloTimer);
        } else {
            ospfEventAdd(OSPF_EV_HELLO, 0, ospfNbrArg(ifc), ospfHelloTimer);
        }
    }
}

using HandlerT = void (*)(ospfNbrT *);
constexpr HandlerT HANDLERS[OSPF_NBR_EVENT_COUNT] = {
    OnHello, OnStart, OnTwoWay, OnNegDone, OnExchDone, OnBadLsReq, OnLoadDone,
    OnAdjOk, OnSeqMis, OnOneWay, OnKillNbr, OnInactive, OnLlDown,
};

constexpr const char *STATE_NAMES[OSPF_NBR_STATE_COUNT] = {
    "null", "down", "attempt", "init", "twoway", "exstart", "exchange", "loading", "full",
};
constexpr const char *EVENT_NAMES[OSPF_NBR_EVENT_COUNT] = {
    "Hello   ", "Start   ", "TwoWay  ", "NegDone ", "ExchDone", "BadLSReq", "LoadDone",
    "AdjOK?  ", "SeqMis  ", "OneWay  ", "KillNbr ", "Inactive", "LLDown  ",
};

// A virtual link entering or leaving Full moves its transit area's count
// of Full virtual links; that area's router-LSA carries the V bit.
void VirtualFullCount(ospfNbrT *nbr, uint8_t oldState, uint8_t newState)
{
    bool wasFull = oldState == OSPF_NBR_STATE_FULL;
    if (nbr->ifc->type != OSPF_IF_NET_VIRTUAL || wasFull == (newState == OSPF_NBR_STATE_FULL)) {
        return;
    }
    ospfAreaT *transit = ospfAreaFind(nbr->transitAreaId);
    if (transit == nullptr) {
        return;
    }
    if (newState == OSPF_NBR_STATE_FULL) {
        if (transit->fullVirtualLinks++ == 0 && transit->active != 0) {
            ospfMakeRouterLsa(transit, OSPF_EV_LSAUPDATE);
        }
    } else if (transit->fullVirtualLinks != 0 && --transit->fullVirtualLinks == 0 && transit->active != 0) {
        ospfMakeRouterLsa(transit, OSPF_EV_LSAUPDATE);
    }
}

}  // namespace

const char *ospfNbrStateName(uint32_t state)
{
    return state < OSPF_NBR_STATE_COUNT ? STATE_NAMES[state] : "???";
}

const char *ospfNbrEventName(uint32_t event)
{
    return event < OSPF_NBR_EVENT_COUNT ? EVENT_NAMES[event] : "???";
}

void ospfNbrEvent(ospfNbrT *nbr, uint32_t event)
{
    if (nbr == nullptr || nbr->ifc == nullptr || event >= OSPF_NBR_EVENT_COUNT) {
        return;
    }
    HANDLERS[event](nbr);
}

void ospfNbrStateSet(ospfNbrT *nbr, uint8_t state, uint32_t event)
{
    uint8_t oldState = nbr->state;
    ospfLog(OSPF_LOG_NBR_STATE, 3, "Neighbour %I state change: %s -> %s, event: %s", nbr->cfg.ipAddress, 0,
            ospfNbrStateName(oldState), ospfNbrStateName(state), ospfNbrEventName(event));
    if (ospfDebugOn(OSPF_DEBUG_NBR_STATE)) {
        ospfDebugPrint("OSPF NbrStateChange:%I  Event:%s  %s->%s\r\n", nbr->cfg.ipAddress, 0,
                       ospfNbrEventName(event), ospfNbrStateName(oldState), ospfNbrStateName(state));
    }
    nbr->state = state;
    VirtualFullCount(nbr, oldState, state);
}

uint32_t ospfNbrAdjacencyCheck(ospfNbrT *nbr, uint32_t start, uint32_t event)
{
    const ospfIfT *ifc = nbr->ifc;
    bool wanted = IsPointToPointOrVirtual(ifc) || ifc->dr == ifc->address || ifc->bdr == ifc->address ||
                  ifc->dr == nbr->cfg.ipAddress || ifc->bdr == nbr->cfg.ipAddress;
    if (!wanted) {
        return 0;
    }
    if (start == 0) {
        return 1;
    }
    if (event != OSPF_NBR_EV_BADLSREQ && event != OSPF_NBR_EV_SEQMIS) {
        ospfNbrStateSet(nbr, OSPF_NBR_STATE_EXSTART, event);
    }
    if (nbr->ddSequenceUnset != 0) {
        nbr->ddSequence = sysMillisecondClockGet();
        nbr->ddSequenceUnset = 0;
    } else {
        ++nbr->ddSequence;
    }
    nbr->ddFlags = OSPF_DD_FLAG_I | OSPF_DD_FLAG_M | OSPF_DD_FLAG_MS;
    ospfDdSend(nbr);
    return 1;
}

void ospfNbrStartEvent(uintptr_t nbr, uintptr_t)
{
    ospfNbrEvent(reinterpret_cast<ospfNbrT *>(nbr), OSPF_NBR_EV_START);
}

void ospfNbrInactiveEvent(uintptr_t nbr, uintptr_t)
{
    ospfNbrEvent(reinterpret_cast<ospfNbrT *>(nbr), OSPF_NBR_EV_INACTIVE);
}
