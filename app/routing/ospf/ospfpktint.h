// What the packet files share among themselves: the dump with explicit
// detail bits, the receive path's refusals and the MD5 digest.
#pragma once

#include <cstdint>

#include "ospfpkt.h"

// ospfPktPrint with the detail bits given rather than read from the debug
// setting.
void ospfPktPrintDetail(const uint8_t *datagram, uint32_t length, uint32_t direction, uint32_t handle,
                        uint32_t detail);

// Counts a refused packet by its cause for the router and for the receiving
// interface (nullptr while not yet known), names the cause after the packet
// dump of the packets debug option, and logs the "Pkt reject: ..." message
// of a cause that has one, limited to once a minute per source and cause.
// Returns the cause.
uint32_t ospfPktRefuse(uint32_t cause, const ospfPktRxT *rx, ospfIfT *intf);

// The MD5 digest of the OSPF packet's `length` bytes followed by the key
// padded with zeros to 16 bytes.
void ospfPktMd5Digest(const uint8_t *packet, uint32_t length, const char *key,
                      uint8_t (&digest)[OSPF_MD5_DIGEST_SIZE]);
