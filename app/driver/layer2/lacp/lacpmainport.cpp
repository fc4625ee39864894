// Putting ports under LACP control and taking them out, changing their
// settings, enabling and disabling LACP, and the settings of the whole
// module: system priority and the address-learn thrash action and timeout
// of LACP's trunk groups.
#include "lacpcmdint.h"
#include "lacpmainint.h"
#include "pa.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "switrunk.h"
#include "utlmsg.h"
#include "utlstr.h"

namespace {

constexpr char SOURCE[] = "lacpmain";
constexpr uint32_t STATUS_FULL_DUPLEX = 0x1000;
constexpr uint32_t CONFIGURED_HALF_DUPLEX = 1;
constexpr uint32_t OPTION_TEXT_SIZE = 16;
constexpr uint32_t LACP_TRUNK_PREFIX = 4;

template <typename actionT>
void eachPort_f(const switchPortMapT *ports, actionT action)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortMapIsMember(ports, port) != 0)
            action(port);
}

void portListText_f(const switchPortMapT *ports, char *text, uint32_t size)
{
    switchMakePortStringIncDormant(ports, text, size, SWITCH_SCOPE_PLAIN);
}

lacpPortT *managedRecord_f(absPortNumT port, const switchPortT **switchPort)
{
    *switchPort = switchPortGet(port);
    lacpAssert(*switchPort != nullptr, SOURCE, __LINE__);
    lacpPortT *record = lacpMainPortRecordGet(port);
    lacpPortCheck(record, SOURCE, __LINE__);
    return record;
}

bool halfDuplexLink_f(const switchPortT *switchPort)
{
    return switchPortIsLinkUp(switchPort->absPort) != 0 && (switchPort->siModeAct & STATUS_FULL_DUPLEX) == 0;
}

uint32_t portAuth_f(absPortNumT port)
{
    uint32_t ifIndex = 0;
    switchPortGetIfIndex(port, &ifIndex);
    return paPortAuthConfigured(ifIndex, 0);
}

void modeSet_f(lacpPortT *record, uint32_t mode)
{
    if (mode == LACP_MODE_ACTIVE) {
        lacpMainAddPortToActive(record->port);
        lacpPortActorStateSet(record, LACP_STATE_ACTIVITY, 1);
    } else {
        lacpMainDeletePortFromActive(record->port);
        lacpPortActorStateSet(record, LACP_STATE_ACTIVITY, 0);
    }
}

void periodicSet_f(lacpPortT *record, uint32_t periodic)
{
    lacpPortActorStateSet(record, LACP_STATE_TIMEOUT, periodic == LACP_PERIODIC_FAST ? 1 : 0);
}

// "mode = ..." and "periodic = ..." as the keyword names print them.
void keywordLine_f(const char *format, uint32_t value, const utlKeywordT *table)
{
    char name[OPTION_TEXT_SIZE];
    if (lacpCmdKeywordNameGet(value, table, name, sizeof name) != 0)
        lacpDebugPrint(LACP_DEBUG_DEV, format, name);
}

// The lowest-priority SELECTED port becomes STANDBY while the aggregator's
// best STANDBY port is preferred to it; the mux machine promotes that one.
void standbyPromote_f(lacpAggregatorT *aggregator)
{
    for (;;) {
        lacpPortT *standby = lacpAggrHighestStandbyGet(aggregator);
        lacpPortT *selected = lacpAggrLowestSelectedGet(aggregator);
        uint32_t preferred = 0;
        if (standby == nullptr || selected == nullptr)
            return;
        lacpPortIsHigherPriority(standby, selected, &preferred);
        if (preferred == 0)
            return;
        lacpPortSelectedSet(selected, LACP_STANDBY);
        lacpPortMuxReasonSet(selected, LACP_REASON_PRIORITY_CHANGED);
        lacpMainMachinesRun(selected, LACP_RUN_MUX);
    }
}

