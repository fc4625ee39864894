// The one-time password calculation of S/KEY and OTP: the initial key from
// the seed and the pass phrase, the hash step applied once per sequence
// number, and the key written as six dictionary words.
#include <cctype>
#include <cstring>

#include "skeyint.h"
#include "utl_memory.h"
#include "utlmd4.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t wordBits_f = 11;
constexpr uint32_t wordMask_f = (1u << wordBits_f) - 1;
// The last word takes the key's low 9 bits and the 2-bit checksum.
constexpr uint32_t lastWordKeyBits_f = 64 - wordBits_f * (SKEY_WORDS_PER_KEY - 1);
constexpr uint32_t checksumBits_f = wordBits_f - lastWordKeyBits_f;

static_assert(UTL_MD4_DIGEST_SIZE == 2 * SKEY_KEY_SIZE && UTL_MD5_DIGEST_SIZE == 2 * SKEY_KEY_SIZE);
static_assert(SKEY_OTP_TEXT_SIZE >= SKEY_WORDS_PER_KEY * (SKEY_WORD_LENGTH_MAX + 1));
static_assert(SKEY_WORK_SIZE <= UTL_MD4_DIGEST_LENGTH_MAX && SKEY_WORK_SIZE <= UTL_MD5_DIGEST_LENGTH_MAX);

}  // namespace

uint32_t skeyHashStep(uint8_t *data, uint32_t length, uint32_t md5)
{
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    const uint32_t done = md5 != 0 ? utlMd5Digest(data, length, digest) : utlMd4Digest(data, length, digest);
    if (done != 1)
        return 0;
    for (uint32_t index = 0; index < SKEY_KEY_SIZE; ++index)
        data[index] = digest[index] ^ digest[index + SKEY_KEY_SIZE];
    UtlMemWipe(digest, sizeof digest);
    return 1;
}

uint32_t skeyInitialKey(uint8_t (&key)[SKEY_KEY_SIZE], const char *seed, const char *passPhrase, uint32_t md5)
{
    const size_t seedLength = strnlen(seed, SKEY_SEED_LENGTH_MAX + 1);
    const size_t passLength = strnlen(passPhrase, SKEY_PASS_PHRASE_LENGTH_MAX + 1);
    if (seedLength == 0 || seedLength > SKEY_SEED_LENGTH_MAX || passLength > SKEY_PASS_PHRASE_LENGTH_MAX)
        return 0;
    // The work area holds at least the 8 bytes the hash step writes back.
    uint8_t work[SKEY_WORK_SIZE + SKEY_KEY_SIZE] = {};
    std::memcpy(work, seed, seedLength);
    std::memcpy(work + seedLength, passPhrase, passLength);
    const uint32_t length = static_cast<uint32_t>(seedLength + passLength);
    for (uint32_t index = 0; index < length; ++index)
        work[index] &= 0x7f;
    const uint32_t done = skeyHashStep(work, length, md5);
    if (done == 1)
        std::memcpy(key, work, SKEY_KEY_SIZE);
    UtlMemWipe(work, sizeof work);
    return done;
}

char *skeyWordsEncode(const uint8_t (&key)[SKEY_KEY_SIZE], char *out)
{
    uint64_t bits = 0;
    for (const uint8_t byte : key)
        bits = bits << 8 | byte;
    uint32_t checksum = 0;
    for (uint32_t shift = 0; shift < 64; shift += 2)
        checksum += static_cast<uint32_t>(bits >> shift) & 3;
    char *at = out;
    for (uint32_t word = 0; word < SKEY_WORDS_PER_KEY; ++word) {
        uint32_t index;
        if (word + 1 < SKEY_WORDS_PER_KEY)
            index = static_cast<uint32_t>(bits >> (64 - wordBits_f * (word + 1))) & wordMask_f;
        else
            index = (static_cast<uint32_t>(bits) & ((1u << lastWordKeyBits_f) - 1)) << checksumBits_f |
                    (checksum & ((1u << checksumBits_f) - 1));
        if (word != 0)
            *at++ = ' ';
        const skeyWordT &cell = skeyDictionary_g[index];
        for (uint32_t letter = 0; letter < SKEY_WORD_LENGTH_MAX && cell[letter] != '\0'; ++letter)
            *at++ = cell[letter];
    }
    *at = '\0';
    return out;
}

uint32_t skeyIsAlphanumeric(const char *text)
{
    for (; *text != '\0'; ++text)
        if (std::isalnum(static_cast<unsigned char>(*text)) == 0)
            return 0;
    return 1;
}

char *skeyOtpCompute(char *out, uint32_t sequence, char *seed, const char *passPhrase, uint32_t md5)
{
    if (out == nullptr)
        return nullptr;
    out[0] = '\0';
    if (seed == nullptr || passPhrase == nullptr || sequence > SKEY_SEQUENCE_MAX || skeyIsAlphanumeric(seed) == 0)
        return nullptr;
    // Every refusal comes before the seed is lowered: a refused seed is left
    // as the caller gave it.
    const size_t seedLength = strnlen(seed, SKEY_SEED_LENGTH_MAX + 1);
    if (seedLength == 0 || seedLength > SKEY_SEED_LENGTH_MAX ||
        strnlen(passPhrase, SKEY_PASS_PHRASE_LENGTH_MAX + 1) > SKEY_PASS_PHRASE_LENGTH_MAX)
        return nullptr;
    for (size_t index = 0; index < seedLength; ++index)
        seed[index] = static_cast<char>(std::tolower(static_cast<unsigned char>(seed[index])));
    uint8_t key[SKEY_KEY_SIZE];
    uint32_t done = skeyInitialKey(key, seed, passPhrase, md5);
    for (uint32_t step = 0; done == 1 && step < sequence; ++step)
        done = skeyHashStep(key, SKEY_KEY_SIZE, md5);
    if (done == 1)
        skeyWordsEncode(key, out);
    UtlMemWipe(key, sizeof key);
    return done == 1 ? out : nullptr;
}
