// The DHCP module (70) as the rest of the image reaches it: start-up, the
// configuration writer and GUI pages of the module table, the server's
// state, the option search the client and the relay share, the date
// arithmetic of lease displays and the terminal hook that ends debugging.
#pragma once

#include <cstdint>

#include "utldate.h"

inline constexpr uint32_t DHCP_MODULE_ID = 70;
inline constexpr uint16_t DHCP_SERVER_PORT = 67;
inline constexpr uint16_t DHCP_CLIENT_PORT = 68;

// Module table slot 0: lists, free lists, timer queues, debug registration.
void dhcpInit();
// Module table slot 2: part 1 before the IP module's lines, part 2 after
// it, 0 both.
void dhcpConfigWrite(uint16_t handle, uint8_t part);
// Module table slot 5: pages 1 to 7 (1), anything else builds nothing (0).
uint32_t dhcpGuiPage(uint32_t page);
// 1 while the server runs (ENABLE DHCP).
uint32_t dhcpServerIsEnabled();
// The DHCP client of a logical interface whose address is learnt by DHCP
// (the IPv4 core starts and stops it; port 0). Start: 1, or 0 when the
// logical interface is missing, is not on an Ethernet or VLAN interface,
// or already has a client. Stop: 1, or 0 when none ran there; the
// interface's address is left to the IPv4 core and no RELEASE is sent.
uint32_t dhcpClientStart(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
uint32_t dhcpClientStop(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);
// A terminal output closed: debugging that went there stops.
void dhcpDebugHandleClose(uint32_t handle);

// The option `code` of a BOOTP message (the data of a UDP datagram whose
// UDP length, header included, is udpLength): a pointer at its code byte,
// or nullptr. Follows option 52 into the sname and file fields. An option
// found lies whole inside its area, its length byte and value included.
const uint8_t *dhcpOptionFind(const uint8_t *message, uint32_t udpLength, uint8_t code);

// to = from plus `seconds` (hour, minute, second, month, day, two-digit
// year and weekday; to's hundredths and kind are not written).
void dhcpDateTimeAddSeconds(const utlDateTimeT *from, utlDateTimeT *to, uint32_t seconds);
