// DVMRP's neighbours: the records of each interface from a bounded free
// list, their capabilities, timers, refresh and restart, delete, and the
// ports that leave a VLAN.
#include "dvmrpint.h"
#include "ipgip.h"
#include "utlfree.h"

namespace {

struct storeT {
    bool created = false;
    utlFreeListT records;
};
storeT store_f;

void timerExpiry_f(uintptr_t argument) { dvmrpNeighbourDelete(reinterpret_cast<dvmrpNeighbourT *>(argument)); }

void unlink_f(dvmrpNeighbourT *neighbour)
{
    dvmrpInterfaceT *interface = neighbour->interface;
    dvmrpNeighbourT **link = &interface->neighbours;
    while (*link != nullptr && *link != neighbour)
        link = &(*link)->next;
    if (*link == nullptr)
        return;
    *link = neighbour->next;
    --interface->neighbourCount;
}

// The interface's VLAN id, 0 when it is not a VLAN interface.
uint32_t vidOf_f(const dvmrpInterfaceT *interface)
{
    const interfaceIdT ifId = ipIntGetIfId(interface->ifIndex);
    return ipIfIdType(ifId) == IP_IF_TYPE_VLAN ? ifId >> 16 : 0;
}

}  // namespace

void dvmrpNeighbourStoreInit()
{
    // The interface store's start, which follows, gives the interfaces
    // back: their neighbours go back here first.
    if (store_f.created) {
        for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
            for (dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr;) {
                dvmrpNeighbourT *next = neighbour->next;
                utlTimerStop(&neighbour->timer);
                utlFreeListPut(&store_f.records, neighbour);
                neighbour = next;
            }
            interface->neighbours = nullptr;
            interface->neighbourCount = 0;
        }
    }
    utlFreeListCreateBounded(&store_f.records, sizeof(dvmrpNeighbourT));
    store_f.created = true;
}

uint8_t dvmrpCapabilitiesCompute(uint8_t capabilities, uint8_t minor, uint8_t major)
{
    if (major >= 3 && major <= 9 && (major != 3 || minor >= 3))
        return static_cast<uint8_t>(capabilities & ~(DVMRP_CAP_NETMASK | DVMRP_CAP_OLD));
    // Older implementations: no generation id, and what their versions are
    // known to do.
    uint8_t computed = static_cast<uint8_t>(capabilities & ~(DVMRP_CAP_GENID | DVMRP_CAP_OLD));
    computed |= DVMRP_CAP_OLD;
    if (major == 3 || major >= 11)
        computed |= DVMRP_CAP_PRUNE;
    else
        computed &= static_cast<uint8_t>(~DVMRP_CAP_PRUNE);
    if (major >= 10)
        computed |= DVMRP_CAP_NETMASK;
    else
        computed &= static_cast<uint8_t>(~DVMRP_CAP_NETMASK);
    return computed;
}

dvmrpNeighbourT *dvmrpNeighbourFind(dvmrpInterfaceT *interface, uint32_t address)
{
    for (dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr; neighbour = neighbour->next) {
        if (neighbour->address == address)
            return neighbour;
    }
    return nullptr;
}

dvmrpNeighbourT *dvmrpNeighbourAdd(dvmrpInterfaceT *interface, uint32_t address, uint32_t port,
                                   uint8_t capabilities)
{
    if (!store_f.created || interface->neighbourCount >= DVMRP_NEIGHBOUR_MAX ||
        dvmrpNeighbourFind(interface, address) != nullptr)
        return nullptr;
    auto *neighbour = static_cast<dvmrpNeighbourT *>(utlFreeListGetZeroed(&store_f.records));
    if (neighbour == nullptr)
        return nullptr;
    neighbour->address = address;
    neighbour->port = port;
    neighbour->capabilities = capabilities;
    neighbour->interface = interface;
    utlTimerInit(&neighbour->timer, UTL_TIMER_TICK_1S, timerExpiry_f, reinterpret_cast<uintptr_t>(neighbour));
    utlTimerTimeoutSet(&neighbour->timer, (capabilities & DVMRP_CAP_NETMASK) != 0 ? DVMRP_NEIGHBOUR_TIMEOUT_LONG
                                                                                   : DVMRP_NEIGHBOUR_TIMEOUT);
    utlTimerStart(&neighbour->timer);
    dvmrpNeighbourT **link = &interface->neighbours;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = neighbour;
    ++interface->neighbourCount;
    return neighbour;
}

void dvmrpNeighbourRefresh(dvmrpNeighbourT *neighbour, uint32_t generationId)
{
    utlTimerStart(&neighbour->timer);
    // 0 is recorded until one is heard: the first one is no restart.
    if (generationId != neighbour->generationId && neighbour->generationId != 0) {
        dvmrpSendProbe(neighbour->interface);
        if (neighbour->twoWay != 0)
            dvmrpSendReport(neighbour, 1);
        dvmrpFwdNeighbourRestarted(neighbour);
    }
    neighbour->generationId = generationId;
}

void dvmrpNeighbourDelete(dvmrpNeighbourT *neighbour)
{
    dvmrpRouteNeighbourLost(neighbour);
    dvmrpFwdNeighbourDeleted(neighbour);
    utlTimerStop(&neighbour->timer);
    unlink_f(neighbour);
    utlFreeListPut(&store_f.records, neighbour);
}

void dvmrpNeighbourDeleteAll(dvmrpInterfaceT *interface)
{
    while (interface->neighbours != nullptr)
        dvmrpNeighbourDelete(interface->neighbours);
}

void dvmrpNeighbourTimersRun(uint32_t run)
{
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
        for (dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr; neighbour = neighbour->next) {
            if (run != 0)
                utlTimerStart(&neighbour->timer);
            else
                utlTimerStop(&neighbour->timer);
        }
    }
}

void dvmrpNeighbourPortDown(uint32_t vid, absPortNumT port)
{
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
        if (vid == 0 || vidOf_f(interface) != vid)
            continue;
        for (dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr;) {
            dvmrpNeighbourT *next = neighbour->next;
            if (neighbour->port == port)
                dvmrpNeighbourDelete(neighbour);
            neighbour = next;
        }
    }
}
