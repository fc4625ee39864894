// The steps RIP's update files share: the packing of response messages and
// the redistribution limit's report.
#pragma once

#include <cstdint>

#include "ipgripint.h"

// Fills one message after its header (headerSize bytes: 4, or 8 for a
// triggered response) and the authentication space with route entries taken
// from the front of the list (each record freed once used), at most as many
// as one message carries. Returns the length of the message (header,
// authentication entry, entries and MD5 trailer), or 0 when no entry was
// built.
uint32_t ipRipMessagePack(const ipRipNeighbourT *neighbour, ipRipSelectListT *list, uint8_t *message,
                          uint32_t headerSize, uint32_t source, uint32_t version);
// Logs once per entry (until it is changed) that its limit has been reached.
void ipRipRedistLimitReport(ipRipRedistT *redist);