// After a port's priority changed: a SELECTED port the aggregator's best
// STANDBY port is preferred to steps down; a STANDBY port preferred to the
// aggregator's worst SELECTED port displaces it.
void priorityChanged_f(lacpPortT *record)
{
    lacpAggregatorT *aggregator = record->selectedAggregator;
    if (aggregator == nullptr)
        return;
    uint32_t preferred = 0;
    if (record->selected == LACP_SELECTED) {
        lacpPortT *standby = lacpAggrHighestStandbyGet(aggregator);
        if (standby != nullptr && standby != record && lacpPortIsHigherPriority(standby, record, &preferred) == 0 &&
            preferred != 0) {
            lacpPortSelectedSet(record, LACP_STANDBY);
            lacpPortMuxReasonSet(record, LACP_REASON_PRIORITY_CHANGED);
            lacpMainMachinesRun(record, LACP_RUN_MUX);
        }
    } else if (record->selected == LACP_STANDBY) {
        lacpPortT *selected = lacpAggrLowestSelectedGet(aggregator);
        if (selected != nullptr && selected != record && lacpPortIsHigherPriority(record, selected, &preferred) == 0 &&
            preferred != 0) {
            lacpPortSelectedSet(selected, LACP_STANDBY);
            lacpPortMuxReasonSet(selected, LACP_REASON_PRIORITY_CHANGED);
            lacpMainMachinesRun(selected, LACP_RUN_MUX);
        }
    }
}

bool lacpTrunkName_f(const char *name)
{
    return utlStrNCaseCmp(name, "lacp", LACP_TRUNK_PREFIX) == 0;
}

}  // namespace

bool lacpMainPortEligible(const switchPortT *switchPort)
{
    return switchPort != nullptr && (switchPort->capability & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) == 0;
}

lacpPortT *lacpMainEligibleRecordGet(absPortNumT port)
{
    if (lacpInstanceOf(port) >= LACP_INSTANCES || !lacpMainPortEligible(switchPortGet(port)))
        return nullptr;
    return lacpMainPortRecordGet(port);
}

void lacpMainReasonFlagsRefresh(lacpPortT *record, const switchPortT *switchPort)
{
    const absPortNumT port = record->port;
    const uint32_t display = switchPortGetDisplayNum(port);
    if (halfDuplexLink_f(switchPort)) {
        lacpDebugPrint(LACP_DEBUG_DEV, "link %P is half duplex", display);
        lacpPortHalfDuplexSet(record, 1);
    } else {
        lacpDebugPrint(LACP_DEBUG_DEV, "link %P is now full duplex", display);
        lacpPortHalfDuplexSet(record, 0);
    }
    if (switchPort->mirrorPortFlag != 0) {
        lacpDebugPrint(LACP_DEBUG_DEV, "port %P is a mirror", display);
        lacpPortMirrorPortSet(record, 1);
    } else {
        lacpPortMirrorPortSet(record, 0);
    }
    const uint32_t inTrunk = switchPortInTrunk(port) != 0 ? 1 : 0;
    if (inTrunk != 0)
        lacpDebugPrint(LACP_DEBUG_DEV, "port %P is in a manual trunk", display);
    lacpPortInManualTrunkSet(record, inTrunk);
    lacpPortPortAuthorisationSet(record, portAuth_f(port));
}

void lacpMainIngressFilter(const switchPortMapT *ports, uint32_t on, utlPrintHandleT handle)
{
    if (on != 0)
        switchPortMapIngressFilterEnable(ports, handle);
    else
        switchPortMapIngressFilterDisable(ports, handle);
}

void lacpMainLacpEnable(utlPrintHandleT handle)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainLacpEnable");
    if (lacpMain_g.enabled != 0)
        return;
    lacpMain_g.enabled = 1;
    eachPort_f(&lacpMain_g.managed, [](absPortNumT port) {
        const switchPortT *switchPort = nullptr;
        lacpPortT *record = managedRecord_f(port, &switchPort);
        lacpDebugPrint(LACP_DEBUG_DEV, "kicked port %u into action", switchPortGetDisplayNum(port));
        lacpMainReasonFlagsRefresh(record, switchPort);
        lacpKeyPortPropertiesChanged(record);
        switchLacpStateSetPerStp(port, 0);
        lacpMainInitialMachineCycle(record);
    });
    if (lacpMain_g.thrashAction == LACP_THRASH_VLAN_DISABLE)
        lacpMainIngressFilter(&lacpMain_g.managed, 1, handle);
}

