// HMAC over MD5 and SHA-1: inner digest = H(key ^ ipad || text), final
// digest = H(key ^ opad || inner digest).
#include "utlhmac.h"

#include <cstring>

#include "utl_memory.h"

namespace {

constexpr uint32_t hmacBlockSize_f = 64;
constexpr uint8_t hmacInnerPad_f = 0x36;
constexpr uint8_t hmacOuterPad_f = 0x5c;

// The key, XORed with pad and extended to a block with pad.
void hmacPadMake_f(uint8_t (&block)[hmacBlockSize_f], const uint8_t *key, uint32_t keyLength,
                   uint8_t pad)
{
    std::memset(block, pad, sizeof block);
    for (uint32_t index = 0; index < keyLength; ++index)
        block[index] = static_cast<uint8_t>(key[index] ^ pad);
}

}  // namespace

uint32_t utlHmacMd5(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE],
                    const uint8_t *key, uint32_t keyLength)
{
    uint8_t keyDigest[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT context;
    if (keyLength > hmacBlockSize_f) {
        utlMd5Update(utlMd5Init(&context), key, keyLength);
        utlMd5Final(keyDigest, &context);
        key = keyDigest;
        keyLength = sizeof keyDigest;
    }
    uint8_t pad[hmacBlockSize_f];
    hmacPadMake_f(pad, key, keyLength, hmacInnerPad_f);
    utlMd5Update(utlMd5Init(&context), pad, sizeof pad);
    utlMd5Update(&context, text, textLength);
    utlMd5Final(digest, &context);
    hmacPadMake_f(pad, key, keyLength, hmacOuterPad_f);
    utlMd5Update(utlMd5Init(&context), pad, sizeof pad);
    utlMd5Update(&context, digest, UTL_MD5_DIGEST_SIZE);
    utlMd5Final(digest, &context);
    UtlMemWipe(pad, sizeof pad);
    UtlMemWipe(keyDigest, sizeof keyDigest);
    return UTL_MD5_DIGEST_SIZE;
}

uint32_t utlHmacSha1(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_SHA1_DIGEST_SIZE],
                     const uint8_t *key, uint32_t keyLength)
{
    uint8_t keyDigest[UTL_SHA1_DIGEST_SIZE];
    utlSha1CtxT context;
    if (keyLength > hmacBlockSize_f) {
        utlSha1Init(&context);
        utlSha1Update(&context, key, keyLength);
        utlSha1Final(&context);
        std::memcpy(keyDigest, utlSha1DigestOf(&context), sizeof keyDigest);
        key = keyDigest;
        keyLength = sizeof keyDigest;
    }
    uint8_t pad[hmacBlockSize_f];
    hmacPadMake_f(pad, key, keyLength, hmacInnerPad_f);
    utlSha1Init(&context);
    utlSha1Update(&context, pad, sizeof pad);
    utlSha1Update(&context, text, textLength);
    utlSha1Final(&context);
    std::memcpy(digest, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    hmacPadMake_f(pad, key, keyLength, hmacOuterPad_f);
    utlSha1Init(&context);
    utlSha1Update(&context, pad, sizeof pad);
    utlSha1Update(&context, digest, UTL_SHA1_DIGEST_SIZE);
    utlSha1Final(&context);
    std::memcpy(digest, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    UtlMemWipe(pad, sizeof pad);
    UtlMemWipe(keyDigest, sizeof keyDigest);
    UtlMemWipe(&context, sizeof context);
    return UTL_SHA1_DIGEST_SIZE;
}

uint32_t utlSecretEqual(const uint8_t *a, const uint8_t *b, uint32_t length)
{
    uint8_t difference = 0;
    for (uint32_t i = 0; i < length; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0 ? 1 : 0;
}
