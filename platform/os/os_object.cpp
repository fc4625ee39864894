// The process's object table.
#include "os_object.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "os.h"

namespace {

struct osObjectTableT {
    std::mutex lock;
    std::unordered_map<osObjectT, std::shared_ptr<osRecordT>> records;
    osObjectT next = 1;
};

osObjectTableT &ObjectTable()
{
    // Never destroyed: threads may still use it while the process exits.
    static osObjectTableT &table = *new osObjectTableT;
    return table;
}

// A thread's latest finds, so that the objects a loop names again and again
// (its clock, its activities) are found without the table's lock. An entry
// holds while no object of the process has been closed since it was made:
// each close moves the generation on (under the table's lock), so a number
// whose generation is current still names the record the table held when
// the entry was made, and the table still holds it.
struct osFoundT {
    osObjectT number = 0;
    uint64_t generation = 0;
    std::weak_ptr<osRecordT> record;
};

constexpr size_t OS_OBJECT_FOUND_SLOTS = 8;

std::atomic<uint64_t> closeGeneration_f{1};
thread_local std::array<osFoundT, OS_OBJECT_FOUND_SLOTS> found_t;

osFoundT &FoundSlot(osObjectT object)
{
    return found_t[object % OS_OBJECT_FOUND_SLOTS];
}

}  // namespace

osErrorT OsObjectInstall(std::shared_ptr<osRecordT> record, osObjectT *object)
{
    if (record == nullptr || object == nullptr) {
        return IllegalParameter;
    }
    osObjectTableT &table = ObjectTable();
    std::lock_guard guard(table.lock);
    // Numbers are handed out in turn and not reused while they are held, so a
    // stale number finds nothing rather than another object.
    while (table.next == 0 || table.records.count(table.next) != 0) {
        ++table.next;
    }
    osObjectT number = table.next++;
    table.records.emplace(number, std::move(record));
    *object = number;
    return Success;
}

osErrorT OsObjectFind(osObjectT object, std::shared_ptr<osRecordT> *record)
{
    if (object == 0) {
        return IllegalObjectNumber;
    }
    osFoundT &slot = FoundSlot(object);
    if (slot.number == object &&
        slot.generation == closeGeneration_f.load(std::memory_order_acquire)) {
        // A close racing with this look-up either left the record locked
        // here (the find came first) or makes the look-up go to the table.
        if (std::shared_ptr<osRecordT> held = slot.record.lock()) {
            *record = std::move(held);
            return Success;
        }
    }
    osObjectTableT &table = ObjectTable();
    std::lock_guard guard(table.lock);
    auto found = table.records.find(object);
    if (found == table.records.end()) {
        return IllegalObjectNumber;
    }
    *record = found->second;
    slot.number = object;
    slot.generation = closeGeneration_f.load(std::memory_order_relaxed);
    slot.record = found->second;
    return Success;
}

osErrorT OsObjectClose(osObjectT object)
{
    std::shared_ptr<osRecordT> record;
    {
        osObjectTableT &table = ObjectTable();
        std::lock_guard guard(table.lock);
        auto found = table.records.find(object);
        if (object == 0 || found == table.records.end()) {
            return IllegalObjectNumber;
        }
        record = std::move(found->second);
        table.records.erase(found);
        closeGeneration_f.fetch_add(1, std::memory_order_release);
    }
    // The record (if this was its last holder) goes here, outside the lock.
    return Success;
}

osErrorT OsObjectCopy(osObjectT object, osObjectT *copy)
{
    if (copy == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsObjectFind(object, &record);
    if (error != Success) {
        return error;
    }
    return OsObjectInstall(std::move(record), copy);
}
