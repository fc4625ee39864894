// Big numbers: modular exponentiation by a Montgomery ladder. Every exponent
// bit costs one multiplication and one squaring, whatever its value, and
// the ladder's two values change places by masking rather than branching.
// Odd moduli (every RSA and Diffie-Hellman modulus) multiply in Montgomery
// form on 64-bit limbs with a masked final subtraction, so their time
// depends on the counts and not on the exponent's bits. Even moduli
// multiply and divide on the 32-bit words, and the division's correction
// step runs for some values only, so their time is not constant.
#include "enco.h"
#include "utl_memory.h"
#include "utlbnint.h"

namespace {

using limbT = uint64_t;
using wideT = unsigned __int128;

constexpr uint32_t bnMax_f = UTL_BN_MODULUS_WORDS_MAX;
constexpr uint32_t bnLimbMax_f = (bnMax_f + 1) / 2;
constexpr uint32_t bnLimbBits_f = 64;

// The modulus as words, and the product area: the largest base shifted up
// by the modulus's words, and the division's spare word.
uint32_t bnModulus_f[bnMax_f];
uint32_t bnProduct_f[3 * bnMax_f + 1];
// The ladder's two values as words (even moduli).
uint32_t bnLow_f[bnMax_f];
uint32_t bnHigh_f[bnMax_f];
// The same in 64-bit limbs (odd moduli), with the Montgomery sum and the
// difference of its final subtraction.
limbT bnModulusLimbs_f[bnLimbMax_f];
limbT bnLowLimbs_f[bnLimbMax_f];
limbT bnHighLimbs_f[bnLimbMax_f];
limbT bnSumLimbs_f[bnLimbMax_f + 2];
limbT bnDifferenceLimbs_f[bnLimbMax_f];

uint32_t bnCount_f;           // the modulus's words
uint32_t bnLimbCount_f;       // and limbs
limbT bnMontgomeryFactor_f;   // -modulus^-1 mod 2^64

// Exchanges the count values of first and second when swap is 1.
template <typename valueT>
void bnSwapMasked(valueT *first, valueT *second, uint32_t count, uint32_t swap)
{
    const valueT mask = valueT{0} - swap;
    for (uint32_t index = 0; index < count; ++index) {
        const valueT change = mask & (first[index] ^ second[index]);
        first[index] ^= change;
        second[index] ^= change;
    }
}

void bnLimbsFromWords(const uint32_t *words, uint32_t count, limbT *limbs, uint32_t limbCount)
{
    for (uint32_t index = 0; index < limbCount; ++index) {
        const limbT low = 2 * index < count ? words[2 * index] : 0;
        const limbT high = 2 * index + 1 < count ? words[2 * index + 1] : 0;
        limbs[index] = low | high << 32;
    }
}

void bnWordsFromLimbs(const limbT *limbs, uint32_t *words, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index)
        words[index] = static_cast<uint32_t>(limbs[index / 2] >> (32 * (index % 2)));
}

// -limb^-1 modulo 2^64 for an odd limb, by Newton's iteration (each step
// doubles the correct low bits, from 1).
limbT bnLimbInverseNegated(limbT limb)
{
    limbT inverse = 1;
    for (uint32_t step = 0; step < 6; ++step)
        inverse *= 2 - limb * inverse;
    return limbT{0} - inverse;
}

// result := first x second x 2^-64n mod the modulus (odd, n limbs); first
// and second below the modulus, result may be either.
void bnMontgomeryMultiply(const limbT *first, const limbT *second, limbT *result)
{
    const uint32_t count = bnLimbCount_f;
    limbT *sum = bnSumLimbs_f;
    for (uint32_t index = 0; index < count + 2; ++index)
        sum[index] = 0;
    for (uint32_t index = 0; index < count; ++index) {
        limbT carry = 0;
        for (uint32_t at = 0; at < count; ++at) {
            const wideT part = static_cast<wideT>(first[at]) * second[index] + sum[at] + carry;
            sum[at] = static_cast<limbT>(part);
            carry = static_cast<limbT>(part >> bnLimbBits_f);
        }
        wideT part = static_cast<wideT>(sum[count]) + carry;
        sum[count] = static_cast<limbT>(part);
        sum[count + 1] = static_cast<limbT>(part >> bnLimbBits_f);

        const limbT factor = sum[0] * bnMontgomeryFactor_f;
        part = static_cast<wideT>(factor) * bnModulusLimbs_f[0] + sum[0];
        carry = static_cast<limbT>(part >> bnLimbBits_f);
        for (uint32_t at = 1; at < count; ++at) {
            part = static_cast<wideT>(factor) * bnModulusLimbs_f[at] + sum[at] + carry;
            sum[at - 1] = static_cast<limbT>(part);
            carry = static_cast<limbT>(part >> bnLimbBits_f);
        }
        part = static_cast<wideT>(sum[count]) + carry;
        sum[count - 1] = static_cast<limbT>(part);
        sum[count] = sum[count + 1] + static_cast<limbT>(part >> bnLimbBits_f);
    }
    // sum < 2 x modulus: subtract once, keep the difference unless it borrowed.
    limbT borrow = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const wideT taken = static_cast<wideT>(bnModulusLimbs_f[index]) + borrow;
        bnDifferenceLimbs_f[index] = static_cast<limbT>(sum[index] - taken);
        borrow = sum[index] < taken ? 1 : 0;
    }
    borrow = sum[count] < borrow ? 1 : 0;
    const limbT keepSum = limbT{0} - borrow;
    for (uint32_t index = 0; index < count; ++index)
        result[index] = (sum[index] & keepSum) | (bnDifferenceLimbs_f[index] & ~keepSum);
}

