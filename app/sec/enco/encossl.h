// The engine's SSL process (process id ENCO_PROCESS_SSL): the cryptography
// of one SSL 3.0 or TLS 1.0 connection. A channel of this process belongs to
// one SSL connection record (sslConnT, ssl.h), whose handshake values, keys
// and sequence numbers the process reads and writes directly; it keeps no
// connection state of its own. The bulk work runs on the DES, HMAC and RSA
// processes through their process operations, on the engine thread.
//
// Jobs: the packet's job word (sslPacketJob, ssl.h) says what to do.
//   SSL_JOB_RECORD on encode: protect one record. The input is the plaintext
//     record, 5-byte header then fragment; the output is the protected
//     record with its header. On decode: unprotect one received record, the
//     output the plaintext record with its header. Padding or MAC errors
//     fail alike (the record layer answers both with the same alert).
//   SSL_JOB_PROCESS_SKE (client): the input is the SERVER KEY EXCHANGE body
//     (handshake header stripped): RSA modulus and exponent, each with a
//     2-byte length, then the signature with its 2-byte length. The
//     signature is checked with the key of conn->peerCertificate; the
//     temporary key is kept in conn->engineKeyBuffer.
//   SSL_JOB_GENERATE_CKE (client): conn->preMasterSecret is encrypted with
//     the temporary key, else the peer certificate's key; the output is the
//     CLIENT KEY EXCHANGE body (TLS 1.0: 2-byte length first). The master
//     secret is made.
//   SSL_JOB_PROCESS_CKE (server): the input is the CLIENT KEY EXCHANGE body;
//     it is decrypted with the connection's key pair (sslConnKeyBuffer) and
//     the master secret made. A body that does not decrypt to exactly 48
//     bytes gives a random pre-master secret instead and the job succeeds,
//     so that such a client fails at FINISHED like any other.
//   SSL_JOB_GENERATE_CV (client): the output is the CERTIFICATE VERIFY body
//     (2-byte length, then the signature over the running handshake hashes
//     with the connection's key pair).
//   SSL_JOB_PROCESS_CV (server): the input is the CERTIFICATE VERIFY body
//     (with or without its 2-byte length); the signature is checked against
//     the running hashes with the key of conn->peerCertificate.
// Resets (encoChannelReset): direction 0 installs the newly derived keys for
// encoding, 1 for decoding (deriving the key block first when a new master
// secret waits); the parameter block is not read.
#pragma once

#include <cstdint>

#include "enco.h"

struct sslConnT;

// The process part of a channel's configuration request: the connection
// record, which must be live (magic SSL_CONN_MAGIC).
struct encoSslRequestT {
    sslConnT *conn;
};

// The TLS 1.0 pseudo-random function PRF(secret, label, seed) for
// outputLength bytes into output: P_MD5 over the first half of the secret
// XOR P_SHA-1 over the second half (the halves share a byte when the length
// is odd). Label and seed are concatenated; their total must not exceed
// ENCO_TLS_PRF_SEED_MAX. 1, or 0 with nothing written.
inline constexpr uint32_t ENCO_TLS_PRF_SEED_MAX = 128;
uint32_t encoTlsPrf(const uint8_t *secret, uint32_t secretLength, const uint8_t *label, uint32_t labelLength,
                    const uint8_t *seed, uint32_t seedLength, uint8_t *output, uint32_t outputLength);

// The 48-byte master secret from conn's pre-master secret and randoms, by
// the connection's version; the key block is marked stale. 1, or 0 for a
// connection without a known version.
uint32_t encoSslMasterSecret(sslConnT *conn);
// The key block from the master secret and randoms into the MAC secrets,
// write keys and IVs (export keys finished for DES40); marks it ready. 1, or
// 0 for unknown parameters.
uint32_t encoSslKeyExpansion(sslConnT *conn);

// The process's counters, in the order of their display.
struct encoSslCountersT {
    uint32_t initialised, initNoResources, configGood, configNoConnection, configBadUserArgs, configNoResources,
        destroyGood, destroyNoConnection, unknownJob, doJobNoConnection;
    uint32_t appDataEncoded, appDataHmacEncFail, appDataDesEncFail, appDataDecoded, appDataDesDecFail,
        appDataHmacDecFail;
    uint32_t genMasterSecrtGood, genKeyMaterialGood, ccsGood, ccsDesConfigFail, ccsHmacConfigFail, processSKEGood,
        processSKENoKey, procsSKECfgRSAFail, procsSKERSADecFail, genCKEGood, genCKENoKey, genCKEConfgRSAFail,
        genCKERSAEncFail, processCKEGood, processCKENoKey, procsCKECfgRSAFail, procsCKERSADecFail, genCVGood,
        genCVNoKey, genCVConfigRSAFail, genCVRSAEncodeFail, processCVGood, processCVNoKey, procssCVCfgRSAFail,
        procssCVRSADecFail, processCVFail;
};
extern encoSslCountersT encoSslCounters_g;

// The process's start-up (an entry of the engine's start list): counters
// cleared, operations registered, available only when the RSA (or
// Diffie-Hellman), DES and HMAC processes are.
void encoSslInit();
