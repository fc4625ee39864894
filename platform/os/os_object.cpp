// The process's object table.
#include "os_object.h"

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
    osObjectTableT &table = ObjectTable();
    std::lock_guard guard(table.lock);
    auto found = table.records.find(object);
    if (found == table.records.end()) {
        return IllegalObjectNumber;
    }
    *record = found->second;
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