void lacpMainLacpDisable(utlPrintHandleT handle)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainLacpDisable");
    if (lacpMain_g.enabled == 0)
        return;
    lacpMain_g.enabled = 0;
    eachPort_f(&lacpMain_g.managed, [](absPortNumT port) {
        lacpPortT *record = lacpMainPortRecordGet(port);
        if (switchPortGet(port) == nullptr || record == nullptr)
            return;
        lacpDebugPrint(LACP_DEBUG_DEV, "putting port %P in disabled state", switchPortGetDisplayNum(port));
        lacpMainInitialMachineCycle(record);
    });
    if (lacpMain_g.thrashAction == LACP_THRASH_VLAN_DISABLE)
        lacpMainIngressFilter(&lacpMain_g.managed, 0, handle);
}

void lacpMainAddPorts(const switchPortMapT *ports, uint32_t keyGiven, uint16_t adminKey, uint32_t priorityGiven,
                      uint16_t portPriority, uint32_t modeGiven, uint32_t mode, uint32_t periodicGiven,
                      uint32_t periodic, utlPrintHandleT handle)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainAddPorts");
    if (lacpDebugEnabledGet(LACP_DEBUG_DEV) != 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        portListText_f(ports, text, sizeof text);
        lacpDebugPrint(LACP_DEBUG_DEV, "Adding Ports == %s", text);
        lacpDebugPrint(LACP_DEBUG_DEV, " With key = %u", adminKey);
        lacpDebugPrint(LACP_DEBUG_DEV, "      priority = %u", portPriority);
        keywordLine_f("      mode = %s", mode, lacpCmdModeKeywords_g);
        keywordLine_f("      periodic = %s\r\n", periodic, lacpCmdPeriodicKeywords_g);
    }
    eachPort_f(ports, [&](absPortNumT port) {
        const switchPortT *switchPort = nullptr;
        lacpPortT *record = managedRecord_f(port, &switchPort);
        if (switchPortMapIsMember(&lacpMain_g.managed, port) != 0) {
            if (keyGiven != 0) {
                record->actorAdminKey = adminKey;
                lacpKeyPortPropertiesChanged(record);
            }
            if (priorityGiven != 0)
                record->actorPortPriority = portPriority;
            if (modeGiven != 0)
                modeSet_f(record, mode);
            if (periodicGiven != 0)
                periodicSet_f(record, periodic);
            if (lacpMain_g.enabled != 0 && (keyGiven | priorityGiven | modeGiven | periodicGiven) != 0)
                lacpMainInitialMachineCycle(record);
            return;
        }
        if (lacpMain_g.enabled != 0)
            lacpMainReasonFlagsRefresh(record, switchPort);
        lacpMainAddPortToManaged(port);
        if (mode == LACP_MODE_ACTIVE)
            lacpMainAddPortToActive(port);
        else
            lacpAssert(switchPortMapIsMember(&lacpMain_g.active, port) == 0, SOURCE, __LINE__);
        record->actorAdminKey = adminKey;
        record->actorPortPriority = portPriority;
        lacpPortActorStateSet(record, LACP_STATE_ACTIVITY, mode == LACP_MODE_ACTIVE ? 1 : 0);
        periodicSet_f(record, periodic);
        lacpKeyPortPropertiesChanged(record);
        lacpDebugPrint(LACP_DEBUG_DEV, "setting port %u to enabled", port);
        record->portLacpEnabled = 1;
        if (lacpMain_g.enabled != 0) {
            switchLacpStateSetPerStp(port, 0);
            lacpMainInitialMachineCycle(record);
        }
    });
    if (lacpMain_g.enabled != 0 && lacpMain_g.thrashAction == LACP_THRASH_VLAN_DISABLE)
        lacpMainIngressFilter(ports, 1, handle);
}

