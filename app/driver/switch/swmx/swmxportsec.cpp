// The port-security entries of a port's second record: addresses the chip
// layer wrote for a secure-learning port, deleted with the port's learnt state.
#include "swmxmain.h"
#include "swmxport.h"

#include <cstring>

namespace {

utlFreeListT entries_f{};
bool entriesMade_f = false;

uint32_t bucket_f(const uint8_t *mac)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 6; ++i)
        sum += mac[i];
    return sum & (SWITCH_PORT_HASH_BUCKETS - 1);
}

}  // namespace

bool swmxPortSecurityEntryAdd(switchPortT *port, const uint8_t *mac, uint16_t vid)
{
    if (port == nullptr || port->port2 == nullptr)
        return false;
    if (!entriesMade_f) {
        utlFreeListCreate(&entries_f, sizeof(swmxPortSecEntryT));
        entriesMade_f = true;
    }
    auto *entry = static_cast<swmxPortSecEntryT *>(utlFreeListGetZeroed(&entries_f));
    if (entry == nullptr)
        return false;
    entry->vid = vid;
    std::memcpy(entry->mac, mac, sizeof entry->mac);
    void *&head = port->port2->bucket[bucket_f(mac)];
    entry->next = static_cast<swmxPortSecEntryT *>(head);
    head = entry;
    ++port->port2->count;
    return true;
}

void swmxPortSecurityClearIntrusionEntries(switchInstanceT *instance, switchPortT *port)
{
    if (port == nullptr || port->port2 == nullptr)
        return;
    for (void *&head : port->port2->bucket) {
        auto *entry = static_cast<swmxPortSecEntryT *>(head);
        while (entry != nullptr) {
            swmxPortSecEntryT *next = entry->next;
            swmxMacDelete(instance, entry->mac, entry->vid);
            utlFreeListPut(&entries_f, entry);
            entry = next;
        }
        head = nullptr;
    }
    port->port2->count = 0;
}
