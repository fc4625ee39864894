// The two reflected 16-bit CRCs over byte strings: CRC-16 (polynomial 0xA001
// in reflected form, the ARC family) and CRC-CCITT (0x8408 reflected, the PPP
// frame check table). Each call continues the given value over `length`
// bytes, with no initial value and no final complement of its own, so that
// a caller can run several pieces through one check.
#pragma once

#include <cstdint>

uint16_t utlCrc16Update(uint16_t crc, const uint8_t *data, uint32_t length);
uint16_t utlCrcCcittUpdate(uint16_t crc, const uint8_t *data, uint32_t length);
