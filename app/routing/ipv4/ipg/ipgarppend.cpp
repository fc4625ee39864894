// Packets and resolution requests waiting for a neighbour: the pending
// list in arrival order (the oldest entry of an address is its leader, the
// only one that asks: one request for a neighbour, not one per waiting
// packet; one source's packets from the wire hold at most a quarter of
// it), the callbacks of the requests and the once-a-second timer.
#include <cstring>

#include "ipgarppkt.h"
#include "ipgflowarp.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "swiip4.h"

namespace {

constexpr uint32_t TOO_MANY_PER_ADDRESS = 6;
constexpr uint32_t OWN_ALLOWED_PER_ADDRESS = 100;
// The timer's first run after an entry is made comes within a second: that
// part of a second is not counted, so a packet waits the whole timeout.
constexpr uint32_t PART_SECOND = 1;

ipArpPendingT *Pending(utlQueueT *at)
{
    return arpRecordOf<ipArpPendingT>(at);
}

template <typename VisitT>
void ForEachPending(VisitT visit)
{
    utlQueueT *at = ipArp_g.pending.next;
    while (at != &ipArp_g.pending) {
        utlQueueT *next = at->next;
        visit(Pending(at));
        at = next;
    }
}

uint32_t CountFor(uint32_t address)
{
    uint32_t count = 0;
    ForEachPending([&](ipArpPendingT *entry) { count += entry->address == address ? 1 : 0; });
    return count;
}

uint32_t CountFrom(uint32_t source)
{
    uint32_t count = 0;
    ForEachPending([&](ipArpPendingT *entry) { count += entry->source == source ? 1 : 0; });
    return count;
}

// The source a packet from the wire is counted by; 0 for the unit's own
// packets and for resolutions, which have no share.
uint32_t ShareSource(uint32_t kind, const switchPktT *packet)
{
    if (kind != IP_ARP_PENDING_PACKET || packet == nullptr || ipPktInfo(packet)->rxIpIndex == IP_ARP_LOCAL_INT)
        return 0;
    return ipHdrSource(packet->data);
}

ipArpPendingT *LeaderOf(uint32_t address)
{
    for (utlQueueT *at = ipArp_g.pending.next; at != &ipArp_g.pending; at = at->next) {
        if (Pending(at)->address == address && Pending(at)->follower == 0)
            return Pending(at);
    }
    return nullptr;
}

// A leader leaving the list hands the leadership to the next entry of its
// address, which asks at the timer's next run.
void LeadershipHandOn(ipArpPendingT *entry)
{
    if (entry->follower != 0)
        return;
    for (utlQueueT *at = entry->links.next; at != &ipArp_g.pending; at = at->next) {
        if (Pending(at)->address == entry->address) {
            Pending(at)->follower = 0;
            Pending(at)->asked = 0;
            return;
        }
    }
}

// The pool is low (the level below which ICMP errors are not sent either).
bool PoolLow()
{
    return monoAppBufferFreeCountGet() <= monoAppBufferLevel1Get() + monoAppBufferLevel3Get();
}

// A leader without a request out asks (its first was refused, or it took
// over). While the pool is low the request is held back for a later tick:
// requests waiting in the transmit queue, with the frames receive takes in
// meanwhile, would take the buffers the answers need (ARP receive stops
// below level 2).
void Ask(ipArpPendingT *leader)
{
    if (leader->follower != 0 || leader->asked != 0)
        return;
    if (!PoolLow())
        leader->asked = ipArpSendRequest(leader->ifIndex, leader->logIntNumber, leader->address);
    if (leader->asked == 0)
        ipArp_g.askAgain = 1;
}

// The waiting packet goes, in whichever form it waits.
void PacketDrop(ipArpPendingT *entry)
{
    if (entry->packet != nullptr)
        monoAppBufferChainFree(entry->packet);
    if (entry->held != nullptr)
        arpHeldFree(entry->held);
    entry->packet = nullptr;
    entry->held = nullptr;
}

// The waiting packet in a buffer (nullptr when the pool is too short to
// take it out of its compact form, or none waits).
switchPktT *PacketTake(ipArpPendingT *entry)
{
    switchPktT *packet = entry->packet != nullptr ? entry->packet
                         : entry->held != nullptr ? arpHeldRestore(entry->held)
                                                  : nullptr;
    // A compact packet that found no buffer to go out in is an output discard.
    if (packet == nullptr && entry->held != nullptr)
        ++ipCounters_g.outDiscards;
    entry->packet = nullptr;
    entry->held = nullptr;
    return packet;
}

bool HoldsPacket(const ipArpPendingT *entry)
{
    return entry->packet != nullptr || entry->held != nullptr;
}

void FlowCountLower(uint32_t *flow)
{
    if (flow != nullptr && *flow != 0)
        --*flow;
}

void EntryFree(ipArpPendingT *entry)
{
    utlQueueUnlink(&entry->links);
    std::memset(entry, 0, sizeof *entry);
    utlFreeListPut(&ipArp_g.pendingRecords, entry);
}

// The hardware host route of the address, through the cache entry of the route's next hop.
void HostRouteOfRouteDelete(const ipArpPendingT *entry)
{
    const ipArpEntryT *hop = arpRouteNextHopEntry(entry->route);
    switchIp4RouteDelete(entry->address, hop != nullptr ? hop->hwAddress : nullptr, entry->ifNumber,
                         hop != nullptr ? hop->port : IP_ARP_NO_PORT);
}

bool IsVlanInterface(uint32_t ifIndex)
{
    const ipIntT *ipInt = arpIntGet(ifIndex);
    return ipInt != nullptr && arpIdIsVlan(arpIntId(ipInt));
}

// A resolution's outcome to its own callback (not to another asker of the
// address, which may have asked longer), which owns the record from then on.
void Notify(const ipArpPendingT *entry, uint32_t result)
{
    for (utlQueueT *at = ipArp_g.callbacks.next; at != &ipArp_g.callbacks; at = at->next) {
        auto *record = arpRecordOf<ipArpCallbackT>(at);
        if (record->pending == entry) {
            utlQueueUnlink(&record->links);
            record->result = result;
            record->callback(record);
            return;
        }
    }
}

void GiveUp(ipArpPendingT *entry)
{
    LeadershipHandOn(entry);
    if (entry->kind == IP_ARP_PENDING_RESOLVE) {
        Notify(entry, 0);
        EntryFree(entry);
        return;
    }
    if (HoldsPacket(entry)) {
        if (!PoolLow()) {
            switchPktT *packet = PacketTake(entry);
            if (packet != nullptr && ipPktInfo(packet)->rxIpIndex != IP_ARP_LOCAL_INT)
                ipIcmpErrorSend(packet, 0, 1, 3);  // destination unreachable, host unreachable
            if (packet != nullptr)
                monoAppBufferChainFree(packet);
        }
        PacketDrop(entry);
        FlowCountLower(entry->flow);
        if (entry->flow != nullptr && *entry->flow == 0 && IsVlanInterface(entry->ifIndex) &&
            entry->route != nullptr && arpRouteNextHopEntry(entry->route) != nullptr)
            HostRouteOfRouteDelete(entry);
    }
    EntryFree(entry);
}

}  // namespace

