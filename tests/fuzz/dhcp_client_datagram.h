// The client part of the DHCP fuzz target (dhcp_fuzz.cpp hands it the
// input after its first byte): one UDP datagram through the DHCP client's
// receive callback with clients in every state.
#pragma once

#include <cstddef>
#include <cstdint>

void dhcpFuzzClientDatagram(const uint8_t *data, size_t size);
