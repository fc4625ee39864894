// Shared by the host, range and summary-address files.
#pragma once

#include <cstdint>

#include "ospfstart.h"

struct ospfHostT;
struct ospfRangeT;

// 1 when the (net, mask) network contains the address.
constexpr bool ospfNetContains(uint32_t net, uint32_t mask, uint32_t address)
{
    return (address & mask) == (net & mask);
}

// 1 while OSPF runs: only then are hosts and ranges started (ENABLE OSPF
// starts the configured ones itself).
uint32_t ospfRangesRunning();

// Take a host or range out of its area; nothing to do (1) when it is not in
// one. 0 when the shutdown failed.
uint32_t ospfHostDetach(ospfHostT *host);
uint32_t ospfRangeDetach(ospfRangeT *range);

// The address steps of the range check, shared by summary addresses: base
// address neither 0.0.0.0 nor 255.255.255.255, a valid mask, no address
// bits outside it. 0, or OSPF_CHECK_FAILED after the message.
uint32_t ospfRangeAddressCheck(uint32_t output, uint32_t address, uint32_t mask);

// Puts the record into a router list (through its next pointer) after the
// last record that `before` does not put behind it.
template <typename RecordT, typename BeforeT>
void ospfSortedInsert(RecordT **head, RecordT *record, BeforeT before)
{
    RecordT *after = nullptr;
    for (RecordT *at = *head; at != nullptr && !before(record, at); at = at->next)
        after = at;
    ospfListInsertAfter(reinterpret_cast<void **>(head), after, record);
}

// Deletes every record of a router list; the number deleted.
template <typename RecordT>
uint32_t ospfPurgeAll(RecordT **head, uint32_t (*remove)(RecordT *))
{
    uint32_t count = 0;
    for (; *head != nullptr; ++count)
        remove(*head);
    return count;
}
