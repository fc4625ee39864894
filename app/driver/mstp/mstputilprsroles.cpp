// The root and role computation of role selection: the CIST's root
// priority vector, root port and root times from what its ports received,
// and each port's role; then the same for an MSTI, whose boundary ports
// follow their CIST role and whose root and designated ports carry the
// master flag towards the region's boundary.
#include <cstring>

#include "mstpmachint.h"
#include "mstptreeint.h"

namespace {

constexpr uint32_t ID_SIZE = sizeof(mstpBridgeIdT);
constexpr uint32_t PORT_NUMBER_MASK = 0x0FFF;

bool sameId_f(const mstpBridgeIdT &a, const mstpBridgeIdT &b)
{
    return std::memcmp(&a, &b, ID_SIZE) == 0;
}

bool sameMac_f(const mstpBridgeIdT &id, const mstpBridgeIdT &bridge)
{
    return std::memcmp(id.mac, bridge.mac, sizeof(id.mac)) == 0;
}

void costAdd_f(uint8_t (&cost)[4], uint32_t add)
{
    mstpPut32(cost, mstpGet32(cost) + add);
}

bool timesDiffer_f(const mstpTimesT &a, const mstpTimesT &b)
{
    return mstpVectorCompare(&a, &b, MSTP_TIMES_LEN) != 0;
}

// A candidate's debug line goes to the port's handle when its state mode
// asks for role lines.
void ignoreLine_f(const mstpTreePortT &tp, uint32_t mstiId, const char *why)
{
    const mstpDebugBlockT &d = tp.vars.debug;
    if ((d.modes & MSTP_DEBUG_STATE) == 0 || (d.mask & MSTP_SM_MASK_PRS) == 0)
        return;
    const uint32_t shown = switchPortGetDisplayNum(tp.port);
    if (mstiId == MSTP_CIST_ID)
        utlPrint(d.output, "CIST Port %P ignore port for root - %s\r\n", shown, why);
    else
        utlPrint(d.output, "MSTI %u Port %P ignore port for root - %s\r\n", mstiId, shown, why);
}

uint16_t portId_f(const mstpTreePortT &tp)
{
    return tp.vars.portId;
}

void portIdPut_f(uint8_t (&field)[2], uint16_t id)
{
    mstpPut16(field, id);
}

// The designated vector and times a port would send with the tree's root.
void designatedSet_f(const mstpTreeT *tree, mstpTreePortT &tp)
{
    tp.designatedPriority = tree->rootPriority;
    tp.designatedPriority.designatedBridgeId = tree->bridgeId;
    portIdPut_f(tp.designatedPriority.designatedPortId, portId_f(tp));
    portIdPut_f(tp.designatedPriority.receivingPortId, portId_f(tp));
    tp.designatedTimes = tree->rootTimes;
}

// Step 4's roles from the port's information (Disabled, Aged, Mine, Received).
void roleFromInfo_f(const mstpTreeT *tree, mstpTreePortT &tp)
{
    mstpTreePortVarsT &v = tp.vars;
    switch (v.infoIs) {
    case MSTP_INFO_DISABLED:
        v.selectedRole = MSTP_ROLE_DISABLED;
        break;
    case MSTP_INFO_AGED:
        v.selectedRole = MSTP_ROLE_DESIGNATED;
        v.updtInfo = 1;
        break;
    case MSTP_INFO_MINE:
        v.selectedRole = MSTP_ROLE_DESIGNATED;
        if (mstpVectorCompare(&tp.portPriorityVector, &tp.designatedPriority, MSTP_VECTOR_LEN_FULL) != 0 ||
            timesDiffer_f(tp.portTimes, tp.designatedTimes))
            v.updtInfo = 1;
        break;
    case MSTP_INFO_RECEIVED:
        if (tree->rootPortId == portId_f(tp)) {
            v.selectedRole = MSTP_ROLE_ROOT;
            v.updtInfo = 0;
        } else if (mstpVectorCompare(&tp.designatedPriority, &tp.portPriorityVector, MSTP_VECTOR_LEN_FULL) == 1) {
            v.selectedRole = MSTP_ROLE_DESIGNATED;
            v.updtInfo = 1;
        } else {
            v.selectedRole = sameId_f(tp.portPriorityVector.designatedBridgeId, tree->bridgeId) ? MSTP_ROLE_BACKUP
                                                                                               : MSTP_ROLE_ALTERNATE;
            v.updtInfo = 0;
        }
        break;
    default:
        break;
    }
}

// Trap 2 when the root port changed: its number + 1, 0 for none.
void rootPortTrap_f(uint32_t treeId, uint16_t before, uint16_t after)
{
    if (before == after)
        return;
    const uint32_t value = after == MSTP_ROOT_PORT_NONE ? 0 : (after & PORT_NUMBER_MASK);
    mstpTrapSend(MSTP_TRAP_ROOT_PORT_CHANGED, treeId, value, 0);
}

void cistRoot_f(mstpTreeT *cist)
{
    const mstpTimesT *bridgeTimes = &cist->bridgeTimes;
    cist->rootPriority = cist->bridgePriority;
    cist->rootPortId = MSTP_ROOT_PORT_NONE;
    const mstpTreePortT *rootPort = nullptr;
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        const mstpTreePortT *tp = mstpTreePortOf(cist, port);
        const mstpPortT *record = mstpPortGet(port);
        if (tp == nullptr || record == nullptr || tp->vars.portEnabled == 0 || tp->vars.infoIs != MSTP_INFO_RECEIVED)
            continue;
        const mstpPriorityVectorT &held = tp->portPriorityVector;
        if (sameId_f(held.designatedBridgeId, cist->bridgeId)) {
            ignoreLine_f(*tp, MSTP_CIST_ID, "my info");
            continue;
        }
        if (sameMac_f(held.rootId, cist->bridgeId) || sameMac_f(held.regionalRootId, cist->bridgeId)) {
            ignoreLine_f(*tp, MSTP_CIST_ID, "my MAC address");
            continue;
        }
        if (mstpStaticVlansGet() != 0 && record->infoInternal != 0 && tp->vars.staticMember == 0) {
            ignoreLine_f(*tp, MSTP_CIST_ID, "non-bndry and not member of static VLAN");
            continue;
        }
        mstpPriorityVectorT candidate = held;
        portIdPut_f(candidate.receivingPortId, portId_f(*tp));
        if (record->infoInternal != 0) {
            costAdd_f(candidate.internalRootPathCost, tp->internalPathCost);
        } else {
            costAdd_f(candidate.externalRootPathCost, tp->externalPathCost);
            candidate.regionalRootId = cist->bridgeId;
        }
        if (mstpVectorCompare(&candidate, &cist->rootPriority, MSTP_VECTOR_LEN_FULL) == 1) {
            cist->rootPriority = candidate;
            cist->rootPortId = portId_f(*tp);
            rootPort = tp;
        }
    }
    if (rootPort == nullptr) {
        cist->rootTimes = *bridgeTimes;
        return;
    }
    cist->rootTimes = rootPort->portTimes;
    if (mstpPortGet(rootPort->port)->infoInternal != 0) {
        if (cist->rootTimes.remainingHops > 0)
            --cist->rootTimes.remainingHops;
    } else {
        cist->rootTimes.messageAge =
            static_cast<uint16_t>(cist->rootTimes.messageAge + mstpMessageAgeIncrement(cist->rootTimes.maxAge));
        cist->rootTimes.remainingHops = bridgeTimes->remainingHops;
    }
}

