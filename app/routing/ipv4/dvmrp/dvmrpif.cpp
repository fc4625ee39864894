// DVMRP's interface records: the list in order of creation from a bounded
// free list, the look-up by key, add, delete, reset, and the IP core's
// calls when an IP interface goes or changes.
#include "dvmrpint.h"
#include "ipgip.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "sys.h"
#include "utlfree.h"
#include "utlsprint.h"

uint32_t dvmrpInterfaceCount_g = 0;

namespace {

struct storeT {
    bool created = false;
    utlFreeListT records;
    dvmrpInterfaceT *first = nullptr;
    dvmrpInterfaceT *last = nullptr;
};
storeT store_f;

void unlink_f(dvmrpInterfaceT *interface)
{
    dvmrpInterfaceT *previous = nullptr;
    for (dvmrpInterfaceT *record = store_f.first; record != nullptr; previous = record, record = record->next) {
        if (record != interface)
            continue;
        if (previous == nullptr)
            store_f.first = record->next;
        else
            previous->next = record->next;
        if (store_f.last == record)
            store_f.last = previous;
        --dvmrpInterfaceCount_g;
        return;
    }
}

}  // namespace

void dvmrpInterfaceStoreInit()
{
    if (store_f.created) {
        for (dvmrpInterfaceT *record = store_f.first; record != nullptr;) {
            dvmrpInterfaceT *next = record->next;
            utlFreeListPut(&store_f.records, record);
            record = next;
        }
    }
    utlFreeListCreateBounded(&store_f.records, sizeof(dvmrpInterfaceT));
    store_f.created = true;
    store_f.first = nullptr;
    store_f.last = nullptr;
    dvmrpInterfaceCount_g = 0;
}

dvmrpInterfaceT *dvmrpInterfaceFirst() { return store_f.first; }

uint32_t dvmrpInterfaceIsVlan(const dvmrpInterfaceT *interface)
{
    return ipIfIdType(ipIntGetIfId(interface->ifIndex)) == IP_IF_TYPE_VLAN ? 1 : 0;
}

uint32_t dvmrpInterfaceIsFrameRelay(const dvmrpInterfaceT *interface)
{
    return ipIfIdType(ipIntGetIfId(interface->ifIndex)) == IP_IF_TYPE_FR ? 1 : 0;
}

uint32_t dvmrpInterfaceAddress(const dvmrpInterfaceT *interface)
{
    const ipLogIntT *logInt = ipLogIntGet(interface->ifIndex, interface->logIntNumber);
    return logInt != nullptr ? logInt->address : 0;
}

void dvmrpInterfaceName(const dvmrpInterfaceT *interface, char *text, uint32_t size)
{
    const interfaceIdT ifId = ipIntGetIfId(interface->ifIndex);
    if (dvmrpInterfaceIsFrameRelay(interface) != 0)
        utlSnprint(text, size, "%j(dlc=%u)", ifId, interface->logIntNumber, 0, interface->dlci);
    else
        utlSnprint(text, size, "%j", ifId, interface->logIntNumber, 0);
}

dvmrpInterfaceT *dvmrpInterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    if (store_f.first == nullptr)
        return nullptr;
    const bool frameRelay = ipIfIdType(ipIntGetIfId(ifIndex)) == IP_IF_TYPE_FR;
    for (dvmrpInterfaceT *record = store_f.first; record != nullptr; record = record->next) {
        if (record->ifIndex == ifIndex && record->logIntNumber == logIntNumber && (!frameRelay || record->dlci == dlci))
            return record;
    }
    return nullptr;
}

dvmrpInterfaceT *dvmrpInterfaceAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    if (!store_f.created || dvmrpInterfaceCount_g >= DVMRP_INTERFACE_MAX ||
        dvmrpInterfaceFind(ifIndex, logIntNumber, dlci) != nullptr)
        return nullptr;
    auto *record = static_cast<dvmrpInterfaceT *>(utlFreeListGetZeroed(&store_f.records));
    if (record == nullptr)
        return nullptr;
    record->ifIndex = ifIndex;
    record->logIntNumber = logIntNumber;
    record->dlci = dlci;
    record->metric = DVMRP_METRIC_DEFAULT;
    record->threshold = DVMRP_THRESHOLD_DEFAULT;
    record->generationId = sysMsOfDay_g;
    if (store_f.last == nullptr)
        store_f.first = record;
    else
        store_f.last->next = record;
    store_f.last = record;
    ++dvmrpInterfaceCount_g;
    dvmrpRouteInterfaceAdded(record);
    if (dvmrpEnabled_g == 0)
        return record;
    dvmrpFwdInterfaceAdded(record);
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    ipMcastHwRoutingUpdate(1);
    dvmrpInteropRegister();
    return record;
}

void dvmrpInterfaceDelete(dvmrpInterfaceT *interface)
{
    dvmrpNeighbourDeleteAll(interface);
    // The routes and forwarding entries let go of the interface while its
    // record still holds its key.
    dvmrpRouteInterfaceDeleted(interface);
    dvmrpFwdInterfaceDeleted(interface);
    unlink_f(interface);
    utlFreeListPut(&store_f.records, interface);
    if (store_f.first == nullptr) {
        ipMcastHwRoutingUpdate(0);
        dvmrpInteropUnregister();
    }
}

void dvmrpInterfaceReset(dvmrpInterfaceT *interface)
{
    dvmrpNeighbourDeleteAll(interface);
    interface->counters = dvmrpCountersT{};
    interface->generationId = sysMsOfDay_g;
}

void dvmrpIpInterfaceRemoved(uint32_t ifIndex, uint32_t logIntNumber, uint32_t)
{
    // Every DVMRP interface on the logical interface goes, whatever its DLCI.
    for (dvmrpInterfaceT *record = store_f.first; record != nullptr;) {
        dvmrpInterfaceT *next = record->next;
        if (record->ifIndex == ifIndex && record->logIntNumber == logIntNumber)
            dvmrpInterfaceDelete(record);
        record = next;
    }
}

void dvmrpInterfaceRenew(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    dvmrpInterfaceT *record = dvmrpInterfaceFind(ifIndex, logIntNumber, dlci);
    if (record == nullptr)
        return;
    // The configured metric and debug options outlive the renewal: the
    // operator's configuration does not change with the address.
    const uint8_t metric = record->metric;
    const uint32_t debugOptions = record->debugOptions;
    const uint32_t ownDlci = record->dlci;
    dvmrpInterfaceDelete(record);
    dvmrpInterfaceT *added = dvmrpInterfaceAdd(ifIndex, logIntNumber, ownDlci);
    if (added == nullptr)
        return;
    added->metric = metric;
    added->debugOptions = debugOptions;
    dvmrpLocalRouteAdd(added);
}
