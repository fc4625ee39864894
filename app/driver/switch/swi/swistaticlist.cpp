// Static address entries of ports and the nodes of the ports' address hashes.
#include "swistaticlist.h"

#include <cstring>

#include "swistatic.h"
#include "utlfree.h"

namespace {

utlFreeListT entries_f{};
utlFreeListT nodes_f{};
bool made_f = false;
uint32_t staticCount_f = 0;

void made_()
{
    if (made_f)
        return;
    utlFreeListCreate(&entries_f, sizeof(switchStaticAddrT));
    utlFreeListCreate(&nodes_f, sizeof(switchPortHashNodeT));
    made_f = true;
}

}  // namespace

switchStaticAddrT *switchStaticEntryTake()
{
    made_();
    return static_cast<switchStaticAddrT *>(utlFreeListGetZeroed(&entries_f));
}

void switchPortStaticListInsert(switchPortT *port, switchStaticAddrT *entry)
{
    switchStaticAddrT **link = &port->staticList;
    while (*link != nullptr && (*link)->index < entry->index)
        link = &(*link)->next;
    for (switchStaticAddrT *later = *link; later != nullptr; later = later->next)
        if (later->index >= entry->index)
            ++later->index;
    entry->next = *link;
    *link = entry;
    ++port->staticListCount;
    ++staticCount_f;
}

void switchPortStaticListClear(switchPortT *port)
{
    while (switchStaticAddrT *entry = port->staticList) {
        port->staticList = entry->next;
        utlFreeListPut(&entries_f, entry);
        --staticCount_f;
    }
    port->staticListCount = 0;
}

uint32_t switchStaticAddressCountGet()
{
    return staticCount_f;
}

bool switchPortIntrusionAdd(switchPortT *port, const uint8_t *mac, uint16_t vid)
{
    made_();
    auto *node = static_cast<switchPortHashNodeT *>(utlFreeListGetZeroed(&nodes_f));
    if (port == nullptr || node == nullptr)
        return false;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < sizeof node->mac; ++i)
        sum += mac[i];
    node->sum = sum;
    node->kind = SWITCH_NODE_INTRUSION;
    std::memcpy(node->mac, mac, sizeof node->mac);
    node->vid = vid;
    void *&head = port->addressHash[sum & (SWITCH_PORT_HASH_BUCKETS - 1)];
    node->next = static_cast<switchPortHashNodeT *>(head);
    if (node->next != nullptr)
        node->next->prev = node;
    head = node;
    ++port->intrusionCount;
    return true;
}

void switchPortIntrusionListClear(switchPortT *port)
{
    for (void *&head : port->addressHash) {
        auto *node = static_cast<switchPortHashNodeT *>(head);
        while (node != nullptr) {
            switchPortHashNodeT *next = node->next;
            utlFreeListPut(&nodes_f, node);
            node = next;
        }
        head = nullptr;
    }
    port->intrusionCount = 0;
}
