// The interop registry of the multicast routing protocols: registration,
// and the dispatch of one protocol's news to the others.
#include "ipgmroutinterop.h"

#include "utlfree.h"

namespace {

struct interopStateT {
    utlQueueT queue;  // registration records, in registration order
    uint32_t count;
    utlFreeListT records;
    uint8_t created;
};
interopStateT interop_f;

ipMcastInteropT *record_f(utlQueueT *links)
{
    return links == &interop_f.queue ? nullptr : reinterpret_cast<ipMcastInteropT *>(links);
}

ipMcastInteropT *first_f()
{
    return record_f(interop_f.queue.next);
}

ipMcastInteropT *next_f(const ipMcastInteropT *record)
{
    return record_f(record->links.next);
}

ipMcastInteropT *find_f(ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = first_f(); record != nullptr; record = next_f(record))
        if (record->id == id)
            return record;
    return nullptr;
}

// Dispatches reach anyone only while two or more protocols are registered.
bool active_f()
{
    return interop_f.count >= 2;
}

bool compulsoryFilled_f(const ipMcastInteropT &set)
{
    return set.procOtherUp != nullptr && set.procOtherDown != nullptr && set.procSGIsUpstream != nullptr &&
           set.procStarStarJoin != nullptr && set.procStarStarPrune != nullptr && set.procStarGJoin != nullptr &&
           set.procStarGPrune != nullptr && set.procSGJoin != nullptr && set.procSGPrune != nullptr &&
           set.procSGCreate != nullptr && set.procSGRxDataStart != nullptr && set.procSGRxDataStop != nullptr;
}

// The first protocol other than the caller that is upstream for (S,G).
ipMcastInteropT *upstream_f(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id)
{
    if (!active_f())
        return nullptr;
    for (ipMcastInteropT *record = first_f(); record != nullptr; record = next_f(record))
        if (record->id != id && record->procSGIsUpstream(source, group) != 0)
            return record;
    return nullptr;
}

} // namespace

void ipMcastInteropInit()
{
    if (interop_f.created == 0) {
        utlFreeListCreate(&interop_f.records, sizeof(ipMcastInteropT));
        interop_f.created = 1;
    } else {
        while (ipMcastInteropT *record = first_f()) {
            utlQueueRemove(&record->links);
            utlFreeListPut(&interop_f.records, record);
        }
    }
    utlQueueInitNoLock(&interop_f.queue);
    interop_f.count = 0;
}

uint32_t ipMcastInteropRegister(ipMcastInteropIdT id, ipMcastInteropNotifyFnT procOtherUp,
                                ipMcastInteropNotifyFnT procOtherDown, ipMcastInteropSGTestFnT procSGIsUpstream,
                                ipMcastInteropAllFnT procStarStarJoin, ipMcastInteropAllFnT procStarStarPrune,
                                ipMcastInteropGroupFnT procStarGJoin, ipMcastInteropGroupFnT procStarGPrune,
                                ipMcastInteropSGFromFnT procSGJoin, ipMcastInteropSGFromFnT procSGPrune,
                                ipMcastInteropSGFnT procSGCreate, ipMcastInteropSGFnT procSGDelete,
                                ipMcastInteropSGFromFnT procSGRxDataStart, ipMcastInteropSGFromFnT procSGRxDataStop,
                                ipMcastInteropDataFnT procRxSGData, ipMcastInteropTakeFnT procRxSGDataOnTunnel,
                                ipMcastInteropSGFnT procRxSGDataNotify)
{
    const ipMcastInteropT set{{nullptr, nullptr}, id, procOtherUp, procOtherDown, procSGIsUpstream,
                              procStarStarJoin, procStarStarPrune, procStarGJoin, procStarGPrune,
                              procSGJoin, procSGPrune, procSGCreate, procSGDelete, procSGRxDataStart,
                              procSGRxDataStop, procRxSGData, procRxSGDataOnTunnel, procRxSGDataNotify};
    // Only the known ids: they bound the registry at one record each.
    if (id >= IP_MCAST_INTEROP_IDS || find_f(id) != nullptr || !compulsoryFilled_f(set))
        return 0;
    auto *record = static_cast<ipMcastInteropT *>(utlFreeListGet(&interop_f.records));
    *record = set;
    utlQueueAppend(&interop_f.queue, &record->links);
    ++interop_f.count;
    if (active_f())
        for (ipMcastInteropT *each = first_f(); each != nullptr; each = next_f(each))
            each->procOtherUp();
    return 1;
}

uint32_t ipMcastInteropUnregister(ipMcastInteropIdT id)
{
    ipMcastInteropT *record = find_f(id);
    if (record == nullptr)
        return 0;
    --interop_f.count;
    // The record leaving is still queued, so it hears procOtherDown too.
    if (interop_f.count == 1)
        for (ipMcastInteropT *each = first_f(); each != nullptr; each = next_f(each))
            each->procOtherDown();
    utlQueueRemove(&record->links);
    utlFreeListPut(&interop_f.records, record);
    return 1;
}

void ipMcastInteropStarStarJoin(ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id)
            record->procStarStarJoin(id);
}

void ipMcastInteropStarStarPrune(ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id)
            record->procStarStarPrune(id);
}

void ipMcastInteropStarGJoin(const uint32_t *group, ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id)
            record->procStarGJoin(group, id);
}

void ipMcastInteropStarGPrune(const uint32_t *group, ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id)
            record->procStarGPrune(group, id);
}

void ipMcastInteropSGCreate(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id)
            record->procSGCreate(source, group);
}

void ipMcastInteropRxSGData(const uint32_t *source, const uint32_t *group, uint8_t *frame, uint32_t length,
                            ipMcastInteropIdT id)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id && record->procRxSGData != nullptr)
            record->procRxSGData(source, group, frame, length);
}

uint32_t ipMcastInteropRxSGDataOnTunnel(const uint32_t *source, const uint32_t *group, uint8_t *frame,
                                        uint32_t length, ipMcastInteropIdT id)
{
    uint32_t taken = 0;
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->id != id && record->procRxSGDataOnTunnel != nullptr &&
            record->procRxSGDataOnTunnel(source, group, frame, length) != 0)
            taken = 1;
    return taken;
}

void ipMcastInteropSGJoin(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id)
{
    if (ipMcastInteropT *record = upstream_f(source, group, id))
        record->procSGJoin(source, group, id);
}

void ipMcastInteropSGPrune(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id)
{
    if (ipMcastInteropT *record = upstream_f(source, group, id))
        record->procSGPrune(source, group, id);
}

void ipMcastInteropSGRxDataStart(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id)
{
    if (ipMcastInteropT *record = upstream_f(source, group, id))
        record->procSGRxDataStart(source, group, id);
}

void ipMcastInteropSGRxDataStop(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id)
{
    if (ipMcastInteropT *record = upstream_f(source, group, id))
        record->procSGRxDataStop(source, group, id);
}

void ipMcastInteropSGDelete(const uint32_t *source, const uint32_t *group)
{
    for (ipMcastInteropT *record = active_f() ? first_f() : nullptr; record != nullptr; record = next_f(record))
        if (record->procSGDelete != nullptr)
            record->procSGDelete(source, group);
}
