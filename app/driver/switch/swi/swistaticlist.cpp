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

uint32_t sum_f(const uint8_t *mac)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 6; ++i)
        sum += mac[i];
    return sum;
}

bool nodeAdd_f(switchPortT *port, const uint8_t *mac, uint16_t vid, uint32_t kind)
{
    made_();
    if (port == nullptr)
        return false;
    auto *node = static_cast<switchPortHashNodeT *>(utlFreeListGetZeroed(&nodes_f));
    if (node == nullptr)
        return false;
    node->sum = sum_f(mac);
    node->kind = kind;
    std::memcpy(node->mac, mac, sizeof node->mac);
    node->vid = vid;
    void *&head = port->addressHash[node->sum & (SWITCH_PORT_HASH_BUCKETS - 1)];
    node->next = static_cast<switchPortHashNodeT *>(head);
    if (node->next != nullptr)
        node->next->prev = node;
    head = node;
    return true;
}

}  // namespace

switchStaticAddrT *switchStaticEntryTake()
{
    made_();
    return static_cast<switchStaticAddrT *>(utlFreeListGetZeroed(&entries_f));
}

void switchStaticEntryGive(switchStaticAddrT *entry)
{
    if (entry != nullptr)
        utlFreeListPut(&entries_f, entry);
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

void switchPortStaticListUnlink(switchPortT *port, switchStaticAddrT *entry)
{
    for (switchStaticAddrT **link = &port->staticList; *link != nullptr; link = &(*link)->next) {
        if (*link != entry)
            continue;
        *link = entry->next;
        entry->next = nullptr;
        if (port->staticListCount != 0)
            --port->staticListCount;
        switchStaticAddressCountLower();
        return;
    }
}

void switchPortStaticListRenumber(switchPortT *port)
{
    uint32_t index = 0;
    for (switchStaticAddrT *entry = port->staticList; entry != nullptr; entry = entry->next)
        entry->index = index++;
}

switchStaticAddrT *switchPortStaticListFind(const switchPortT *port, uint32_t index)
{
    for (switchStaticAddrT *entry = port->staticList; entry != nullptr; entry = entry->next)
        if (entry->index == index)
            return entry;
    return nullptr;
}

void switchPortStaticListClear(switchPortT *port)
{
    while (switchStaticAddrT *entry = port->staticList) {
        port->staticList = entry->next;
        utlFreeListPut(&entries_f, entry);
        switchStaticAddressCountLower();
    }
    port->staticListCount = 0;
}

uint32_t switchStaticAddressCountGet()
{
    return staticCount_f;
}

void switchStaticAddressCountRaise()
{
    ++staticCount_f;
}

void switchStaticAddressCountLower()
{
    if (staticCount_f != 0)
        --staticCount_f;
}

bool switchPortIntrusionAdd(switchPortT *port, const uint8_t *mac, uint16_t vid)
{
    if (!nodeAdd_f(port, mac, vid, SWITCH_NODE_INTRUSION))
        return false;
    ++port->intrusionCount;
    return true;
}

bool switchPortCountedNodeAdd(switchPortT *port, const uint8_t *mac, uint16_t vid)
{
    return nodeAdd_f(port, mac, vid, SWITCH_NODE_COUNTED);
}

void switchPortCountedNodeRemove(switchPortT *port, const uint8_t *mac, uint16_t vid)
{
    const uint32_t sum = sum_f(mac);
    void *&head = port->addressHash[sum & (SWITCH_PORT_HASH_BUCKETS - 1)];
    for (auto *node = static_cast<switchPortHashNodeT *>(head); node != nullptr; node = node->next) {
        if (node->kind != SWITCH_NODE_COUNTED || node->sum != sum || node->vid != vid ||
            std::memcmp(node->mac, mac, sizeof node->mac) != 0)
            continue;
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            head = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        utlFreeListPut(&nodes_f, node);
        return;
    }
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
