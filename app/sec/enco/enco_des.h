// DES (FIPS 46-3) in CBC mode (FIPS 81), the synchronous path of the
// encryption engine: a key schedule for one direction, and encryption or
// decryption in place over whole 8-octet blocks with the IV carried on.
#pragma once

#include <cstdint>

#include "enco.h"

inline constexpr uint32_t ENCO_DES_BLOCK = 8;
inline constexpr uint32_t ENCO_DES_ENCRYPT = 0;
inline constexpr uint32_t ENCO_DES_DECRYPT = 1;

// The sixteen 48-bit round keys in the order the direction uses them.
struct encoDesScheduleT {
    uint64_t roundKeys[16];
};

// The round keys of the 8-octet key (parity bits ignored) for direction
// ENCO_DES_ENCRYPT or ENCO_DES_DECRYPT; 1, or 0 for a null argument or
// another direction.
uint32_t encoDesKeySchedule(const uint8_t *key, encoDesScheduleT *schedule, uint32_t direction);
// CBC over length octets in place (an encryption schedule); iv becomes the
// last ciphertext block. 1, or 0 with nothing changed for a null argument or
// a length that is not a multiple of 8.
uint32_t encoDesCbcEncrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK],
                           uint8_t *data, uint32_t length);
// The inverse with a decryption schedule; iv becomes the last ciphertext
// block read.
uint32_t encoDesCbcDecrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK],
                           uint8_t *data, uint32_t length);
