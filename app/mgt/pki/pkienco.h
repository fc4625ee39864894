// PKI work on the encryption engine and PKI's services for SSL: RSA
// signatures (PKCS #1 v1.5 with MD5 or SHA-1) made and checked as jobs of
// the engine's RSA process, keys of the key store, HMAC-SHA1 over a buffer
// chain, and the certificate look-ups and peer-certificate validation SSL
// uses.
#pragma once

#include <cstdint>

#include "enco.h"
#include "encokey.h"
#include "pkix509.h"
#include "utlpkt.h"

// Signature algorithms the engine can check (the X.509 parser's codes).
inline constexpr uint32_t PKI_ENCO_ALG_MD5_RSA = PKI_X509_OID_MD5_WITH_RSA;
inline constexpr uint32_t PKI_ENCO_ALG_SHA1_RSA = PKI_X509_OID_SHA1_WITH_RSA;

// Completion of a check: (reference, result 1 good / 0 bad, to-be-signed
// chain, signature buffer); both chains now belong to the callee.
using pkiEncoVerifyFnT = void (*)(uint32_t reference, uint32_t result, encoPacketT *tbs,
                                  encoPacketT *signature);

// Starts checking that `signature` (one engine packet buffer) is the RSA signature
// of the bytes of packet chain `tbs` under the public key in `keyBuffer` (a pool
// buffer holding an RSA key body in the key store's layout, encokey.h).
// 1 when the engine took the job: the key buffer is the engine's, `done`
// is called once later with `reference`, and both chains come back through
// it. 0 when refused (an algorithm other than PKI_ENCO_ALG_*, or the
// engine's refusal): every buffer stays the caller's and nothing is called.
uint32_t pkiEncoVerifySignature(encoPacketT *tbs, uint32_t reference, pkiEncoVerifyFnT done, uint8_t *keyBuffer,
                                uint32_t algorithm, encoPacketT *signature);
// The digest of the chain's bytes by the named algorithm
// (PKI_X509_OID_MD5 or PKI_X509_OID_SHA1) into `digest`, which has room
// for a SHA-1 digest: its length, 0 for another algorithm.
uint32_t pkiEncoDigest(uint32_t digestOid, const encoPacketT *chain, uint8_t *digest);
// The engine's completion of a verification job.
void pkiEncoVerifyDone(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                       encoPacketT *param);

// --- Signing ------------------------------------------------------------------

// Completion of a signature: (reference, 1 signed / 0 failed, the caller's
// message chain handed back untouched, the signature or nullptr). The
// signature chain (the k bytes of the RSA block, k the modulus's bytes)
// then belongs to the callee.
using pkiEncoSignFnT = void (*)(uint32_t reference, uint32_t result, encoPacketT *message,
                                encoPacketT *signature);

// Starts an RSA signature (PKCS #1 v1.5, block type 1) over the bytes of
// packet chain `message` with the DigestInfo of `algorithm`
// (PKI_ENCO_ALG_MD5_RSA or PKI_ENCO_ALG_SHA1_RSA). `keyBuffer` is a pool
// buffer holding a private RSA key body (encoKeyRsaBodyT at its start, as
// pkiEncoKeyLoad gives it). 1 when the engine took the job: the key buffer
// is the engine's, which clears and frees it, and `done` is called once
// later. 0 when refused (another algorithm, an argument missing, the
// engine's refusal): the key buffer and the message stay the caller's and
// nothing is called.
uint32_t pkiEncoSign(encoPacketT *message, uint32_t reference, pkiEncoSignFnT done, uint8_t *keyBuffer,
                     uint32_t algorithm);
// The engine's completion of a signing job.
void pkiEncoSignDone(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                     encoPacketT *param);

// --- Keys of the key store --------------------------------------------------

// Key kinds of pkiEncoKeyLoad (the key store's types).
inline constexpr uint32_t PKI_ENCO_KEY_PUBLIC = ENCO_KEY_TYPE_RSA_PUBLIC;
inline constexpr uint32_t PKI_ENCO_KEY_PRIVATE = ENCO_KEY_TYPE_RSA_PRIVATE;

