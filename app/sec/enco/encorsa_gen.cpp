// RSA key generation: two primes from the big-number prime generator (whose
// candidates come from the random pool), e = 65537, and the private parts
// the Chinese remainder theorem uses, written into the body of the key
// record the job was given. Throttled: the main loop keeps its passes while
// the primes are sought.
#include <cstddef>
#include <cstring>

#include "encoint.h"
#include "encorsaint.h"
#include "utl_memory.h"
#include "utlbn.h"

namespace {

constexpr uint32_t WORDS_MIN = 2;
constexpr uint32_t HALF = ENCO_KEY_RSA_HALF_WORDS;

struct scratchT {
    encoKeyRsaBodyT key;
    uint32_t pMinus[HALF + 1];
    uint32_t qMinus[HALF + 1];
    uint32_t phi[2 * HALF + 1];
    uint32_t rest[ENCO_KEY_RSA_WORDS + 2];
    uint32_t reduced[HALF + 2];
};
scratchT scratch_f;

// The job's numbers and the big-number code's shared scratch, which keeps
// the last modulus, exponent and intermediate values, cleared.
void scratchWipe_f()
{
    UtlMemWipe(&scratch_f, sizeof scratch_f);
    utlBnScratchWipe();
}

// A prime of `count` words whose p - 1 shares no factor with e.
void prime_f(uint32_t count, uint32_t *prime)
{
    for (;;) {
        utlBnPrimeGenerate(count, prime);
        if (utlBnModWord(prime, count, ENCO_RSA_PUBLIC_EXPONENT) != 1 && utlBnPrimeTestRounds(prime, count) != 0)
            return;
    }
}

// number mod modulus (modulus is restored) into out, room for the modulus.
uint32_t remainder_f(const uint32_t *number, uint32_t count, uint32_t *modulus, uint32_t modulusCount,
                     uint32_t *out)
{
    uint32_t *rest = scratch_f.rest;
    std::memset(rest, 0, sizeof scratch_f.rest);
    std::memcpy(rest, number, 4 * count);
    const uint32_t restCount = encoRsaWords(rest, utlBnMod(rest, count, modulus, modulusCount));
    std::memcpy(out, rest, 4 * restCount);
    return restCount;
}

// The key's numbers for primes p and q of its record.
bool derive_f(encoKeyRsaBodyT *key)
{
    scratchT &s = scratch_f;
    key->eCount = 1;
    key->e[0] = ENCO_RSA_PUBLIC_EXPONENT;
    key->nCount = encoRsaWords(key->n, utlBnMul(key->p, key->pCount, key->q, key->qCount, key->n));
    std::memcpy(s.pMinus, key->p, 4 * key->pCount);
    std::memcpy(s.qMinus, key->q, 4 * key->qCount);
    const uint32_t pMinusCount = utlBnSubWord(s.pMinus, key->pCount, 1);
    const uint32_t qMinusCount = utlBnSubWord(s.qMinus, key->qCount, 1);
    const uint32_t phiCount = encoRsaWords(s.phi, utlBnMul(s.pMinus, pMinusCount, s.qMinus, qMinusCount, s.phi));
    key->dCount = utlBnModInverse(key->e, key->eCount, s.phi, phiCount, key->d);
    key->dCount = encoRsaWords(key->d, key->dCount);
    if (key->dCount == 0)
        return false;
    key->dpCount = remainder_f(key->d, key->dCount, s.pMinus, pMinusCount, key->dp);
    key->dqCount = remainder_f(key->d, key->dCount, s.qMinus, qMinusCount, key->dq);
    // q may have a word more than p: reduce it before the inverse.
    const uint32_t reducedCount = remainder_f(key->q, key->qCount, key->p, key->pCount, s.reduced);
    key->qinvCount = encoRsaWords(key->qinv, utlBnModInverse(s.reduced, reducedCount, key->p, key->pCount, key->qinv));
    return key->qinvCount != 0;
}

uint32_t fail_f(uint32_t *counter)
{
    ++*counter;
    scratchWipe_f();
    return ENCO_RESULT_FAIL;
}

}  // namespace

uint32_t encoRsaGenerate(const encoPacketT *input, encoPacketT *output)
{
    const uint32_t length = input->length;
    if (length < ENCO_KEY_GEN_PACKET || length > encoOutputRoom(output))
        return fail_f(&encoRsaCounters_g.badDataLength);
    scratchT &s = scratch_f;
    encoKeyRsaBodyT *key = &s.key;
    uint32_t words = 0;
    std::memcpy(&words, input->data + offsetof(encoKeyRecordT, body) + offsetof(encoKeyRsaBodyT, nCount),
                sizeof words);
    if (words < WORDS_MIN || words > ENCO_KEY_RSA_WORDS)
        return fail_f(&encoRsaCounters_g.badKey);
    std::memset(key, 0, sizeof *key);
    key->pCount = words / 2;
    key->qCount = words - words / 2;
    encoYieldThrottleOn(ENCO_THROTTLE_RSA_KEYGEN);
    bool done = false;
    while (!done) {
        prime_f(key->pCount, key->p);
        do
            prime_f(key->qCount, key->q);
        while (key->qCount == key->pCount && utlBnEqual(key->p, key->q, key->pCount) != 0);
        done = derive_f(key);
    }
    encoYieldThrottleOff();
    std::memcpy(output->data, input->data, length);
    std::memcpy(output->data + offsetof(encoKeyRecordT, body), key, sizeof *key);
    output->length = static_cast<uint16_t>(length);
    ++encoRsaCounters_g.goodGenerateKey;
    scratchWipe_f();
    return ENCO_RESULT_OK;
}
