// DVMRP's interface store: the interface list in order of creation, its
// records from a bounded free list, the look-up by key and the creation of
// an interface.
//
// DVMRP is never enabled in this image (no command enables it), so the
// steps a new interface takes while DVMRP runs (joining DVMRP's own
// neighbour and route lists, the multicast routes DVMRP owns, the hardware
// and VLAN multicast updates) do not arise here: they come with the
// protocol, which grows this store.
#include "dvmrp.h"
#include "ipgip.h"
#include "utlfree.h"

uint32_t dvmrpInterfaceCount_g = 0;

namespace {

struct storeT {
    bool created = false;
    utlFreeListT records;
    dvmrpInterfaceT *first = nullptr;
    dvmrpInterfaceT *last = nullptr;
};
storeT store_f;

}  // namespace

void dvmrpInit()
{
    // A second start (the tests start the module afresh) first gives every
    // record back, so the free list holds no blocks when it is made again.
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

dvmrpInterfaceT *dvmrpInterfaceCreate(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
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
    if (store_f.last == nullptr)
        store_f.first = record;
    else
        store_f.last->next = record;
    store_f.last = record;
    ++dvmrpInterfaceCount_g;
    return record;
}
