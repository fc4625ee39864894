// Port events the spanning tree is told of: management enable and disable
// of one port, link and speed changes, trunk membership, and the
// forwarding of BPDUs while spanning tree does not run.
#include <cstring>

#include "layer2.h"
#include "mono.h"
#include "mstp.h"
#include "stpint.h"
#include "stprint.h"
#include "swiidle.h"
#include "switrunk.h"
#include "swistatic.h"
#include "vlan.h"

namespace {

constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t CRC_SIZE = 4;

// Each instance holding the port, taken before any of them changes.
uint32_t instancesOf_f(absPortNumT port, stpInstanceT **out)
{
    uint32_t count = 0;
    for (stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i))
        out[count++] = i;
    return count;
}

void enableIfFree_f(stpInstanceT *instance, stpPortT *record)
{
    if (record->disableReasons == 0 && instance->status == STP_STATUS_ENABLED && stpStateOff(record->state))
        stpEnablePort(instance, record->port);
}

void costUpdate_f(stpInstanceT *instance, stpPortT *record, uint32_t cost)
{
    if (stpStateOff(record->state) || cost == record->plain.pathCost)
        record->plain.pathCost = cost;
    else
        stpPortPathCostSet(instance, record->port, cost);
}

// 802.1D disable port, leaving the port in `state`: STP disabled (5) for a
// port taken out of spanning tree, which then forwards, or Disabled (0) for
// one whose link went down, which the chip then keeps from forwarding until
// the link is back and spanning tree has taken the port through Listening
// and Learning.
void disablePort_f(stpInstanceT *instance, stpPortT *record, uint32_t state)
{
    if ((record->disableReasons & STP_DISABLED_BY_COMMAND) != 0)
        record->rapidVars.adminPortEnabled = 0;
    record->rapidVars.portEnabled = 0;
    const bool wasRoot = stpRootBridge(instance);
    stpBecomeDesignatedPort(instance, record);
    stpPortStateChange(instance, record, STP_EVENT_MGMT_DISABLE, state);
    record->topologyChangeAck = 0;
    record->configPending = 0;
    stpPortTimersStop(record);
    if (instance->status != STP_STATUS_ENABLED)
        return;
    stpConfigurationUpdate(instance);
    stpPortStateSelection(instance);
    stpBecameRootActions(instance, wasRoot);
}

}  // namespace

void stpPortLinkLost(stpInstanceT *instance, stpPortT *record)
{
    if (instance->status != STP_STATUS_ENABLED || stpStateOff(record->state) || mstpApiMstpEnabledGet() != 0)
        return;
    if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
        utlPrint(record->debugHandle, "stpPortLinkStateChanged: Port %P link down\r\n", record->port);
    disablePort_f(instance, record, STP_PORT_STATE_DISABLED);
}

void stpInitialisePort(stpInstanceT *instance, stpPortT *record)
{
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprPortInitialise(instance, record->port);
        return;
    }
    stpBecomeDesignatedPort(instance, record);
    stpPortStateChange(instance, record, STP_EVENT_MGMT_ENABLE, STP_PORT_STATE_BLOCKING);
    if (record->pathCostSetByUser == 0) {
        const uint32_t cost = stpPathCostForSpeed(switchPortGetSpeedMbps(record->port));
        if (cost != 0)
            record->plain.pathCost = cost;
    }
    record->topologyChangeAck = 0;
    record->configPending = 0;
    record->changeDetectionEnabled = 1;
    stpPortTimersStop(record);
    stprPortVarsRefresh(instance, record->port);
}

void stpEnablePort(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprEnablePort(instance, port);
        return;
    }
    stpInitialisePort(instance, record);
    if (instance->protocolMode == STP_MODE_STANDARD)
        stpPortStateSelection(instance);
    stprPortVarsRefresh(instance, port);
    if (switchPortIsLinkUp(port) == 0)
        stpPortLinkLost(instance, record);
}

