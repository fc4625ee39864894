// The ARP cache's bulk removals and look-ups for other modules.
#include <cstring>

#include "ipgarpint.h"
#include "ipgflowarp.h"
#include "swiip4.h"
#include "utlstr.h"

namespace {

// Calls visit(entry) for every entry in bucket order; visit may remove the entry.
template <typename VisitT>
void ForEachEntry(VisitT visit)
{
    for (utlQueueT &bucket : ipArp_g.buckets) {
        utlQueueT *at = bucket.next;
        while (at != &bucket) {
            utlQueueT *next = at->next;
            visit(arpRecordOf<ipArpEntryT>(at));
            at = next;
        }
    }
}

bool IsMacKind(uint32_t hwType)
{
    return hwType == IP_ARP_HW_ETHERNET || hwType == IP_ARP_HW_SWITCH_PORT;
}

uint32_t MibKeyOf(const ipArpEntryT *entry, ipIntT **ipInt)
{
    *ipInt = ipArpEntryIntGet(entry);
    return *ipInt != nullptr ? (*ipInt)->mibIfIndex : 0;
}

bool KeyLess(uint32_t ifA, uint32_t addressA, uint32_t ifB, uint32_t addressB)
{
    return ifA < ifB || (ifA == ifB && addressA < addressB);
}

}  // namespace

uint32_t ipArpDeleteByIpAddress(uint32_t address)
{
    ipArpEntryT *entry = ipArpFind(address, nullptr);
    if (entry == nullptr)
        return 0;
    ipArpRemove(entry);
    return 1;
}

void ipArpDeleteByType(uint32_t entryType, uint32_t full)
{
    ForEachEntry([&](ipArpEntryT *entry) {
        if (entry->entryType != entryType)
            return;
        if (full != 0)
            ipArpRemove(entry);
        else
            ipArpRemoveWithNoL3Delete(entry);
    });
}

void ipArpFlushDynamic()
{
    ipArpDeleteByType(IP_ARP_TYPE_DYNAMIC, 0);
    ipArpPendingFlushAll();
    ipFlowCacheFlush();
}

void ipArpDeleteByLogInt(uint32_t ifIndex, uint32_t logIntNumber, uint32_t entryType)
{
    ipArpPendingDeleteByLogInt(ifIndex, logIntNumber);
    ForEachEntry([&](ipArpEntryT *entry) {
        if (entry->ifIndex != ifIndex || entry->logIntNumber != logIntNumber || entry->entryType != entryType)
            return;
        if (entry->entryType == IP_ARP_TYPE_STATIC)
            arpStaticDeletedLog(entry);
        ipArpRemoveWithNoL3Delete(entry);
    });
    const ipIntT *ipInt = arpIntGet(ifIndex);
    if (ipInt != nullptr) {
        switchIp4RouteDeleteAllByIntf(ipInt->hwHandle);
        switchIp4DefDeleteAllByIntf(ipInt->hwHandle);
    }
}

void ipArpDeleteDynamicByLogInt(uint32_t ifIndex, uint32_t logIntNumber)
{
    ipArpPendingDeleteByLogInt(ifIndex, logIntNumber);
    ForEachEntry([&](ipArpEntryT *entry) {
        if (entry->ifIndex == ifIndex && entry->logIntNumber == logIntNumber &&
            entry->entryType != IP_ARP_TYPE_STATIC)
            ipArpRemove(entry);
    });
}

uint32_t ipArpDeleteByMac(const uint8_t *mac)
{
    uint32_t removed = 0;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (entry->entryType != IP_ARP_TYPE_STATIC && IsMacKind(entry->hwType) &&
            std::memcmp(entry->hwAddress, mac, 6) == 0) {
            ipArpRemove(entry);
            ++removed;
        }
    });
    return removed;
}

uint32_t ipArpExistsOnInterface(uint32_t interfaceId, uint32_t entryType)
{
    uint32_t found = 0;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (entry->interfaceId == interfaceId && entry->entryType == entryType)
            found = 1;
    });
    return found;
}

uint32_t ipArpGetNextByAddress(uint32_t address, ipArpEntryT **entry)
{
    ipArpEntryT *best = nullptr;
    ForEachEntry([&](ipArpEntryT *candidate) {
        if (candidate->ipAddress > address && (best == nullptr || candidate->ipAddress < best->ipAddress))
            best = candidate;
    });
    if (entry != nullptr)
        *entry = best;
    return best != nullptr ? 1 : 0;
}

ipArpEntryT *ipArpMibGet(uint32_t mibIfIndex, const uint32_t *address, ipIntT **ipInt, uint32_t next,
                         uint32_t exactAllowed)
{
    ipArpEntryT *best = nullptr;
    uint32_t bestIf = 0;
    ipIntT *bestInt = nullptr;
    bool exact = false;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (exact)
            return;
        ipIntT *entryInt = nullptr;
        const uint32_t key = MibKeyOf(entry, &entryInt);
        if (entryInt == nullptr)
            return;
        if (key == mibIfIndex && entry->ipAddress == *address && (next == 0 || exactAllowed != 0)) {
            best = entry;
            bestInt = entryInt;
            exact = true;
            return;
        }
        if (next != 0 && KeyLess(mibIfIndex, *address, key, entry->ipAddress) &&
            (best == nullptr || KeyLess(key, entry->ipAddress, bestIf, best->ipAddress))) {
            best = entry;
            bestIf = key;
            bestInt = entryInt;
        }
    });
    if (best != nullptr && ipInt != nullptr)
        *ipInt = bestInt;
    return best;
}

uint32_t ipArpAddressesByHwAddress(uint32_t interfaceId, uint32_t logIntNumber, const uint8_t *hwAddress,
                                   uint32_t *addresses)
{
    const ipIntT *ipInt = arpIntGet(ipIntGetIndexByIfId(interfaceId));
    const uint32_t limit = ipInt != nullptr ? ipInt->logIntCount : 0;
    uint32_t count = 0;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (count < limit && entry->interfaceId == interfaceId && entry->logIntNumber == logIntNumber &&
            arpHwAddressEqual(entry, entry->hwType, hwAddress))
            addresses[count++] = entry->ipAddress;
    });
    return count;
}

const char *ipArpCircuitNameGet(uint32_t interfaceId, uint32_t circuitIndex)
{
    const char *name = nullptr;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (name == nullptr && entry->hwType == IP_ARP_HW_CIRCUIT && entry->interfaceId == interfaceId &&
            entry->circuitIndex == circuitIndex)
            name = reinterpret_cast<const char *>(entry->hwAddress);
    });
    return name;
}

int32_t ipArpCircuitIndexGet(uint32_t interfaceId, const char *name)
{
    int32_t index = -1;
    ForEachEntry([&](ipArpEntryT *entry) {
        if (index < 0 && entry->hwType == IP_ARP_HW_CIRCUIT && entry->interfaceId == interfaceId &&
            utlStringCaseCompare(reinterpret_cast<const char *>(entry->hwAddress), name) == 0)
            index = static_cast<int32_t>(entry->circuitIndex);
    });
    return index;
}
