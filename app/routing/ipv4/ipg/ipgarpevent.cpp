// The cache's reaction to switch events: ports joining and leaving VLANs,
// ports going down (through two delete queues worked in bounded runs),
// stations moving or learnt afresh on another port, spanning-tree flushes
// of VLANs and trunks changing port.
#include <cstring>

#include "ipgarpint.h"
#include "swiip4.h"
#include "swiprim.h"

uint32_t ipArpDeletePending_g = 0;

namespace {

constexpr uint32_t DELETE_BY_VLAN_LIMIT = 21;
constexpr uint32_t VID_MASK = 0xFFFF;

template <typename VisitT>
void ForEachEntry(VisitT visit)
{
    for (utlQueueT &bucket : ipArp_g.buckets) {
        utlQueueT *at = bucket.next;
        while (at != &bucket) {
            utlQueueT *next = at->next;
            if (!visit(arpRecordOf<ipArpEntryT>(at)))
                return;
            at = next;
        }
    }
}

// The VID of the entry's logical interface when it is on a VLAN interface, else 0.
uint32_t EntryVid(const ipArpEntryT *entry)
{
    const uint32_t id = arpLogIntIfId(entry->ifIndex, entry->logIntNumber);
    return arpIdIsVlan(id) ? arpIdNumber(id) : 0;
}

bool IsLearned(const ipArpEntryT *entry)
{
    return entry->entryType != IP_ARP_TYPE_STATIC && entry->entryType != IP_ARP_TYPE_OTHER;
}

void Hide(ipArpEntryT *entry)
{
    entry->valid = 0;
    arpHardwareRoutesThroughDelete(entry);
}

void Show(ipArpEntryT *entry, absPortNumT port)
{
    entry->valid = 1;
    ipArpEntryToSwitch(entry, port);
}

// One run over a delete queue: at most limit + 1 removals in all; a request
// stopped at its limit stays at the front and the IP service resumes it.
template <typename SelectT>
void DeleteRun(utlQueueT *queue, utlFreeListT *records, const char *portLine, const char *nothingLine,
               SelectT selects)
{
    uint32_t removed = 0;
    while (queue->next != queue) {
        auto *request = arpRecordOf<ipArpDeleteRequestT>(queue->next);
        arpDebug(portLine, switchPortGetDisplayNum(request->port), request->vid);
        bool stopped = false;
        ForEachEntry([&](ipArpEntryT *entry) {
            if (entry->port != request->port || !selects(entry, request) ||
                (entry->entryType == IP_ARP_TYPE_STATIC && request->includeStatic == 0))
                return true;
            if (removed > request->limit) {
                stopped = true;
                return false;
            }
            ++removed;
            ipArpRemoveWithNoL3Delete(entry);
            return true;
        });
        if (stopped) {
            ipArpDeletePending_g = 1;
            return;
        }
        if (removed == 0)
            arpDebug(nothingLine);
        utlQueueUnlink(&request->links);
        utlFreeListPut(records, request);
    }
}

void Queue(utlQueueT *queue, utlFreeListT *records, absPortNumT port, uint32_t vid, uint32_t includeStatic)
{
    auto *request = static_cast<ipArpDeleteRequestT *>(utlFreeListGetZeroed(records));
    request->port = port;
    request->vid = vid;
    request->includeStatic = includeStatic;
    request->limit = IP_ARP_DELETE_LIMIT;
    utlQueueAppend(queue, &request->links);
}

}  // namespace

void ipArpVlanPortChange(uint32_t vid, absPortNumT port, uint32_t joined)
{
    if (!arpReady())
        return;
    ForEachEntry([&](ipArpEntryT *entry) {
        const uint32_t own = EntryVid(entry);
        if (own == 0 || entry->port != port)
            return true;
        if (entry->entryType == IP_ARP_TYPE_STATIC) {
            // Only the port's membership of the entry's own VLAN decides,
            // whichever VLAN the port joined or left.
            const bool member = vid == own ? joined != 0 : arpPortInVlan(own, port) != 0;
            if (member && (vid == own || entry->valid == 0))
                Show(entry, port);
            else if (!member && (vid == own || entry->valid != 0))
                Hide(entry);
        } else if (entry->entryType == IP_ARP_TYPE_DYNAMIC && joined == 0 && vid == own) {
            ipArpRemove(entry);
        }
        return true;
    });
}

