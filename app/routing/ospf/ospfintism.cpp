// The OSPF interface state machine: a table of seven event handlers, the
// scheduled interface events, and the Designated Router election of a
// broadcast or NBMA network.
#include "ipgip.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t SEVERITY_ROLE_CHANGE_f = 3;
constexpr uint32_t NAME_SIZE_f = 40;

void electionRun_f(ospfIfT *iface, uint32_t event);

bool isMultiAccess_f(const ospfIfT *iface)
{
    return iface->type == OSPF_IF_NET_BROADCAST || iface->type == OSPF_IF_NET_NBMA;
}

void stateSet_f(ospfIfT *iface, uint32_t state, uint32_t event)
{
    if (iface->state == state)
        return;
    if (ospfDebugOn(OSPF_DEBUG_IF_STATE)) {
        char name[NAME_SIZE_f];
        utlSprint(name, "%j", iface->cfg.ifId, iface->cfg.logIntNumber, 0);
        ospfDebugPrint("OSPF IfStateChange:%s  Event:%s  %s->%s\r\n", name, ospfIfEventName(event),
                       ospfIfStateName(iface->state), ospfIfStateName(state));
    }
    iface->state = state;
}

void routerLsa_f(ospfIfT *iface)
{
    if (iface->area != nullptr)
        ospfMakeRouterLsa(iface->area, OSPF_EV_LSAUPDATE);
}

// Starts the Hello events of an interface coming up.
void hellosStart_f(ospfIfT *iface)
{
    const auto arg = reinterpret_cast<uintptr_t>(iface);
    if (iface->type == OSPF_IF_NET_NBMA) {
        ospfEventAdd(OSPF_EV_HELLO_NBMA, 1, arg, ospfHelloTimer);
        ospfEventAdd(OSPF_EV_HELLO_POLL, 1, arg, ospfHelloTimer);
    } else if (iface->type == OSPF_IF_NET_PTP && iface->cfg.demandCircuit == 1) {
        ospfEventAdd(OSPF_EV_HELLO_POLL, 1, arg, ospfHelloTimer);
    } else {
        ospfEventAdd(OSPF_EV_HELLO, 1, arg, ospfHelloTimer);
    }
}

// An interface of IP that is not usable keeps its OSPF interface Down: IP's
// interface-up event brings it up later.
bool ipUsable_f(const ospfIfT *iface)
{
    return iface->type == OSPF_IF_NET_VIRTUAL || ipLogIntIsUp(iface->ipIntIndex, iface->cfg.logIntNumber) != 0;
}

void ifaceUp_f(ospfIfT *iface, uint32_t event)
{
    if (iface->state != OSPF_IFS_DOWN || !ipUsable_f(iface))
        return;
    // A passive interface stays Down, sends no Hellos and stands in its
    // area's router-LSA as a stub network only.
    if (iface->cfg.passive == 1) {
        if (iface->area != nullptr)
            ospfRouterLsaSchedule(iface->area);
        return;
    }
    ++iface->eventCount;
    hellosStart_f(iface);
    if (!isMultiAccess_f(iface)) {
        stateSet_f(iface, OSPF_IFS_PTP, event);
    } else if (iface->cfg.priority == 0) {
        stateSet_f(iface, OSPF_IFS_DROTHER, event);
    } else {
        stateSet_f(iface, OSPF_IFS_WAITING, event);
        ospfEventAdd(OSPF_EV_IF_WAIT, iface->cfg.deadInterval * OSPF_TICKS_PER_SECOND,
                     reinterpret_cast<uintptr_t>(iface), ospfIfEventTimer);
    }
    if (iface->type == OSPF_IF_NET_NBMA) {
        for (ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next) {
            if (nbr->kind == OSPF_NBR_KIND_CONFIGURED && nbr->cfg.priority != 0)
                ospfNbrEvent(nbr, OSPF_NBR_EV_START);
        }
    }
    routerLsa_f(iface);
}

// WaitTimer, BackupSeen and NbrChange: the election where the state allows it.
void electionEvent_f(ospfIfT *iface, uint32_t event)
{
    const bool waiting = iface->state == OSPF_IFS_WAITING;
    const bool elected = iface->state == OSPF_IFS_DR || iface->state == OSPF_IFS_BACKUP ||
                         iface->state == OSPF_IFS_DROTHER;
    if (event == OSPF_IFE_NBR_CHANGE ? !elected : !waiting)
        return;
    const uint32_t before = iface->state;
    if (waiting)
        ospfEventCancel(OSPF_EV_IF_WAIT, reinterpret_cast<uintptr_t>(iface), ospfIfEventTimer);
    electionRun_f(iface, event);
    if (iface->state != before)
        ++iface->eventCount;
    routerLsa_f(iface);
}

