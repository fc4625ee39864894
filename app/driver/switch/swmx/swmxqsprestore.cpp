// The end of a storm action: when the restore timer expires (or the record
// is removed while it acts) every port the action held is brought back up
// or put back into its VLANs, except those another agent took over, and
// the record watches again from a new baseline.
#include "swmxmain.h"
#include "swmxqosint.h"
#include "swmxqspint.h"
#include "swiportlink.h"
#include "swiportvlan.h"

namespace {

// A port that was linked down has its link enabled again once it is up,
// so a later disable leaves the link as it was before the storm.
int32_t linkEnable_f(absPortNumT port)
{
    const int32_t result = swmxQspPortEnable(port);
    if (switchPortT *record = switchPortGet(port); result == SWMX_QOS_DONE && record != nullptr)
        record->linkMode = SWITCH_LINK_MODE_ENABLE;
    return result;
}

}  // namespace

int32_t swmxQspActionReset(swmxQspConfigT *record, absPortNumT port, uint32_t oldState)
{
    switch (oldState) {
    case SWMX_QSP_LINK_DOWN:
        return linkEnable_f(port);
    case SWMX_QSP_PORT_DISABLE:
        return swmxQspPortEnable(port);
    case SWMX_QSP_VLAN_DISABLE:
        return swmxQspFindVlanAndEnable(record, port);
    default:
        swmxQosError(1,
                     "swmxQspActionReset: (%u)\r\n  Invalid storm action %u configured for traffic conditioner %u\r\n",
                     __LINE__, oldState, record->trafCondId);
        return SWMX_ERR_INVALID;
    }
}

int32_t swmxQspPortEnable(absPortNumT port)
{
    swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Enabling port %P\r\n", switchPortGetDisplayNum(port));
    if (switchPortOperEnable(port, SWMX_QSP_OUTPUT_HANDLE) == 0) {
        swmxQosError(1, "swmxQspPortEnable: (%u)\r\n  Failed to re-enable port %P\r\n", __LINE__,
                     switchPortGetDisplayNum(port));
        return SWMX_QOS_CONFLICT;
    }
    swmxQspLogEvent(port, 0, SWMX_QSP_EVENT_ENABLED);
    return SWMX_QOS_DONE;
}

int32_t swmxQspFindVlanAndEnable(swmxQspConfigT *record, absPortNumT port)
{
    bool failed = false;
    for (uint32_t vid = 1; vid <= SWMX_QSP_VID_LAST; ++vid) {
        if (!swmxQspVlanIsSet(record, vid))
            continue;
        if (const int32_t result = swmxQspPortEnableVlan(port, vid); result < 0) {
            swmxQosError(static_cast<uint32_t>(-result),
                         "swmxQspFindVlanAndEnable: (%u)\r\n  Failed to enable VLAN %u for port %P\r\n", __LINE__,
                         vid, switchPortGetDisplayNum(port));
            failed = true;
        }
    }
    return failed ? SWMX_QOS_CONFLICT : SWMX_QOS_DONE;
}

// A VLAN the switch layer would not give the port back (another cause
// holds it out) is reported, not logged as re-enabled.
int32_t swmxQspPortEnableVlan(absPortNumT port, uint32_t vid)
{
    swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Enabling port %P from VLAN %u\r\n", switchPortGetDisplayNum(port), vid);
    if (switchPortVlanEnable(port, vid, SWMX_QSP_CALLER_KIND, SWMX_QSP_OUTPUT_HANDLE) == 0)
        return SWMX_QOS_CONFLICT;
    swmxQspLogEvent(port, vid, SWMX_QSP_EVENT_VLAN_ENABLED);
    return SWMX_QOS_DONE;
}

// The record leaves the acting state before any port comes back, so the
// switch layer's reports of the restore find it watching and pass it by.
void swmxQspDisabledPortTimeout(uintptr_t argument)
{
    auto *record = reinterpret_cast<swmxQspConfigT *>(argument);
    if (record == nullptr) {
        swmxQosError(1, "swmxQspDisabledPortTimeout: (%u)\r\n  Storm protection config is NULL", __LINE__);
        return;
    }
    swmxQspTrace(SWMX_QSP_TAG_TIMEOUT, "QSP: Timeout handler called for port %P\r\n",
                 switchPortGetDisplayNum(record->port));
    utlTimerStop(&record->disabledPortTimer);
    const uint32_t oldState = record->actionState;
    record->actionState = SWMX_QSP_NO_ACTION;
    switchPortMapT ports{};
    uint32_t shared = 0;
    if (const int32_t result = swmxQspSharedPortsGet(record->port, &ports, &shared); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result),
                     "swmxQspDisabledPortTimeout: (%u)\r\n  Failed to get aggregate for port %P\r\n", __LINE__,
                     switchPortGetDisplayNum(record->port));
        return;
    }
    switchPortMapMerge(&record->leftPortMap, &ports);
    switchPortMapSubtract(&record->releasedPortMap, &ports);
    for (absPortNumT port = SWITCH_PORT_START; switchPortMapGetNextPort(&ports, &port) == 0;) {
        if (const int32_t result = swmxQspActionReset(record, port, oldState); result < 0)
            swmxQosError(static_cast<uint32_t>(-result),
                         "swmxQspDisabledPortTimeout: (%u)\r\n  Failed to re-enable port %P from old state %u\r\n",
                         __LINE__, switchPortGetDisplayNum(port), oldState);
    }
    swmxQspVlansClear(record);
    switchPortMapClear(&record->leftPortMap);
    swmxQspPollRestart(record);
}