uint32_t ipArpDeleteByVlan(const uint8_t *vlanBitmap)
{
    if (!arpReady())
        return 1;
    uint32_t removed = 0;
    bool stopped = false;
    ForEachEntry([&](ipArpEntryT *entry) {
        const uint32_t vid = EntryVid(entry);
        if (vid == 0 || (vlanBitmap[vid / 8] & 1u << (vid % 8)) == 0 || !IsLearned(entry))
            return true;
        arpDebug("ipArpDeleteByVlan >> vid=%u\r\n", vid);
        ipArpRemoveWithNoL3Delete(entry);
        if (++removed == DELETE_BY_VLAN_LIMIT) {
            stopped = true;
            return false;
        }
        return true;
    });
    if (stopped)
        return 0;
    if (removed == 0)
        arpDebug("ipArpDeleteByVlan >> nothing got deleted\r\n");
    return 1;
}

void ipArpQueueDeleteBySwitchPort(absPortNumT port, uint32_t includeStatic)
{
    if (!arpReady())
        return;
    Queue(&ipArp_g.portRequests, &ipArp_g.portRequestRecords, port, 0, includeStatic);
    ipArpDeleteBySwitchPort();
}

void ipArpDeleteBySwitchPort()
{
    DeleteRun(&ipArp_g.portRequests, &ipArp_g.portRequestRecords, "ipArpDeleteBySwitchPort >> portnum=%P\r\n",
              "ipArpDeleteBySwitchPort >> nothing got deleted\r\n",
              [](const ipArpEntryT *, const ipArpDeleteRequestT *) { return true; });
}

void ipArpQueueDeleteBySwitchPortAndVlan(absPortNumT port, uint32_t vid, uint32_t includeStatic)
{
    if (!arpReady())
        return;
    Queue(&ipArp_g.portVlanRequests, &ipArp_g.portVlanRequestRecords, port, vid, includeStatic);
    ipArpDeleteQueuedBySwitchPortAndVlan();
}

void ipArpDeleteQueuedBySwitchPortAndVlan()
{
    DeleteRun(&ipArp_g.portVlanRequests, &ipArp_g.portVlanRequestRecords,
              "ipArpDeleteQueuedBySwitchPortAndVlan >> portnum=%P,vid=%u\r\n",
              "ipArpDeleteQueuedBySwitchPortAndVlan >> nothing got deleted\r\n",
              [](const ipArpEntryT *entry, const ipArpDeleteRequestT *request) {
                  return EntryVid(entry) == request->vid;
              });
}

void ipArpDeleteByMacAndVlan(const uint8_t *mac, uint32_t vid)
{
    if (!arpReady())
        return;
    arpDebug("\r\nipArpDeleteByMacAndVlan():\r\n    macAddrIn = %E, vidIn = %u\r\n", mac, vid);
    ForEachEntry([&](ipArpEntryT *entry) {
        if (entry->entryType != IP_ARP_TYPE_STATIC && EntryVid(entry) == vid && vid != 0 &&
            std::memcmp(entry->hwAddress, mac, 6) == 0) {
            arpDebug("\r\nipArpDeleteByMacAndVlan(): Deleting ARP entry for IP = %I\r\n", entry->ipAddress, 0u);
            ipArpRemove(entry);
        }
        return true;
    });
}

void ipArpStationLearned(const uint8_t *mac, uint32_t vid, absPortNumT port)
{
    if (!arpReady() || vid == 0 || port == IP_ARP_NO_PORT)
        return;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (IsLearned(entry) && EntryVid(entry) == vid && entry->port != port && entry->port != IP_ARP_NO_PORT &&
            std::memcmp(entry->hwAddress, mac, 6) == 0) {
            arpDebug("\r\nipArpStationLearned(): Deleting ARP entry for IP = %I\r\n", entry->ipAddress, 0u);
            ipArpRemove(entry);
        }
        return true;
    });
}

void ipArpChangeSwitchPort(absPortNumT oldPort, absPortNumT newPort)
{
    if (!arpReady() || oldPort == IP_ARP_NO_PORT || newPort == IP_ARP_NO_PORT)
        return;
    ForEachEntry([&](ipArpEntryT *entry) {
        const ipIntT *ipInt = ipArpEntryIntGet(entry);
        if (ipInt == nullptr || entry->port != oldPort)
            return true;
        // The neighbour is now behind the new port: its host route (and a
        // static entry's forwarding entry) follow, and the routes through it
        // are rewritten.
        const bool vlan = arpIdIsVlan(arpIntId(ipInt));
        if (vlan && entry->valid != 0) {
            switchIp4RouteDelete(entry->ipAddress, entry->hwAddress, arpIdNumber(arpIntId(ipInt)), oldPort);
            if (entry->entryType == IP_ARP_TYPE_STATIC && arpHardwareAllowed())
                switchMacDelete(entry->hwAddress, ipInt->hwHandle & VID_MASK);
        }
        entry->port = newPort;
        if (vlan && entry->valid != 0) {
            ipArpEntryToSwitch(entry, newPort);
            arpRouteUpdateDefer(entry->ipAddress, 1, "ipArpChangeSwitchPort");
        }
        return true;
    });
}
