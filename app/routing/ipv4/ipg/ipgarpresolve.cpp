// The resolution service of the next hops that routes wait for: requests
// at a doubling interval, the give-up after the last one, and the push of
// the waiting routes once the next hop has answered.
#include "ipgarpint.h"
#include "swiip4.h"

namespace {

constexpr uint32_t INTERVAL_CAP = 5125;
constexpr uint32_t PROTOCOL_STATIC = 2;
constexpr uint32_t PROTOCOL_OSPF = 13;
constexpr uint32_t PROTOCOL_BGP = 14;

// Gives up on the routes of a record, at most one batch of them.
uint32_t GiveUp(ipArpWaitT *wait)
{
    uint32_t result = IP_ARP_WAIT_DONE;
    utlQueueT *at = wait->nodeList.next;
    for (uint32_t done = 0; done < IP_ARP_WAIT_BATCH && ipArpWaitIsValid(wait) != 0 && at != &wait->nodeList;
         ++done) {
        utlQueueT *next = at->next;
        const bool last = next == &wait->nodeList;
        ipArpWaitNodeT *node = arpRecordOf<ipArpWaitNodeT>(at);
        ipRouteT *route = node->route;
        uint32_t step = IP_ARP_WAIT_DONE;
        ipArpRouteViewT view{};
        if (!arpRouteView(route, &view)) {
            step = ipArpWaitNodeRelease(node);
        } else if (view.protocol == PROTOCOL_OSPF || view.protocol == PROTOCOL_BGP) {
            // The route stays in the table without its hardware route.
            if (view.installed != 0) {
                switchIp4DefRouteDelete(view.destination, view.mask, view.nextHop);
                arpRouteInstalledClear(route);
            }
            step = ipArpWaitRouteRelease(route);
        } else if (view.protocol != PROTOCOL_STATIC) {
            step = ipArpWaitRouteRelease(route);
            arpRouteDelete(route);
        }
        if (result == IP_ARP_WAIT_DONE)
            result = step;
        if (last)
            break;
        at = next;
    }
    return result;
}

uint32_t Push(uint32_t count, ipArpWaitT *wait)
{
    if (count == 0)
        return IP_ARP_WAIT_DONE;
    if (count > IP_ARP_WAIT_BATCH)
        return IP_ARP_WAIT_TOO_MANY;
    ipArpEntryT *entry = ipArpFind(wait->nextHop, nullptr);
    if (entry == nullptr) {
        wait->state = IP_ARP_WAIT_RESOLVING;
        return IP_ARP_WAIT_NO_ENTRY;
    }
    const ipLogIntT *logInt = arpLogIntGet(entry->ifIndex, entry->logIntNumber);
    if (ipArpEntryIntGet(entry) == nullptr || logInt == nullptr) {
        wait->state = IP_ARP_WAIT_RESOLVING;
        return IP_ARP_WAIT_NO_INTERFACE;
    }
    return ipArpWaitResolved(count, wait, entry, logInt, entry->port);
}

void Tick(ipArpWaitT *wait)
{
    if (wait->countdown != 0 && --wait->countdown != 0)
        return;
    if (wait->requestsLeft != 0) {
        ipArpSendRequest(wait->ifIndex, wait->logIntNumber, wait->nextHop);
        wait->interval = 2 * wait->interval >= INTERVAL_CAP ? INTERVAL_CAP : 2 * wait->interval;
        wait->countdown = wait->interval;
        --wait->requestsLeft;
        return;
    }
    // One full interval after the last request.
    utlQueueT *before = wait->links.next;
    const uint32_t count = wait->nodeCount;
    GiveUp(wait);
    // Routes that stay (static ones) get one more request after the next full interval.
    if (before->prev == &wait->links && wait->nodeCount == count) {
        wait->requestsLeft = 1;
        wait->countdown = wait->interval;
    }
}

}  // namespace

void ipArpWaitService()
{
    uint32_t budget = 0;
    utlQueueT *at = ipArp_g.waits.next;
    while (budget < IP_ARP_WAIT_BATCH && at != &ipArp_g.waits) {
        ipArpWaitT *wait = arpRecordOf<ipArpWaitT>(at);
        if (ipArpWaitIsValid(wait) == 0)
            break;
        // The record may be freed by its step: its successor is taken first.
        utlQueueT *next = at->next;
        if (wait->state == IP_ARP_WAIT_RESOLVED) {
            const uint32_t count = wait->nodeCount;
            Push(IP_ARP_WAIT_BATCH - budget, wait);
            // A record left without routes has been unlinked and freed.
            const bool freed = next->prev != at;
            budget += freed ? count : count - wait->nodeCount;
        } else if (wait->state == IP_ARP_WAIT_RESOLVING) {
            Tick(wait);
        }
        at = next;
    }
}

uint32_t ipArpWaitNeighbourResolved(uint32_t address, const uint8_t *mac, uint32_t ifIndex,
                                    const ipLogIntT *logInt, absPortNumT port)
{
    const ipIntT *ipInt = arpIntGet(ifIndex);
    if (ipInt == nullptr)
        return IP_ARP_WAIT_MISSING;
    ipArpWaitT *wait = nullptr;
    if (!arpIdIsVlan(arpIntId(ipInt)) || ipArpWaitFind(address, &wait) != IP_ARP_WAIT_DONE)
        return IP_ARP_WAIT_DONE;
    ipArpEntryT *entry = nullptr;
    const uint32_t added = ipArpAddDynamic(address, mac, ifIndex, logInt, port, &entry);
    if (added != 0)
        return added;
    wait->state = IP_ARP_WAIT_RESOLVED;
    return ipArpWaitResolved(IP_ARP_WAIT_BATCH, wait, entry, logInt, port);
}
