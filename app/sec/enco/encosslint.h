// What the SSL process's files share: the connection check, the scratch
// packets of its sub-jobs, the calls into the DES, HMAC and RSA processes
// and the jobs themselves. Engine thread only, except where said.
#pragma once

#include <cstdint>

#include "encoint.h"
#include "encossl.h"
#include "ssl.h"

// 1 when conn points at a live connection record.
bool encoSslConnLive(const sslConnT *conn);

// The MAC's bytes for the cipher parameters' MAC (0 for none).
uint32_t encoSslMacBytes(uint8_t mac);
// SSL 3.0's derivation: outputLength bytes of MD5(secret + SHA-1(label +
// secret + random1 + random2)) blocks with labels "A", "BB", "CCC" ... 1,
// or 0 for more than 26 blocks.
uint32_t encoSsl3Derive(const uint8_t *secret, uint32_t secretLength, const uint8_t (&random1)[32],
                        const uint8_t (&random2)[32], uint8_t *output, uint32_t outputLength);

// Two packets shaped like pool buffers (header first, data `offset` bytes
// in), for the outputs of sub-jobs: their room is what encoOutputRoom
// gives. Each call hands back a cleared header over the same bytes.
inline constexpr uint32_t ENCO_SSL_SCRATCH_MAC = 0;
inline constexpr uint32_t ENCO_SSL_SCRATCH_RSA = 1;
encoPacketT *encoSslScratch(uint32_t which);
// A header over bytes that are only read (a sub-job's input).
encoPacketT encoSslView(uint8_t *data, uint32_t length);

// The sub-processes, through their registered operations: configure from a
// request, one job, destroy. FALSE when the process is missing or refuses
// (a refused configuration leaves nothing behind).
bool encoSslSubConfigure(const encoChannelConfigT *request, void **config);
bool encoSslSubJob(uint32_t processId, uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param);
void encoSslSubDestroy(uint32_t processId, void *config);

// Record protection (SSL_JOB_RECORD): encode protects, decode unprotects.
uint32_t encoSslRecordProtect(sslConnT *conn, encoPacketT *input, encoPacketT *output);
uint32_t encoSslRecordUnprotect(sslConnT *conn, encoPacketT *input, encoPacketT *output);
// A cipher change for the encode or the decode direction: new keys.
uint32_t encoSslCipherChange(sslConnT *conn, bool encode);
// Destroys the connection's DES and HMAC configurations (any thread).
void encoSslCipherDestroy(sslConnT *conn);

// RSA work through the RSA process. A key is a key body in a pool buffer:
// the connection's own key pair (never freed here), or a key packet of the
// job's own (the peer certificate's key, the temporary key), which the RSA
// configuration takes and clears and frees in every case.
struct encoSslKeyT {
    uint8_t *body;
    encoPacketT *owned;  // null for the connection's key pair
};
// The connection's key pair: FALSE when it has none with a private part.
bool encoSslLocalKey(const sslConnT *conn, encoSslKeyT *key);
// The peer certificate's RSA key in a new key packet: FALSE when there is
// no certificate, it does not parse, its key is not RSA or the pool is out.
bool encoSslPeerKey(const sslConnT *conn, encoSslKeyT *key);
// A new key packet (its body cleared) for a key of the job's own; null
// when the pool is out.
encoPacketT *encoSslKeyPacket();
// Bytes of the key's modulus.
uint32_t encoSslKeyBytes(const encoSslKeyT &key);
enum encoSslRsaOutcomeT : uint32_t { ENCO_SSL_RSA_DONE, ENCO_SSL_RSA_CONFIG_FAILED, ENCO_SSL_RSA_JOB_FAILED };
// One RSA job (mode ENCO_RSA_MODE_*, operation ENCO_OP_ENCODE or _DECODE)
// of the input into the output with the key, which it consumes as above.
encoSslRsaOutcomeT encoSslRsaRun(uint32_t mode, const encoSslKeyT &key, uint32_t operation, encoPacketT *input,
                                 encoPacketT *output);

// The handshake jobs.
uint32_t encoSslSkeProcess(sslConnT *conn, const encoPacketT *input);
uint32_t encoSslCkeGenerate(sslConnT *conn, encoPacketT *output);
uint32_t encoSslCkeProcess(sslConnT *conn, const encoPacketT *input);
uint32_t encoSslCvGenerate(sslConnT *conn, encoPacketT *output);
uint32_t encoSslCvProcess(sslConnT *conn, const encoPacketT *input);

// The process's displays.
void encoSslChannelShow(uint32_t handle, const void *config);
void encoSslCountersShow(uint32_t handle);
void encoSslCountersClear();
