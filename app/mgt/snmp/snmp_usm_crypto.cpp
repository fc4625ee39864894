// Password to key, key localisation, keyChange, the truncated HMAC digests
// and the privacy salt.
#include "snmp_usm_crypto.h"

#include <cstring>

#include "snmp_engine.h"
#include "utlhmac.h"

namespace {

uint32_t saltCounter_f = 0;

constexpr uint32_t CHUNK = 64;

// A hash the password-to-key and keyChange algorithms run: the MD5 or
// SHA-1 context behind one start, add, finish face.
struct hashT {
    uint32_t protocol;
    utlMd5CtxT md5;
    utlSha1CtxT sha1;
};

void hashStart_f(hashT *hash, uint32_t protocol)
{
    hash->protocol = protocol;
    if (protocol == USM_AUTH_MD5)
        utlMd5Init(&hash->md5);
    else
        utlSha1Init(&hash->sha1);
}

void hashAdd_f(hashT *hash, const uint8_t *data, uint32_t length)
{
    if (hash->protocol == USM_AUTH_MD5)
        utlMd5Update(&hash->md5, data, length);
    else
        utlSha1Update(&hash->sha1, data, length);
}

// Writes the digest (room for USM_KEY_MAX) and returns its length.
uint32_t hashFinish_f(hashT *hash, uint8_t *digest)
{
    if (hash->protocol == USM_AUTH_MD5) {
        uint8_t out[UTL_MD5_DIGEST_SIZE];
        utlMd5Final(out, &hash->md5);
        std::memcpy(digest, out, sizeof out);
        return UTL_MD5_DIGEST_SIZE;
    }
    utlSha1Final(&hash->sha1);
    std::memcpy(digest, utlSha1DigestOf(&hash->sha1), UTL_SHA1_DIGEST_SIZE);
    std::memset(&hash->sha1, 0, sizeof hash->sha1);
    return UTL_SHA1_DIGEST_SIZE;
}

uint32_t passwordToKey_f(uint32_t protocol, const char *password, const uint8_t *engineId,
                         uint32_t engineIdLength, uint8_t *key, uint32_t *keyLength)
{
    if (password == nullptr || password[0] == '\0' || engineId == nullptr || key == nullptr ||
        keyLength == nullptr || engineIdLength > SNMP_ENGINE_ID_MAX)
        return 0;
    const uint32_t passwordLength = static_cast<uint32_t>(std::strlen(password));
    hashT hash{};
    hashStart_f(&hash, protocol);
    uint8_t chunk[CHUNK];
    uint32_t at = 0;
    for (uint32_t done = 0; done < USM_PASSWORD_STRETCH; done += CHUNK) {
        for (uint8_t &octet : chunk) {
            octet = static_cast<uint8_t>(password[at]);
            at = at + 1 == passwordLength ? 0 : at + 1;
        }
        hashAdd_f(&hash, chunk, CHUNK);
    }
    uint8_t ku[USM_KEY_MAX];
    const uint32_t length = hashFinish_f(&hash, ku);
    hashStart_f(&hash, protocol);
    hashAdd_f(&hash, ku, length);
    hashAdd_f(&hash, engineId, engineIdLength);
    hashAdd_f(&hash, ku, length);
    *keyLength = hashFinish_f(&hash, key);
    std::memset(ku, 0, sizeof ku);
    std::memset(chunk, 0, sizeof chunk);
    return 1;
}

}  // namespace

uint32_t usmPasswordToKeyMd5(const char *password, const uint8_t *engineId,
                             uint32_t engineIdLength, uint8_t *key, uint32_t *keyLength)
{
    return passwordToKey_f(USM_AUTH_MD5, password, engineId, engineIdLength, key, keyLength);
}

uint32_t usmPasswordToKeySha(const char *password, const uint8_t *engineId,
                             uint32_t engineIdLength, uint8_t *key, uint32_t *keyLength)
{
    return passwordToKey_f(USM_AUTH_SHA, password, engineId, engineIdLength, key, keyLength);
}

uint32_t usmKeyChange(uint32_t hash, const uint8_t *currentKey, uint32_t currentLength,
                      const uint8_t *value, uint32_t valueLength, uint8_t *newKey,
                      uint32_t *newLength)
{
    const bool lengthValid = (hash == USM_AUTH_MD5 && valueLength == 32) ||
                             (hash == USM_AUTH_SHA && (valueLength == 32 || valueLength == 40));
    const uint32_t half = valueLength / 2;
    if (!lengthValid || currentKey == nullptr || value == nullptr || newKey == nullptr ||
        newLength == nullptr || currentLength < half)
        return 0;
    hashT context{};
    hashStart_f(&context, hash);
    hashAdd_f(&context, currentKey, half);
    hashAdd_f(&context, value, half);
    uint8_t digest[USM_KEY_MAX];
    hashFinish_f(&context, digest);
    for (uint32_t i = 0; i < half; ++i)
        newKey[i] = digest[i] ^ value[half + i];
    *newLength = half;
    std::memset(digest, 0, sizeof digest);
    return 1;
}

uint32_t usmHmacCompute(const uint8_t *data, uint32_t length, uint8_t *output,
                        const uint8_t *key, uint32_t keyLength, uint32_t protocol)
{
    if (output == nullptr)
        return 0;
    if (protocol == USM_AUTH_MD5) {
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlHmacMd5(data, length, digest, key, keyLength);
        std::memcpy(output, digest, USM_DIGEST_LENGTH);
        return 1;
    }
    if (protocol == USM_AUTH_SHA) {
        uint8_t digest[UTL_SHA1_DIGEST_SIZE];
        utlHmacSha1(data, length, digest, key, keyLength);
        std::memcpy(output, digest, USM_DIGEST_LENGTH);
        return 1;
    }
    return 0;
}

uint32_t usmDigestEqual(const uint8_t *first, const uint8_t *second)
{
    uint8_t difference = 0;
    for (uint32_t i = 0; i < USM_DIGEST_LENGTH; ++i)
        difference |= static_cast<uint8_t>(first[i] ^ second[i]);
    return difference == 0 ? 1 : 0;
}

uint32_t usmSaltBuild(uint8_t *output, uint32_t outputLength)
{
    if (output == nullptr || outputLength < USM_SALT_LENGTH)
        return 0;
    const uint32_t boots = snmpEngineBootsGet();
    const uint32_t counter = ++saltCounter_f;
    for (uint32_t i = 0; i < 4; ++i) {
        output[i] = static_cast<uint8_t>(boots >> (24 - 8 * i));
        output[4 + i] = static_cast<uint8_t>(counter >> (24 - 8 * i));
    }
    return USM_SALT_LENGTH;
}

void usmSaltCounterSet(uint32_t value)
{
    saltCounter_f = value;
}
