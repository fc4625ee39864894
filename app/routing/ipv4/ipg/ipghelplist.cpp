// The UDP helper's lists: interfaces newest first, each with its ports and
// each port with its destinations in ascending order.
#include "ipghelpint.h"

namespace {

// Links the element in front of the first member whose key is above `key`
// (at the end when none is), keeping the ring ascending.
template <typename recordT, typename keyT>
void ascendingInsert_f(utlQueueT *head, recordT *element, keyT key)
{
    recordT *at = ipgHelperNext<recordT>(head, nullptr);
    while (at != nullptr && key(at) < key(element))
        at = ipgHelperNext(head, at);
    utlQueueAppend(at != nullptr ? &at->link : head, &element->link);
}

uint32_t portKey_f(const ipgHelperPortT *record) { return record->port; }
uint32_t destKey_f(const ipgHelperDestT *record) { return record->address; }

}  // namespace

ipgHelperIntT *ipgHelperIntFind(interfaceIdT ifId, uint32_t logNumber)
{
    for (auto *at = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); at != nullptr;
         at = ipgHelperNext(&ipgHelper_g.interfaces, at)) {
        if (at->ifId == ifId && at->logNumber == logNumber)
            return at;
    }
    return nullptr;
}

ipgHelperPortT *ipgHelperPortFind(ipgHelperIntT *helperInt, uint32_t port)
{
    for (auto *at = ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr); at != nullptr;
         at = ipgHelperNext(&helperInt->ports, at)) {
        if (at->port == port)
            return at;
    }
    return nullptr;
}

ipgHelperDestT *ipgHelperDestFind(ipgHelperPortT *helperPort, uint32_t address)
{
    for (auto *at = ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr); at != nullptr;
         at = ipgHelperNext(&helperPort->destinations, at)) {
        if (at->address == address)
            return at;
    }
    return nullptr;
}

ipgHelperIntT *ipgHelperIntGet(interfaceIdT ifId, uint32_t logNumber)
{
    if (ipgHelperIntT *found = ipgHelperIntFind(ifId, logNumber); found != nullptr)
        return found;
    auto *record = static_cast<ipgHelperIntT *>(utlFreeListGetZeroed(&ipgHelper_g.intRecords));
    record->ifId = ifId;
    record->logNumber = logNumber;
    utlQueueInit(&record->ports);
    // In front of the first: the newest interface is listed first.
    utlQueueAppend(ipgHelper_g.interfaces.next, &record->link);
    return record;
}

ipgHelperPortT *ipgHelperPortGet(ipgHelperIntT *helperInt, uint32_t port)
{
    if (ipgHelperPortT *found = ipgHelperPortFind(helperInt, port); found != nullptr)
        return found;
    auto *record = static_cast<ipgHelperPortT *>(utlFreeListGetZeroed(&ipgHelper_g.portRecords));
    record->port = port;
    utlQueueInit(&record->destinations);
    ascendingInsert_f(&helperInt->ports, record, portKey_f);
    return record;
}

ipgHelperDestT *ipgHelperDestAdd(ipgHelperPortT *helperPort, uint32_t address)
{
    auto *record = static_cast<ipgHelperDestT *>(utlFreeListGetZeroed(&ipgHelper_g.destRecords));
    record->address = address;
    ascendingInsert_f(&helperPort->destinations, record, destKey_f);
    return record;
}

void ipgHelperDestRemove(ipgHelperDestT *dest)
{
    utlQueueRemove(&dest->link);
    utlFreeListPut(&ipgHelper_g.destRecords, dest);
}

void ipgHelperPortRemove(ipgHelperPortT *helperPort)
{
    utlQueueRemove(&helperPort->link);
    utlFreeListPut(&ipgHelper_g.portRecords, helperPort);
}

void ipgHelperIntRemove(ipgHelperIntT *helperInt)
{
    utlQueueRemove(&helperInt->link);
    utlFreeListPut(&ipgHelper_g.intRecords, helperInt);
}

void ipgHelperIntFree(ipgHelperIntT *helperInt)
{
    while (auto *helperPort = ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr)) {
        while (auto *dest = ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr))
            ipgHelperDestRemove(dest);
        ipgHelperPortRemove(helperPort);
    }
    ipgHelperIntRemove(helperInt);
}
