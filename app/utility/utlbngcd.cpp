// Big numbers: greatest common divisor and modular inverse (Euclid).
#include "utl_memory.h"
#include "utlbnint.h"

namespace {

constexpr uint32_t bnMax_f = UTL_BN_MODULUS_WORDS_MAX;

// The inverse's remainders and cofactors (each with the division's spare
// word), the quotient and the product of quotient and cofactor.
uint32_t bnRemainderA_f[2 * bnMax_f + 1];
uint32_t bnRemainderB_f[bnMax_f + 1];
uint32_t bnCofactorA_f[bnMax_f + 2];
uint32_t bnCofactorB_f[bnMax_f + 2];
uint32_t bnQuotient_f[2 * bnMax_f + 1];
uint32_t bnProduct_f[2 * bnMax_f + 2];

struct bnTermT {
    uint32_t *words;
    uint32_t count;
};

void bnTermSwap(bnTermT &first, bnTermT &second)
{
    const bnTermT kept = first;
    first = second;
    second = kept;
}

}  // namespace

uint32_t utlBnGcd(uint32_t *first, uint32_t firstCount, uint32_t *second, uint32_t secondCount)
{
    bnTermT larger = {first, utlBnLength(first, firstCount)};
    bnTermT smaller = {second, utlBnLength(second, secondCount)};
    while (smaller.count != 0) {
        larger.count = utlBnMod(larger.words, larger.count, smaller.words, smaller.count);
        bnTermSwap(larger, smaller);
    }
    utlBnCopy(first, larger.words, larger.count);
    return larger.count;
}

// Extended Euclid keeping the cofactors without sign: with r0 = modulus and
// r1 = number, each step's cofactor is the one before last plus quotient x
// the last, and the signs alternate, so after an even number of steps the
// inverse is modulus - cofactor.
uint32_t utlBnModInverse(const uint32_t *number, uint32_t count, const uint32_t *modulus,
                         uint32_t modulusCount, uint32_t *result)
{
    modulusCount = utlBnLength(modulus, modulusCount);
    count = utlBnLength(number, count);
    if (modulusCount == 0 || modulusCount > bnMax_f || count > 2 * bnMax_f)
        return 0;

    bnTermT previous = {bnRemainderA_f, count};
    bnTermT current = {bnRemainderB_f, modulusCount};
    utlBnCopy(previous.words, number, count);
    utlBnCopy(current.words, modulus, modulusCount);
    // previous := number mod modulus, then the pair starts (modulus, that).
    previous.count = utlBnMod(previous.words, previous.count, current.words, current.count);
    bnTermSwap(previous, current);

    bnTermT previousCofactor = {bnCofactorA_f, 0};
    bnTermT cofactor = {bnCofactorB_f, 1};
    cofactor.words[0] = 1;
    uint32_t steps = 0;
    while (current.count != 0) {
        uint32_t quotientCount = 0;
        previous.count = utlBnDivMod(previous.words, previous.count, current.words, current.count,
                                     bnQuotient_f, &quotientCount);
        const uint32_t productCount =
            utlBnMul(bnQuotient_f, quotientCount, cofactor.words, cofactor.count, bnProduct_f);
        previousCofactor.count = utlBnAdd(previousCofactor.words, previousCofactor.count,
                                          bnProduct_f, productCount, previousCofactor.words);
        bnTermSwap(previous, current);
        bnTermSwap(previousCofactor, cofactor);
        ++steps;
    }
    const bool isOne = previous.count == 1 && previous.words[0] == 1;
    if (steps == 0 || !isOne)
        return 0;
    if (steps % 2 == 0)
        return utlBnSub(modulus, modulusCount, previousCofactor.words, previousCofactor.count,
                        result);
    utlBnCopy(result, previousCofactor.words, previousCofactor.count);
    return previousCofactor.count;
}

void utlBnGcdScratchWipe()
{
    UtlMemWipe(bnRemainderA_f, sizeof bnRemainderA_f);
    UtlMemWipe(bnRemainderB_f, sizeof bnRemainderB_f);
    UtlMemWipe(bnCofactorA_f, sizeof bnCofactorA_f);
    UtlMemWipe(bnCofactorB_f, sizeof bnCofactorB_f);
    UtlMemWipe(bnQuotient_f, sizeof bnQuotient_f);
    UtlMemWipe(bnProduct_f, sizeof bnProduct_f);
}
