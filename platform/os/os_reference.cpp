// The process's table of buffers handed over by reference.
#include "os_reference.h"

#include <mutex>
#include <unordered_map>

namespace {

struct osReferenceT {
    void *buffer;
    uint32_t length;
};

struct osReferenceTableT {
    std::mutex lock;
    std::unordered_map<uint32_t, osReferenceT> held;
    uint32_t next = 1;
};

osReferenceTableT &ReferenceTable()
{
    // Never destroyed: threads may still use it while the process exits.
    static osReferenceTableT &table = *new osReferenceTableT;
    return table;
}

}  // namespace

uint32_t OsReferenceHold(void *buffer, uint32_t length)
{
    osReferenceTableT &table = ReferenceTable();
    std::lock_guard guard(table.lock);
    while (table.next == 0 || table.held.count(table.next) != 0) {
        ++table.next;
    }
    uint32_t token = table.next++;
    table.held.emplace(token, osReferenceT{buffer, length});
    return token;
}

bool OsReferenceTake(uint32_t token, void **buffer, uint32_t *length)
{
    osReferenceTableT &table = ReferenceTable();
    std::lock_guard guard(table.lock);
    auto found = table.held.find(token);
    if (found == table.held.end()) {
        return false;
    }
    *buffer = found->second.buffer;
    *length = found->second.length;
    table.held.erase(found);
    return true;
}
