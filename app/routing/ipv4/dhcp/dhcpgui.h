// The DHCP module's GUI pages: one builder per page and what they share.
// The pages only read. Those with one object per record give the GUI
// thread up after each object, and while it is away commands may destroy
// ranges, policies and entries; so a walk keeps its place by name or
// address, never by pointer, and looks the record up again each time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dhcpint.h"

struct utlDtmsgT;

// Field 35 of the pages with rows: the 1-based row number.
inline constexpr uint32_t DHCP_GUI_FIELD_ROW = 35;

using dhcpGuiNameT = std::array<char, DHCP_NAME_SIZE>;
// The names of the ranges in name order and of the policies in list
// order, as they are when the page begins.
std::vector<dhcpGuiNameT> dhcpGuiRangeNames();
std::vector<dhcpGuiNameT> dhcpGuiPolicyNames();
// The entry's hardware address: the first six bytes of its client
// identifier, zeros where it is shorter.
inline constexpr uint32_t DHCP_GUI_MAC_SIZE = 6;
void dhcpGuiEntryMac(const dhcpEntryT *entry, uint8_t *mac);
// A long-text field from a data message, which is freed; a missing
// message (the pool gave none) fails the object.
void dhcpGuiMessageField(uint32_t field, utlDtmsgT *message);
// The four bytes of an address (most significant first) as 1-byte
// numbers in fields first to first + 3.
void dhcpGuiAddressBytes(uint32_t first, uint32_t address);

// The builders, by page.
void dhcpGuiSummaryBuild();        // 1
void dhcpGuiRangesBuild();         // 2
void dhcpGuiPoliciesBuild();       // 3
void dhcpGuiStaticBuild();         // 4
void dhcpGuiCountersBuild();       // 5
void dhcpGuiRangeCountersBuild();  // 6
void dhcpGuiEntriesBuild();        // 7
