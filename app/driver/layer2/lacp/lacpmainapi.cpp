// LACP as the switch, chip, VLAN, spanning-tree and port-access layers
// reach it: their port queries, the port changes they report, and the
// LACPDU receive entry. A port that is not eligible or has no record is
// ignored (or answered 2 where a status is returned).
#include "lacp.h"
#include "lacpmainint.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t FULL_DUPLEX_BIT = 1;

// The record for a chip-layer call by instance and port number, when the
// port is eligible, has one and is managed.
lacpPortT *linkRecord_f(uint32_t instance, uint32_t portNumber)
{
    if (instance >= LACP_INSTANCES || portNumber >= LACP_PORTS_PER_INSTANCE)
        return nullptr;
    lacpPortT *record = lacpMainEligibleRecordGet(instance << 8 | portNumber);
    return record != nullptr && record->portLacpEnabled != 0 ? record : nullptr;
}

// One of the reasons that keep LACP off a port changed: a changed key
// restarts the machines, held in their initial states while the reason is on.
void toggle_f(absPortNumT port, uint32_t on, void (*set)(lacpPortT *, uint32_t))
{
    lacpPortT *record = lacpMainEligibleRecordGet(port);
    if (record == nullptr)
        return;
    set(record, on);
    // While LACP is off the port's machines have not started: enabling
    // LACP takes the property up with the port's key.
    if (lacpMain_g.enabled == 0 || lacpKeyPortPropertiesChanged(record) != LACP_KEY_CHANGED)
        return;
    record->begin = on != 0 ? 1 : 0;
    lacpMainMachinesRun(record, LACP_RUN_ALL);
}

}  // namespace

uint32_t lacpApiLacpEnabledGet()
{
    return lacpMain_g.enabled;
}

uint32_t lacpApiPortManagedByLacpGet(const switchPortT *port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiPortManagedByLacpGet");
    if (!lacpMainPortEligible(port))
        return 0;
    const lacpPortT *record = lacpMainPortRecordGet(port->absPort);
    return record != nullptr ? record->portLacpEnabled : 0;
}

uint32_t lacpApiPortCollectingGet(absPortNumT port)
{
    const lacpPortT *record = lacpMainEligibleRecordGet(port);
    if (record == nullptr || lacpPortLacpEnabledGet(record) == 0)
        return 1;
    return lacpPortActorStateGet(record, LACP_STATE_COLLECTING);
}

uint32_t lacpApiThrashActionGet()
{
    return lacpMain_g.thrashAction;
}

uint32_t lacpApiPortCountersGet(uint32_t ifIndex, uint32_t *received, uint32_t *transmitted, uint32_t *invalid)
{
    *received = *transmitted = *invalid = 0;
    for (const lacpPortT *record : lacpMain_g.ports[0]) {
        if (record == nullptr || record->portLacpEnabled == 0 || switchPortGet(record->port) == nullptr)
            continue;
        uint32_t index = 0;
        if (switchPortGetIfIndex(record->port, &index) == 0 || index != ifIndex)
            continue;
        *received = record->pdusReceived;
        *transmitted = record->pdusTransmitted;
        *invalid = record->pdusInvalid;
        return LACP_OK;
    }
    return LACP_NOT_FOUND;
}

uint32_t lacpApiEnablePortTrunkingAbility(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiEnablePortTrunkingAbility");
    lacpPortT *record = lacpMainEligibleRecordGet(port);
    if (record == nullptr)
        return LACP_NOT_FOUND;
    lacpPortIndividualSet(record, 0);
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    lacpPortMuxReasonSet(record, LACP_REASON_MANUAL);
    return LACP_OK;
}

uint32_t lacpApiDisablePortTrunkingAbility(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiDisablePortTrunkingAbility");
    lacpPortT *record = lacpMainEligibleRecordGet(port);
    if (record == nullptr)
        return LACP_NOT_FOUND;
    lacpPortIndividualSet(record, 1);
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    lacpPortMuxReasonSet(record, LACP_REASON_MANUAL);
    lacpMainMachinesRun(record, LACP_RUN_MUX);
    return LACP_OK;
}

void lacpApiToggleInPortAuth(absPortNumT port, uint32_t on)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiToggleInPortAuth");
    toggle_f(port, on, lacpPortPortAuthorisationSet);
}

