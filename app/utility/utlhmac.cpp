// HMAC over MD5 and SHA-1: inner digest = H(key ^ ipad || text), final
// digest = H(key ^ opad || inner digest).
#include "utlhmac.h"

#include <cstring>

#include "utl_memory.h"

namespace {

constexpr uint8_t hmacInnerPad_f = 0x36;
constexpr uint8_t hmacOuterPad_f = 0x5c;

// The key, XORed with pad and extended to a block with pad.
void hmacPadMake_f(uint8_t (&block)[UTL_HMAC_BLOCK_SIZE], const uint8_t *key, uint32_t keyLength, uint8_t pad)
{
    std::memset(block, pad, sizeof block);
    for (uint32_t index = 0; index < keyLength && index < UTL_HMAC_BLOCK_SIZE; ++index)
        block[index] = static_cast<uint8_t>(key[index] ^ pad);
}

struct hmacPadsT {
    uint8_t inner[UTL_HMAC_BLOCK_SIZE];
    uint8_t outer[UTL_HMAC_BLOCK_SIZE];
};

// The pads of a key of any length: a key longer than a block is first
// replaced by its digest (keyDigest's size bytes).
template <typename digestT>
void hmacKeyPads_f(hmacPadsT *pads, const uint8_t *key, uint32_t keyLength, digestT digest)
{
    uint8_t keyDigest[UTL_SHA1_DIGEST_SIZE];
    if (keyLength > UTL_HMAC_BLOCK_SIZE) {
        keyLength = digest(key, keyLength, keyDigest);
        key = keyDigest;
    }
    utlHmacPadsMake(key, keyLength, pads->inner, pads->outer);
    UtlMemWipe(keyDigest, sizeof keyDigest);
}

uint32_t md5Of_f(const uint8_t *data, uint32_t length, uint8_t *out)
{
    utlMd5CtxT context;
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Update(utlMd5Init(&context), data, length);
    utlMd5Final(digest, &context);
    std::memcpy(out, digest, sizeof digest);
    UtlMemWipe(digest, sizeof digest);
    return UTL_MD5_DIGEST_SIZE;
}

uint32_t sha1Of_f(const uint8_t *data, uint32_t length, uint8_t *out)
{
    utlSha1CtxT context;
    utlSha1Init(&context);
    utlSha1Update(&context, data, length);
    utlSha1Final(&context);
    std::memcpy(out, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    UtlMemWipe(&context, sizeof context);
    return UTL_SHA1_DIGEST_SIZE;
}

}  // namespace

void utlHmacPadsMake(const uint8_t *key, uint32_t keyLength, uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE],
                     uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE])
{
    hmacPadMake_f(inner, key, keyLength, hmacInnerPad_f);
    hmacPadMake_f(outer, key, keyLength, hmacOuterPad_f);
}

uint32_t utlHmacMd5Padded(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE],
                          const uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE], const uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE])
{
    utlMd5CtxT context;
    utlMd5Update(utlMd5Init(&context), inner, sizeof inner);
    utlMd5Update(&context, text, textLength);
    utlMd5Final(digest, &context);
    utlMd5Update(utlMd5Init(&context), outer, sizeof outer);
    utlMd5Update(&context, digest, UTL_MD5_DIGEST_SIZE);
    utlMd5Final(digest, &context);
    return UTL_MD5_DIGEST_SIZE;
}

uint32_t utlHmacSha1Padded(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_SHA1_DIGEST_SIZE],
                           const uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE], const uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE])
{
    utlSha1CtxT context;
    utlSha1Init(&context);
    utlSha1Update(&context, inner, sizeof inner);
    utlSha1Update(&context, text, textLength);
    utlSha1Final(&context);
    std::memcpy(digest, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    utlSha1Init(&context);
    utlSha1Update(&context, outer, sizeof outer);
    utlSha1Update(&context, digest, UTL_SHA1_DIGEST_SIZE);
    utlSha1Final(&context);
    std::memcpy(digest, utlSha1DigestOf(&context), UTL_SHA1_DIGEST_SIZE);
    UtlMemWipe(&context, sizeof context);
    return UTL_SHA1_DIGEST_SIZE;
}

uint32_t utlHmacMd5(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE],
                    const uint8_t *key, uint32_t keyLength)
{
    hmacPadsT pads;
    hmacKeyPads_f(&pads, key, keyLength, md5Of_f);
    utlHmacMd5Padded(text, textLength, digest, pads.inner, pads.outer);
    UtlMemWipe(&pads, sizeof pads);
    return UTL_MD5_DIGEST_SIZE;
}

uint32_t utlHmacSha1(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_SHA1_DIGEST_SIZE],
                     const uint8_t *key, uint32_t keyLength)
{
    hmacPadsT pads;
    hmacKeyPads_f(&pads, key, keyLength, sha1Of_f);
    utlHmacSha1Padded(text, textLength, digest, pads.inner, pads.outer);
    UtlMemWipe(&pads, sizeof pads);
    return UTL_SHA1_DIGEST_SIZE;
}

uint32_t utlSecretEqual(const uint8_t *a, const uint8_t *b, uint32_t length)
{
    uint8_t difference = 0;
    for (uint32_t i = 0; i < length; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0 ? 1 : 0;
}
