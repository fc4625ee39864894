// MAC-based authentication's module state and its port records: one per
// Ethernet interface (switch port or CPU Ethernet interface), made at
// start-up, kept by ifIndex and never freed; and the questions the switch,
// VLAN, spanning-tree and 802.1X code ask of them.
#include "eth.h"
#include "if_table.h"
#include "pamacint.h"

pamacModuleT pamacModule_g;

namespace {

uint32_t ifIndexOrder_f(uintptr_t key, uintptr_t item)
{
    // Records and lookup keys both start with the ifIndex.
    const uint32_t a = *reinterpret_cast<const uint32_t *>(key);
    const uint32_t b = *reinterpret_cast<const uint32_t *>(item);
    if (a > b)
        return UTL_LIST_ORDER_AFTER;
    return a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

// Supplicant records and MAC keys both start with the six MAC bytes,
// compared unsigned, first byte most significant.
uint32_t macOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const uint8_t *>(key);
    const auto *b = reinterpret_cast<const uint8_t *>(item);
    for (uint32_t i = 0; i < 6; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    }
    return UTL_LIST_ORDER_EQUAL;
}

// A record for the interface: a CPU Ethernet interface, else its switch
// port; an interface that is neither gets none.
void portCreate_f(uint32_t ifIndex)
{
    ifRecordT *interface = ifRecordGet(ifIndex);
    if (interface == nullptr || pamacPortFind(ifIndex) != nullptr)
        return;
    uint32_t unit = 0;
    absPortNumT portNumber = ifIndex;
    uint32_t isEth = 1;
    if (ethGetIndexByIfIndex(ifIndex, &unit) == 0) {
        if (switchPortFindByIfIndex(ifIndex, &portNumber) == 0)
            return;
        isEth = 0;
    }
    auto *port = static_cast<pamacPortT *>(utlFreeListGetZeroed(&pamacModule_g.portFree));
    if (port == nullptr)
        return;
    port->ifIndex = ifIndex;
    port->interface = interface;
    port->portNumber = portNumber;
    port->isEth = isEth;
    port->supplicants = utlListCreate(UTL_LIST_SORTED, nullptr, macOrder_f);
    pamacPortDefaultsSet(port);
    utlListAdd(pamacModule_g.portList, reinterpret_cast<uintptr_t>(port));
}

}  // namespace

void pamacInit()
{
    pamacModuleT &module = pamacModule_g;
    for (uint32_t queue = 0; queue < PAMAC_QUEUES; ++queue) {
        const uint32_t tick = queue == PAMAC_QUEUE_DEFERRED_DELETE ? UTL_TIMER_TICK_20MS : UTL_TIMER_TICK_1S;
        utlTimerQueueInit(&module.queues[queue], tick, nullptr, 0);
    }
    utlFreeListClear(&module.portFree);
    utlFreeListClear(&module.suppFree);
    utlFreeListCreate(&module.portFree, sizeof(pamacPortT));
    // Frames grow this one: it stops at the pool's record floor.
    utlFreeListCreateBounded(&module.suppFree, sizeof(pamacSuppT));
    module.portList = utlListCreate(UTL_LIST_SORTED, nullptr, ifIndexOrder_f);
    module.systemAuthControl = PA_SYSTEM_DISABLED;
    module.ready = 1;
    for (uint32_t ifIndex = ifEthernetNextGet(0); ifIndex != 0; ifIndex = ifEthernetNextGet(ifIndex))
        portCreate_f(ifIndex);
    module.suppCount = 0;
    module.debugHandle = 0;
}

void pamacPortAdd(uint32_t ifIndex)
{
    if (pamacModule_g.ready != 0)
        portCreate_f(ifIndex);
}

void pamacPortDefaultsSet(pamacPortT *port)
{
    port->enabled = 0;
    port->authorisedCount = 0;
    port->debugFlags = 0;
    port->vlanAssignEnabledHere = 0;
    port->vlanAssigned = 0;
    port->configuredControl = PA_CONTROL_NEVER_SET;
    port->quietPeriod = PAMAC_QUIET_PERIOD_DEFAULT;
    port->reAuthEnabled = PA_FALSE;
    port->reAuthPeriod = PAMAC_REAUTH_PERIOD_DEFAULT;
    port->portControl = PA_CONTROL_AUTO;
    port->secureVlan = PA_ON;
    port->mibReset = PA_ON;
    port->trap = PA_TRAP_NONE;
    port->vlanAssignment = PA_ON;
}

uint32_t pamacIsEnabled()
{
    return pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED ? 1 : 0;
}

pamacPortT *pamacPortFind(uint32_t ifIndex)
{
    if (pamacModule_g.ready == 0)
        return nullptr;
    return reinterpret_cast<pamacPortT *>(
        utlListSortedFind(pamacModule_g.portList, reinterpret_cast<uintptr_t>(&ifIndex)));
}

pamacPortT *pamacPortNext(const pamacPortT *after)
{
    if (pamacModule_g.ready == 0)
        return nullptr;
    if (after == nullptr)
        return reinterpret_cast<pamacPortT *>(utlListGetFirst(pamacModule_g.portList));
    return reinterpret_cast<pamacPortT *>(
        utlListSortedFindNext(pamacModule_g.portList, reinterpret_cast<uintptr_t>(&after->ifIndex)));
}

uint32_t pamacPortEnabledGet(uint32_t ifIndex)
{
    const pamacPortT *port = pamacPortFind(ifIndex);
    return port != nullptr ? port->enabled : 0;
}

uint32_t pamacAnySwitchPortEnabled()
{
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->isEth == 0 && port->enabled != 0)
            return 1;
    }
    return 0;
}

uint32_t pamacPortMapHasAuthPort(const switchPortMapT *ports)
{
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->isEth == 0 && port->enabled != 0 && switchPortMapIsMember(ports, port->portNumber) != 0)
            return 1;
    }
    return 0;
}

uint32_t pamacPortIfIndexGet(const pamacPortT *port)
{
    return port->ifIndex;
}

uint32_t pamacSuppIfIndexGet(const pamacSuppT *supp)
{
    return supp->port->ifIndex;
}

pamacSuppT *pamacSuppFind(const pamacPortT *port, const uint8_t *mac)
{
    if (port == nullptr || mac == nullptr)
        return nullptr;
    return reinterpret_cast<pamacSuppT *>(utlListSortedFind(port->supplicants, reinterpret_cast<uintptr_t>(mac)));
}

pamacSuppT *pamacSuppNext(const pamacPortT *port, const pamacSuppT *after)
{
    if (after == nullptr)
        return reinterpret_cast<pamacSuppT *>(utlListGetFirst(port->supplicants));
    return reinterpret_cast<pamacSuppT *>(
        utlListSortedFindNext(port->supplicants, reinterpret_cast<uintptr_t>(after->mac)));
}
