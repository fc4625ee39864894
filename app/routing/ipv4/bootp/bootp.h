// The BOOTP relay (module 39) as the DHCP server sees it: the server and
// the relay both receive on UDP port 67, so only one of them runs.
#pragma once

#include <cstdint>

inline constexpr uint32_t BOOTP_MODULE_ID = 39;

// 1 while the BOOTP relay is enabled.
uint32_t bootpRelayIsEnabled();
// The relay's enabled word, set by ENABLE/DISABLE BOOTP RELAY (and tests).
void bootpRelayEnabledSet(uint32_t enabled);
