// The LACPDU's layout in the tagged frame buffer: field offsets and the
// values sent and tested.
#pragma once

#include <cstdint>

inline constexpr uint8_t LACP_SLOW_PROTOCOLS_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x02};
inline constexpr uint8_t LACP_SA_FIRST_OCTET = 0x02;
inline constexpr uint16_t LACP_TPID = 0x8100;
inline constexpr uint16_t LACP_ETHERTYPE_SLOW = 0x8809;
inline constexpr uint8_t LACP_SUBTYPE_LACP = 1;
inline constexpr uint8_t LACP_VERSION = 1;
inline constexpr uint8_t LACP_TLV_ACTOR = 1;
inline constexpr uint8_t LACP_TLV_PARTNER = 2;
inline constexpr uint8_t LACP_TLV_COLLECTOR = 3;
inline constexpr uint8_t LACP_TLV_TERMINATOR = 0;
inline constexpr uint8_t LACP_INFO_LENGTH = 20;
inline constexpr uint8_t LACP_COLLECTOR_LENGTH = 16;

inline constexpr uint32_t LACP_OFF_DA = 0;
inline constexpr uint32_t LACP_OFF_SA = 6;
inline constexpr uint32_t LACP_OFF_TPID = 12;
inline constexpr uint32_t LACP_OFF_TCI = 14;
inline constexpr uint32_t LACP_OFF_ETHERTYPE = 16;
inline constexpr uint32_t LACP_OFF_SUBTYPE = 18;
inline constexpr uint32_t LACP_OFF_VERSION = 19;
inline constexpr uint32_t LACP_OFF_ACTOR_TLV = 20;
inline constexpr uint32_t LACP_OFF_ACTOR_LEN = 21;
inline constexpr uint32_t LACP_OFF_ACTOR_SYS_PRI = 22;
inline constexpr uint32_t LACP_OFF_ACTOR_SYSTEM = 24;
inline constexpr uint32_t LACP_OFF_ACTOR_KEY = 30;
inline constexpr uint32_t LACP_OFF_ACTOR_PORT_PRI = 32;
inline constexpr uint32_t LACP_OFF_ACTOR_PORT = 34;
inline constexpr uint32_t LACP_OFF_ACTOR_STATE = 36;
inline constexpr uint32_t LACP_OFF_PARTNER_TLV = 40;
inline constexpr uint32_t LACP_OFF_PARTNER_LEN = 41;
inline constexpr uint32_t LACP_OFF_PARTNER_SYS_PRI = 42;
inline constexpr uint32_t LACP_OFF_PARTNER_SYSTEM = 44;
inline constexpr uint32_t LACP_OFF_PARTNER_KEY = 50;
inline constexpr uint32_t LACP_OFF_PARTNER_PORT_PRI = 52;
inline constexpr uint32_t LACP_OFF_PARTNER_PORT = 54;
inline constexpr uint32_t LACP_OFF_PARTNER_STATE = 56;
inline constexpr uint32_t LACP_OFF_COLLECTOR_TLV = 60;
inline constexpr uint32_t LACP_OFF_COLLECTOR_LEN = 61;
inline constexpr uint32_t LACP_OFF_COLLECTOR_DELAY = 62;
inline constexpr uint32_t LACP_OFF_TERMINATOR_TLV = 76;
inline constexpr uint32_t LACP_OFF_TERMINATOR_LEN = 77;
