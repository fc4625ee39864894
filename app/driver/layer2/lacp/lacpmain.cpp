// The LACP module: its state and settings, the tables of port records and
// aggregators, the managed and active sets, start-up, the board operations
// and the machine runner.
#include <cstring>

#include "lacp.h"
#include "lacpcmdint.h"
#include "lacpint.h"

namespace {

constexpr char SOURCE[] = "lacpmain";

void bounds_f(uint32_t instance, uint32_t portNumber, uint32_t line)
{
    lacpAssert(instance < LACP_INSTANCES && portNumber < LACP_PORTS_PER_INSTANCE, SOURCE, line);
}

// The runner's order of the machines, with each one's run operation.
struct machineT {
    uint32_t flag;
    uint32_t (*run)(lacpPortT *record);
};
constexpr machineT MACHINES[] = {
    {LACP_RUN_RX, lacpRxmRun},           {LACP_RUN_PERIODIC, lacpPtmRun},        {LACP_RUN_MUX, lacpMuxmRun},
    {LACP_RUN_SELECTION, lacpSlmRun},    {LACP_RUN_TX, lacpTxmRun},              {LACP_RUN_ACTOR_CHURN, lacpAcdmRun},
    {LACP_RUN_PARTNER_CHURN, lacpPcdmRun},
};

// A port the API and the board walk consider: it has a switch port record
// and is no stack port.
bool eligible_f(const switchPortT *switchPort)
{
    return switchPort != nullptr && (switchPort->capability & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) == 0;
}

}  // namespace

lacpMainStateT lacpMain_g{};

void lacpMainInitialise()
{
    lacpMsgTableInstall();
    lacpDebugInitialise();
    lacpMain_g.enabled = 0;
    lacpMain_g.systemPriority = LACP_DEFAULT_SYSTEM_PRIORITY;
    std::memcpy(lacpMain_g.systemMac, switchGetMacAddress(), sizeof lacpMain_g.systemMac);
    lacpMain_g.thrashTimeout = LACP_DEFAULT_THRASH_TIMEOUT;
    lacpMain_g.thrashAction = LACP_DEFAULT_THRASH_ACTION;
    lacpMain_g.active = switchPortMapT{};
    lacpMain_g.managed = switchPortMapT{};
    std::memset(lacpMain_g.ports, 0, sizeof lacpMain_g.ports);
    std::memset(lacpMain_g.aggregators, 0, sizeof lacpMain_g.aggregators);
    lacpPortFreeListCreate();
    lacpAggrFreeListCreate();
    lacpKeyInitialise();
    lacpMuxmInitialise();
    lacpRxmInitialise();
    lacpPtmInitialise();
    lacpTxmInitialise();
    lacpAcdmInitialise();
    lacpPcdmInitialise();
    lacpApiBoardInitialise(0);
    lacpMibInitialise();
}

uint32_t lacpMainPortGet(uint32_t instance, uint32_t portNumber, lacpPortT **record)
{
    lacpAssert(record != nullptr, SOURCE, __LINE__);
    bounds_f(instance, portNumber, __LINE__);
    *record = lacpMain_g.ports[instance][portNumber];
    return *record != nullptr ? LACP_OK : LACP_NOT_FOUND;
}

void lacpMainPortSet(uint32_t instance, uint32_t portNumber, lacpPortT *record)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainPortSet");
    bounds_f(instance, portNumber, __LINE__);
    lacpMain_g.ports[instance][portNumber] = record;
}

uint32_t lacpMainAggrGet(uint32_t instance, uint32_t portNumber, lacpAggregatorT **aggregator)
{
    lacpAssert(aggregator != nullptr, SOURCE, __LINE__);
    bounds_f(instance, portNumber, __LINE__);
    *aggregator = lacpMain_g.aggregators[instance][portNumber];
    return *aggregator != nullptr ? LACP_OK : LACP_NOT_FOUND;
}

void lacpMainAggrSet(uint32_t instance, uint32_t portNumber, lacpAggregatorT *aggregator)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainAggrSet");
    bounds_f(instance, portNumber, __LINE__);
    lacpMain_g.aggregators[instance][portNumber] = aggregator;
}

lacpPortT *lacpMainPortRecordGet(absPortNumT port)
{
    const uint32_t instance = lacpInstanceOf(port);
    if (instance >= LACP_INSTANCES)
        return nullptr;
    return lacpMain_g.ports[instance][lacpPortNumberOf(port)];
}

uint32_t lacpMainLacpEnabledGet()
{
    return lacpMain_g.enabled;
}

void lacpMainAddPortToManaged(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainAddPortToManaged");
    switchPortMapAddPort(&lacpMain_g.managed, port);
}

void lacpMainDeletePortFromManaged(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainDeletePortFromManaged");
    switchPortMapRemovePort(&lacpMain_g.managed, port);
}

void lacpMainAddPortToActive(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainAddPortToActive");
    switchPortMapAddPort(&lacpMain_g.active, port);
}