// Stored key `keyId` as a pool buffer holding its RSA body at the start
// (524 bytes public, 1444 private; for a private key the whole body, for a
// public one the key record with the private words cleared), or nullptr
// when the key is missing or not of `type` (PKI_ENCO_KEY_*). A private
// key's buffer goes to pkiEncoSign or back through pkiEncoKeyFree.
uint8_t *pkiEncoKeyLoad(uint32_t keyId, uint32_t type);
// Clears and frees a buffer of pkiEncoKeyLoad; nullptr is ignored.
void pkiEncoKeyFree(uint8_t *keyBuffer);
// The number of the stored private RSA key whose public part (modulus and
// exponent) equals `publicKey`: 1 and *keyId, or 0 when none does or the
// algorithm is not PKI_X509_OID_RSA_ENCRYPTION.
uint32_t pkiEncoKeyMatch(const encoKeyRsaBodyT *publicKey, uint32_t keyAlgorithm, uint32_t *keyId);

// HMAC-SHA1 (RFC 2104) over the data of every buffer of `chain` in order,
// keyed with the first min(keyLength, 64) bytes of `key`, into `output` (20
// bytes). Returns 20.
uint32_t pkiEncoHmacSha1(const switchPktT *chain, uint8_t *output, const uint8_t *key, uint32_t keyLength);

// --- Services of the certificate database for SSL ---------------------------

struct pkiCertT;

// A peer's address as SSL (or key exchange) knows it.
inline constexpr uint32_t PKI_PEER_ADDR_IPV4 = 1;
inline constexpr uint32_t PKI_PEER_ADDR_IPV6 = 2;
inline constexpr uint32_t PKI_PEER_ADDR_NAME = 3;  // a domain name
inline constexpr uint32_t PKI_PEER_ADDR_DN = 4;    // distinguished name text
struct pkiPeerAddressT {
    uint32_t kind;        // PKI_PEER_ADDR_*; other values: no address
    uint32_t ipv4;        // first octet in the top byte
    uint8_t ipv6[16];
    const char *text;     // name or distinguished name, NUL-terminated
};

// Module ids of pkiCertPeerAdd.
inline constexpr uint32_t PKI_PEER_MODULE_SSL = 108;
inline constexpr uint32_t PKI_PEER_MODULE_ISAKMP = 82;
// Answers of pkiCertPeerAdd.
inline constexpr uint32_t PKI_PEER_NOT_ADDED = 0;      // not added, or an equivalent is held but not TRUSTED
inline constexpr uint32_t PKI_PEER_TRUSTED = 1;        // an equivalent TRUSTED certificate is held
inline constexpr uint32_t PKI_PEER_VALIDATING = 2;     // added; the verdict follows in sslCertificateResult

// Enters a peer's certificate (DER chain, taken in every case) into the
// certificate database as "u<n>" and starts its validation on behalf of
// `moduleId` (PKI_PEER_MODULE_*; any other: not added). For SSL the verdict
// arrives later as sslCertificateResult(requesterId, 1 trusted / 0 not,
// certificate).
uint32_t pkiCertPeerAdd(switchPktT *der, uint32_t moduleId, uint32_t requesterId, const pkiPeerAddressT *peer);
// The certificate database's report of a validation it ran for a peer;
// relays it to SSL for requester PKI_CERT_SOURCE_SSL, ignores the rest.
void pkiSslValidationResult(uint32_t result, uint32_t requester, uint32_t requesterId, uintptr_t argument,
                            pkiCertT *cert);
// The DER chain of the first TRUSTED certificate (newest first) whose key
// fingerprint is the SHA-1 of the 524-byte public key record `key`
// (the database's chain, not to be freed); nullptr for none or a key kind
// other than PKI_CERT_KEY_KIND_RSA.
inline constexpr uint32_t PKI_CERT_KEY_KIND_RSA = 2;
const switchPktT *pkiCertFindByKey(const encoKeyRsaBodyT *key, uint32_t keyKind);
// The certificate's public key into the first 524 bytes of `key` and its
// algorithm's known-identifier index: 1, or 0 when it does not parse or
// its key is not one the parser reads.
uint32_t pkiCertPublicKeyGet(const switchPktT *der, encoKeyRsaBodyT *key, uint32_t *algorithm);
// The DER chain of the database's certificate of that name, or nullptr
// (the database's chain).
const switchPktT *pkiCertDerGet(const char *name);
