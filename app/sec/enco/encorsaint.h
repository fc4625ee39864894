// The RSA process's inside, shared by its files: the channel configuration,
// the counters and the jobs.
#pragma once

#include <cstdint>

#include "enco.h"
#include "encorsa.h"

// A channel's configuration, from the process's free list.
struct encoRsaConfigT {
    uint32_t mode;  // ENCO_RSA_MODE_*
    uint8_t *key;   // the key body in the channel's pool buffer, or null
};

// The counters, in the order of their display.
struct encoRsaCountersT {
    uint32_t goodPublicEncrypt, badPublicEncrypt, goodPrivateDecrypt, badPrivateDecrypt, goodPrivateEncrypt,
        badPrivateEncrypt, goodPublicDecrypt, badPublicDecrypt, goodGenerateKey, badGenerateKey, badDataLength,
        badKey;
};
extern encoRsaCountersT encoRsaCounters_g;

// The channel's key body copied out of its pool buffer into `key`: the
// public part, and the private part when the buffer holds the whole body
// (else its counts are 0). FALSE, with `key` cleared, when there is no key
// in a pool buffer or a count runs past its array.
bool encoRsaKeyLoad(const uint8_t *body, encoKeyRsaBodyT *key);

// The count of a number without its zero words at the top.
uint32_t encoRsaWords(const uint32_t *number, uint32_t count);
// Bytes of the key's modulus (the block size k); 0 for a key without one.
uint32_t encoRsaModulusBytes(const encoKeyRsaBodyT *key);

// The jobs, on the engine thread. Each writes the output's data and length
// and answers ENCO_RESULT_OK, or counts why it failed and answers
// ENCO_RESULT_FAIL. The key is a loaded copy the job may change.

// Pads the input as block type 2 (PUBLIC, with e) or 1 (PRIVATE, with the
// private key) and raises it to the key's power: k bytes out.
uint32_t encoRsaEncrypt(uint32_t mode, encoKeyRsaBodyT *key, const encoPacketT *input, encoPacketT *output);
// Raises the input to the key's power (e for PUBLIC, the private key for
// PRIVATE) and takes the data out of block type 1 (PUBLIC) or 2 (PRIVATE).
uint32_t encoRsaDecrypt(uint32_t mode, encoKeyRsaBodyT *key, const encoPacketT *input, encoPacketT *output);
// The input's key record with a new private key of the size its body's
// modulus count asks for, into the output.
uint32_t encoRsaGenerate(const encoPacketT *input, encoPacketT *output);
