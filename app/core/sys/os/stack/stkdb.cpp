// The record database: a skip list ordered by originating host, type, id0
// and id1; install and replace, which instance is more recent, flooding to
// the neighbours with their retransmission lists, flushing and deleting.
#include <algorithm>
#include <cstring>

#include "mono.h"
#include "stkint.h"
#include "utlskip.h"

stkDbT stkDb_g;

namespace {

uint32_t order_f(uint32_t a, uint32_t b)
{
    return a == b ? UTL_SKIP_EQUAL : (a > b ? UTL_SKIP_AFTER : UTL_SKIP_BEFORE);
}

uint32_t compare_f(uintptr_t a, uintptr_t b)
{
    const stkSdrHeaderT &x = reinterpret_cast<const stkSdrT *>(a)->header;
    const stkSdrHeaderT &y = reinterpret_cast<const stkSdrT *>(b)->header;
    if (uint32_t r = order_f(x.host, y.host); r != UTL_SKIP_EQUAL)
        return r;
    if (uint32_t r = order_f(x.type, y.type); r != UTL_SKIP_EQUAL)
        return r;
    if (uint32_t r = order_f(x.id0, y.id0); r != UTL_SKIP_EQUAL)
        return r;
    return order_f(x.id1, y.id1);
}

bool poolLow_f() { return monoAppBufferFreeCountGet() < 2 * monoAppBufferLevel1Get(); }

void remove_f(std::vector<stkSdrT *> &list, const stkSdrT *record)
{
    list.erase(std::remove(list.begin(), list.end(), record), list.end());
}

bool contains_f(const std::vector<stkSdrT *> &list, const stkSdrT *record)
{
    return std::find(list.begin(), list.end(), record) != list.end();
}

bool magicBad_f(const stkSdrT *record, const char *function)
{
    if (record != nullptr && record->magic == STK_MAGIC_SDR)
        return false;
    stkUtilError(function, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
    return true;
}

stkInterfaceT *interface_f() { return stkMain_g.interface; }

}  // namespace

bool stkDbHeaderKeyEqual(const stkSdrHeaderT &a, const stkSdrHeaderT &b)
{
    return a.type == b.type && a.id0 == b.id0 && a.id1 == b.id1 && a.host == b.host;
}

void stkDbInit()
{
    stkDb_g.list = utlSkipListCreate(compare_f);
    stkDb_g.checksumSum = 0;
    utlTimerInit(&stkDb_g.dbTimer, UTL_TIMER_TICK_1S, stkDbSdrListTimer, 0);
    utlTimerTimeoutSet(&stkDb_g.dbTimer, 1);
    utlTimerInit(&stkDb_g.ackTimer, UTL_TIMER_TICK_100MS, stkDbSdrAckListTimer, 0);
    utlTimerTimeoutSet(&stkDb_g.ackTimer, 1);
    utlTimerInit(&stkDb_g.deferredTimer, UTL_TIMER_TICK_100MS, stkDbDeferredFloodTimeout, 0);
    utlTimerTimeoutSet(&stkDb_g.deferredTimer, STK_DEFERRED_FLOOD_TICKS);
}

stkSdrT *stkDbSdrFind(uint32_t type, uint32_t id0, uint32_t id1, uint32_t host)
{
    if (stkDb_g.list == nullptr)
        return nullptr;
    stkSdrT key{};
    key.header.type = static_cast<uint8_t>(type);
    key.header.id0 = id0;
    key.header.id1 = id1;
    key.header.host = host;
    if (type > 0xFF)
        return nullptr;
    auto *record = reinterpret_cast<stkSdrT *>(utlSkipListFind(stkDb_g.list, reinterpret_cast<uintptr_t>(&key)));
    if (record != nullptr && magicBad_f(record, "stkDbSdrFind"))
        return nullptr;
    return record;
}

std::vector<stkSdrT *> stkDbSnapshot()
{
    std::vector<stkSdrT *> records;
    if (stkDb_g.list == nullptr)
        return records;
    utlSkipListIterT at = nullptr;
    while (uintptr_t item = utlSkipListGetNext(stkDb_g.list, &at))
        records.push_back(reinterpret_cast<stkSdrT *>(item));
    return records;
}

stkSdrT *stkDbSdrCustomFind(uint32_t type, stkSdrMatchT match, uintptr_t argument)
{
    if (stkDb_g.list == nullptr)
        return nullptr;
    utlSkipListIterT at = nullptr;
    while (uintptr_t item = utlSkipListGetNext(stkDb_g.list, &at)) {
        auto *record = reinterpret_cast<stkSdrT *>(item);
        if (record->magic != STK_MAGIC_SDR || record->header.type != type || record->header.age >= STK_SDR_MAX_AGE)
            continue;
        if (match == nullptr || match(record->data, argument))
            return record;
    }
    return nullptr;
}

stkSdrT *stkDbSdrListGet(uint32_t type)
{
    if (type > STK_SDR_TYPE_MAX || !stkUtilSdrTypeIsAttached(type))
        return nullptr;
    const stkSdrTypeT &descriptor = stkSdrTypeTable_g[type];
    if (descriptor.dataFreeList == 0 || descriptor.maxDataSize == 0) {
        stkUtilError("stkDbSdrListGet", "No Memory Allocation for SDR type:%u size:%u", type, descriptor.maxDataSize);
        return nullptr;
    }
    auto *record = new stkSdrT{};
    record->magic = STK_MAGIC_SDR;
    record->header.type = static_cast<uint8_t>(type);
    record->data = new uint8_t[descriptor.maxDataSize]{};
    record->dataLength = descriptor.maxDataSize;
    return record;
}

void stkDbSdrListPut(stkSdrT *record)
{
    stkUtilTrace("stkDbSdrListPut", "sdrPt %x", reinterpret_cast<uintptr_t>(record), 8);
    if (record == nullptr)
        return;
    delete[] record->data;
    record->magic = 0;
    delete record;
}

bool stkDbSdrAdd(stkSdrT *record)
{
    constexpr const char *FN = "stkDbSdrAdd";
    if (magicBad_f(record, FN))
        return false;
    if (poolLow_f()) {
        stkUtilCounterIncrement(STK_CNT_DB_NO_MEMORY);
        return false;
    }
    const stkSdrHeaderT &h = record->header;
    stkSdrT *old = stkDbSdrFind(h.type, h.id0, h.id1, h.host);
    const bool replaced = old != nullptr;
    if (old != nullptr) {
        stkUtilTrace(FN, "Delete old SDR oldSdrPt:%x Type:%u", reinterpret_cast<uintptr_t>(old), 8, old->header.type);
        stkDbPurgeStackStateRetransmissions(old);
        stkUtilCounterDecrement(STK_CNT_DB_SDR_COUNT);
        stkDb_g.checksumSum -= old->header.checksum;
        if (utlSkipListDelete(stkDb_g.list, reinterpret_cast<uintptr_t>(old)) == 0)
            stkUtilError(FN, "skipListDelete failed");
        for (auto *list : {&stkDb_g.deleteList, &stkDb_g.refreshList, &stkDb_g.maxAgeList, &stkDb_g.ackList,
                           &stkDb_g.deferredList})
            remove_f(*list, old);
        stkDbSdrListPut(old);
    }
    stkUtilTrace(FN, "Added SDR sdrPt:%x Type:%u", reinterpret_cast<uintptr_t>(record), 8, h.type);
    utlSkipListAdd(stkDb_g.list, reinterpret_cast<uintptr_t>(record));
    const bool attached = stkUtilSdrTypeIsAttached(h.type);
    const stkSdrTypeT &descriptor = stkSdrTypeTable_g[attached ? h.type : 0];
    if (h.age != STK_SDR_MAX_AGE && attached && descriptor.acknowledged != nullptr) {
        record->ackTicks = 0;
        stkDb_g.ackList.push_back(record);
        if (utlTimerIsRunning(&stkDb_g.ackTimer) == 0)
            utlTimerStart(&stkDb_g.ackTimer);
    }
    stkUtilCounterIncrement(STK_CNT_DB_SDR_COUNT);
    stkDb_g.checksumSum += h.checksum;
    if (replaced && h.age == STK_SDR_MAX_AGE)
        return true;
    if (!attached)
        return true;
    stkUtilCounterTypeIncrement(h.type, STK_TYPE_CNT_ADD);
    if (h.host == stkMain_g.ownHostId) {
        stkUtilCounterTypeIncrement(h.type, STK_TYPE_CNT_LOCAL);
        if (descriptor.localAdd != nullptr)
            descriptor.localAdd(record);
    } else if (descriptor.remoteAdd != nullptr) {
        descriptor.remoteAdd(record);
    }
    return true;
}

int32_t stkDbSdrCompare(const stkSdrHeaderT &a, const stkSdrHeaderT &b)
{
    if (a.sequence != b.sequence)
        return b.sequence > a.sequence ? 1 : -1;
    if (a.checksum != b.checksum)
        return b.checksum > a.checksum ? 1 : -1;
    const bool aMax = a.age == STK_SDR_MAX_AGE;
    const bool bMax = b.age == STK_SDR_MAX_AGE;
    if (aMax != bMax)
        return bMax ? 1 : -1;
    const uint32_t difference = a.age > b.age ? a.age - b.age : b.age - a.age;
    if (difference > STK_SDR_MAX_AGE_DIFF)
        return b.age < a.age ? 1 : -1;
    return 0;
}

bool stkDbDoNotAgeSDRSameContent(const stkSdrT *a, const stkSdrT *b)
{
    if (a == nullptr || b == nullptr || a->magic != STK_MAGIC_SDR || b->magic != STK_MAGIC_SDR)
        return false;
    if (a->header.type != b->header.type || !stkUtilSdrTypeIsAttached(a->header.type)) {
        stkUtilError("stkDbDoNotAgeSDRSameContent", "SDR types are different %u:%u", a->header.type, b->header.type);
        return false;
    }
    return a->header.options == b->header.options && a->header.age != STK_SDR_MAX_AGE &&
           b->header.age != STK_SDR_MAX_AGE && a->dataLength == b->dataLength &&
           std::memcmp(a->data, b->data, a->dataLength) == 0;
}

void stkDbSdrFlood(stkNeighbourT *from, stkSdrT *record, uint32_t *floodedBack)
{
    constexpr const char *FN = "stkDbSdrFlood";
    if (magicBad_f(record, FN))
        return;
    if (floodedBack != nullptr)
        *floodedBack = 0;
    if (stkDbRetransQueuesFull()) {
        if (record->deferred == 0) {
            record->deferred = 1;
            stkDb_g.deferredList.push_back(record);
        }
        if (utlTimerIsRunning(&stkDb_g.deferredTimer) == 0)
            utlTimerStart(&stkDb_g.deferredTimer);
        return;
    }
    stkInterfaceT *interface = interface_f();
    if (interface == nullptr)
        return;
    bool taken = false;
    for (stkNeighbourT *neighbour : interface->neighbours) {
        if (neighbour->state < STK_NBR_EXCHANGE)
            continue;
        if (neighbour->state == STK_NBR_EXCHANGE || neighbour->state == STK_NBR_LOADING) {
            auto at = std::find_if(neighbour->requestList.begin(), neighbour->requestList.end(),
                                   [&](const stkListEntryT &e) { return stkDbHeaderKeyEqual(e.header, record->header); });
            if (at != neighbour->requestList.end()) {
                const int32_t order = stkDbSdrCompare(record->header, at->header);
                if (order > 0)
                    continue;
                stkUpdateSSRList(neighbour, record->header, true);
                if (order == 0)
                    continue;
            }
        }
        if (neighbour == from)
            continue;
        neighbour->retransList.push_back({record->header, 0});
        stkTimerStart(&neighbour->updateTimer, interface->retransmitInterval * 10);
        ++neighbour->retransCount;
        taken = true;
    }
    if (!taken)
        return;
    if (from != nullptr && from->interface == interface &&
        (from->hostId == interface->dm || from->hostId == interface->bdm || interface->state == STK_IF_BACKUP))
        return;
    if (from != nullptr && record->receivedOn == interface && floodedBack != nullptr)
        *floodedBack = 1;
    if (stkUtilSdrTypeIsAttached(record->header.type)) {
        stkUtilTrace(FN, "flood SDR type:%u DBId:%u Block:%u", record->header.type, record->header.id0,
                     record->header.id1);
        stkPktSendSDRUpdate(interface, nullptr, record);
    }
}

void stkDbSdrDoMaxAge(stkSdrT *record)
{
    constexpr const char *FN = "stkDbSdrDoMaxAge";
    if (magicBad_f(record, FN))
        return;
    stkUtilTrace(FN, "Age out SDR type:%u", record->header.type);
    stkUtilCounterTypeIncrement(record->header.type, STK_TYPE_CNT_MAX_AGE);
    if (record->deferred != 0) {
        record->deferred = 0;
        remove_f(stkDb_g.deferredList, record);
    }
    record->header.age = STK_SDR_MAX_AGE;
    stkDbSdrFlood(nullptr, record, nullptr);
    record->refreshCountdown = 0;
}

void stkDbSdrRefresh(stkSdrT *record)
{
    stkUtilTrace("stkDbSdrRefresh", "sdrPt:%x Type:%u", reinterpret_cast<uintptr_t>(record), 8, record->header.type);
    stkUtilCounterTypeIncrement(record->header.type, STK_TYPE_CNT_REFRESH);
    const stkSdrTypeT *descriptor = stkApiSdrTypeGet(record->header.type);
    if (descriptor != nullptr && descriptor->refreshFn != nullptr)
        descriptor->refreshFn(record);
}

void stkDbSdrDelete(stkSdrT *record)
{
    constexpr const char *FN = "stkDbSdrDelete";
    if (magicBad_f(record, FN))
        return;
    stkUtilTrace(FN, "sdrPt:%x Type:%u", reinterpret_cast<uintptr_t>(record), 8, record->header.type);
    stkDb_g.checksumSum -= record->header.checksum;
    if (const stkSdrTypeT *descriptor = stkApiSdrTypeGet(record->header.type); descriptor != nullptr) {
        stkUtilCounterTypeIncrement(record->header.type, STK_TYPE_CNT_DELETE);
        if (descriptor->deleteFn != nullptr)
            descriptor->deleteFn(record);
    }
    for (auto *list : {&stkDb_g.deferredList, &stkDb_g.deleteList, &stkDb_g.refreshList, &stkDb_g.maxAgeList,
                       &stkDb_g.ackList, &stkDb_g.earlyAddList})
        remove_f(*list, record);
    stkDbPurgeStackStateRetransmissions(record);
    utlSkipListDelete(stkDb_g.list, reinterpret_cast<uintptr_t>(record));
    stkDbSdrListPut(record);
    stkUtilCounterDecrement(STK_CNT_DB_SDR_COUNT);
}

void stkDbDeleteAll()
{
    for (stkSdrT *record : stkDbSnapshot())
        stkDbSdrDelete(record);
    for (stkSdrT *record : stkDb_g.earlyAddList)
        stkDbSdrListPut(record);
    stkDb_g.earlyAddList.clear();
}

void stkDbDeleteHostRecords(uint32_t host)
{
    for (stkSdrT *record : stkDbSnapshot()) {
        if (record->header.host != host)
            continue;
        stkUtilTrace("stkNbrDbPurgeTimeout", "Deleting sdrPt %x device id:%u", reinterpret_cast<uintptr_t>(record), 8,
                     host);
        stkDbSdrDelete(record);
    }
}

bool stkDbSdrOnNbrLists(stkInterfaceT *interface, const stkSdrT *record)
{
    if (record->deferred != 0)
        return true;
    if (interface == nullptr)
        return false;
    for (const stkNeighbourT *neighbour : interface->neighbours) {
        if (neighbour->state == STK_NBR_EXCHANGE || neighbour->state == STK_NBR_LOADING) {
            stkUtilTrace("stkDbSdrOnNbrLists", "device:%u in state:%u", neighbour->hostId, neighbour->state);
            return true;
        }
        for (const stkListEntryT &entry : neighbour->retransList)
            if (stkDbHeaderKeyEqual(entry.header, record->header) && entry.header.sequence == record->header.sequence)
                return true;
    }
    return false;
}

bool stkDbRetransQueuesFull()
{
    size_t longest = 0;
    if (stkInterfaceT *interface = interface_f(); interface != nullptr)
        for (const stkNeighbourT *neighbour : interface->neighbours)
            longest = std::max(longest, neighbour->retransList.size());
    stkUtilTrace("stkDbRetransQueuesFull", "longest queue has %u SDRs", static_cast<uint32_t>(longest));
    return longest > STK_RETRANS_FULL;
}

void stkDbPurgeStackStateRetransmissions(const stkSdrT *record)
{
    if (record->deferred != 0) {
        remove_f(stkDb_g.deferredList, record);
        return;
    }
    stkInterfaceT *interface = interface_f();
    if (interface == nullptr)
        return;
    for (stkNeighbourT *neighbour : interface->neighbours) {
        auto at = std::find_if(neighbour->retransList.begin(), neighbour->retransList.end(),
                               [&](const stkListEntryT &e) { return stkDbHeaderKeyEqual(e.header, record->header); });
        if (at == neighbour->retransList.end())
            continue;
        neighbour->retransList.erase(at);
        --neighbour->retransCount;
        if (neighbour->retransList.empty())
            utlTimerStop(&neighbour->updateTimer);
    }
}

void stkDbEarlyAddListAdd(stkSdrT *record)
{
    uint32_t queued = 0;
    int32_t highest = 0;
    for (const stkSdrT *entry : stkDb_g.earlyAddList) {
        if (!stkDbHeaderKeyEqual(entry->header, record->header))
            continue;
        highest = queued == 0 || entry->header.sequence > highest ? entry->header.sequence : highest;
        ++queued;
    }
    if (queued != 0) {
        record->header.sequence = highest + 1;
        stkSdrChecksumSet(record);
    }
    if (queued >= 2)
        stkUtilInfo("stkDbEarlyAddListAdd", "multiple SDRs Type:%u [%u,%u] on early add list", record->header.type,
                    record->header.id0, record->header.id1);
    stkDb_g.earlyAddList.push_back(record);
}

void stkDbEarlyAddListCheck()
{
    constexpr const char *FN = "stkDbEarlyAddListCheck";
    stkUtilTrace(FN, "%u Early Added queued SDRs to Add", static_cast<uint32_t>(stkDb_g.earlyAddList.size()));
    for (size_t i = 0; i < stkDb_g.earlyAddList.size();) {
        stkSdrT *queued = stkDb_g.earlyAddList[i];
        if (queued->magic != STK_MAGIC_SDR) {
            stkDb_g.earlyAddList.erase(stkDb_g.earlyAddList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const stkSdrHeaderT &h = queued->header;
        stkSdrT *installed = stkDbSdrFind(h.type, h.id0, h.id1, h.host);
        // A queued instance whose installed one has gone is installed at once.
        if (installed == nullptr || installed->localAge >= STK_SDR_YOUNG_AGE) {
            stkUtilTrace(FN, "old SDR age:%u sec replacing entry", installed != nullptr ? installed->localAge : 0);
            stkDb_g.earlyAddList.erase(stkDb_g.earlyAddList.begin() + static_cast<std::ptrdiff_t>(i));
            if (!stkDbSdrAdd(queued)) {
                stkDbSdrListPut(queued);
                break;
            }
            stkDbSdrFlood(nullptr, queued, nullptr);
            // One instance per key per run: a later queued one waits until this one is 2 s old.
            continue;
        }
        stkUtilTrace(FN, "old SDR age:%u sec do not replace", installed->localAge);
        ++i;
    }
    stkUtilTrace(FN, "%u SDRs left for next time", static_cast<uint32_t>(stkDb_g.earlyAddList.size()));
}

namespace {

void ageOwn_f(stkInterfaceT *interface, stkSdrT *record)
{
    if (record->refreshCountdown != 0)
        --record->refreshCountdown;
    if (record->refreshCountdown != 0)
        return;
    const stkSdrHeaderT &h = record->header;
    const stkSdrTypeT *descriptor = stkApiSdrTypeGet(h.type);
    if (descriptor == nullptr)
        return;
    if (stkDbSdrOnNbrLists(interface, record)) {
        stkUtilTrace("stkDbSdrListTimer", "On NbrList SDR Type:%u [%u,%u]", h.type, h.id0, h.id1);
        return;
    }
    if (h.age == STK_SDR_MAX_AGE)
        return;
    if (descriptor->refresh != 0) {
        if (descriptor->refreshFn != nullptr && !contains_f(stkDb_g.refreshList, record))
            stkDb_g.refreshList.push_back(record);
    } else if (!contains_f(stkDb_g.maxAgeList, record)) {
        stkDb_g.maxAgeList.push_back(record);
    }
}

void age_f(stkInterfaceT *interface, stkSdrT *record)
{
    stkSdrHeaderT &h = record->header;
    if (h.age < STK_SDR_MAX_AGE) {
        ++h.age;
        if (h.age == STK_SDR_MAX_AGE) {
            stkUtilTrace("stkDbSdrListTimer", "Full aged out SDR Type:%u [%u,%u]", h.type, h.id0, h.id1);
            stkUtilCounterIncrement(STK_CNT_DB_FULL_AGES);
            stkUtilCounterTypeIncrement(h.type, STK_TYPE_CNT_FULL_AGE);
            stkDbSdrFlood(nullptr, record, nullptr);
        }
        return;
    }
    if (stkDbSdrOnNbrLists(interface, record))
        stkUtilTrace("stkDbSdrListTimer", "MAX AGE SDR Type:%u [%u,%u] but on RTList", h.type, h.id0, h.id1);
    else if (!contains_f(stkDb_g.deleteList, record))
        stkDb_g.deleteList.push_back(record);
}

// Takes the list's records one at a time (each step may change the lists).
template <typename F>
void drain_f(std::vector<stkSdrT *> &list, F step)
{
    while (!list.empty()) {
        stkSdrT *record = list.front();
        list.erase(list.begin());
        step(record);
    }
}

}  // namespace

void stkDbSdrListTimer(uintptr_t)
{
    constexpr const char *FN = "stkDbSdrListTimer";
    stkInterfaceT *interface = interface_f();
    if (interface == nullptr)
        return;
    for (stkSdrT *record : stkDbSnapshot()) {
        if (record->magic != STK_MAGIC_SDR) {
            stkUtilError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
            continue;
        }
        ++record->localAge;
        if (record->header.host == interface->ownHostId)
            ageOwn_f(interface, record);
        age_f(interface, record);
    }
    if (!stkDb_g.earlyAddList.empty())
        stkDbEarlyAddListCheck();
    drain_f(stkDb_g.deleteList, [](stkSdrT *record) {
        stkUtilTrace("stkDbSdrListTimer", "Deleting queued SDR Type:%u [%u,%u]", record->header.type,
                     record->header.id0, record->header.id1);
        stkDbSdrDelete(record);
    });
    drain_f(stkDb_g.maxAgeList, [](stkSdrT *record) {
        stkUtilTrace("stkDbSdrListTimer", "Max ageing queued SDR Type:%u [%u,%u]", record->header.type,
                     record->header.id0, record->header.id1);
        stkDbSdrDoMaxAge(record);
    });
    drain_f(stkDb_g.refreshList, [](stkSdrT *record) {
        stkUtilTrace("stkDbSdrListTimer", "Refreshing queued SDR Type:%u [%u,%u]", record->header.type,
                     record->header.id0, record->header.id1);
        const stkSdrHeaderT key = record->header;
        stkDbSdrRefresh(record);
        // The refresh callback normally replaced the record with a new instance.
        if (stkSdrT *current = stkDbSdrFind(key.type, key.id0, key.id1, key.host); current != nullptr)
            current->localAge = 0;
    });
    utlTimerStart(&stkDb_g.dbTimer);
}

void stkDbSdrAckListTimer(uintptr_t)
{
    for (size_t i = 0; i < stkDb_g.ackList.size();) {
        stkSdrT *record = stkDb_g.ackList[i];
        if (record->magic != STK_MAGIC_SDR) {
            stkDb_g.ackList.erase(stkDb_g.ackList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (++record->ackTicks <= STK_ACK_TIMEOUT_TICKS) {
            ++i;
            continue;
        }
        stkDb_g.ackList.erase(stkDb_g.ackList.begin() + static_cast<std::ptrdiff_t>(i));
        const stkSdrTypeT *descriptor = stkApiSdrTypeGet(record->header.type);
        if (descriptor != nullptr && record->header.age != STK_SDR_MAX_AGE && descriptor->ackTimeout != nullptr) {
            stkUtilTrace("stkDbSdrAckListTimer", "timed out Ack action SDR type:%u DBId:%u Block:%u",
                         record->header.type, record->header.id0, record->header.id1);
            descriptor->ackTimeout(record);
        }
    }
    if (!stkDb_g.ackList.empty())
        utlTimerStart(&stkDb_g.ackTimer);
}

void stkDbDeferredFloodTimeout(uintptr_t)
{
    stkUtilTrace("stkDbDeferredFloodTimeout", "%u deferred SDRs", static_cast<uint32_t>(stkDb_g.deferredList.size()));
    while (!stkDb_g.deferredList.empty() && !stkDbRetransQueuesFull()) {
        stkSdrT *record = stkDb_g.deferredList.front();
        stkDb_g.deferredList.erase(stkDb_g.deferredList.begin());
        if (magicBad_f(record, "stkDbDeferredFloodTimeout"))
            continue;
        record->deferred = 0;
        stkDbSdrFlood(nullptr, record, nullptr);
    }
    if (!stkDb_g.deferredList.empty())
        utlTimerStart(&stkDb_g.deferredTimer);
}
