// The IP filters' shared state between their files: the table of filters
// and the free list their entries come from.
#pragma once

#include <cstdint>

#include "ipgfilt.h"
#include "utlfree.h"

struct ipFilterTableT {
    ipFilterT filters[IP_FILTER_COUNT];
    utlFreeListT entries;
    bool created;
};

extern ipFilterTableT ipFilterTable_g;

// Source file name of the filters' log records.
inline constexpr const char *IP_FILTER_LOG_SOURCE = "ipgfilt";

// 1 when the entry's address, port and ICMP parts accept the datagram
// (the part of a match that a flow's later packets share).
uint32_t ipFilterKeyMatch(const ipFilterEntryT *entry, const ipFilterFieldsT *fields);
// 1 when the entry's protocol part accepts the datagram.
uint32_t ipFilterProtocolMatch(const ipFilterEntryT *entry, const ipFilterFieldsT *fields);
// The name of an entry's TCP session value: "Start", "Established", "Any".
const char *ipFilterSessionName(uint32_t session);
// The log record of a matched traffic entry and its data dump.
void ipFilterLog(uint32_t filter, const ipFilterEntryT *entry, const ipFilterFieldsT *fields, uint32_t pass);