void ipArpCallbackFree(ipArpCallbackT *record)
{
    utlFreeListPut(&ipArp_g.callbackRecords, record);
}

uint32_t ipArpPendingCount()
{
    return utlFreeListInUseGet(&ipArp_g.pendingRecords);
}

uint32_t ipArpPendingAdd(uint32_t kind, switchPktT *packet, uint32_t ifNumber, uint32_t ifIndex,
                         uint32_t logIntNumber, uint32_t address, ipRouteT *route, uint32_t *flow)
{
    if (kind == IP_ARP_PENDING_PACKET && utlFreeListInUseGet(&ipArp_g.pendingRecords) >= IP_ARP_PENDING_LIMIT) {
        ++ipArpCounters_g.arpPendFullDrops;
        return 0;
    }
    const uint32_t source = ShareSource(kind, packet);
    if (source != 0 && CountFrom(source) >= IP_ARP_PENDING_SOURCE_MAX) {
        ++ipArpCounters_g.arpPendShareDrops;
        return 0;
    }
    // A small packet waits without its buffer; one that keeps it waits only
    // while the pool stays above level 1, so receive keeps its room.
    ipArpHeldT *held = packet != nullptr ? arpHeldTake(packet) : nullptr;
    if (held != nullptr)
        packet = nullptr;
    else if (packet != nullptr && monoAppBufferFreeCountGet() <= monoAppBufferLevel1Get())
        return 0;
    const bool follower = CountFor(address) != 0;
    auto *entry = static_cast<ipArpPendingT *>(utlFreeListGetZeroed(&ipArp_g.pendingRecords));
    entry->kind = kind;
    entry->ifIndex = ifIndex;
    entry->logIntNumber = logIntNumber;
    entry->ifNumber = ifNumber;
    entry->address = address;
    entry->packet = packet;
    entry->held = held;
    entry->interval = arpWaitTimeoutGet();
    entry->countdown = entry->interval + PART_SECOND;
    entry->requestsLeft = 0;
    entry->route = route;
    entry->flow = flow;
    entry->follower = follower ? 1 : 0;
    entry->source = source;
    utlQueueAppend(&ipArp_g.pending, &entry->links);
    return 1;
}