// result := first x second mod the modulus, by division (even moduli).
void bnDivisionMultiply(const uint32_t *first, const uint32_t *second, uint32_t *result)
{
    const uint32_t count = bnCount_f;
    const uint32_t productCount = utlBnMul(first, count, second, count, bnProduct_f);
    const uint32_t remainderCount = utlBnMod(bnProduct_f, productCount, bnModulus_f, count);
    utlBnZero(result, count);
    utlBnCopy(result, bnProduct_f, remainderCount);
}

// value x 2^(32 x shiftWords) mod the modulus into result (its count words).
void bnReduceShifted(const uint32_t *value, uint32_t valueCount, uint32_t shiftWords,
                     uint32_t *result)
{
    utlBnZero(bnProduct_f, shiftWords);
    utlBnCopy(bnProduct_f + shiftWords, value, valueCount);
    const uint32_t remainderCount =
        utlBnMod(bnProduct_f, shiftWords + valueCount, bnModulus_f, bnCount_f);
    utlBnZero(result, bnCount_f);
    utlBnCopy(result, bnProduct_f, remainderCount);
}

// The ladder over every bit of the exponent's count words, top first:
// low = base^(bits so far), high = low x base.
template <typename valueT>
void bnLadder(const uint32_t *exponent, uint32_t exponentCount, valueT *low, valueT *high,
              uint32_t count, void (*multiply)(const valueT *, const valueT *, valueT *))
{
    for (uint32_t bit = exponentCount * UTL_BN_WORD_BITS; bit-- > 0;) {
        const uint32_t value = exponent[bit / UTL_BN_WORD_BITS] >> (bit % UTL_BN_WORD_BITS) & 1;
        bnSwapMasked(low, high, count, value);
        multiply(low, high, high);
        multiply(low, low, low);
        bnSwapMasked(low, high, count, value);
        encoProgressHook();
    }
}

}  // namespace

uint32_t utlBnModExp(const uint32_t *base, uint32_t baseCount, const uint32_t *exponent,
                     uint32_t exponentCount, const uint32_t *modulus, uint32_t modulusCount,
                     uint32_t *result)
{
    if (utlBnLength(exponent, exponentCount) == 0) {
        result[0] = 1;
        return 1;
    }
    const uint32_t count = utlBnLength(modulus, modulusCount);
    baseCount = utlBnLength(base, baseCount);
    if (count == 0 || count > bnMax_f || baseCount > 2 * bnMax_f)
        return 0;
    bnCount_f = count;
    utlBnCopy(bnModulus_f, modulus, count);
    static constexpr uint32_t one = 1;

    if ((bnModulus_f[0] & 1) == 0) {
        bnReduceShifted(&one, 1, 0, bnLow_f);
        bnReduceShifted(base, baseCount, 0, bnHigh_f);
        bnLadder(exponent, exponentCount, bnLow_f, bnHigh_f, count, bnDivisionMultiply);
        utlBnCopy(result, bnLow_f, count);
        return utlBnLength(result, count);
    }

    // Into Montgomery form with R = 2^64n: low := R mod m, high := base x R mod m.
    bnLimbCount_f = (count + 1) / 2;
    bnLimbsFromWords(bnModulus_f, count, bnModulusLimbs_f, bnLimbCount_f);
    bnMontgomeryFactor_f = bnLimbInverseNegated(bnModulusLimbs_f[0]);
    bnReduceShifted(&one, 1, 2 * bnLimbCount_f, bnLow_f);
    bnReduceShifted(base, baseCount, 2 * bnLimbCount_f, bnHigh_f);
    bnLimbsFromWords(bnLow_f, count, bnLowLimbs_f, bnLimbCount_f);
    bnLimbsFromWords(bnHigh_f, count, bnHighLimbs_f, bnLimbCount_f);
    bnLadder(exponent, exponentCount, bnLowLimbs_f, bnHighLimbs_f, bnLimbCount_f,
             bnMontgomeryMultiply);
    // Out of Montgomery form: multiply by 1.
    for (uint32_t index = 0; index < bnLimbCount_f; ++index)
        bnHighLimbs_f[index] = index == 0 ? 1 : 0;
    bnMontgomeryMultiply(bnLowLimbs_f, bnHighLimbs_f, bnLowLimbs_f);
    bnWordsFromLimbs(bnLowLimbs_f, result, count);
    return utlBnLength(result, count);
}

void utlBnScratchWipe()
{
    UtlMemWipe(bnModulus_f, sizeof bnModulus_f);
    UtlMemWipe(bnProduct_f, sizeof bnProduct_f);
    UtlMemWipe(bnLow_f, sizeof bnLow_f);
    UtlMemWipe(bnHigh_f, sizeof bnHigh_f);
    UtlMemWipe(bnModulusLimbs_f, sizeof bnModulusLimbs_f);
    UtlMemWipe(bnLowLimbs_f, sizeof bnLowLimbs_f);
    UtlMemWipe(bnHighLimbs_f, sizeof bnHighLimbs_f);
    UtlMemWipe(bnSumLimbs_f, sizeof bnSumLimbs_f);
    UtlMemWipe(bnDifferenceLimbs_f, sizeof bnDifferenceLimbs_f);
    UtlMemWipe(&bnMontgomeryFactor_f, sizeof bnMontgomeryFactor_f);  // from the modulus's low limb
    utlBnGcdScratchWipe();
    utlBnPrimeScratchWipe();
}
