// The engine's HMAC process (process id 8): message authentication codes of
// packets, HMAC-MD5 and HMAC-SHA1 (RFC 2104) and the SSL 3.0 MAC with MD5 or
// SHA-1. A channel holds one algorithm and a key for each direction: an
// encode job MACs its input under the encode key, a decode job under the
// decode key; the MAC (16 or 20 bytes) is the job's output and the input
// comes back unchanged. Re-key jobs (encoChannelReset) replace one
// direction's key.
#pragma once

#include <cstdint>

#include "enco.h"

// Algorithms of the request; 2 and any other value are refused.
inline constexpr uint32_t ENCO_HMAC_SHA1 = 0;
inline constexpr uint32_t ENCO_HMAC_MD5 = 1;
inline constexpr uint32_t ENCO_HMAC_SSL_SHA1 = 3;
inline constexpr uint32_t ENCO_HMAC_SSL_MD5 = 4;

// Key lengths: at least 20 bytes for the SHA-1 algorithms, 16 for the MD5
// ones, at most 64 for all.
inline constexpr uint32_t ENCO_HMAC_KEY_MAX = 64;
inline constexpr uint32_t ENCO_HMAC_KEY_MIN_SHA1 = 20;
inline constexpr uint32_t ENCO_HMAC_KEY_MIN_MD5 = 16;

// The process part of the configuration request (copied into
// encoChannelConfigT::process). The channel type selects the keys taken:
// ENCODE_DECODE both, ENCODE the encode key only, DECODE the decode key
// only; a job of a direction without a key fails.
struct encoHmacRequestT {
    uint32_t algorithm;  // ENCO_HMAC_*
    uint32_t encodeKeyLength;
    uint8_t encodeKey[ENCO_HMAC_KEY_MAX];
    uint32_t decodeKeyLength;
    uint8_t decodeKey[ENCO_HMAC_KEY_MAX];
};
static_assert(sizeof(encoHmacRequestT) <= ENCO_CONFIG_PROCESS_BYTES);

// The parameter block of a re-key job (encoChannelReset, direction 0 the
// encode key, otherwise the decode key): the key length as a 32-bit word in
// the machine's order, then the key, at the block's data pointer with the
// block's length covering both. A key of a bad length fails the reset and
// the old key stays.
inline constexpr uint32_t ENCO_HMAC_REKEY_HEADER = 4;

// The process's start-up: its free list, its counters cleared, the process
// entered as available.
void encoHmacStart();
