// The relay part of the DHCP fuzz target (dhcp_fuzz.cpp hands it the
// input after its first byte): one datagram to UDP port 67 through the
// BOOTP relay's receive callback with option 82 processing on.
#pragma once

#include <cstddef>
#include <cstdint>

void bootpFuzzRelayDatagram(const uint8_t *data, size_t size);
