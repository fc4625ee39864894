// The datagram part of the DHCP fuzz target (dhcp_fuzz.cpp hands it the
// input after its first byte): one UDP datagram through the server's
// receive callback with policies, ranges and bindings in place.
#pragma once

#include <cstddef>
#include <cstdint>

void dhcpFuzzDatagram(const uint8_t *data, size_t size);
// The fixture both datagram parts run on, set up at the first call: the
// DHCP fixture with vlan10 (198.18.50.1/24) and vlan20 (198.18.20.1/24).
class dhcpTest;
dhcpTest &dhcpFuzzFixture();
// vlan10's IP interface index, and the virtual clock run for `seconds`.
uint32_t dhcpFuzzVlan10();
void dhcpFuzzRun(uint32_t seconds);
