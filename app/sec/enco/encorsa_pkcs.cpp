// PKCS #1 v1.5 block formatting around RSA: encryption (block type 2 with
// random non-zero padding) and signing (block type 1 with 0xFF padding),
// decryption and verification that accept only a well-formed block: 0x00,
// the block type, at least eight padding bytes of the type's kind, 0x00,
// the data. Private-key work goes by the Chinese remainder theorem. The
// numbers and blocks are scratch of the engine thread, cleared after every
// job.
#include <cstring>

#include "encoint.h"
#include "encorsaint.h"
#include "utl_memory.h"
#include "utlbn.h"
#include "utlrandom.h"

namespace {

constexpr uint8_t BLOCK_PRIVATE = 1;  // signatures
constexpr uint8_t BLOCK_PUBLIC = 2;   // encryption
// 0x00, the block type, the fewest padding bytes, the 0x00 before the data.
constexpr uint32_t PADDING_MIN = 8;
constexpr uint32_t BLOCK_OVERHEAD = 3 + PADDING_MIN;
constexpr uint32_t BLOCK_BYTES_MAX = 4 * ENCO_KEY_RSA_WORDS;
constexpr uint32_t HALF = ENCO_KEY_RSA_HALF_WORDS;

struct scratchT {
    uint8_t block[BLOCK_BYTES_MAX];
    uint32_t message[ENCO_KEY_RSA_WORDS + 1];
    uint32_t result[ENCO_KEY_RSA_WORDS + 1];
    uint32_t m1[HALF + 1];
    uint32_t m2[ENCO_KEY_RSA_WORDS + 1];
    uint32_t sum[HALF + 2];
    uint32_t h[2 * HALF + 1];
};
scratchT scratch_f;

// The job's numbers and the big-number code's shared scratch, which keeps
// the last modulus, exponent and intermediate values, cleared.
void scratchWipe_f()
{
    UtlMemWipe(&scratch_f, sizeof scratch_f);
    utlBnScratchWipe();
}

// The number as exactly `length` big-endian bytes (it is below n, so below
// 256^length).
void fixedBytes_f(const uint32_t *number, uint32_t count, uint32_t length, uint8_t *out)
{
    uint8_t bytes[BLOCK_BYTES_MAX + 4];
    const uint32_t written = utlBnToBytes(number, count, bytes);
    std::memset(out, 0, length - written);
    std::memcpy(out + length - written, bytes, written);
    UtlMemWipe(bytes, sizeof bytes);
}

// Every count the key's public use reads, within its array and usable.
bool publicKeyUsable_f(encoKeyRsaBodyT *key)
{
    key->nCount = encoRsaWords(key->n, key->nCount);
    key->eCount = encoRsaWords(key->e, key->eCount);
    return key->nCount != 0 && key->eCount != 0 && key->eCount <= key->nCount && (key->n[0] & 1) != 0;
}

// The private parts the Chinese remainder theorem takes.
bool privateKeyUsable_f(encoKeyRsaBodyT *key)
{
    key->nCount = encoRsaWords(key->n, key->nCount);
    key->dCount = encoRsaWords(key->d, key->dCount);
    key->pCount = encoRsaWords(key->p, key->pCount);
    key->qCount = encoRsaWords(key->q, key->qCount);
    key->dpCount = encoRsaWords(key->dp, key->dpCount);
    key->dqCount = encoRsaWords(key->dq, key->dqCount);
    key->qinvCount = encoRsaWords(key->qinv, key->qinvCount);
    return key->nCount != 0 && key->dCount <= key->nCount && key->pCount != 0 && key->qCount != 0 &&
           key->dpCount != 0 && key->dqCount != 0 && key->qinvCount != 0 && (key->p[0] & 1) != 0 &&
           (key->q[0] & 1) != 0;
}

// m = c^d mod n from c mod p and c mod q: m1 = c^dp mod p, m2 = c^dq mod q,
// h = qInv (m1 - m2) mod p, m = m2 + h q. c is below n. Returns m's count.
uint32_t privatePower_f(encoKeyRsaBodyT *key, const uint32_t *c, uint32_t cCount, uint32_t *m)
{
    scratchT &s = scratch_f;
    uint32_t m1Count = utlBnModExp(c, cCount, key->dp, key->dpCount, key->p, key->pCount, s.m1);
    uint32_t m2Count = utlBnModExp(c, cCount, key->dq, key->dqCount, key->q, key->qCount, s.m2);
    m1Count = encoRsaWords(s.m1, m1Count);
    m2Count = encoRsaWords(s.m2, m2Count);
    // m2 mod p into sum, then (m1 + p - sum) mod p.
    std::memset(s.sum, 0, sizeof s.sum);
    std::memcpy(s.sum, s.m2, 4 * m2Count);
    uint32_t sumCount = encoRsaWords(s.sum, utlBnMod(s.sum, m2Count, key->p, key->pCount));
    std::memset(s.h, 0, sizeof s.h);
    uint32_t hCount = encoRsaWords(s.h, utlBnAdd(s.m1, m1Count, key->p, key->pCount, s.h));
    hCount = encoRsaWords(s.h, utlBnSub(s.h, hCount, s.sum, sumCount, s.h));
    if (utlBnCompare(s.h, hCount, key->p, key->pCount) >= 0)
        hCount = encoRsaWords(s.h, utlBnSub(s.h, hCount, key->p, key->pCount, s.h));
    // h = qInv x difference mod p (the product in sum's place needs 2 x HALF + 1).
    uint32_t product[2 * HALF + 2] = {};
    uint32_t productCount = encoRsaWords(product, utlBnMul(s.h, hCount, key->qinv, key->qinvCount, product));
    productCount = encoRsaWords(product, utlBnMod(product, productCount, key->p, key->pCount));
    std::memset(m, 0, 4 * (ENCO_KEY_RSA_WORDS + 1));
    uint32_t mCount = encoRsaWords(m, utlBnMul(product, productCount, key->q, key->qCount, m));
    mCount = encoRsaWords(m, utlBnAdd(m, mCount, s.m2, m2Count, m));
    UtlMemWipe(product, sizeof product);
    return mCount;
}

// input^key into result and its count through countOut: e for PUBLIC, the
// private key otherwise; throttled. False when the result is not below n:
// private parts that do not belong to n give up to p q, longer than a block.
bool power_f(uint32_t mode, encoKeyRsaBodyT *key, const uint32_t *input, uint32_t inputCount, uint32_t *result,
             uint32_t *countOut)
{
    encoYieldThrottleOn(ENCO_THROTTLE_RSA);
    uint32_t count = 0;
    if (mode != ENCO_RSA_MODE_PRIVATE)
        count = utlBnModExp(input, inputCount, key->e, key->eCount, key->n, key->nCount, result);
    else
        count = privatePower_f(key, input, inputCount, result);
    encoYieldThrottleOff();
    *countOut = encoRsaWords(result, count);
    return utlBnCompare(result, *countOut, key->n, key->nCount) < 0;
}

uint32_t fail_f(uint32_t *counter)
{
    ++*counter;
    scratchWipe_f();
    return ENCO_RESULT_FAIL;
}

// The first data byte's index in a well-formed block of type `type`, or 0.
// Type 2's padding is random, so every byte is looked at whatever it holds:
// a malformed block takes the same path to the same single failure.
uint32_t blockData_f(const uint8_t *block, uint32_t length, uint8_t type)
{
    uint32_t bad = block[0] | (block[1] ^ type);
    uint32_t separator = 0;
    for (uint32_t index = 2; index < length; ++index) {
        const uint32_t first = separator == 0 && block[index] == 0;
        separator |= first * index;
        // Before the separator: 0xFF for type 1, anything non-zero for type 2.
        if (separator == 0 && type == BLOCK_PRIVATE)
            bad |= block[index] ^ 0xFFu;
    }
    bad |= separator == 0;
    bad |= separator < 2 + PADDING_MIN;
    return bad != 0 ? 0 : separator + 1;
}

}  // namespace