void downActions_f(ospfIfT *iface, uint32_t event, uint32_t state)
{
    ++iface->eventCount;
    const bool wasDr = iface->state == OSPF_IFS_DR;
    iface->transit = 0;
    stateSet_f(iface, state, event);
    iface->dr = 0;
    iface->bdr = 0;
    for (ospfNbrT *nbr = iface->nbrList; nbr != nullptr;) {
        ospfNbrT *next = nbr->next;  // a learned neighbour may go away
        ospfNbrEvent(nbr, OSPF_NBR_EV_KILLNBR);
        nbr = next;
    }
    // After the neighbours: what their going down scheduled goes too.
    ospfEventCancelAll(reinterpret_cast<uintptr_t>(iface));
    routerLsa_f(iface);
    if (wasDr && iface->area != nullptr)
        ospfMakeNetworkLsa(iface, OSPF_EV_LSAUPDATE);
}

void ifaceDown_f(ospfIfT *iface, uint32_t event)
{
    if (iface->state == OSPF_IFS_DOWN)
        return;
    downActions_f(iface, event, OSPF_IFS_DOWN);
}

void loopInd_f(ospfIfT *iface, uint32_t event) { downActions_f(iface, event, OSPF_IFS_LOOPBACK); }

void unloopInd_f(ospfIfT *iface, uint32_t event)
{
    if (iface->state != OSPF_IFS_LOOPBACK)
        return;
    ++iface->eventCount;
    stateSet_f(iface, OSPF_IFS_DOWN, event);
    routerLsa_f(iface);
}

using handlerT = void (*)(ospfIfT *iface, uint32_t event);
constexpr handlerT HANDLERS_f[OSPF_IFE_COUNT] = {ifaceUp_f,  electionEvent_f, electionEvent_f, electionEvent_f,
                                                 loopInd_f,  unloopInd_f,     ifaceDown_f};

uint32_t eventOfCode_f(uint32_t code)
{
    switch (code) {
    case OSPF_EV_IF_BACKUP: return OSPF_IFE_BACKUP_SEEN;
    case OSPF_EV_IF_NBRCHANGE: return OSPF_IFE_NBR_CHANGE;
    case OSPF_EV_IF_WAIT: return OSPF_IFE_WAIT_TIMER;
    default: return OSPF_IFE_COUNT;
    }
}

// ---------------------------------------------------------------- election

// One router taking part in the election, by its interface address.
struct candidateT {
    uint32_t address;
    uint32_t routerId;
    uint32_t priority;
    bool declaresDr;
    bool declaresBdr;
};

constexpr uint32_t CANDIDATES_MAX_f = 256;

bool better_f(const candidateT &a, const candidateT *best)
{
    return best == nullptr || a.priority > best->priority ||
           (a.priority == best->priority && a.routerId > best->routerId);
}

uint32_t candidatesCollect_f(const ospfIfT *iface, candidateT *out)
{
    uint32_t count = 0;
    const uint32_t own = iface->address;
    if (iface->cfg.priority != 0)
        out[count++] = candidateT{own, ospf_g.cfg.routerId, iface->cfg.priority, iface->dr == own,
                                  iface->bdr == own};
    for (const ospfNbrT *nbr = iface->nbrList; nbr != nullptr && count < CANDIDATES_MAX_f; nbr = nbr->next) {
        if (nbr->state < OSPF_NBR_STATE_TWOWAY || nbr->helloPriority == 0)
            continue;
        const uint32_t address = nbr->cfg.ipAddress;
        out[count++] = candidateT{address, nbr->routerId, nbr->helloPriority, nbr->dr == address,
                                  nbr->bdr == address};
    }
    return count;
}

// Steps 1 and 2 of the election: the Backup, then the DR.
void electOnce_f(const candidateT *candidates, uint32_t count, uint32_t *dr, uint32_t *bdr)
{
    const candidateT *backup = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const candidateT &c = candidates[i];
        if (c.declaresBdr && !c.declaresDr && better_f(c, backup))
            backup = &c;
    }
    if (backup == nullptr) {
        for (uint32_t i = 0; i < count; ++i) {
            const candidateT &c = candidates[i];
            if (!c.declaresDr && better_f(c, backup))
                backup = &c;
        }
    }
    const candidateT *designated = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const candidateT &c = candidates[i];
        if (c.declaresDr && better_f(c, designated))
            designated = &c;
    }
    *bdr = backup != nullptr ? backup->address : 0;
    *dr = designated != nullptr ? designated->address : *bdr;
}