void stpDisablePort(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    if (instance->protocolMode == STP_MODE_RAPID && instance->status == STP_STATUS_ENABLED) {
        stprDisablePort(instance, port, record->disableReasons & STP_DISABLED_BY_COMMAND);
        return;
    }
    disablePort_f(instance, record, STP_PORT_STATE_STP_DISABLED);
}

void stpPortDisableByCommand(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    record->disableReasons |= STP_DISABLED_BY_COMMAND;
    stpDisablePort(instance, port);
    lacpApiKeyChanged(port);
}

void stpPortLinkStateChanged(absPortNumT port, uint32_t up)
{
    mstpApiPortLinkChange(port, up);
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = instancesOf_f(port, instances);
    for (uint32_t n = 0; n < count; ++n) {
        stpInstanceT *instance = instances[n];
        stpPortT *record = stpInstancePortGet(instance, port);
        if (record != nullptr && instance->protocolMode == STP_MODE_RAPID && mstpApiMstpEnabledGet() == 0)
            stprPortLinkStateChanged(instance, port, up);
        if (record == nullptr || instance->protocolMode == STP_MODE_RAPID)
            continue;
        if (up == 0) {
            stpPortLinkLost(instance, record);
            continue;
        }
        // A port the link loss disabled (Disabled, no disable reason, in a
        // running 802.1D instance) starts over through the link-up path
        // below; one kept out of spanning tree only has its state written
        // again.
        const bool linkLost = record->state == STP_PORT_STATE_DISABLED && record->disableReasons == 0 &&
                              instance->status == STP_STATUS_ENABLED && mstpApiMstpEnabledGet() == 0;
        if (stpStateOff(record->state) && !linkLost) {
            if (mstpApiMstpEnabledGet() == 0)
                stpPortStateSet(instance, port, record->state);
            continue;
        }
        if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
            utlPrint(record->debugHandle, "stpPortLinkStateChanged: Port %P link up\r\n", port);
        const bool wasRoot = stpRootBridge(instance);
        stpInitialisePort(instance, record);
        stpConfigurationUpdate(instance);
        stpPortStateSelection(instance);
        stpBecameRootActions(instance, wasRoot);
    }
}

void stpPortPathCostUpdate(absPortNumT port, uint32_t speedMbps)
{
    mstpApiPortPathCostUpdate(port);
    if (switchPortIsLinkUp(port) == 0)
        return;
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = instancesOf_f(port, instances);
    for (uint32_t n = 0; n < count; ++n) {
        stpInstanceT *instance = instances[n];
        stpPortT *record = stpInstancePortGet(instance, port);
        // A cost the user set holds in this instance only: the walk goes
        // on with the next one.
        if (record == nullptr || record->pathCostSetByUser != 0)
            continue;
        if (instance->protocolMode == STP_MODE_RAPID) {
            const uint32_t before = record->rapid.pathCost;
            stprPortPathCostSpeedUpdate(record, speedMbps, 0);
            if (record->rapid.pathCost != before)
                stprReselectAll(instance);
            continue;
        }
        uint32_t cost = stpPathCostForSpeed(speedMbps);
        if (cost == 0)
            cost = record->plain.pathCost;
        costUpdate_f(instance, record, cost);
        char trunk[SWITCH_TRUNK_NAME_SIZE];
        switchPortMapT members{};
        if (switchPortGetTrunkName(port, trunk, sizeof(trunk)) == 0 || switchPortGetTrunkPortMap(port, &members) == 0)
            continue;
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT member = 0;
        while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &member) != 0) {
            stpPortT *other = stpInstancePortGet(instance, member);
            if (member != port && switchPortMapIsMember(&members, member) != 0 && other != nullptr &&
                other->pathCostSetByUser == 0)
                costUpdate_f(instance, other, cost);
        }
    }
}

