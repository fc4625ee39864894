// Keys of the engine's key store as PKI uses them: RSA bodies loaded into
// pool buffers for signing jobs and key look-ups, the stored private key
// that belongs to a certificate's public key, and HMAC-SHA1 over a chain.
#include <cstring>

#include "mono.h"
#include "pkienco.h"
#include "utlhmac.h"
#include "utlsha1.h"

namespace {

// 1 when the two RSA public parts (modulus and exponent) are equal.
bool publicPartEqual_f(const encoKeyRsaBodyT &a, const encoKeyRsaBodyT &b)
{
    if (a.nCount != b.nCount || a.eCount != b.eCount || a.nCount > ENCO_KEY_RSA_WORDS ||
        a.eCount > ENCO_KEY_RSA_WORDS)
        return false;
    return std::memcmp(a.n, b.n, a.nCount * sizeof a.n[0]) == 0 &&
           std::memcmp(a.e, b.e, a.eCount * sizeof a.e[0]) == 0;
}

}  // namespace

uint8_t *pkiEncoKeyLoad(uint32_t keyId, uint32_t type)
{
    if (type != PKI_ENCO_KEY_PUBLIC && type != PKI_ENCO_KEY_PRIVATE)
        return nullptr;
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferTryGet());
    if (record == nullptr)
        return nullptr;
    if (encoUserKeyGet(keyId, record) != 1 || record->type != type) {
        pkiEncoKeyFree(reinterpret_cast<uint8_t *>(record));
        return nullptr;
    }
    // The body moves to the buffer's start; what lay behind it is cleared.
    auto *buffer = reinterpret_cast<uint8_t *>(record);
    std::memmove(buffer, &record->body.rsa, sizeof(encoKeyRsaBodyT));
    std::memset(buffer + sizeof(encoKeyRsaBodyT), 0, ENCO_KEY_RECORD_BYTES - sizeof(encoKeyRsaBodyT));
    if (type == PKI_ENCO_KEY_PUBLIC)
        std::memset(buffer + ENCO_KEY_BODY_RSA_PUBLIC, 0, sizeof(encoKeyRsaBodyT) - ENCO_KEY_BODY_RSA_PUBLIC);
    return buffer;
}

void pkiEncoKeyFree(uint8_t *keyBuffer)
{
    if (keyBuffer == nullptr)
        return;
    std::memset(keyBuffer, 0, ENCO_KEY_RECORD_BYTES);
    monoAppBufferFree(keyBuffer);
}

uint32_t pkiEncoKeyMatch(const encoKeyRsaBodyT *publicKey, uint32_t keyAlgorithm, uint32_t *keyId)
{
    if (publicKey == nullptr || keyId == nullptr || keyAlgorithm != PKI_X509_OID_RSA_ENCRYPTION)
        return 0;
    uint32_t found = 0;
    if (encoKeyFindByModulus(publicKey, ENCO_KEY_TYPE_RSA_PRIVATE, &found, 0) != 1)
        return 0;
    uint8_t *stored = pkiEncoKeyLoad(found, PKI_ENCO_KEY_PRIVATE);
    if (stored == nullptr)
        return 0;
    const bool equal = publicPartEqual_f(*reinterpret_cast<const encoKeyRsaBodyT *>(stored), *publicKey);
    pkiEncoKeyFree(stored);
    if (!equal)
        return 0;
    *keyId = found;
    return 1;
}

uint32_t pkiEncoHmacSha1(const switchPktT *chain, uint8_t *output, const uint8_t *key, uint32_t keyLength)
{
    uint8_t inner[UTL_HMAC_BLOCK_SIZE];
    uint8_t outer[UTL_HMAC_BLOCK_SIZE];
    utlHmacPadsMake(key, keyLength > UTL_HMAC_BLOCK_SIZE ? UTL_HMAC_BLOCK_SIZE : keyLength, inner, outer);
    utlSha1CtxT context;
    utlSha1Init(&context);
    utlSha1Update(&context, inner, sizeof inner);
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        utlSha1Update(&context, buffer->data, buffer->length);
    utlSha1Final(&context);
    uint8_t innerDigest[UTL_SHA1_DIGEST_SIZE];
    std::memcpy(innerDigest, utlSha1DigestOf(&context), sizeof innerDigest);
    utlSha1Init(&context);
    utlSha1Update(&context, outer, sizeof outer);
    utlSha1Update(&context, innerDigest, sizeof innerDigest);
    utlSha1Final(&context);
    std::memcpy(output, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    std::memset(inner, 0, sizeof inner);
    std::memset(outer, 0, sizeof outer);
    std::memset(innerDigest, 0, sizeof innerDigest);
    std::memset(&context, 0, sizeof context);
    return UTL_SHA1_DIGEST_SIZE;
}