uint32_t ipArpPendingAsk(uint32_t address)
{
    ipArpPendingT *leader = LeaderOf(address);
    if (leader == nullptr || leader->asked != 0)
        return 0;
    Ask(leader);
    return leader->asked;
}

void ipArpPendingAskAgain()
{
    if (ipArp_g.askAgain == 0)
        return;
    ipArp_g.askAgain = 0;
    ForEachPending(Ask);
}

uint32_t ipArpPendingTooMany(uint32_t address)
{
    return CountFor(address) > TOO_MANY_PER_ADDRESS ? 1 : 0;
}

uint32_t ipArpPendingOwnAllowed(const uint32_t *address)
{
    return ipAddressPtIsOwn(address) != 0 && CountFor(*address) <= OWN_ALLOWED_PER_ADDRESS ? 1 : 0;
}

uint32_t arpResolveStart(uint32_t address, uint32_t ifIndex, uint32_t logIntNumber, uint32_t requests,
                         uint32_t interval, void *context, ipArpCallbackFnT callback)
{
    const uint32_t sent = ipArpSendRequest(ifIndex, logIntNumber, address);
    const ipIntT *ipInt = arpIntGet(ifIndex);
    const uint32_t number = ipInt != nullptr ? arpIdNumber(arpIntId(ipInt)) : 0;
    if (ipArpPendingAdd(IP_ARP_PENDING_RESOLVE, nullptr, number, ifIndex, logIntNumber, address, nullptr, nullptr) == 0)
        return 0;
    ipArpPendingT *entry = Pending(ipArp_g.pending.prev);
    if (entry->follower == 0 && sent == 0)
        ipArp_g.askAgain = 1;
    entry->asked = entry->follower == 0 ? sent : 0;
    entry->requestsLeft = requests != 0 ? requests - 1 : 0;
    entry->interval = interval;
    entry->countdown = interval + PART_SECOND;
    auto *record = static_cast<ipArpCallbackT *>(utlFreeListGetZeroed(&ipArp_g.callbackRecords));
    record->address = address;
    record->callback = callback;
    record->context = context;
    record->result = 0;
    record->pending = entry;
    utlQueueAppend(&ipArp_g.callbacks, &record->links);
    return 1;
}