void stpTrunkingUpdatePort(absPortNumT port, uint32_t master)
{
    mstpApiTrunkPortUpdate(port, master);
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = instancesOf_f(port, instances);
    for (uint32_t n = 0; n < count; ++n) {
        stpInstanceT *instance = instances[n];
        stpPortT *record = stpInstancePortGet(instance, port);
        if (master != 0) {
            if ((record->disableReasons & STP_DISABLED_TRUNK_MEMBER) == 0)
                continue;
            record->disableReasons &= ~STP_DISABLED_TRUNK_MEMBER;
            enableIfFree_f(instance, record);
        } else if ((record->disableReasons & STP_DISABLED_TRUNK_MEMBER) == 0) {
            record->disableReasons |= STP_DISABLED_TRUNK_MEMBER;
            if (!stpStateOff(record->state))
                stpDisablePort(instance, port);
        }
    }
}

void stpTrunkingDeletePort(absPortNumT port)
{
    mstpApiTrunkPortDelete(port);
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = instancesOf_f(port, instances);
    for (uint32_t n = 0; n < count; ++n) {
        stpPortT *record = stpInstancePortGet(instances[n], port);
        record->disableReasons &= ~STP_DISABLED_TRUNK_MEMBER;
        enableIfFree_f(instances[n], record);
    }
}

uint32_t stpReceivedBpduTrunkingCheck(const stpInstanceT *instance, absPortNumT port, absPortNumT *master)
{
    const stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr || (record->disableReasons & STP_DISABLED_TRUNK_MEMBER) == 0)
        return 0;
    absPortNumT found = 0;
    if (switchPortGetTrunkMasterPort(port, &found) != 0) {
        const stpPortT *onMaster = stpInstancePortGet(instance, found);
        if (onMaster != nullptr && (onMaster->disableReasons & STP_DISABLED_TRUNK_MEMBER) == 0) {
            *master = found;
            return 1;
        }
    }
    char trunk[SWITCH_TRUNK_NAME_SIZE];
    switchPortMapT members{};
    if (switchPortGetTrunkName(port, trunk, sizeof(trunk)) == 0 || switchPortGetTrunkPortMap(port, &members) == 0) {
        utlPrint(STP_CONSOLE, "\r\nstpReceivedBpduTrunkingCheck: Port %P, STP and SWITCH module disagree on trunking",
                 port);
        return 0;
    }
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT member = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &member) != 0) {
        const stpPortT *other = stpInstancePortGet(instance, member);
        if (switchPortMapIsMember(&members, member) != 0 && other != nullptr &&
            (other->disableReasons & STP_DISABLED_TRUNK_MEMBER) == 0) {
            *master = member;
            return 1;
        }
    }
    return 0;
}

void stpForwardRxPkt(switchPktT *packet, absPortNumT port)
{
    // A port no instance holds (its last VLAN left the instances) has
    // nothing to count on: the frame is dropped, the caller frees it.
    stpInstanceT *instance = stpPortFirstInstanceGet(port);
    const uint32_t received = packet->length > CRC_SIZE ? packet->length - CRC_SIZE : 0;
    if (instance == nullptr || received < 16 || packet->length > MONO_APP_BUFFER_SIZE - FRAME_OFFSET)
        return;
    ++instance->counters.rxTotal;
    const uint8_t *frame = packet->data;
    const uint32_t vid = ((frame[14] << 8) | frame[15]) & 0x0FFF;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT member = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &member) != 0) {
        const bool tagged = vlanIsPortTagged(vid, member) != 0;
        if (member == port || (!tagged && vlanIsPortUntagged(vid, member) == 0))
            continue;
        auto *copy = static_cast<switchPktT *>(monoAppPktBufferGet());
        if (copy == nullptr)
            return;
        std::memset(copy, 0, sizeof(*copy) + sizeof(switchPktInfoT));
        copy->data = reinterpret_cast<uint8_t *>(copy) + FRAME_OFFSET;
        std::memcpy(copy->data, frame, packet->length);
        copy->length = packet->length;
        copy->totalLength = packet->length;
        copy->txClass = 7;
        switchPktInfo(copy)->flags = 0x4000;
        ++instance->counters.txTotal;
        switchTxPktToPort(copy, member, tagged ? 0 : 1);
    }
}
