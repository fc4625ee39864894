// The engine's Diffie-Hellman process (process id 7): modular
// exponentiation over a built-in or a caller's group. A channel is
// configured for one mode: "Phase 1" turns the private value x (the job's
// input) into the public value g^x mod p; "Phase 2" turns the peer's public
// value y (the input) and the own private value x (the parameter block's
// data) into the shared secret y^x mod p. Values travel as big-endian bytes;
// results have no leading zero bytes except, with padding on, those that
// fill the top 32-bit word. The exponentiation runs in throttled slices of
// the Diffie-Hellman priority's steps, so the main loop keeps serving.
#pragma once

#include <cstdint>

#include "enco.h"

// Modes of the request: 0 ("Generate Group") is a name only and refused.
inline constexpr uint32_t ENCO_DH_MODE_GENERATE = 0;
inline constexpr uint32_t ENCO_DH_MODE_PHASE1 = 1;
inline constexpr uint32_t ENCO_DH_MODE_PHASE2 = 2;

// Group types: only MODP groups are computed.
inline constexpr uint32_t ENCO_DH_GROUP_TYPE_MODP = 1;

// Groups, numbered as the IKE groups: 0 the system's own 512-bit group, 1
// the 768-bit and 2 the 1024-bit MODP group of IKE, 5 the 1536-bit MODP
// group, 6 the caller's group record; 3, 4 and others are refused.
inline constexpr uint32_t ENCO_DH_GROUP_OWN = 0;
inline constexpr uint32_t ENCO_DH_GROUP_MODP768 = 1;
inline constexpr uint32_t ENCO_DH_GROUP_MODP1024 = 2;
inline constexpr uint32_t ENCO_DH_GROUP_MODP1536 = 5;
inline constexpr uint32_t ENCO_DH_GROUP_CALLER = 6;

// A group: the word ENCO_DH_GROUP_VALID, the prime's word count (1..64),
// the prime p least significant word first, and the generator g.
inline constexpr uint32_t ENCO_DH_GROUP_VALID = 1;
inline constexpr uint32_t ENCO_DH_PRIME_WORDS_MAX = 64;
struct encoDhGroupT {
    uint32_t valid;
    uint32_t primeWords;
    uint32_t prime[ENCO_DH_PRIME_WORDS_MAX];
    uint32_t generator;
};
static_assert(sizeof(encoDhGroupT) == 268);

// The process part of the configuration request. For group 6 the record
// stays the caller's and must outlive the channel.
struct encoDhRequestT {
    uint32_t mode;       // ENCO_DH_MODE_*
    uint32_t groupType;  // ENCO_DH_GROUP_TYPE_MODP
    uint32_t group;      // ENCO_DH_GROUP_*
    const encoDhGroupT *groupRecord;
};
static_assert(sizeof(encoDhRequestT) <= ENCO_CONFIG_PROCESS_BYTES);

// The record of a built-in group (0, 1, 2 or 5), null for any other number.
const encoDhGroupT *encoDhGroupBuiltIn(uint32_t group);

// The Diffie-Hellman priority: the steps of every slice of exponentiation,
// ENCO_THROTTLE_DH_HIGH (the default), _MEDIUM or _LOW; a value outside the
// three is kept as LOW. Read at the start of each exponentiation.
void encoDhPrioritySet(uint32_t steps);
uint32_t encoDhPriorityGet();
// Padding of results to whole 32-bit words: 1 on (the default), 0 off.
void encoDhPaddingSet(uint32_t on);
uint32_t encoDhPaddingGet();

// The process's start-up: its free list, its counters cleared, priority
// HIGH and padding on, the process entered as available.
void encoDhStart();
