// The key derivation functions of the SSL process: the TLS 1.0 PRF and the
// MD5/SHA-1 construction SSL 3.0 makes its master secret and key block with.
#include <cstring>

#include "encosslint.h"
#include "utl_memory.h"
#include "utlhmac.h"

namespace {

// The longest secret half the PRF keys its HMACs with directly (one HMAC
// block); the secrets of these protocols are at most 48 bytes.
constexpr uint32_t PRF_HALF_MAX = UTL_HMAC_BLOCK_SIZE;
// SSL 3.0 labels: "A", "BB", "CCC" ... one letter more each block.
constexpr uint32_t SSL3_LABELS_MAX = 26;

// P_hash(secret, seed) XORed into output: A(0) = seed, A(i) = HMAC(A(i-1)),
// output ^= HMAC(A(i) + seed) for i = 1, 2, ... The work buffer holds A(i)
// followed by the seed.
template <uint32_t SIZE, typename macT>
void pHashXor_f(const uint8_t *secret, uint32_t secretLength, const uint8_t *seed, uint32_t seedLength,
                uint8_t *output, uint32_t outputLength, macT mac)
{
    uint8_t inner[UTL_HMAC_BLOCK_SIZE];
    uint8_t outer[UTL_HMAC_BLOCK_SIZE];
    utlHmacPadsMake(secret, secretLength, inner, outer);
    uint8_t work[UTL_SHA1_DIGEST_SIZE + ENCO_TLS_PRF_SEED_MAX];
    uint8_t a[SIZE];
    uint8_t block[SIZE];
    std::memcpy(work + SIZE, seed, seedLength);
    mac(seed, seedLength, a, inner, outer);
    for (uint32_t done = 0; done < outputLength; done += SIZE) {
        std::memcpy(work, a, SIZE);
        mac(work, SIZE + seedLength, block, inner, outer);
        const uint32_t take = outputLength - done < SIZE ? outputLength - done : SIZE;
        for (uint32_t index = 0; index < take; ++index)
            output[done + index] ^= block[index];
        mac(a, SIZE, a, inner, outer);
    }
    UtlMemWipe(inner, sizeof inner);
    UtlMemWipe(outer, sizeof outer);
    UtlMemWipe(work, sizeof work);
    UtlMemWipe(a, sizeof a);
    UtlMemWipe(block, sizeof block);
}

void md5Mac_f(const uint8_t *text, uint32_t length, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE],
              const uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE], const uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE])
{
    // The digest may be the text itself (A(i) from A(i-1)): digest apart.
    uint8_t digest2[UTL_MD5_DIGEST_SIZE];
    utlHmacMd5Padded(text, length, digest2, inner, outer);
    std::memcpy(digest, digest2, sizeof digest2);
}

void sha1Mac_f(const uint8_t *text, uint32_t length, uint8_t (&digest)[UTL_SHA1_DIGEST_SIZE],
               const uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE], const uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE])
{
    uint8_t digest2[UTL_SHA1_DIGEST_SIZE];
    utlHmacSha1Padded(text, length, digest2, inner, outer);
    std::memcpy(digest, digest2, sizeof digest2);
}

}  // namespace

uint32_t encoTlsPrf(const uint8_t *secret, uint32_t secretLength, const uint8_t *label, uint32_t labelLength,
                    const uint8_t *seed, uint32_t seedLength, uint8_t *output, uint32_t outputLength)
{
    const uint32_t half = (secretLength + 1) / 2;
    if (output == nullptr || half > PRF_HALF_MAX || labelLength + seedLength > ENCO_TLS_PRF_SEED_MAX ||
        (secretLength != 0 && secret == nullptr) || (labelLength != 0 && label == nullptr) ||
        (seedLength != 0 && seed == nullptr))
        return 0;
    uint8_t labelSeed[ENCO_TLS_PRF_SEED_MAX];
    if (labelLength != 0)
        std::memcpy(labelSeed, label, labelLength);
    if (seedLength != 0)
        std::memcpy(labelSeed + labelLength, seed, seedLength);
    const uint32_t total = labelLength + seedLength;
    std::memset(output, 0, outputLength);
    pHashXor_f<UTL_MD5_DIGEST_SIZE>(secret, half, labelSeed, total, output, outputLength, md5Mac_f);
    pHashXor_f<UTL_SHA1_DIGEST_SIZE>(secret + (secretLength - half), half, labelSeed, total, output,
                                     outputLength, sha1Mac_f);
    UtlMemWipe(labelSeed, sizeof labelSeed);
    return 1;
}

uint32_t encoSsl3Derive(const uint8_t *secret, uint32_t secretLength, const uint8_t (&random1)[32],
                        const uint8_t (&random2)[32], uint8_t *output, uint32_t outputLength)
{
    if ((outputLength + UTL_MD5_DIGEST_SIZE - 1) / UTL_MD5_DIGEST_SIZE > SSL3_LABELS_MAX)
        return 0;
    uint8_t label[SSL3_LABELS_MAX];
    for (uint32_t done = 0, block = 1; done < outputLength; done += UTL_MD5_DIGEST_SIZE, ++block) {
        std::memset(label, 'A' + block - 1, block);
        utlSha1CtxT sha;
        utlSha1Init(&sha);
        utlSha1Update(&sha, label, block);
        utlSha1Update(&sha, secret, secretLength);
        utlSha1Update(&sha, random1, sizeof random1);
        utlSha1Update(&sha, random2, sizeof random2);
        utlSha1Final(&sha);
        utlMd5CtxT md5;
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlMd5Init(&md5);
        utlMd5Update(&md5, secret, secretLength);
        utlMd5Update(&md5, utlSha1DigestOf(&sha), UTL_SHA1_DIGEST_SIZE);
        utlMd5Final(digest, &md5);
        const uint32_t take = outputLength - done < UTL_MD5_DIGEST_SIZE ? outputLength - done : UTL_MD5_DIGEST_SIZE;
        std::memcpy(output + done, digest, take);
        UtlMemWipe(&sha, sizeof sha);
        UtlMemWipe(digest, sizeof digest);
    }
    return 1;
}