void cistRoles_f(mstpTreeT *cist)
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        mstpTreePortT *tp = mstpTreePortOf(cist, port);
        const mstpPortT *record = mstpPortGet(port);
        if (tp == nullptr || record == nullptr)
            continue;
        designatedSet_f(cist, *tp);
        if (record->sendRSTP == 0)
            tp->designatedPriority.regionalRootId = cist->bridgeId;
        roleFromInfo_f(cist, *tp);
        mstpDebugRoleLine(MSTP_CIST_ID, port, tp->vars.selectedRole);
    }
}

void mstiRoot_f(mstpTreeT *msti)
{
    msti->rootPriority = msti->bridgePriority;
    msti->rootPortId = MSTP_ROOT_PORT_NONE;
    const mstpTreePortT *rootPort = nullptr;
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        const mstpTreePortT *tp = mstpTreePortOf(msti, port);
        const mstpPortT *record = mstpPortGet(port);
        if (tp == nullptr || record == nullptr || tp->vars.portEnabled == 0 ||
            tp->vars.infoIs != MSTP_INFO_RECEIVED || record->rcvdInternal == 0)
            continue;
        const mstpPriorityVectorT &held = tp->portPriorityVector;
        if (sameId_f(held.designatedBridgeId, msti->bridgeId)) {
            ignoreLine_f(*tp, msti->mstiId, "my info");
            continue;
        }
        if (sameMac_f(held.regionalRootId, msti->bridgeId)) {
            ignoreLine_f(*tp, msti->mstiId, "my MAC address");
            continue;
        }
        if (mstpStaticVlansGet() != 0 && tp->vars.staticMember == 0) {
            ignoreLine_f(*tp, msti->mstiId, "not member of static VLAN");
            continue;
        }
        mstpPriorityVectorT candidate = held;
        portIdPut_f(candidate.receivingPortId, portId_f(*tp));
        costAdd_f(candidate.internalRootPathCost, tp->internalPathCost);
        if (mstpVectorCompare(&candidate, &msti->rootPriority, MSTP_VECTOR_LEN_FULL) == 1) {
            msti->rootPriority = candidate;
            msti->rootPortId = portId_f(*tp);
            rootPort = tp;
        }
    }
    if (rootPort == nullptr) {
        msti->rootTimes = msti->bridgeTimes;
        return;
    }
    msti->rootTimes = rootPort->portTimes;
    if (msti->rootTimes.remainingHops > 0)
        --msti->rootTimes.remainingHops;
}

