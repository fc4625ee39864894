// Check values over byte strings for any module: the chained CRC-32 (the
// framework's UtlCrc32Update, the form SSH's packet check uses), CRC-16,
// CRC-CCITT and the XOR8 byte check. None needs the encryption engine. (The
// STAC process's word-at-a-time XOR8, encoStacXor8, is the STAC's own.)
#pragma once

#include <cstdint>

// The reflected CRC-32 of IEEE 802.3 (0xEDB88320) over length bytes,
// started from `crc`, with no final complement: a caller chains buffers by
// passing each result on. The same value as UtlCrc32Update.
uint32_t encoCrc32(const uint8_t *data, uint32_t length, uint32_t crc);
// The reflected CRC with polynomial 0xA001 (CRC-16), from 0xFFFF, without a
// final complement, stored through result.
void encoCrc16(const uint8_t *data, uint32_t length, uint16_t *result);
// The same with the reflected CCITT polynomial 0x8408.
void encoCrcCcitt(const uint8_t *data, uint32_t length, uint16_t *result);
// 0xFF XOR every byte (0xFF for no bytes), stored through result: a frame
// whose last byte is this value over the bytes before it checks.
void encoXor8(const uint8_t *data, uint32_t length, uint8_t *result);
