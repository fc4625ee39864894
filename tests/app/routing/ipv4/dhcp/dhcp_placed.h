// Policies, ranges and address entries put straight into the DHCP
// module's lists, in any state a page or a MIB object shows, and taken out
// again the way DESTROY takes them: the record goes back to its free list
// with its bytes scribbled over, so a reader that kept a pointer to it
// reads garbage instead of a name it expects.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "dhcpint.h"

namespace dhcpPlaced {

constexpr uint8_t SCRIBBLE = 0xA5;

// Option values the policies point at (the arena is the module's).
inline std::deque<std::vector<uint8_t>> copies_;

inline dhcpPolicyT *Policy(const char *name, dhcpPolicyT *base = nullptr)
{
    auto *policy = static_cast<dhcpPolicyT *>(utlFreeListGetZeroed(&dhcp_g.policyList));
    std::strncpy(policy->name, name, DHCP_NAME_SIZE - 1);
    policy->basePolicy = base;
    utlListAddTail(dhcp_g.policies, reinterpret_cast<uintptr_t>(policy));
    return policy;
}

inline void Word(dhcpPolicyT *policy, uint8_t code, uint32_t value)
{
    policy->optionLength[code] = 4;
    policy->value[code].u32 = value;
}

inline void Bytes(dhcpPolicyT *policy, uint8_t code, std::vector<uint8_t> bytes)
{
    copies_.push_back(std::move(bytes));
    policy->optionLength[code] = static_cast<uint8_t>(copies_.back().size());
    policy->value[code].copy = copies_.back().data();
}

// A list option: the addresses as a reply carries them.
inline void Addresses(dhcpPolicyT *policy, uint8_t code, std::vector<uint32_t> addresses)
{
    std::vector<uint8_t> bytes;
    for (uint32_t a : addresses)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16),
                                   static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)});
    Bytes(policy, code, bytes);
}

inline dhcpRangeT *Range(const char *name, uint32_t first, uint32_t last, dhcpPolicyT *policy, uint32_t gateway = 0)
{
    auto *range = static_cast<dhcpRangeT *>(utlFreeListGetZeroed(&dhcp_g.rangeList));
    // Its timers as the module's own create sets them, so that a restart can stop them.
    utlTimerInitInQueue(&range->fileWriteTimer, &dhcp_g.fileWriteTimers, dhcpRangeFileTimeout,
                        reinterpret_cast<uintptr_t>(range));
    utlTimerInitInQueue(&range->reclaimTimer, &dhcp_g.reclaimTimers, dhcpReclaimTimeout,
                        reinterpret_cast<uintptr_t>(range));
    std::strncpy(range->name, name, DHCP_NAME_SIZE - 1);
    range->firstAddress = first;
    range->lastAddress = last;
    range->gateway = gateway;
    range->policy = policy;
    range->probeType = DHCP_PROBE_ICMP;
    range->entries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    range->freeEntries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    range->reclaimEntries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    utlListAdd(dhcp_g.ranges, reinterpret_cast<uintptr_t>(range));
    return range;
}

// An entry of the range; a hardware address makes its 6-byte client identifier.
inline dhcpEntryT *Entry(dhcpRangeT *range, uint32_t address, uint16_t type, uint16_t state,
                         const uint8_t *mac = nullptr)
{
    auto *entry = static_cast<dhcpEntryT *>(utlFreeListGetZeroed(&dhcp_g.entryList));
    utlTimerInitInQueue(&entry->timer, &dhcp_g.entryTimers, dhcpTimerTimeout, reinterpret_cast<uintptr_t>(entry));
    entry->tag = DHCP_ENTRY_TAG;
    entry->address = address;
    entry->type = type;
    entry->state = state;
    entry->range = range;
    entry->policy = range->policy;
    entry->ipIntIndex = DHCP_NO_INTERFACE;
    entry->logIntNumber = DHCP_NO_INTERFACE;
    if (mac != nullptr) {
        entry->clientIdType = 1;
        entry->clientIdLength = 6;
        std::memcpy(entry->clientId, mac, 6);
        entry->hardwareType = 1;
        entry->hardwareLength = 6;
        std::memcpy(entry->hardwareAddress, mac, 6);
    }
    utlListAdd(range->entries, reinterpret_cast<uintptr_t>(entry));
    return entry;
}

inline uint32_t Same(uintptr_t key, uintptr_t item)
{
    return key == item ? UTL_LIST_MATCH : 0;
}

inline void Remove(utlListT list, const void *record)
{
    if (utlListFindByFunc(list, reinterpret_cast<uintptr_t>(record), Same) != 0)
        utlListRemoveCurrent(list);
}

inline void EntryDrop(dhcpRangeT *range, dhcpEntryT *entry)
{
    Remove(range->entries, entry);
    std::memset(entry, SCRIBBLE, sizeof *entry);
    utlFreeListPut(&dhcp_g.entryList, entry);
}

inline void ListDrop(utlListT list)
{
    while (utlListRemoveFirst(list) != 0) {
    }
    utlListDestroy(list);
}

inline void RangeDrop(dhcpRangeT *range)
{
    Remove(dhcp_g.ranges, range);
    while (auto *entry = reinterpret_cast<dhcpEntryT *>(utlListGetFirst(range->entries)))
        EntryDrop(range, entry);
    ListDrop(range->entries);
    ListDrop(range->freeEntries);
    ListDrop(range->reclaimEntries);
    std::memset(range, SCRIBBLE, sizeof *range);
    utlFreeListPut(&dhcp_g.rangeList, range);
}

inline void PolicyDrop(dhcpPolicyT *policy)
{
    Remove(dhcp_g.policies, policy);
    std::memset(policy, SCRIBBLE, sizeof *policy);
    utlFreeListPut(&dhcp_g.policyList, policy);
}

}  // namespace dhcpPlaced