void lacpMainDeletePortFromActive(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainDeletePortFromActive");
    switchPortMapRemovePort(&lacpMain_g.active, port);
}

void lacpMainManagedPortsGet(switchPortMapT *ports)
{
    lacpAssert(ports != nullptr, SOURCE, __LINE__);
    *ports = lacpMain_g.managed;
}

void lacpMainActivePortsGet(switchPortMapT *ports)
{
    lacpAssert(ports != nullptr, SOURCE, __LINE__);
    *ports = lacpMain_g.active;
}

void lacpMainPassivePortsGet(switchPortMapT *ports)
{
    lacpAssert(ports != nullptr, SOURCE, __LINE__);
    *ports = switchPortMapT{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortMapIsMember(&lacpMain_g.managed, port) != 0 &&
            switchPortMapIsMember(&lacpMain_g.active, port) == 0)
            switchPortMapAddPort(ports, port);
}

void lacpMainCurrentUnmanagedPorts(switchPortMapT *ports)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpMainCurrentUnmanagedPorts");
    lacpAssert(ports != nullptr, SOURCE, __LINE__);
    *ports = switchPortMapT{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortGet(port) != nullptr && switchPortMapIsMember(&lacpMain_g.managed, port) == 0)
            switchPortMapAddPort(ports, port);
}

// A nested request (a machine that causes a run of its own port) only adds
// its flags to the record. Before each machine the outer run takes those
// flags into its own copy, so that a request made by one machine is run by
// this pass even when further machines follow it.
void lacpMainMachinesRun(lacpPortT *record, uint32_t flags)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint32_t pending = record->pendingMachineFlags | flags;
    if (record->machinesRunning != 0) {
        lacpPortMainMachineFlagsSet(record, pending);
        return;
    }
    record->machinesRunning = 1;
    lacpPortMainMachineFlagsSet(record, pending);
    pending = record->pendingMachineFlags;
    while ((pending & LACP_RUN_ALL) != 0) {
        for (const machineT &machine : MACHINES) {
            pending |= record->pendingMachineFlags;
            if ((pending & machine.flag) == 0)
                continue;
            pending &= ~machine.flag;
            lacpPortMainMachineFlagsSet(record, pending);
            pending |= machine.run(record) & LACP_RUN_ALL;
        }
        pending |= record->pendingMachineFlags;
    }
    lacpPortMainMachineFlagsSet(record, 0);
    record->machinesRunning = 0;
}

void lacpMainInitialMachineCycle(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->begin = 1;
    lacpMainMachinesRun(record, LACP_RUN_ALL);
    record->begin = 0;
    lacpMainMachinesRun(record, LACP_RUN_ALL);
}

void lacpApiBoardInitialise(uint32_t instance)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiBoardInitialise");
    if (instance >= LACP_INSTANCES)
        return;
    lacpMain_g.boardInitialising = 1;
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        const absPortNumT port = instance << 8 | number;
        if (!eligible_f(switchPortGet(port)))
            continue;
        lacpAggregatorT *aggregator = nullptr;
        if (lacpMainAggrGet(instance, number, &aggregator) == LACP_OK)
            break;
        lacpAggrCreate(port, &aggregator);
        lacpPortT *record = nullptr;
        lacpPortCreate(port, &record);
        if (lacpMain_g.enabled != 0 && lacpPortLacpEnabledGet(record) != 0)
            lacpMainInitialMachineCycle(record);
    }
    lacpMain_g.boardInitialising = 0;
}

void lacpApiSwapOutBoard(uint32_t instance)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiSwapOutBoard");
    if (instance >= LACP_INSTANCES)
        return;
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        if (lacpPortT *record = lacpMain_g.ports[instance][number]; record != nullptr)
            lacpPortSwapOut(record);
        if (lacpAggregatorT *aggregator = lacpMain_g.aggregators[instance][number]; aggregator != nullptr)
            lacpAggrTrunkRemove(aggregator);
    }
}

void lacpApiDeleteBoard(uint32_t instance)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiDeleteBoard");
    if (instance >= LACP_INSTANCES)
        return;
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        if (lacpPortT *record = lacpMain_g.ports[instance][number]; record != nullptr) {
            lacpPortDestroy(record);
            lacpMainPortSet(instance, number, nullptr);
        }
        if (lacpAggregatorT *aggregator = lacpMain_g.aggregators[instance][number]; aggregator != nullptr) {
            lacpAggrDestroy(aggregator);
            lacpMainAggrSet(instance, number, nullptr);
        }
    }
}

void lacpApiReinsertBoard(uint32_t instance)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpApiReinsertBoard");
    if (instance >= LACP_INSTANCES || lacpMain_g.enabled == 0)
        return;
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        lacpPortT *record = lacpMain_g.ports[instance][number];
        if (record == nullptr || record->portLacpEnabled == 0)
            continue;
        lacpKeyPortPropertiesChanged(record);
        lacpMainInitialMachineCycle(record);
    }
}
