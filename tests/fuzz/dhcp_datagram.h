// The datagram part of the DHCP fuzz target (dhcp_fuzz.cpp hands it the
// input after its first byte): one UDP datagram through the server's
// receive callback with policies, ranges and bindings in place.
#pragma once

#include <cstddef>
#include <cstdint>

void dhcpFuzzDatagram(const uint8_t *data, size_t size);
