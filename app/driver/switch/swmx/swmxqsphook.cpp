// Another agent (the operator, another protocol) disabled or enabled a
// port, or took it out of or put it back into a VLAN: a record acting on
// the port lets it go once the agent holds every port the record shares,
// and goes back to watching without restoring anything.
#include "swmxqspports.h"

namespace {

// Ends the action: the other agent owns the ports now, so nothing is
// re-enabled, and neither the VLANs the record still held nor the ports
// that left its trunk are restored later; polling starts on a new baseline.
void recordClear_f(swmxQspConfigT *record)
{
    swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Clearing state for TC %u\r\n", record->trafCondId);
    utlTimerStop(&record->disabledPortTimer);
    swmxQspVlansClear(record);
    switchPortMapClear(&record->leftPortMap);
    record->actionState = SWMX_QSP_NO_ACTION;
    swmxQspPollRestart(record);
}

// For a port sharing its settings with others, whether the agent now
// holds all of them: every one released (a disable report), or every one
// back in the VLAN or enabled (an enable report).
bool agentHoldsAll_f(const swmxQspConfigT *record, const switchPortMapT *shared, uint32_t enable, uint32_t vid)
{
    const uint32_t n = switchPortMapCountPorts(shared);
    if (enable == 0)
        return switchPortMapCountPorts(&record->releasedPortMap) == n;
    if (vid != 0)
        return switchPortMapCountVlanDisabled(shared, vid) == n;
    return switchPortMapCountDisabled(shared) == 0;
}

}  // namespace

void swmxQspStateClearState(absPortNumT port, uint32_t enable, uint32_t vid)
{
    swmxQspTrace(SWMX_QSP_TAG_STATE, "QSP: Attempting to clear state for port %P\r\n", switchPortGetDisplayNum(port));
    if (switchPortGet(port) == nullptr) {
        switchTraceError("swmxQspStateClearState: (%u)\r\n  Invalid port %P\r\n", __LINE__,
                         switchPortGetDisplayNum(port));
        return;
    }
    uint32_t shared = 0;
    switchPortMapT ports{};
    if (!swmxQspHookSharedPorts(port, "swmxQspStateClearState", __LINE__, &shared, &ports))
        return;
    swmxQspEachRecord([&](swmxQspConfigT *record) {
        if (switchPortMapIsMember(&ports, record->port) == 0)
            return true;
        if (shared != 0) {
            if (enable != 0)
                switchPortMapRemovePort(&record->releasedPortMap, port);
            else
                switchPortMapAddPort(&record->releasedPortMap, port);
        }
        if (record->actionState == SWMX_QSP_NO_ACTION)
            return true;
        if (shared != 0 && !agentHoldsAll_f(record, &ports, enable, vid))
            return true;
        switch (record->actionState) {
        case SWMX_QSP_LINK_DOWN:
        case SWMX_QSP_PORT_DISABLE:
            recordClear_f(record);
            break;
        case SWMX_QSP_VLAN_DISABLE:
            // A change of the whole port releases it from a VLAN action too.
            if (vid == 0) {
                recordClear_f(record);
            } else if (swmxQspVlanRemove(record, vid)) {
                if (record->disabledVlanCount == 0)
                    recordClear_f(record);
            }
            break;
        default:
            break;
        }
        return true;
    });
}
