// The log reception table: the hosts that may send log messages to this
// unit, and by which protocols (syslog, the router protocol's NEW and OLD).
#include <cstring>
#include <vector>

#include "logint.h"

namespace {

std::vector<logReceiveEntryT> entries_f;

}  // namespace

uint32_t logReceiveAdd(const logReceiveEntryT *entry)
{
    if (entry == nullptr || logReceiveGet(entry->address) != nullptr)
        return 0;
    logReceiveEntryT copy = *entry;
    copy.password[LOG_PASSWORD_SIZE - 1] = '\0';
    entries_f.push_back(copy);
    return 1;
}

uint32_t logReceiveDelete(uint32_t address)
{
    for (auto it = entries_f.begin(); it != entries_f.end(); ++it) {
        if (it->address == address) {
            entries_f.erase(it);
            return 1;
        }
    }
    return 0;
}

logReceiveEntryT *logReceiveGet(uint32_t address)
{
    for (logReceiveEntryT &entry : entries_f) {
        if (entry.address == address)
            return &entry;
    }
    return nullptr;
}

const logReceiveEntryT *logReceiveAt(uint32_t index)
{
    return index < entries_f.size() ? &entries_f[index] : nullptr;
}

void logReceiveClear()
{
    entries_f.clear();
}

const logReceiveEntryT *logReceiveFind(uint32_t sender)
{
    // Contiguous masks: a longer mask is a larger number. ANY (mask 0)
    // matches every sender and loses to any other match.
    const logReceiveEntryT *best = nullptr;
    for (const logReceiveEntryT &entry : entries_f) {
        if ((entry.address & entry.mask) != (sender & entry.mask))
            continue;
        if (best == nullptr || entry.mask >= best->mask)
            best = &entry;
    }
    return best;
}

uint32_t logReceiveAccept(const logReceiveEntryT *entry, uint32_t protocol)
{
    if (entry == nullptr)
        return 0;
    const bool listed = (entry->protocols & protocol) != 0;
    return (entry->allow != 0) == listed ? 1 : 0;
}
