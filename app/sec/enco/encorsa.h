// The engine's RSA process (process id ENCO_PROCESS_RSA): PKCS #1 v1.5
// encryption, decryption, signing and verification with one key a
// channel, private-key work by the Chinese remainder theorem, and RSA key
// generation, on the key bodies of the key store (encokey.h).
//
// A channel's request carries encoRsaRequestT in its process part. Encode
// jobs encrypt (PUBLIC: block type 2) or sign (PRIVATE: block type 1), or in
// KEYGEN mode turn a key record skeleton into a whole private key; decode
// jobs verify (PUBLIC) or decrypt (PRIVATE). Encryption and signing take at
// most k - 11 bytes (k the modulus's bytes) and give exactly k; verification
// and decryption open only a block of their type with at least eight padding
// bytes and give the data after it, whose whole (length included) a verifier
// compares with the DigestInfo it expects. A failed job counts its cause in
// the process counters and ends in the channel's FAILED event.
#pragma once

#include <cstdint>

#include "encokey.h"

// Channel modes; key generation is ENCO_RSA_MODE_KEYGEN (encokey.h).
inline constexpr uint32_t ENCO_RSA_MODE_PUBLIC = 0;
inline constexpr uint32_t ENCO_RSA_MODE_PRIVATE = 1;

// The process part of a configuration request. `key` points at an RSA key
// body (encoKeyRsaBodyT, as a key record's body holds it) inside a pool
// buffer; from the configuration on, the buffer is the channel's, which
// clears and frees it when the channel's configuration ends. KEYGEN takes no
// key (null): its job's input is the key record to fill.
struct encoRsaRequestT {
    uint32_t mode;
    uint8_t *key;
};

// The public exponent of generated keys.
inline constexpr uint32_t ENCO_RSA_PUBLIC_EXPONENT = 65537;

// The process's start-up: its free list, its entry in the process table,
// its counters cleared.
void encoRsaStart();