uint32_t ipArpResolve(uint32_t address, uint32_t ifIndex, uint32_t logIntNumber, uint32_t requests, void *context,
                      ipArpCallbackFnT callback)
{
    return arpResolveStart(address, ifIndex, logIntNumber, requests, arpWaitTimeoutGet(), context, callback);
}

void ipArpPendingResolved(uint32_t address, const uint8_t *mac, uint32_t ifIndex, absPortNumT port, ipArpEntryT *,
                          uint32_t learn, const ipLogIntT *logInt)
{
    const ipIntT *ipInt = arpIntGet(ifIndex);
    if (ipInt == nullptr)
        return;
    const bool eth = arpIdIsEth(arpIntId(ipInt));
    bool learned = false;
    ForEachPending([&](ipArpPendingT *pending) {
        if (pending->address != address || pending->ifIndex != ifIndex)
            return;
        if (learn != 0 && !learned && logInt != nullptr) {
            learned = true;
            if (eth)
                ipArpAdd(mac, address, ifIndex, logInt->number, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_DYNAMIC,
                         IP_ARP_NO_PORT, IP_ARP_ADD_NO_HW);
            else
                ipArpAdd(mac, address, ifIndex, logInt->number, IP_ARP_HW_SWITCH_PORT,
                         IP_ARP_TYPE_DYNAMIC, port, 0);
        }
        if (pending->kind == IP_ARP_PENDING_PACKET) {
            if (pending->flow != nullptr)
                *pending->flow = 0;
            switchPktT *packet = PacketTake(pending);
            pending->route = nullptr;
            if (packet != nullptr)
                arpPendingTransmit(ipInt, packet, pending->ifNumber, mac, port);
        } else {
            Notify(pending, 1);
        }
        EntryFree(pending);
    });
}

void ipArpPendingTimer()
{
    ForEachPending([](ipArpPendingT *entry) {
        if (entry->countdown != 0 && --entry->countdown != 0) {
            Ask(entry);
            return;
        }
        if (entry->requestsLeft != 0) {
            if (entry->follower == 0)
                entry->asked = ipArpSendRequest(entry->ifIndex, entry->logIntNumber, entry->address);
            entry->countdown = entry->interval;
            --entry->requestsLeft;
            return;
        }
        GiveUp(entry);
    });
}

void ipArpPendingDeleteByLogInt(uint32_t ifIndex, uint32_t logIntNumber)
{
    ForEachPending([&](ipArpPendingT *entry) {
        if (entry->kind != IP_ARP_PENDING_PACKET || entry->ifIndex != ifIndex || entry->logIntNumber != logIntNumber)
            return;
        LeadershipHandOn(entry);
        if (HoldsPacket(entry)) {
            FlowCountLower(entry->flow);
            PacketDrop(entry);
        }
        EntryFree(entry);
    });
}

void ipArpPendingDeleteByRoute(const ipRouteT *route)
{
    ForEachPending([&](ipArpPendingT *entry) {
        if (entry->route != route)
            return;
        LeadershipHandOn(entry);
        if (HoldsPacket(entry)) {
            FlowCountLower(entry->flow);
            PacketDrop(entry);
        }
        EntryFree(entry);
    });
}

void ipArpPendingFlushAll()
{
    ForEachPending([](ipArpPendingT *entry) {
        if (entry->kind == IP_ARP_PENDING_RESOLVE) {
            Notify(entry, 0);
            EntryFree(entry);
            return;
        }
        if (HoldsPacket(entry)) {
            if (entry->flow != nullptr)
                *entry->flow = 0;
            if (entry->flow != nullptr && IsVlanInterface(entry->ifIndex) && entry->route != nullptr)
                HostRouteOfRouteDelete(entry);
            PacketDrop(entry);
        }
        EntryFree(entry);
    });
}
