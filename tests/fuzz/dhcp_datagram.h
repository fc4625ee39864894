// The datagram part of the DHCP fuzz target (dhcp_fuzz.cpp hands it the
// input after its first byte): one UDP datagram through the server's
// receive callback with policies, ranges and bindings in place.
#pragma once

#include <cstddef>
#include <cstdint>

void dhcpFuzzDatagram(const uint8_t *data, size_t size);
// The fixture of the datagram parts set up (once): the IP module with
// vlan10 and vlan20, the DHCP module started.
void dhcpFuzzFixtureStart();
// vlan10's IP interface index, and the virtual clock run for `seconds`.
uint32_t dhcpFuzzVlan10();
void dhcpFuzzRun(uint32_t seconds);