bool roleMoved_f(uint32_t result) { return result == OSPF_ROLE_GAINED || result == OSPF_ROLE_LOST; }

void roleChangeLog_f(const ospfIfT *iface, uint32_t subtype, const char *format, uint32_t before, uint32_t after)
{
    if (before == after)
        return;
    ospfLog(subtype, SEVERITY_ROLE_CHANGE_f, format, iface->address & iface->mask, 0u, before, 0u, after, 0u);
}

}  // namespace

void ospfIfEventRun(ospfIfT *iface, uint32_t event)
{
    if (iface == nullptr || event >= OSPF_IFE_COUNT)
        return;
    HANDLERS_f[event](iface, event);
}

void ospfIfEventTimer(uintptr_t argument, uintptr_t code)
{
    ospfIfEventRun(reinterpret_cast<ospfIfT *>(argument), eventOfCode_f(static_cast<uint32_t>(code)));
}

void ospfIfEventSchedule(ospfIfT *iface, uint32_t event)
{
    const uint32_t code = event == OSPF_IFE_BACKUP_SEEN ? OSPF_EV_IF_BACKUP : OSPF_EV_IF_NBRCHANGE;
    const auto arg = reinterpret_cast<uintptr_t>(iface);
    if (ospfEventTimeGet(code, arg, ospfIfEventTimer) == 0)
        ospfEventAdd(code, 1, arg, ospfIfEventTimer);
}

uint32_t ospfRoleChange(uint32_t oldAddress, uint32_t newAddress, uint32_t own)
{
    if (oldAddress == newAddress)
        return OSPF_ROLE_SAME;
    if (oldAddress == own)
        return OSPF_ROLE_LOST;
    if (newAddress != own)
        return OSPF_ROLE_OTHER;
    return OSPF_ROLE_GAINED;
}

void ospfIfElection(ospfIfT *iface)
{
    if (iface != nullptr && isMultiAccess_f(iface))
        electionRun_f(iface, OSPF_IFE_NBR_CHANGE);
}

namespace {

void electionRun_f(ospfIfT *iface, uint32_t event)
{
    const uint32_t own = iface->address;
    const uint32_t oldDr = iface->dr;
    const uint32_t oldBdr = iface->bdr;
    const bool wasDr = oldDr == own;
    const bool wasRole = wasDr || oldBdr == own;
    candidateT candidates[CANDIDATES_MAX_f];
    uint32_t count = candidatesCollect_f(iface, candidates);
    uint32_t dr = 0;
    uint32_t bdr = 0;
    electOnce_f(candidates, count, &dr, &bdr);
    if (roleMoved_f(ospfRoleChange(oldDr, dr, own)) || roleMoved_f(ospfRoleChange(oldBdr, bdr, own))) {
        // The router's own declarations follow its new role before the rerun.
        iface->dr = dr;
        iface->bdr = bdr;
        count = candidatesCollect_f(iface, candidates);
        electOnce_f(candidates, count, &dr, &bdr);
    }
    iface->dr = dr;
    iface->bdr = bdr;
    roleChangeLog_f(iface, OSPF_LOG_DR_CHANGE, "Designated router change: network %I, %I -> %I", oldDr, dr);
    roleChangeLog_f(iface, OSPF_LOG_BDR_CHANGE, "Backup designated router change: network %I, %I -> %I", oldBdr,
                    bdr);
    stateSet_f(iface, dr == own ? OSPF_IFS_DR : bdr == own ? OSPF_IFS_BACKUP : OSPF_IFS_DROTHER, event);
    const bool isRole = dr == own || bdr == own;
    if (iface->type == OSPF_IF_NET_NBMA && isRole && !wasRole) {
        for (ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next) {
            if (nbr->cfg.priority == 0)
                ospfNbrEvent(nbr, OSPF_NBR_EV_START);
        }
    }
    if (dr != oldDr || bdr != oldBdr) {
        for (ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next) {
            if (nbr->state >= OSPF_NBR_STATE_TWOWAY)
                ospfNbrEvent(nbr, OSPF_NBR_EV_ADJOK);
        }
    }
    if ((dr == own) != wasDr && iface->area != nullptr)
        ospfMakeNetworkLsa(iface, OSPF_EV_LSAUPDATE);
}

}  // namespace