void lacpApiToggleInManualTrunk(absPortNumT port, uint32_t on)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiToggleInManualTrunk");
    toggle_f(port, on, lacpPortInManualTrunkSet);
}

void lacpApiToggleIsMirror(absPortNumT port, uint32_t on)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiToggleIsMirror");
    toggle_f(port, on, lacpPortMirrorPortSet);
}

void lacpApiKeyChanged(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiKeyChanged");
    lacpPortT *record = lacpMainEligibleRecordGet(port);
    if (record == nullptr || lacpMain_g.enabled == 0 || record->portLacpEnabled == 0)
        return;
    if (lacpKeyPortPropertiesChanged(record) == LACP_KEY_CHANGED)
        lacpMainMachinesRun(record, LACP_RUN_MUX);
}

void lacpApiTrunkDestroyed()
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiTrunkDestroyed");
    if (lacpMain_g.enabled != 0)
        lacpMuxmAggregatorsRecheck();
}

void lacpApiLinkUpdateSpeed(uint32_t instance, uint32_t portNumber, uint32_t linkMode)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiLinkUpdateSpeed");
    lacpPortT *record = linkRecord_f(instance, portNumber);
    if (record == nullptr)
        return;
    const absPortNumT port = record->port;
    const uint32_t display = switchPortGetDisplayNum(port);
    const uint32_t up = switchPortIsLinkUp(port);
    const bool fullDuplex = (linkMode & FULL_DUPLEX_BIT) != 0;
    lacpDebugPrint(LACP_DEBUG_DEV, "Port %P, speed %u, halfDuplex %u, isUp %u", display, linkMode,
                   record->halfDuplex, up);
    if (up != 0) {
        if (!fullDuplex && record->halfDuplex == 0) {
            lacpDebugPrint(LACP_DEBUG_DEV, "link %P is half duplex", display);
            lacpPortHalfDuplexSet(record, 1);
            if (lacpMain_g.enabled != 0)
                lacpMainInitialMachineCycle(record);
            return;
        }
        if (fullDuplex && record->halfDuplex != 0) {
            lacpDebugPrint(LACP_DEBUG_DEV, "link %P is now full duplex", display);
            lacpPortHalfDuplexSet(record, 0);
            if (lacpPortLacpEnabledGet(record) != 0) {
                lacpKeyPortPropertiesChanged(record);
                lacpMainInitialMachineCycle(record);
            }
        }
    }
    if (lacpMain_g.enabled == 0 || record->key == nullptr)
        return;
    uint32_t keyMode = 0;
    lacpKeyKeySpeedGet(record->key, &keyMode);
    if (keyMode != linkMode && lacpPortLacpEnabledGet(record) != 0 && up != 0 &&
        lacpKeyPortPropertiesChanged(record) == LACP_KEY_CHANGED)
        lacpMainMachinesRun(record, LACP_RUN_MUX);
}

void lacpApiLinkUpDown(uint32_t instance, uint32_t portNumber, uint32_t up)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiLinkUpDown");
    lacpPortT *record = linkRecord_f(instance, portNumber);
    if (record == nullptr)
        return;
    if (lacpMain_g.enabled != 0) {
        if (up != 0)
            lacpKeyPortPropertiesChanged(record);
        lacpMainMachinesRun(record, LACP_RUN_RX | LACP_RUN_PERIODIC | LACP_RUN_MUX | LACP_RUN_ACTOR_CHURN |
                                        LACP_RUN_PARTNER_CHURN);
    } else if (record->rxState == LACP_RXM_PORT_DISABLED) {
        lacpMainMachinesRun(record, LACP_RUN_RX);
    }
}

void lacpApiRxPkt(switchPktT *packet, absPortNumT port)
{
    lacpPktDebugDecode(packet, port, LACP_DIRECTION_RX);
    lacpPktDebugDump(packet, port, LACP_DIRECTION_RX);
    lacpPortT *record = lacpMainEligibleRecordGet(port);
    if (record == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    record->lastRxTime = sysUptimeTicksGet();
    if (lacpPktIsInvalid(packet, port) != 0) {
        ++record->pdusInvalid;
        monoAppBufferChainFree(packet);
        return;
    }
    lacpPortPendingPduSet(record, packet);
    lacpMainMachinesRun(record, LACP_RUN_RX);
}