uint32_t lacpMainAddPortsCheck(utlPrintHandleT handle, const switchPortMapT *ports)
{
    switchPortMapT sets[5] = {};
    eachPort_f(ports, [&](absPortNumT port) {
        const switchPortT *switchPort = switchPortGet(port);
        if (switchPort == nullptr)
            return;
        if (switchPortMapIsMember(&lacpMain_g.managed, port) != 0)
            switchPortMapAddPort(&sets[0], port);
        char trunk[SWITCH_TRUNK_NAME_SIZE] = {};
        if (switchPortGetTrunkName(port, trunk, sizeof trunk) != 0 && !lacpTrunkName_f(trunk))
            switchPortMapAddPort(&sets[1], port);
        if (switchPort->mirrorPortFlag != 0)
            switchPortMapAddPort(&sets[2], port);
        if (switchPort->cfgDuplex == CONFIGURED_HALF_DUPLEX || halfDuplexLink_f(switchPort))
            switchPortMapAddPort(&sets[3], port);
        if (portAuth_f(port) != 0)
            switchPortMapAddPort(&sets[4], port);
    });
    constexpr uint32_t MESSAGES[] = {LACP_MSG_ALREADY_MANAGED, LACP_MSG_MANUAL_TRUNK, LACP_MSG_MIRRORING,
                                     LACP_MSG_HALF_DUPLEX, LACP_MSG_PORT_AUTH};
    for (uint32_t i = 0; i < 5; ++i) {
        if (switchPortMapIsEmpty(&sets[i]) != 0)
            continue;
        char text[SWITCH_PORT_STRING_LIMIT];
        portListText_f(&sets[i], text, sizeof text);
        lacpMsg(handle, UTL_MSG_SEVERITY_WARNING, MESSAGES[i], text);
    }
    return 0;
}

void lacpMainSetPorts(const switchPortMapT *ports, uint32_t keyGiven, uint16_t adminKey, uint32_t priorityGiven,
                      uint16_t portPriority, uint32_t modeGiven, uint32_t mode, uint32_t periodicGiven,
                      uint32_t periodic)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainSetPorts");
    if ((keyGiven | priorityGiven | modeGiven | periodicGiven) == 0)
        return;
    if (lacpDebugEnabledGet(LACP_DEBUG_DEV) != 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        portListText_f(ports, text, sizeof text);
        lacpDebugPrint(LACP_DEBUG_DEV, "Setting Ports == %s", text);
        if (keyGiven != 0)
            lacpDebugPrint(LACP_DEBUG_DEV, "      key = %u", adminKey);
        if (priorityGiven != 0)
            lacpDebugPrint(LACP_DEBUG_DEV, "      priority = %u", portPriority);
        if (modeGiven != 0)
            keywordLine_f("      mode = %s", mode, lacpCmdModeKeywords_g);
        if (periodicGiven != 0)
            keywordLine_f("      periodic = %s\r\n", periodic, lacpCmdPeriodicKeywords_g);
    }
    eachPort_f(ports, [&](absPortNumT port) {
        lacpDebugPrint(LACP_DEBUG_DEV, "port %u ", switchPortGetDisplayNum(port));
        if (switchPortMapIsMember(&lacpMain_g.managed, port) == 0)
            return;
        lacpPortT *record = lacpMainPortRecordGet(port);
        lacpPortCheck(record, SOURCE, __LINE__);
        uint32_t run = 0;
        if (keyGiven != 0) {
            record->actorAdminKey = adminKey;
            if (lacpKeyPortPropertiesChanged(record) != LACP_KEY_UNCHANGED)
                run |= LACP_RUN_MUX;
        }
        if (priorityGiven != 0) {
            record->actorPortPriority = portPriority;
            priorityChanged_f(record);
        }
        if (modeGiven != 0) {
            modeSet_f(record, mode);
            run |= LACP_RUN_PERIODIC;
        }
        if (periodicGiven != 0) {
            periodicSet_f(record, periodic);
            run |= LACP_RUN_PERIODIC;
        }
        lacpMainMachinesRun(record, run);
    });
}

