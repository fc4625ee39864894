// The ageing of the cache: one bucket per step, every ARP timeout seconds.
// An entry not looked up since the last visit of its bucket is removed, or
// first probed once when age polling is on, unless the switch reports its
// host route in use.
#include "ipgarpint.h"
#include "swiip4.h"

namespace {

constexpr const char *IN_USE = ", ARP in use";

bool StillInCache(const ipArpEntryT *entry, uint32_t address)
{
    for (utlQueueT *at = ipArp_g.buckets[entry->bucket].next; at != &ipArp_g.buckets[entry->bucket]; at = at->next) {
        if (arpRecordOf<ipArpEntryT>(at) == entry)
            return entry->ipAddress == address;
    }
    return false;
}

// The probe's outcome: the entry stays when the neighbour answered. An
// entry removed meanwhile (its record gone from its bucket or reused for
// another address) is left alone.
void ProbeDone(ipArpCallbackT *record)
{
    auto *entry = static_cast<ipArpEntryT *>(record->context);
    const uint32_t address = record->address;
    const uint32_t result = record->result;
    ipArpCallbackFree(record);
    if (!StillInCache(entry, address))
        return;
    if (result == 0)
        ipArpRemove(entry);
    else
        arpDebugEntry("Keeping", entry, IN_USE);
}

}  // namespace

void ipArpAgePoll()
{
    utlQueueT *head = &ipArp_g.buckets[ipArp_g.ageCursor];
    ipArp_g.ageCursor = (ipArp_g.ageCursor + 1) % IP_ARP_BUCKETS;
    utlQueueT *at = head->next;
    while (at != head) {
        utlQueueT *next = at->next;
        ipArpEntryT *entry = arpRecordOf<ipArpEntryT>(at);
        at = next;
        if (entry->ageMark == 0) {
            entry->ageMark = 1;
            continue;
        }
        if (entry->entryType != IP_ARP_TYPE_DYNAMIC)
            continue;
        if (switchIp4RouteHitFlagCheck(entry->ipAddress) != 0)
            arpDebugEntry("Keeping", entry, IN_USE);
        else if (ipArp_g.agePolling != 0)
            ipArpResolve(entry->ipAddress, entry->ifIndex, entry->logIntNumber, 1, entry, ProbeDone);
        else
            ipArpRemove(entry);
    }
}
