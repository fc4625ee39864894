// The key exchange jobs: the check of a SERVER KEY EXCHANGE signature
// (and the temporary key it carries), and both sides of CLIENT KEY
// EXCHANGE.
#include <cstring>

#include "encorsa.h"
#include "encosslint.h"
#include "utl_memory.h"
#include "utlbn.h"
#include "utlhmac.h"
#include "utlmd5.h"
#include "utlrandom.h"
#include "utlsha1.h"

namespace {

constexpr uint32_t PRE_MASTER_BYTES = 48;
constexpr uint32_t LENGTH_PREFIX = 2;
constexpr uint32_t HASHES_BYTES = UTL_MD5_DIGEST_SIZE + UTL_SHA1_DIGEST_SIZE;
constexpr uint32_t NUMBER_BYTES_MAX = 4 * ENCO_KEY_RSA_WORDS;

uint32_t u16At_f(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 8 | at[1];
}

// One vector with a 2-byte length inside [at, end): its bytes and where the
// next field begins; FALSE when it runs past the end.
bool vector_f(const uint8_t *&at, const uint8_t *end, const uint8_t **bytes, uint32_t *length)
{
    if (end - at < static_cast<ptrdiff_t>(LENGTH_PREFIX))
        return false;
    *length = u16At_f(at);
    at += LENGTH_PREFIX;
    if (static_cast<uint32_t>(end - at) < *length)
        return false;
    *bytes = at;
    at += *length;
    return true;
}

// A big-endian number without its leading zero bytes into words; FALSE for
// zero or a number longer than a key holds.
bool numberLoad_f(const uint8_t *bytes, uint32_t length, uint32_t *words, uint32_t *count)
{
    while (length > 0 && bytes[0] == 0) {
        ++bytes;
        --length;
    }
    if (length == 0 || length > NUMBER_BYTES_MAX)
        return false;
    *count = utlBnFromBytes(bytes, length, words);
    return true;
}

// The temporary RSA key of a SERVER KEY EXCHANGE's parameters.
encoPacketT *temporaryKey_f(const uint8_t *modulus, uint32_t modulusLength, const uint8_t *exponent,
                            uint32_t exponentLength)
{
    encoPacketT *packet = encoSslKeyPacket();
    if (packet == nullptr)
        return nullptr;
    encoKeyRsaBodyT key{};
    if (!numberLoad_f(modulus, modulusLength, key.n, &key.nCount) ||
        !numberLoad_f(exponent, exponentLength, key.e, &key.eCount)) {
        encoParamFree(packet);
        return nullptr;
    }
    std::memcpy(packet->data, &key, ENCO_KEY_BODY_RSA_PUBLIC);
    return packet;
}

// MD5 and SHA-1 of client random, server random and the parameters.
void skeHashes_f(const sslConnT *conn, const uint8_t *params, uint32_t length, uint8_t (&hashes)[HASHES_BYTES])
{
    utlMd5CtxT md5;
    uint8_t md5Digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Init(&md5);
    utlMd5Update(&md5, conn->clientRandom, sizeof conn->clientRandom);
    utlMd5Update(&md5, conn->serverRandom, sizeof conn->serverRandom);
    utlMd5Update(&md5, params, length);
    utlMd5Final(md5Digest, &md5);
    utlSha1CtxT sha;
    utlSha1Init(&sha);
    utlSha1Update(&sha, conn->clientRandom, sizeof conn->clientRandom);
    utlSha1Update(&sha, conn->serverRandom, sizeof conn->serverRandom);
    utlSha1Update(&sha, params, length);
    utlSha1Final(&sha);
    std::memcpy(hashes, md5Digest, UTL_MD5_DIGEST_SIZE);
    std::memcpy(hashes + UTL_MD5_DIGEST_SIZE, utlSha1DigestOf(&sha), UTL_SHA1_DIGEST_SIZE);
}

}  // namespace

