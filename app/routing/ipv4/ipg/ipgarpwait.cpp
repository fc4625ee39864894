// Routes waiting for the ARP entry of their next hop: one wait record per
// next hop, one node per waiting route; the push-or-release pass and the
// entry's own host route in the switch.
#include <cstring>

#include "ipgarpint.h"
#include "swiip4.h"

namespace {

constexpr uint32_t WAIT_TAG = 0x574F4F46;  // "WOOF"
constexpr uint32_t NODE_TAG = 0x4D454F57;  // "MEOW"
constexpr uint8_t FILL_NEW = 0xA3;
constexpr uint8_t FILL_FREED = 0xF3;
constexpr uint32_t WAIT_START_INTERVAL = 20;
constexpr uint32_t WAIT_REQUESTS = 8;

template <typename RecordT>
RecordT *Take(utlFreeListT *list)
{
    auto *record = static_cast<RecordT *>(utlFreeListGet(list));
    if (record != nullptr)
        std::memset(record, FILL_NEW, sizeof *record);
    return record;
}

template <typename RecordT>
void Give(utlFreeListT *list, RecordT *record)
{
    std::memset(record, FILL_FREED, sizeof *record);
    utlFreeListPut(list, record);
}

uint32_t Attach(ipRouteT *route, ipArpWaitT *wait)
{
    if (route == nullptr || wait == nullptr)
        return IP_ARP_WAIT_MISSING;
    if (arpRouteWaitNodeGet(route) != nullptr)
        return IP_ARP_WAIT_ALREADY;
    auto *node = Take<ipArpWaitNodeT>(&ipArp_g.waitNodes);
    if (node == nullptr)
        return IP_ARP_WAIT_NO_RECORD;
    node->route = route;
    node->wait = wait;
    node->tag = NODE_TAG;
    utlQueueAppend(wait->nodeList.next, &node->links);
    ++wait->nodeCount;
    return IP_ARP_WAIT_JOINED;
}

void RecordFree(ipArpWaitT *wait)
{
    utlQueueUnlink(&wait->links);
    Give(&ipArp_g.waitRecords, wait);
}

// Unlinks and frees a node; the record goes when it has no node left.
void NodeDrop(ipArpWaitNodeT *node, bool freeEmptyRecord)
{
    ipArpWaitT *wait = node->wait;
    utlQueueUnlink(&node->links);
    if (wait->nodeCount != 0)
        --wait->nodeCount;
    Give(&ipArp_g.waitNodes, node);
    if (freeEmptyRecord && wait->nodeList.next == &wait->nodeList)
        RecordFree(wait);
}

}  // namespace

ipArpWaitNodeT *arpRouteWaitNodeGet(const ipRouteT *route)
{
    for (utlQueueT *at = ipArp_g.waits.next; at != &ipArp_g.waits; at = at->next) {
        ipArpWaitT *wait = arpRecordOf<ipArpWaitT>(at);
        for (utlQueueT *n = wait->nodeList.next; n != &wait->nodeList; n = n->next) {
            if (arpRecordOf<ipArpWaitNodeT>(n)->route == route)
                return arpRecordOf<ipArpWaitNodeT>(n);
        }
    }
    return nullptr;
}

uint32_t ipArpWaitIsValid(const ipArpWaitT *wait)
{
    return wait != nullptr && wait->tag == WAIT_TAG ? 1 : 0;
}

uint32_t ipArpWaitFind(uint32_t nextHop, ipArpWaitT **wait)
{
    for (utlQueueT *at = ipArp_g.waits.next; at != &ipArp_g.waits; at = at->next) {
        ipArpWaitT *record = arpRecordOf<ipArpWaitT>(at);
        if (record->nextHop == nextHop) {
            if (wait != nullptr)
                *wait = record;
            return IP_ARP_WAIT_DONE;
        }
    }
    return IP_ARP_WAIT_NOT_FOUND;
}

uint32_t ipArpWaitRoute(ipRouteT *route, uint32_t, uint32_t ifIndex, uint32_t logIntNumber, uint32_t nextHop)
{
    if (route == nullptr)
        return IP_ARP_WAIT_MISSING;
    ipArpWaitT *existing = nullptr;
    if (ipArpWaitFind(nextHop, &existing) == IP_ARP_WAIT_DONE)
        return Attach(route, existing);
    auto *wait = Take<ipArpWaitT>(&ipArp_g.waitRecords);
    if (wait == nullptr)
        return IP_ARP_WAIT_NO_RECORD;
    wait->ifIndex = ifIndex;
    wait->logIntNumber = logIntNumber;
    wait->nextHop = nextHop;
    wait->countdown = WAIT_START_INTERVAL;
    wait->interval = WAIT_START_INTERVAL;
    wait->requestsLeft = WAIT_REQUESTS;
    wait->state = IP_ARP_WAIT_RESOLVING;
    wait->nodeCount = 0;
    utlQueueInitNoLock(&wait->nodeList);
    wait->tag = WAIT_TAG;
    if (Attach(route, wait) != IP_ARP_WAIT_JOINED) {
        Give(&ipArp_g.waitRecords, wait);
        return IP_ARP_WAIT_NO_RECORD;
    }
    utlQueueAppend(ipArp_g.waits.next, &wait->links);
    return IP_ARP_WAIT_CREATED;
}