uint32_t encoRsaEncrypt(uint32_t mode, encoKeyRsaBodyT *key, const encoPacketT *input, encoPacketT *output)
{
    const bool signing = mode == ENCO_RSA_MODE_PRIVATE;
    if (!publicKeyUsable_f(key) || (signing && !privateKeyUsable_f(key)))
        return fail_f(&encoRsaCounters_g.badKey);
    const uint32_t k = encoRsaModulusBytes(key);
    const uint32_t length = input->length;
    if (length + BLOCK_OVERHEAD > k || k > encoOutputRoom(output))
        return fail_f(&encoRsaCounters_g.badDataLength);
    scratchT &s = scratch_f;
    const uint32_t padding = k - length - 3;
    s.block[0] = 0;
    s.block[1] = signing ? BLOCK_PRIVATE : BLOCK_PUBLIC;
    if (signing) {
        std::memset(s.block + 2, 0xFF, padding);
    } else {
        utlRandomBytesGet(s.block + 2, static_cast<uint16_t>(padding));
        for (uint32_t index = 2; index < 2 + padding; ++index)
            if (s.block[index] == 0)
                s.block[index] = 0xFF;
    }
    s.block[2 + padding] = 0;
    std::memcpy(s.block + 3 + padding, input->data, length);
    const uint32_t messageCount = encoRsaWords(s.message, utlBnFromBytes(s.block, k, s.message));
    uint32_t resultCount = 0;
    if (!power_f(mode, key, s.message, messageCount, s.result, &resultCount))
        return fail_f(&encoRsaCounters_g.badKey);
    // A signature goes out only once e opens it again: private parts that do
    // not belong to n (a damaged key) would give one that no peer accepts
    // and that tells about the primes.
    if (signing) {
        uint32_t checkCount = 0;
        power_f(ENCO_RSA_MODE_PUBLIC, key, s.result, resultCount, s.m2, &checkCount);
        if (checkCount != messageCount || utlBnEqual(s.m2, s.message, messageCount) == 0)
            return fail_f(&encoRsaCounters_g.badKey);
    }
    // A result is always k bytes: a peer refuses one a leading zero shorter.
    fixedBytes_f(s.result, resultCount, k, output->data);
    output->length = static_cast<uint16_t>(k);
    ++(signing ? encoRsaCounters_g.goodPrivateEncrypt : encoRsaCounters_g.goodPublicEncrypt);
    scratchWipe_f();
    return ENCO_RESULT_OK;
}

