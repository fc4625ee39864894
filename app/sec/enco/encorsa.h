// The engine's RSA process (process id ENCO_PROCESS_RSA): PKCS #1 v1.5
// encryption, decryption, signing and verification with one key a
// channel, private-key work by the Chinese remainder theorem, and RSA key
// generation. Also the RSA key body of the key store's records, which the
// key store, the process and the key's users read and write through the
// helpers here.
//
// A channel's request carries encoRsaRequestT in its process part. Encode
// jobs encrypt (PUBLIC: block type 2) or sign (PRIVATE: block type 1), or in
// GENERATE mode turn a key record skeleton into a whole private key; decode
// jobs verify (PUBLIC, GENERATE) or decrypt (PRIVATE). A failed job counts
// its cause in the process counters and ends in the channel's FAILED event.
#pragma once

#include <cstdint>

// Channel modes.
inline constexpr uint32_t ENCO_RSA_MODE_PUBLIC = 0;
inline constexpr uint32_t ENCO_RSA_MODE_PRIVATE = 1;
inline constexpr uint32_t ENCO_RSA_MODE_GENERATE = 2;

// The process part of a configuration request. `key` points at an RSA key
// body (the layout below) inside a pool buffer; from the configuration on,
// the buffer is the channel's, which clears and frees it when the channel's
// configuration ends. GENERATE takes no key (null).
struct encoRsaRequestT {
    uint32_t mode;
    uint8_t *key;
};

// The RSA key body as the key store lays it out: all integers 32-bit
// big-endian; a word (1 for an imported public key), then n and e, each a
// word count and ENCO_RSA_WORDS_MAX words; a private key continues with d
// (count and ENCO_RSA_WORDS_MAX words) and p, q, d mod (p - 1),
// d mod (q - 1), q^-1 mod p (each count and ENCO_RSA_HALF_WORDS_MAX words).
// The words of a number run least significant first.
inline constexpr uint32_t ENCO_RSA_WORDS_MAX = 64;
inline constexpr uint32_t ENCO_RSA_HALF_WORDS_MAX = 32;
inline constexpr uint32_t ENCO_RSA_PUBLIC_BODY_BYTES = 4 + 2 * 4 * (1 + ENCO_RSA_WORDS_MAX);
inline constexpr uint32_t ENCO_RSA_PRIVATE_BODY_BYTES =
    ENCO_RSA_PUBLIC_BODY_BYTES + 4 * (1 + ENCO_RSA_WORDS_MAX) + 5 * 4 * (1 + ENCO_RSA_HALF_WORDS_MAX);
static_assert(ENCO_RSA_PUBLIC_BODY_BYTES == 524 && ENCO_RSA_PRIVATE_BODY_BYTES == 1444);
// Where a key record's body begins (the record's 84-byte header in memory):
// key generation reads the wanted size from, and writes the key into, the
// body at this offset of its input.
inline constexpr uint32_t ENCO_RSA_RECORD_BODY_OFFSET = 84;
// The public exponent of generated keys.
inline constexpr uint32_t ENCO_RSA_PUBLIC_EXPONENT = 65537;

// A decoded key body: numbers as the big-number library takes them (native
// words, least significant first); counts of a public key's private parts 0.
struct encoRsaKeyT {
    uint32_t word;
    uint32_t nCount, n[ENCO_RSA_WORDS_MAX];
    uint32_t eCount, e[ENCO_RSA_WORDS_MAX];
    uint32_t dCount, d[ENCO_RSA_WORDS_MAX];
    uint32_t pCount, p[ENCO_RSA_HALF_WORDS_MAX];
    uint32_t qCount, q[ENCO_RSA_HALF_WORDS_MAX];
    uint32_t dpCount, dp[ENCO_RSA_HALF_WORDS_MAX];
    uint32_t dqCount, dq[ENCO_RSA_HALF_WORDS_MAX];
    uint32_t qInvCount, qInv[ENCO_RSA_HALF_WORDS_MAX];
};

// Reads a body of `length` bytes: the public part from
// ENCO_RSA_PUBLIC_BODY_BYTES on, the private part too from
// ENCO_RSA_PRIVATE_BODY_BYTES on. 1 when every count read lies within its
// array, else 0 (the record is then cleared). Counts of unread parts are 0.
uint32_t encoRsaKeyDecode(const uint8_t *body, uint32_t length, encoRsaKeyT *key);
// Writes the body: ENCO_RSA_PRIVATE_BODY_BYTES with `withPrivate`, else
// ENCO_RSA_PUBLIC_BODY_BYTES; words beyond a count are written as 0.
void encoRsaKeyEncode(const encoRsaKeyT *key, bool withPrivate, uint8_t *body);
// Clears a record that held key material.
void encoRsaKeyClear(encoRsaKeyT *key);

// The process's start-up: its free list, its entry in the process table,
// its counters cleared.
void encoRsaStart();
