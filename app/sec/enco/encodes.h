// DES (FIPS 46-3) and triple DES in CBC mode: the engine's DES process
// (process ids 4 "DES" and 5 "3DES") and the block primitives other modules
// call directly (SNMPv3 privacy). The primitives work in place over whole
// 8-byte blocks and carry the chaining values (IVs) on in the caller's
// arrays; all their state is in the caller's schedules and IVs.
#pragma once

#include <cstdint>

#include "enco.h"

inline constexpr uint32_t ENCO_DES_BLOCK = 8;
inline constexpr uint32_t ENCO_DES_ENCRYPT = 0;
inline constexpr uint32_t ENCO_DES_DECRYPT = 1;

// The sixteen round keys in the order the direction uses them, each as two
// 32-bit words of four 6-bit groups prepared for the SP-box round (128 bytes).
struct encoDesScheduleT {
    uint32_t words[32];
};

// ------------------------------------------------------------ primitives

// The round keys of the 8-byte key (parity bits ignored) for direction
// ENCO_DES_ENCRYPT or ENCO_DES_DECRYPT; 1, or 0 for a null argument or
// another direction.
uint32_t encoDesKeySchedule(const uint8_t *key, encoDesScheduleT *schedule, uint32_t direction);
// One DES block in place, held as two big-endian 32-bit words; whether it
// enciphers or deciphers depends only on the schedule.
void encoDesBlock(uint32_t block[2], const encoDesScheduleT *schedule);
// CBC over length bytes in place (an encryption schedule); iv becomes the
// last ciphertext block. 1, or 0 with nothing changed for a null argument or
// a length that is not a multiple of 8.
uint32_t encoDesCbcEncrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK],
                           uint8_t *data, uint32_t length);
// The inverse with a decryption schedule; iv becomes the last ciphertext
// block read.
uint32_t encoDesCbcDecrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK],
                           uint8_t *data, uint32_t length);

// Triple DES, in place, with the same results and checks as the CBC pair.
// Outer CBC: one chain whose block step is three DES operations, E s1, D s2,
// E s1 (two keys) or s1, s2, s3 (three keys); on decryption the schedules
// are those of the decode direction (s1 decryption, s2 encryption, ...),
// applied s1, s2, s1 or s3, s2, s1.
uint32_t encoDes2OuterEncrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data, uint32_t length);
uint32_t encoDes2OuterDecrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data, uint32_t length);
uint32_t encoDes3OuterEncrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              const encoDesScheduleT *s3, uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length);
uint32_t encoDes3OuterDecrypt(const encoDesScheduleT *s1, const encoDesScheduleT *s2,
                              const encoDesScheduleT *s3, uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length);
// Inner CBC: three whole CBC passes, each with its own schedule and IV:
// encryption s1/iv1, decryption s2/iv2, encryption s3/iv3; the inverse runs
// decryption s3/iv3, encryption s2/iv2, decryption s1/iv1.
uint32_t encoDes3InnerEncrypt(const encoDesScheduleT *s1, uint8_t (&iv1)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s2, uint8_t (&iv2)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s3, uint8_t (&iv3)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length);
uint32_t encoDes3InnerDecrypt(const encoDesScheduleT *s1, uint8_t (&iv1)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s2, uint8_t (&iv2)[ENCO_DES_BLOCK],
                              const encoDesScheduleT *s3, uint8_t (&iv3)[ENCO_DES_BLOCK], uint8_t *data,
                              uint32_t length);

// --------------------------------------------------------------- process

// DES types of a channel.
inline constexpr uint32_t ENCO_DES_TYPE_DES = 0;          // "DES - 56 bit"
inline constexpr uint32_t ENCO_DES_TYPE_3DES2_OUTER = 1;  // "3DES - 112 bit - outer CBC" (K1, K2, K1)
inline constexpr uint32_t ENCO_DES_TYPE_3DES_INNER = 2;   // "3DES - 168 bit - inner CBC"
inline constexpr uint32_t ENCO_DES_TYPE_3DES_OUTER = 3;   // "3DES - 168 bit - outer CBC"
inline constexpr uint32_t ENCO_DES_TYPE_MAC = 4;          // "DES - MAC": the last CBC block
inline constexpr uint32_t ENCO_DES_TYPE_MAX = 4;

// IV types of a channel without history: how each packet's IVs are set.
// Zero: all zero. Random: an encode job draws one IV, uses it for IV1..IV3
// and writes it to the first 8 of the parameter block's encoParamBytes; a
// decode job takes it from there. Specified: IV1, IV2, IV3 from the first
// 24 of the parameter block's encoParamBytes.
inline constexpr uint32_t ENCO_DES_IV_ZERO = 0;
inline constexpr uint32_t ENCO_DES_IV_RANDOM = 1;
inline constexpr uint32_t ENCO_DES_IV_SPECIFIED = 2;

// Keys and IVs of one direction in a request: K1, K2, K3, IV1, IV2, IV3.
// Types 0 and 4 use K1 and IV1; type 1 takes K3 = K1; the outer types use
// IV1 only, the inner type all three.
inline constexpr uint32_t ENCO_DES_KEY_BLOCK_BYTES = 48;
// A re-key job's parameter block data (its data and length, since the
// block's own bytes are too few) for the direction it names: K1, IV1, K2,
// IV2, K3, IV3 (interleaved, unlike the request's block).
inline constexpr uint32_t ENCO_DES_REKEY_BYTES = 48;

// The process part of a DES or 3DES channel's request (copied into
// encoChannelConfigT::process). Only the directions of the channel type are
// read: ENCODE/DECODE both, ENCODE the encode block, DECODE the decode one.
struct encoDesRequestT {
    uint32_t desType;    // ENCO_DES_TYPE_*
    uint32_t noHistory;  // 0: chaining values carry over from packet to packet
    uint32_t ivType;     // ENCO_DES_IV_*, used when noHistory is non-zero
    uint8_t encodeKeys[ENCO_DES_KEY_BLOCK_BYTES];
    uint8_t decodeKeys[ENCO_DES_KEY_BLOCK_BYTES];
};
static_assert(sizeof(encoDesRequestT) <= ENCO_CONFIG_PROCESS_BYTES);

// Packets a DES channel takes: a whole number of blocks, 8..16384 bytes.
inline constexpr uint32_t ENCO_DES_PACKET_MIN = 8;
inline constexpr uint32_t ENCO_DES_PACKET_MAX = 16384;

// The process's start-up (an entry of the engine's start list): its free
// lists and counters, and process ids 4 and 5 in the process table.
void encoDesInit();
