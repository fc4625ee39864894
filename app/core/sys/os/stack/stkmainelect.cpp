// The election of the designated master (DM) and its backup (BDM) on the
// stacking interface: OSPF's designated-router election with ties going to
// the lower host id.
#include "log.h"
#include "stkint.h"

namespace {

struct candidateT {
    uint32_t hostId;
    uint32_t priority;
};

// The best candidate offered so far: higher priority, then lower host id.
struct bestT {
    bool found = false;
    candidateT best{};
    void offer(uint32_t hostId, uint32_t priority)
    {
        if (!found || priority > best.priority || (priority == best.priority && hostId < best.hostId))
            best = {hostId, priority};
        found = true;
    }
};

struct declarationT {
    bool dm;
    bool bdm;
};

uint32_t electBackup_f(const stkInterfaceT *interface, declarationT self)
{
    for (const bool needDeclared : {true, false}) {
        bestT choice;
        auto consider = [&](uint32_t hostId, uint32_t priority, bool dm, bool bdm) {
            if (priority != 0 && !dm && (bdm || !needDeclared))
                choice.offer(hostId, priority);
        };
        for (const stkNeighbourT *n : interface->neighbours)
            if (n->state >= STK_NBR_TWOWAY)
                consider(n->hostId, n->priority, n->declaredDm == n->hostId, n->declaredBdm == n->hostId);
        consider(interface->ownHostId, interface->priority, self.dm, self.bdm);
        if (choice.found)
            return choice.best.hostId;
    }
    return 0;
}

uint32_t determineDm_f(const stkInterfaceT *interface, declarationT self, uint32_t bdm)
{
    bestT choice;
    for (const stkNeighbourT *n : interface->neighbours)
        if (n->state >= STK_NBR_TWOWAY && n->priority != 0 && n->declaredDm == n->hostId)
            choice.offer(n->hostId, n->priority);
    if (interface->priority != 0 && self.dm)
        choice.offer(interface->ownHostId, interface->priority);
    const uint32_t dm = choice.found ? choice.best.hostId : bdm;
    stkUtilTrace("stkMainDetermineDM", "ifPt->ifDM %u dMaster %u\r\n", interface->dm, dm);
    return dm;
}

}  // namespace

uint32_t stkMainDeclarationChange(uint32_t oldId, uint32_t newId, uint32_t id)
{
    if (oldId == newId)
        return 0;
    if (newId == id)
        return 2;
    if (oldId == id)
        return 3;
    return 1;
}

void stkMainElectDesignatedMaster(stkInterfaceT *interface, uint32_t event)
{
    constexpr const char *FN = "stkMainElectDesignatedMaster";
    const uint32_t own = interface->ownHostId;
    const uint32_t oldDm = interface->dm;
    const uint32_t oldBdm = interface->bdm;
    stkUtilTrace(FN, "start  oldDM %u oldBDM %u\r\n", oldDm, oldBdm);
    declarationT self{oldDm == own, oldBdm == own};
    uint32_t bdm = electBackup_f(interface, self);
    uint32_t dm = determineDm_f(interface, self, bdm);
    const uint32_t dmChange = stkMainDeclarationChange(oldDm, dm, own);
    const uint32_t bdmChange = stkMainDeclarationChange(oldBdm, bdm, own);
    if (dmChange >= 2 || bdmChange >= 2) {
        self = {dm == own, bdm == own};
        bdm = electBackup_f(interface, self);
        dm = determineDm_f(interface, self, bdm);
    }
    interface->dm = dm;
    interface->bdm = bdm;
    stkUtilTrace(FN, "oldDM %u if->DM %u\r\n", oldDm, dm);
    stkUtilTrace(FN, "oldBDM %u if->BDM %u\r\n", oldBdm, bdm);
    if (dm != oldDm)
        logTextGenerate(1, "STACK-T3, des master %u -> %u\r\n", oldDm, dm);
    if (bdm != oldBdm)
        logTextGenerate(1, "STACK-T3, backup des master %u -> %u\r\n", oldBdm, bdm);
    const uint32_t state = dm == own ? STK_IF_DM : (bdm == own ? STK_IF_BACKUP : STK_IF_OTHER);
    stkIfStateChange(interface, state, event);
    if (dm == oldDm && bdm == oldBdm)
        return;
    stkUtilTrace(FN, "oldDM %u oldBDM %u", oldDm, oldBdm);
    stkUtilTrace(FN, "if->DM %u if->BDM %u", dm, bdm);
    const std::vector<stkNeighbourT *> neighbours = interface->neighbours;
    for (stkNeighbourT *neighbour : neighbours)
        if (neighbour->state >= STK_NBR_TWOWAY)
            stkNbrEvent(neighbour, STK_NBR_EV_ADJ_OK);
}
