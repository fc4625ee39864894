// VLAN moves between the trees: the map (and its digest) changes first;
// while MSTP is enabled the VLAN layer and GVRP follow, the trees get their
// ports again and the machines restart.
#include "garp.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "vlan.h"

namespace {

// The VIDs an operation moved, and the trees they came from.
uint32_t movedVids_f[MSTP_VID_MAX];
uint16_t movedFrom_f[MSTP_VID_MAX];

// Ties an existing VLAN to tree `to` and moves its static registrations
// from the GVRP application of `from` to that of `to`; only while enabled.
uint32_t vlanMove_f(uint32_t from, uint32_t to, uint32_t vid)
{
    if (mstpBridge_g.enabled == 0 || from == to)
        return 0;
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan == nullptr)
        return 0;
    const vlanKeyT key = vlanKeyOf(vlan);
    switchPortMapT ports{};
    vlanGetAllPorts(&key, &ports);
    char fromName[MSTP_TREE_NAME_SIZE];
    char toName[MSTP_TREE_NAME_SIZE];
    mstpTreeNameGet(from, fromName);
    mstpTreeNameGet(to, toName);
    mstpVlanTreeTie(to, vid);
    garpStpDeregisterAttribute(fromName, vid, &ports);
    garpStpRegisterAttribute(toName, vid, &ports);
    return 1;
}

// After a move while enabled: the CIST and the MSTIs involved get their
// ports and static-VLAN ports again, then the machines restart.
void treesRefresh_f(uint32_t mstiId, bool otherMstis)
{
    if (mstpBridge_g.enabled == 0)
        return;
    if (otherMstis) {
        mstpAllTreesVlanPortsApply();
    } else {
        mstpTreeVlanPortsApply(MSTP_CIST_ID);
        mstpTreeVlanPortsApply(mstiId);
    }
    mstpStopRestart();
}

// Maps the moved VIDs to the MSTI and moves each VLAN from its old tree.
uint32_t addMoved_f(uint32_t mstiId, uint32_t count)
{
    const uint32_t result = mstpVlanMapListSet(movedVids_f, count, mstiId);
    bool otherMstis = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (movedFrom_f[i] != MSTP_CIST_ID)
            otherMstis = true;
        vlanMove_f(movedFrom_f[i], mstiId, movedVids_f[i]);
    }
    treesRefresh_f(mstiId, otherMstis);
    return result;
}

// Maps the moved VIDs back to the CIST and moves each VLAN there.
uint32_t removeMoved_f(uint32_t mstiId, uint32_t count)
{
    const uint32_t result = mstpVlanMapListSet(movedVids_f, count, MSTP_CIST_ID);
    for (uint32_t i = 0; i < count; ++i)
        mstpVlanToCist(mstiId, movedVids_f[i]);
    treesRefresh_f(mstiId, false);
    return result;
}

}  // namespace

uint32_t mstpMstiVlansAdd(uint32_t mstiId, const uint32_t *vids, uint32_t count)
{
    if (mstpMstiExists(mstiId) == 0)
        return 0;
    // As the map does, the list stops at its first VID outside 1..4094; a
    // VID given twice moves once.
    static bool listed[MSTP_VLAN_MAP_SIZE];
    uint32_t n = 0;
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t vid = vids[i];
        if (vid < MSTP_VID_MIN || vid > MSTP_VID_MAX) {
            whole = false;
            break;
        }
        if (listed[vid])
            continue;
        listed[vid] = true;
        movedVids_f[n] = vid;
        movedFrom_f[n] = mstpVlanMap_g[vid];
        ++n;
    }
    for (uint32_t i = 0; i < n; ++i)
        listed[movedVids_f[i]] = false;
    const uint32_t result = addMoved_f(mstiId, n);
    return whole ? result : 0;
}

uint32_t mstpMstiVlanAdd(uint32_t mstiId, uint32_t vid)
{
    if (mstpMstiExists(mstiId) == 0 || vid < MSTP_VID_MIN || vid > MSTP_VID_MAX || mstpVlanMap_g[vid] != 0)
        return 0;
    movedVids_f[0] = vid;
    movedFrom_f[0] = MSTP_CIST_ID;
    return addMoved_f(mstiId, 1);
}

uint32_t mstpMstiVlansAddAll(uint32_t mstiId)
{
    if (mstpMstiExists(mstiId) == 0)
        return 0;
    uint32_t n = 0;
    for (uint32_t vid = MSTP_VID_MIN; vid <= MSTP_VID_MAX; ++vid) {
        movedVids_f[n] = vid;
        movedFrom_f[n] = mstpVlanMap_g[vid];
        ++n;
    }
    return addMoved_f(mstiId, n);
}

uint32_t mstpMstiVlansRemove(uint32_t mstiId, const uint32_t *vids, uint32_t count)
{
    if (mstpMstiExists(mstiId) == 0)
        return 0;
    // Only the listed VIDs that map to this MSTI leave it; a VID of
    // another MSTI stays where it is.
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (mstpVlanMapIsMapped(vids[i], mstiId) == 0)
            continue;
        mstpVlanMap_g[vids[i]] = MSTP_CIST_ID;  // a VID given twice leaves once
        movedVids_f[n++] = vids[i];
    }
    return removeMoved_f(mstiId, n);
}

uint32_t mstpMstiVlanRemove(uint32_t mstiId, uint32_t vid)
{
    if (mstpMstiExists(mstiId) == 0 || mstpVlanMapIsMapped(vid, mstiId) == 0)
        return 0;
    movedVids_f[0] = vid;
    return removeMoved_f(mstiId, 1);
}

uint32_t mstpMstiVlansRemoveAll(uint32_t mstiId)
{
    if (mstpMstiExists(mstiId) == 0)
        return 0;
    uint32_t n = 0;
    for (uint32_t vid = mstpVlanMapNextGet(mstiId, 0); vid != 0; vid = mstpVlanMapNextGet(mstiId, vid))
        movedVids_f[n++] = vid;
    mstpVlanMapMstiClear(mstiId);
    for (uint32_t i = 0; i < n; ++i)
        mstpVlanToCist(mstiId, movedVids_f[i]);
    treesRefresh_f(mstiId, false);
    return 1;
}

uint32_t mstpVlanToCist(uint32_t mstiId, uint32_t vid)
{
    return vlanMove_f(mstiId, MSTP_CIST_ID, vid);
}
