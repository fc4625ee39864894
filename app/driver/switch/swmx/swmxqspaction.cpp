// The storm actions on one port: its link taken down, the port disabled, or
// the port taken out of every VLAN a classifier of the record's traffic
// class matches. The switch layer is told the change is storm protection's
// own (reason and caller kind), so it does not report it back.
#include "swmxmain.h"
#include "swmxpclmalloc.h"
#include "swmxqosint.h"
#include "swmxqspint.h"
#include "swiportlink.h"
#include "swiportvlan.h"

namespace {

// A classifier's VID that names no VLAN a port can be taken out of (0 is a
// priority-tagged frame's): the port stays in its VLANs.
bool vidUsable_f(uint32_t vid)
{
    return vid >= 1 && vid <= SWMX_QSP_VID_LAST;
}

void ruleVlanDisable_f(swmxDynT *mxDynPt, absPortNumT port, const swmxQosTcT *tc, const swmxQosClT *cl)
{
    uint32_t vid = 0;
    const int32_t result = swmxPclRuleMatchesOnVid(mxDynPt, SWMX_QOS_PCL_USER, cl->userIndex, &vid);
    if (result < 0) {
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Failed to check rule %u match information\r\n",
                     __LINE__, cl->userIndex);
        return;
    }
    if (result > 0)
        return;
    if (!vidUsable_f(vid)) {
        swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Rule %u matches VID %u, no VLAN to take port %P out of\r\n",
                     cl->userIndex, vid, switchPortGetDisplayNum(port));
        return;
    }
    if (swmxQspPortDisableVlan(port, vid, tc->trafficCondId) < 0)
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Failed to disable port %P from vlan %u\r\n", __LINE__,
                     switchPortGetDisplayNum(port), vid);
}

}  // namespace

int32_t swmxQspActionSet(swmxQspConfigT *record, absPortNumT port)
{
    int32_t result = SWMX_QOS_DONE;
    switch (record->action) {
    case SWMX_QSP_LINK_DOWN:
        result = swmxQspPortDisable(port, 1);
        break;
    case SWMX_QSP_PORT_DISABLE:
        result = swmxQspPortDisable(port, 0);
        break;
    case SWMX_QSP_VLAN_DISABLE:
        result = swmxQspFindVlanAndDisable(port, record->trafClassId);
        break;
    default:
        swmxQosError(1,
                     "swmxQspActionSet: (%u)\r\n  Invalid storm action configured for traffic conditioner %u\r\n",
                     __LINE__, record->trafCondId);
        return SWMX_ERR_INVALID;
    }
    if (result < 0)
        swmxQosError(static_cast<uint32_t>(-result), "swmxQspActionSet: (%u)\r\n  Failed to apply action %u port %P\r\n",
                     __LINE__, record->action, switchPortGetDisplayNum(port));
    record->actionState = record->action;
    return result;
}

int32_t swmxQspPortDisable(absPortNumT port, uint32_t linkDown)
{
    if (linkDown != 0) {
        swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Linking down port %P\r\n", switchPortGetDisplayNum(port));
        switchPortT *record = switchPortGet(port);
        if (record == nullptr) {
            swmxQosError(1, "swmxQspPortDisable: (%u)\r\n  Invalid port number %P\r\n", __LINE__,
                         switchPortGetDisplayNum(port));
            return SWMX_QOS_BAD_PORT;
        }
        // Link disabled: taking the port down powers its link down too.
        record->linkMode = SWITCH_LINK_MODE_DISABLE;
    } else {
        swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Disabling port %P\r\n", switchPortGetDisplayNum(port));
    }
    switchPortOperDisable(port, SWMX_QSP_DISABLE_REASON);
    swmxQspLogEvent(port, 0, SWMX_QSP_EVENT_DISABLED);
    return SWMX_QOS_DONE;
}

int32_t swmxQspFindVlanAndDisable(absPortNumT port, int32_t trafClassId)
{
    if (trafClassId == SWMX_QSP_DTC_CLASS) {
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Invalid traffic class ID\r\n", __LINE__);
        return SWMX_ERR_INVALID;
    }
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Port %P is invalid\r\n", __LINE__,
                     switchPortGetDisplayNum(port));
        return SWMX_QOS_BAD_PORT;
    }
    swmxDynT *mxDynPt = swmxDynGet(record->switchInstPt);
    if (mxDynPt == nullptr) {
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Could not find switch that port %P belongs to\r\n",
                     __LINE__, switchPortGetDisplayNum(port));
        return SWMX_QOS_BAD_PORT;
    }
    swmxQosPolicyT **slot = swmxQosPortSlot(port);
    if (slot == nullptr || *slot == nullptr) {
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Port %P does not have a valid policy attached\r\n",
                     __LINE__, switchPortGetDisplayNum(port));
        return SWMX_QOS_BAD_PORT;
    }
    const swmxQosTcT *tc = swmxQosTcFind(*slot, static_cast<uint32_t>(trafClassId));
    if (tc == nullptr) {
        swmxQosError(1, "swmxQspFindVlanAndDisable: (%u)\r\n  Traffic class %u has not been attached to port %P\r\n",
                     __LINE__, trafClassId, switchPortGetDisplayNum(port));
        return SWMX_QSP_CLASS_NOT_ATTACHED;
    }
    swmxQosEachCl(*slot, [&](const swmxQosTcT *each, const swmxQosFgT *, const swmxQosClT *cl) {
        if (each == tc)
            ruleVlanDisable_f(mxDynPt, port, tc, cl);
        return true;
    });
    return SWMX_QOS_DONE;
}

int32_t swmxQspPortDisableVlan(absPortNumT port, uint32_t vid, uint32_t trafCondId)
{
    swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Disabling port %P from VLAN %u\r\n", switchPortGetDisplayNum(port), vid);
    swmxQspConfigT *record = swmxQspConfigFind(trafCondId);
    if (record == nullptr) {
        swmxQosError(1, "swmxQspPortDisableVlan: (%u)\r\n  Invalid traffic conditioner %u\r\n", __LINE__, trafCondId);
        return SWMX_ERR_INVALID;
    }
    swmxQspVlanAdd(record, vid);
    switchPortVlanDisable(port, vid, SWMX_QSP_CALLER_KIND, SWMX_QSP_OUTPUT_HANDLE);
    swmxQspLogEvent(port, vid, SWMX_QSP_EVENT_VLAN_DISABLED);
    return SWMX_QOS_DONE;
}
