// The hardware PCE record of a 10-gigabit (family 6) device, which
// gtCorePclTwistDPceTableDataMaskActionGetNextHwData writes on such a
// device in place of the 52-byte record of the others: bytes 0-23 the
// mask, 24-47 the value, 48-55 the action's words 0 and 1 in layout B (host
// order). Value and mask bytes 4-7 are a big-endian header word: the PCL id
// in bits 7-5 (its bits 2-0) and 18-15 (its bits 6-3) of the value, the
// sub-types the PCE does not take in bits 14-8 of the mask; bytes 8-23 are
// the key as in the 52-byte record. A set mask bit is not compared.
#pragma once

#include <cstdint>

inline constexpr uint32_t KIT_PCE_HW_RECORD_BYTES_10G = 56;
