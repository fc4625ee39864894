// IPv4 utilities shared by the IP core and the routing and service modules:
// the Internet checksum, netmask and address-range arithmetic, questions
// about the router's own addresses, and a small sorted list with a cursor.
// Addresses and masks are host order (first octet in the top byte).
#pragma once

#include <cstdint>

#include "utlfree.h"
#include "utlqueue.h"

// The 16-bit Internet checksum of `length` bytes (one's complement of the
// one's-complement sum of the big-endian 16-bit words).
uint16_t ipChecksum(const uint8_t *buffer, uint32_t length);
// Updates a checksum field (host order) in place after one 16-bit word of
// the data it covers has decreased by `decrease`.
void ipChecksumAdjust(uint16_t *field, uint32_t decrease);
// 1 when the mask is non-zero and its one bits run contiguously from the top bit.
uint32_t ipMaskIsValid(uint32_t mask);
// 1 when every byte of the pattern is 0 or equals the value's byte; with
// zeroMeansZero set a pattern of 0 matches the value 0 only.
uint32_t ipAddrMatchWildcard(uint32_t pattern, uint32_t value, uint32_t zeroMeansZero);
// 1 when the two ranges (address & mask .. (address & mask) + ~mask) share
// an address. Every pointer must be non-null (a null one is fatal).
uint32_t ipRangesOverlap(const uint32_t *address1, const uint32_t *mask1, const uint32_t *address2,
                         const uint32_t *mask2);
// 1 when range 2 lies wholly inside range 1.
uint32_t ipNetworkContains(const uint32_t *address1, const uint32_t *mask1, const uint32_t *address2,
                           const uint32_t *mask2);
// The classful mask of the address (0 for the address 0).
uint32_t ipNaturalMask(const uint32_t *address);
// 1 when a logical interface has the address.
uint32_t ipAddressIsOwn(uint32_t address);
// The address of the first logical interface that has one, 0 when none.
uint32_t ipFirstAddressGet();
// 1 when the address is no logical interface's address, subnet address or
// subnet broadcast address.
uint32_t ipAddressIsForeign(const uint32_t *address);

// A caller-owned list of (key1, key2, value) kept in ascending key order,
// read back with a cursor; its nodes come from its own arena.
struct ipSortListT {
    utlFreeArenaT arena;
    utlQueueT nodes;
    utlQueueT *cursor;  // the node read next; &nodes at the end; null before the first insert
};
void ipSortListInit(ipSortListT *list);
// Gives every node back at once and initialises the list again.
void ipSortListReset(ipSortListT *list);
// Inserts before the first node with larger keys (equal keys go first).
void ipSortListInsert(ipSortListT *list, uint32_t key1, uint32_t key2, uint32_t value);
// The value at the cursor, advancing; 0 at the end, when the cursor goes
// back to the first node (so a read-until-0 loop can start again).
uint32_t ipSortListNext(ipSortListT *list);
void ipSortListRewind(ipSortListT *list);
