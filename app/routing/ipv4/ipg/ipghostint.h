// The host table's list, shared by the table and its commands.
#pragma once

#include <cstdint>

#include "ipghost.h"

struct ipHostEntryT {
    uint32_t address;
    char name[IP_HOST_NAME_MAX + 4];  // NUL-terminated, at most IP_HOST_NAME_MAX characters
    ipHostEntryT *next;
};

struct ipHostTableT {
    ipHostEntryT *first;  // in the order the entries were added
};
extern ipHostTableT ipHostTable_g;

// The first entry with the name, compared exactly (exact 1) or without regard
// to case (exact 0); null when none.
ipHostEntryT *ipHostEntryFind(const char *name, uint32_t exact);
// A new entry at the end of the list; null when the free list has no entry.
ipHostEntryT *ipHostEntryAppend(const char *name, uint32_t address);
// Unlinks the entry and gives it back to the free list.
void ipHostEntryRemove(ipHostEntryT *entry);