// A boundary port's MSTI role follows its CIST role: Master for a CIST
// root port, Alternate for a CIST alternate; any other CIST role leaves it.
void boundaryRole_f(mstpTreePortT &tp, const mstpTreePortT &cist)
{
    mstpTreePortVarsT &v = tp.vars;
    const uint32_t cistRole = cist.vars.selectedRole;
    if (cistRole != MSTP_ROLE_ROOT && cistRole != MSTP_ROLE_ALTERNATE)
        return;
    v.selectedRole = cistRole == MSTP_ROLE_ROOT ? MSTP_ROLE_MASTER : MSTP_ROLE_ALTERNATE;
    if (mstpVectorCompare(&tp.portPriorityVector, &tp.designatedPriority, MSTP_VECTOR_LEN_FULL) != 0 ||
        timesDiffer_f(tp.portTimes, tp.designatedTimes))
        v.updtInfo = 1;
}

void mstiRoles_f(mstpTreeT *msti)
{
    bool masterPort = false;
    const mstpTreePortT *masteredRoot = nullptr;
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        mstpTreePortT *tp = mstpTreePortOf(msti, port);
        const mstpTreePortT *cist = mstpCistPortGet(port);
        const mstpPortT *record = mstpPortGet(port);
        if (tp == nullptr || cist == nullptr || record == nullptr)
            continue;
        designatedSet_f(msti, *tp);
        if (tp->vars.infoIs == MSTP_INFO_DISABLED)
            tp->vars.selectedRole = MSTP_ROLE_DISABLED;
        else if (cist->vars.infoIs == MSTP_INFO_RECEIVED && record->infoInternal == 0)
            boundaryRole_f(*tp, *cist);
        else
            roleFromInfo_f(msti, *tp);
        if (tp->vars.selectedRole == MSTP_ROLE_MASTER)
            masterPort = true;
        if (tp->vars.selectedRole == MSTP_ROLE_ROOT && tp->mastered != 0)
            masteredRoot = tp;
        mstpDebugRoleLine(msti->mstiId, port, tp->vars.selectedRole);
    }
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        mstpTreePortT *tp = mstpTreePortOf(msti, port);
        if (tp == nullptr)
            continue;
        const uint32_t role = tp->vars.selectedRole;
        const bool carries = role == MSTP_ROLE_ROOT || role == MSTP_ROLE_DESIGNATED;
        tp->master = carries && (masterPort || (masteredRoot != nullptr && masteredRoot != tp)) ? 1 : 0;
    }
}

}  // namespace

void mstpRolesUpdate(uint32_t treeId)
{
    mstpTreeT *tree = mstpTreeGet(treeId);
    if (tree == nullptr)
        return;
    const uint16_t before = tree->rootPortId;
    if (treeId == MSTP_CIST_ID) {
        cistRoot_f(tree);
        cistRoles_f(tree);
    } else {
        mstiRoot_f(tree);
        mstiRoles_f(tree);
    }
    rootPortTrap_f(treeId, before, tree->rootPortId);
}
