// PKI work on the encryption engine: the check of an RSA signature
// (PKCS #1 v1.5 with MD5 or SHA-1) as a job of the engine's RSA process.
#pragma once

#include <cstdint>

#include "enco.h"
#include "pkix509.h"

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
// The engine's completion of a verification job.
void pkiEncoVerifyDone(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                       encoPacketT *param);