uint32_t ipArpWaitRouteRelease(ipRouteT *route)
{
    if (route == nullptr)
        return IP_ARP_WAIT_MISSING;
    ipArpWaitNodeT *node = arpRouteWaitNodeGet(route);
    if (node == nullptr)
        return IP_ARP_WAIT_NOT_WAITING;
    if (node->wait == nullptr)
        return IP_ARP_WAIT_MISSING;
    NodeDrop(node, true);
    return IP_ARP_WAIT_DONE;
}

uint32_t ipArpWaitNodeRelease(ipArpWaitNodeT *node)
{
    if (node == nullptr || node->wait == nullptr)
        return IP_ARP_WAIT_MISSING;
    NodeDrop(node, true);
    return IP_ARP_WAIT_DONE;
}

uint32_t ipArpWaitFree(ipArpWaitT *wait)
{
    if (wait == nullptr)
        return IP_ARP_WAIT_MISSING;
    while (wait->nodeList.next != &wait->nodeList) {
        NodeDrop(arpRecordOf<ipArpWaitNodeT>(wait->nodeList.next), false);
    }
    RecordFree(wait);
    return IP_ARP_WAIT_DONE;
}

uint32_t ipArpWaitFlushAll()
{
    uint32_t result = IP_ARP_WAIT_DONE;
    while (ipArp_g.waits.next != &ipArp_g.waits) {
        const uint32_t freed = ipArpWaitFree(arpRecordOf<ipArpWaitT>(ipArp_g.waits.next));
        if (result == IP_ARP_WAIT_DONE)
            result = freed;
    }
    return result;
}

uint32_t ipArpWaitRoomLeft(const ipArpWaitT *wait, uint32_t limit)
{
    const uint32_t count = ipArpWaitIsValid(wait) != 0 ? wait->nodeCount : 0;
    return count >= limit ? 0 : limit - count;
}

uint32_t ipArpWaitResolved(uint32_t count, ipArpWaitT *wait, ipArpEntryT *entry, const ipLogIntT *logInt,
                           absPortNumT port)
{
    if (wait == nullptr || logInt == nullptr)
        return IP_ARP_WAIT_MISSING;
    if (count == 0)
        return IP_ARP_WAIT_DONE;
    if (count > IP_ARP_WAIT_BATCH)
        return IP_ARP_WAIT_TOO_MANY;
    for (uint32_t done = 0; done < count && ipArpWaitIsValid(wait) != 0 && wait->nodeList.next != &wait->nodeList;
         ++done) {
        ipRouteT *route = arpRecordOf<ipArpWaitNodeT>(wait->nodeList.next)->route;
        ipArpRouteViewT view{};
        const bool push = arpRouteView(route, &view) && view.mask != IP_ARP_HOST_MASK && arpHardwareAllowed() &&
                          view.unreachable == 0;
        if (push) {
            arpDebug("Adding DefIp entry %I(%E) port=%u\r\n", view.destination, 0u,
                     entry != nullptr ? entry->hwAddress : IP_ARP_ZERO_MAC, port);
            arpRouteBestToSwitch(route);
        }
        // The last release frees the record: nothing of it is read afterwards.
        const bool last = wait->nodeCount <= 1;
        ipArpWaitRouteRelease(route);
        if (last)
            break;
    }
    return IP_ARP_WAIT_DONE;
}

void arpHostRouteProgram(uint32_t address, const uint8_t *mac, absPortNumT port, const ipIntT *ipInt,
                         ipArpEntryT *entry, uint32_t flags, const uint8_t *oldMac, absPortNumT oldPort)
{
    if (!arpHardwareAllowed())
        return;
    if ((flags & IP_ARP_ADD_KEEP_OLD_ROUTE) == 0)
        switchIp4RouteDelete(address, oldMac, arpIdNumber(arpIntId(ipInt)), oldPort);
    entry->hwRouteResult = switchIp4RouteAdd(address, IP_ARP_HOST_MASK, 0, mac, 0, ipInt->hwHandle, port,
                                             0, entry);
}

void ipArpHostRouteToSwitch(uint32_t address, const uint8_t *mac, absPortNumT port, const ipIntT *ipInt,
                            ipArpEntryT *entry, uint32_t flags)
{
    uint8_t oldMac[6];
    std::memcpy(oldMac, entry->hwAddress, sizeof oldMac);
    arpHostRouteProgram(address, mac, port, ipInt, entry, flags, oldMac, entry->port);
}
