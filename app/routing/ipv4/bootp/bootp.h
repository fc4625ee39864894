// The BOOTP relay agent (module 39) as the rest of the image reaches it:
// its module table entries, and the enabled state the DHCP server asks
// (the server and the relay both receive on UDP port 67, so only one of
// them runs).
#pragma once

#include <cstdint>

inline constexpr uint32_t BOOTP_MODULE_ID = 39;

// Module table slot 0: settings at their start values, the port records'
// list, the debug registration. The relay starts with ENABLE BOOTP RELAY.
void bootpRelayInit();
// Module table slot 3: the relay stopped, settings back to their start
// values, no destination and no port record; the counters are kept until
// the next start. Always 0.
uint32_t bootpRelayPurge();
// Module table slot 2: the module's lines of the configuration script
// (pass 1 only).
void bootpConfigOutput(uint16_t handle, uint8_t pass);

// 1 while the BOOTP relay is enabled.
uint32_t bootpRelayIsEnabled();
// A terminal output closed: the relay's debugging that went there stops.
void bootpDebugHandleClose(uint32_t handle);