uint32_t encoRsaDecrypt(uint32_t mode, encoKeyRsaBodyT *key, const encoPacketT *input, encoPacketT *output)
{
    const bool privateKey = mode == ENCO_RSA_MODE_PRIVATE;
    uint32_t *const bad = privateKey ? &encoRsaCounters_g.badPrivateDecrypt : &encoRsaCounters_g.badPublicDecrypt;
    if (privateKey ? !privateKeyUsable_f(key) : !publicKeyUsable_f(key))
        return fail_f(&encoRsaCounters_g.badKey);
    const uint32_t k = encoRsaModulusBytes(key);
    const uint32_t length = input->length;
    if (length > k)
        return fail_f(&encoRsaCounters_g.badDataLength);
    scratchT &s = scratch_f;
    const uint32_t inputCount = encoRsaWords(s.message, utlBnFromBytes(input->data, length, s.message));
    // A value at or above the modulus is no block of this key.
    if (utlBnCompare(s.message, inputCount, key->n, key->nCount) >= 0)
        return fail_f(bad);
    uint32_t resultCount = 0;
    if (!power_f(mode, key, s.message, inputCount, s.result, &resultCount))
        return fail_f(&encoRsaCounters_g.badKey);
    fixedBytes_f(s.result, resultCount, k, s.block);
    const uint32_t start = blockData_f(s.block, k, privateKey ? BLOCK_PUBLIC : BLOCK_PRIVATE);
    if (start == 0 || k - start > encoOutputRoom(output))
        return fail_f(bad);
    std::memcpy(output->data, s.block + start, k - start);
    output->length = static_cast<uint16_t>(k - start);
    ++(privateKey ? encoRsaCounters_g.goodPrivateDecrypt : encoRsaCounters_g.goodPublicDecrypt);
    scratchWipe_f();
    return ENCO_RESULT_OK;
}