void lacpMainDeletePorts(const switchPortMapT *ports, utlPrintHandleT handle)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainDeletePorts");
    if (lacpDebugEnabledGet(LACP_DEBUG_DEV) != 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        portListText_f(ports, text, sizeof text);
        lacpDebugPrint(LACP_DEBUG_DEV, "Deleting From LACP, Ports == %s", text);
    }
    eachPort_f(ports, [](absPortNumT port) {
        if (switchPortMapIsMember(&lacpMain_g.managed, port) == 0)
            return;
        const switchPortT *switchPort = nullptr;
        lacpPortT *record = managedRecord_f(port, &switchPort);
        lacpDebugPrint(LACP_DEBUG_DEV, "setting port %u to disabled", port);
        record->portLacpEnabled = 0;
        lacpMainDeletePortFromManaged(port);
        lacpMainDeletePortFromActive(port);
        lacpPortCountersClear(record);
        if (lacpMain_g.enabled != 0)
            lacpMainInitialMachineCycle(record);
    });
    if (lacpMain_g.enabled != 0 && lacpMain_g.thrashAction == LACP_THRASH_VLAN_DISABLE)
        lacpMainIngressFilter(ports, 0, handle);
}

uint32_t lacpMainDeletePortsCheck(utlPrintHandleT handle, const switchPortMapT *ports)
{
    switchPortMapT unmanaged{};
    eachPort_f(ports, [&](absPortNumT port) {
        if (switchPortGet(port) != nullptr && switchPortMapIsMember(&lacpMain_g.managed, port) == 0)
            switchPortMapAddPort(&unmanaged, port);
    });
    if (switchPortMapIsEmpty(&unmanaged) == 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        portListText_f(&unmanaged, text, sizeof text);
        lacpMsg(handle, UTL_MSG_SEVERITY_WARNING, LACP_MSG_NOT_MANAGED, text);
    }
    return 0;
}

void lacpMainSystemPrioritySet(uint16_t priority)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainSystemPrioritySet");
    lacpMain_g.systemPriority = priority;
    for (lacpAggregatorT *aggregator : lacpMain_g.aggregators[0])
        if (aggregator != nullptr)
            standbyPromote_f(aggregator);
}

void lacpMainSystemPriorityGet(uint16_t *priority)
{
    lacpAssert(priority != nullptr, SOURCE, __LINE__);
    *priority = lacpMain_g.systemPriority;
}

void lacpMainSystemMacGet(uint8_t *mac)
{
    lacpAssert(mac != nullptr, SOURCE, __LINE__);
    for (uint32_t i = 0; i < sizeof lacpMain_g.systemMac; ++i)
        mac[i] = lacpMain_g.systemMac[i];
}

void lacpMainThrashActionSet(uint32_t action, utlPrintHandleT handle)
{
    const uint32_t old = lacpMain_g.thrashAction;
    if (action == old)
        return;
    lacpMain_g.thrashAction = action;
    // A learn-disabled trunk group needs a timeout to learn again; the new
    // timeout reaches the existing groups as a changed one does.
    const bool timeoutForced = action == LACP_THRASH_LEARN_DISABLE && lacpMain_g.thrashTimeout == 0;
    if (timeoutForced)
        lacpMain_g.thrashTimeout = 1;
    if (lacpMain_g.enabled == 0)
        return;
    if (action == LACP_THRASH_VLAN_DISABLE)
        lacpMainIngressFilter(&lacpMain_g.managed, 1, handle);
    switchTrunkLacpSetThrashAction(action);
    if (timeoutForced)
        switchTrunkLacpSetThrashTimeout(lacpMain_g.thrashTimeout);
    if (old == LACP_THRASH_VLAN_DISABLE)
        lacpMainIngressFilter(&lacpMain_g.managed, 0, handle);
}

void lacpMainThrashActionGet(uint32_t *action)
{
    lacpAssert(action != nullptr, SOURCE, __LINE__);
    *action = lacpMain_g.thrashAction;
}

void lacpMainThrashTimeoutSet(uint32_t seconds)
{
    if (seconds == lacpMain_g.thrashTimeout)
        return;
    lacpMain_g.thrashTimeout = seconds;
    if (lacpMain_g.enabled != 0)
        switchTrunkLacpSetThrashTimeout(seconds);
}

void lacpMainThrashTimeoutGet(uint32_t *seconds)
{
    lacpAssert(seconds != nullptr, SOURCE, __LINE__);
    *seconds = lacpMain_g.thrashTimeout;
}