uint32_t encoSslSkeProcess(sslConnT *conn, const encoPacketT *input)
{
    const uint8_t *at = input->data;
    const uint8_t *end = input->data + input->length;
    const uint8_t *modulus = nullptr, *exponent = nullptr, *signature = nullptr;
    uint32_t modulusLength = 0, exponentLength = 0, signatureLength = 0;
    if (!vector_f(at, end, &modulus, &modulusLength) || !vector_f(at, end, &exponent, &exponentLength)) {
        ++encoSslCounters_g.processSKENoKey;
        return ENCO_RESULT_FAIL;
    }
    const uint8_t *params = input->data;
    const uint32_t paramsLength = static_cast<uint32_t>(at - params);
    encoPacketT *temporary = temporaryKey_f(modulus, modulusLength, exponent, exponentLength);
    encoSslKeyT peer{};
    if (temporary == nullptr || !encoSslPeerKey(conn, &peer)) {
        encoParamFree(temporary);
        ++encoSslCounters_g.processSKENoKey;
        return ENCO_RESULT_FAIL;
    }
    if (!vector_f(at, end, &signature, &signatureLength)) {
        encoParamFree(peer.owned);
        encoParamFree(temporary);
        ++encoSslCounters_g.procsSKERSADecFail;
        return ENCO_RESULT_FAIL;
    }
    encoPacketT signed_ = encoSslView(const_cast<uint8_t *>(signature), signatureLength);
    encoPacketT *opened = encoSslScratch(ENCO_SSL_SCRATCH_RSA);
    const encoSslRsaOutcomeT outcome = encoSslRsaRun(ENCO_RSA_MODE_PUBLIC, peer, ENCO_OP_DECODE, &signed_, opened);
    if (outcome != ENCO_SSL_RSA_DONE) {
        encoParamFree(temporary);
        ++(outcome == ENCO_SSL_RSA_CONFIG_FAILED ? encoSslCounters_g.procsSKECfgRSAFail
                                                 : encoSslCounters_g.procsSKERSADecFail);
        return ENCO_RESULT_FAIL;
    }
    uint8_t hashes[HASHES_BYTES];
    skeHashes_f(conn, params, paramsLength, hashes);
    // The signed block is the two hashes and nothing else.
    if (opened->length != HASHES_BYTES || utlSecretEqual(opened->data, hashes, HASHES_BYTES) == 0) {
        encoParamFree(temporary);
        return ENCO_RESULT_FAIL;
    }
    encoParamFree(conn->engineKeyBuffer);
    conn->engineKeyBuffer = temporary;
    ++encoSslCounters_g.processSKEGood;
    return ENCO_RESULT_OK;
}

uint32_t encoSslCkeGenerate(sslConnT *conn, encoPacketT *output)
{
    encoSslKeyT key{};
    if (conn->engineKeyBuffer != nullptr) {
        key = {conn->engineKeyBuffer->data, conn->engineKeyBuffer};
        conn->engineKeyBuffer = nullptr;
    } else if (!encoSslPeerKey(conn, &key)) {
        ++encoSslCounters_g.genCKENoKey;
        return ENCO_RESULT_FAIL;
    }
    const uint32_t prefix = conn->version == SSL_VERSION_SSL3 ? 0 : LENGTH_PREFIX;
    encoPacketT secret = encoSslView(conn->preMasterSecret, PRE_MASTER_BYTES);
    output->data += prefix;
    const encoSslRsaOutcomeT outcome = encoSslRsaRun(ENCO_RSA_MODE_PUBLIC, key, ENCO_OP_ENCODE, &secret, output);
    output->data -= prefix;
    if (outcome != ENCO_SSL_RSA_DONE) {
        output->length = 0;
        ++(outcome == ENCO_SSL_RSA_CONFIG_FAILED ? encoSslCounters_g.genCKEConfgRSAFail
                                                 : encoSslCounters_g.genCKERSAEncFail);
        return ENCO_RESULT_FAIL;
    }
    if (prefix != 0) {
        output->data[0] = static_cast<uint8_t>(output->length >> 8);
        output->data[1] = static_cast<uint8_t>(output->length);
        output->length = static_cast<uint16_t>(output->length + prefix);
    }
    encoSslMasterSecret(conn);
    ++encoSslCounters_g.genCKEGood;
    return ENCO_RESULT_OK;
}

uint32_t encoSslCkeProcess(sslConnT *conn, const encoPacketT *input)
{
    encoSslKeyT key{};
    if (!encoSslLocalKey(conn, &key)) {
        ++encoSslCounters_g.processCKENoKey;
        return ENCO_RESULT_FAIL;
    }
    // Drawn before the decryption, whatever it gives: a client whose
    // ciphertext does not open to a 48-byte secret goes on with this one
    // and fails at FINISHED like one with a wrong secret.
    uint8_t fallback[PRE_MASTER_BYTES];
    utlRandomBytesGet(fallback, PRE_MASTER_BYTES);
    const uint32_t k = encoSslKeyBytes(key);
    const uint32_t skip = input->length == k + LENGTH_PREFIX ? LENGTH_PREFIX : 0;
    encoPacketT cipher = encoSslView(input->data + skip, input->length - skip);
    encoPacketT *opened = encoSslScratch(ENCO_SSL_SCRATCH_RSA);
    const encoSslRsaOutcomeT outcome = encoSslRsaRun(ENCO_RSA_MODE_PRIVATE, key, ENCO_OP_DECODE, &cipher, opened);
    if (outcome == ENCO_SSL_RSA_CONFIG_FAILED) {
        UtlMemWipe(fallback, sizeof fallback);
        ++encoSslCounters_g.procsCKECfgRSAFail;
        return ENCO_RESULT_FAIL;
    }
    const bool opens = outcome == ENCO_SSL_RSA_DONE && opened->length == PRE_MASTER_BYTES;
    std::memcpy(conn->preMasterSecret, opens ? opened->data : fallback, PRE_MASTER_BYTES);
    UtlMemWipe(opened->data, opened->length);
    UtlMemWipe(fallback, sizeof fallback);
    encoSslMasterSecret(conn);
    ++(opens ? encoSslCounters_g.processCKEGood : encoSslCounters_g.procsCKERSADecFail);
    return ENCO_RESULT_OK;
}
