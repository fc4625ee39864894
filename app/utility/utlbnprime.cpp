// Big numbers: prime candidates and Miller-Rabin trials. Candidate words
// and trial bases come from the random pool.
#include <array>

#include "utl_memory.h"
#include "utlbnint.h"
#include "utlrandom.h"

namespace {

constexpr uint32_t bnMax_f = UTL_BN_MODULUS_WORDS_MAX;

// The first UTL_BN_SMALL_PRIME_COUNT primes, by trial division at compile time.
constexpr std::array<uint32_t, UTL_BN_SMALL_PRIME_COUNT> bnSmallPrimesMake()
{
    std::array<uint32_t, UTL_BN_SMALL_PRIME_COUNT> primes{};
    uint32_t found = 0;
    for (uint32_t candidate = 2; found < primes.size(); ++candidate) {
        bool prime = true;
        for (uint32_t index = 0; index < found && primes[index] * primes[index] <= candidate; ++index)
            if (candidate % primes[index] == 0) {
                prime = false;
                break;
            }
        if (prime)
            primes[found++] = candidate;
    }
    return primes;
}

constexpr std::array<uint32_t, UTL_BN_SMALL_PRIME_COUNT> bnSmallPrimes_f = bnSmallPrimesMake();
static_assert(bnSmallPrimes_f.back() == 17863);

// Trials for a chance below 2^-100 that a random composite passes them all,
// by the candidate's size in bits; smaller numbers get the worst-case count
// (each trial passes a composite with a chance of at most 1/4).
struct bnRoundsT {
    uint32_t bitsFrom;
    uint32_t rounds;
};
constexpr bnRoundsT bnRounds_f[] = {{1536, 4}, {1024, 5}, {512, 7}, {0, 50}};

// The residues of the current candidate modulo each small prime.
uint32_t bnResidues_f[UTL_BN_SMALL_PRIME_COUNT];
// The trial's n - 1, its odd part d, the base and the running value x, each
// with the division's spare word.
uint32_t bnLess_f[bnMax_f + 1];
uint32_t bnOdd_f[bnMax_f + 1];
uint32_t bnBase_f[bnMax_f + 1];
uint32_t bnValue_f[bnMax_f + 1];
uint32_t bnSquare_f[2 * bnMax_f + 1];
// The candidate under trial and n - 4, the range its bases are drawn from.
uint32_t bnCandidate_f[bnMax_f];
uint32_t bnRange_f[bnMax_f];

// count random words from the pool.
void bnRandomWords(uint32_t *number, uint32_t count)
{
    uint8_t bytes[4 * bnMax_f];
    utlRandomBytesGet(bytes, static_cast<uint16_t>(4 * count));
    utlBnFromBytes(bytes, 4 * count, number);
    UtlMemWipe(bytes, 4 * count);
}

// The offset (even, from 0) that first makes neither candidate + offset nor
// candidate + offset - 1 divisible by a small odd prime, from the residues.
uint32_t bnSieveOffset()
{
    uint32_t offset = 0;
    for (uint32_t index = 1; index < UTL_BN_SMALL_PRIME_COUNT;) {
        const uint32_t rest = (offset + bnResidues_f[index]) % bnSmallPrimes_f[index];
        if (rest <= 1) {
            offset += 2;
            index = 1;
        } else {
            ++index;
        }
    }
    return offset;
}

// A uniform base in [2, n - 2] into bnBase_f for n of count words, n >= 5.
void bnBaseDraw(const uint32_t *number, uint32_t count)
{
    // range := n - 4; draw below 2^bits(range) until the draw is <= range.
    uint32_t *const range = bnRange_f;
    utlBnCopy(range, number, count);
    const uint32_t rangeCount = utlBnLength(range, utlBnSubWord(range, count, 4));
    const uint32_t topMask = 0xFFFFFFFFu >> __builtin_clz(range[rangeCount - 1]);
    utlBnZero(bnBase_f, count + 1);
    do {
        bnRandomWords(bnBase_f, rangeCount);
        bnBase_f[rangeCount - 1] &= topMask;
    } while (utlBnCompare(bnBase_f, rangeCount, range, rangeCount) > 0);
    utlBnAddWord(bnBase_f, rangeCount, 2);
}

// x := x^2 mod n.
uint32_t bnSquareMod(uint32_t valueCount, uint32_t *number, uint32_t count)
{
    const uint32_t squareCount = utlBnSquare(bnValue_f, valueCount, bnSquare_f);
    const uint32_t remainderCount = utlBnMod(bnSquare_f, squareCount, number, count);
    utlBnZero(bnValue_f, count);
    utlBnCopy(bnValue_f, bnSquare_f, remainderCount);
    return remainderCount;
}

}  // namespace

uint32_t utlBnPrimeGenerate(uint32_t count, uint32_t *number)
{
    if (count == 0 || count > bnMax_f)
        return 0;
    for (;;) {
        bnRandomWords(number, count);
        number[0] |= 1;
        number[count - 1] |= 0xC0000000u;
        for (uint32_t index = 0; index < UTL_BN_SMALL_PRIME_COUNT; ++index)
            bnResidues_f[index] = utlBnModWord(number, count, bnSmallPrimes_f[index]);
        // A carry out of the top word (a candidate within the offset of
        // 2^32count) would leave the size: draw again.
        uint64_t carry = bnSieveOffset();
        for (uint32_t index = 0; index < count && carry != 0; ++index) {
            carry += number[index];
            number[index] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        if (carry == 0)
            return count;
    }
}

uint32_t utlBnPrimeTest(const uint32_t *number, uint32_t count)
{
    count = utlBnLength(number, count);
    if (count == 0 || count > bnMax_f)
        return 0;
    if (count == 1 && number[0] < 5)
        return number[0] == 2 || number[0] == 3 ? 1 : 0;
    if ((number[0] & 1) == 0)
        return 0;

    // n - 1 = d x 2^s with d odd.
    uint32_t *const modulus = bnCandidate_f;
    utlBnCopy(modulus, number, count);
    utlBnCopy(bnLess_f, number, count);
    bnLess_f[0] -= 1;  // n is odd: no borrow
    utlBnCopy(bnOdd_f, bnLess_f, count);
    uint32_t oddCount = count;
    uint32_t halvings = 0;
    while ((bnOdd_f[0] & 1) == 0) {
        utlBnShiftRight(bnOdd_f, oddCount, 1, 0);
        oddCount = utlBnLength(bnOdd_f, oddCount);
        ++halvings;
    }

    bnBaseDraw(number, count);
    utlBnZero(bnValue_f, count);
    uint32_t valueCount = utlBnModExp(bnBase_f, count, bnOdd_f, oddCount, modulus, count, bnValue_f);
    const auto isOne = [&] { return valueCount == 1 && bnValue_f[0] == 1; };
    const auto isLess = [&] { return utlBnCompare(bnValue_f, valueCount, bnLess_f, count) == 0; };
    if (isOne() || isLess())
        return 1;
    for (uint32_t step = 1; step < halvings; ++step) {
        valueCount = bnSquareMod(valueCount, modulus, count);
        if (isLess())
            return 1;
        if (isOne())
            return 0;
    }
    return 0;
}

uint32_t utlBnPrimeTestRounds(const uint32_t *number, uint32_t count)
{
    count = utlBnLength(number, count);
    const uint32_t bits =
        count == 0 ? 0 : 32 * count - static_cast<uint32_t>(__builtin_clz(number[count - 1]));
    uint32_t rounds = UTL_BN_PRIME_ROUNDS_MIN;
    for (const bnRoundsT &row : bnRounds_f)
        if (bits >= row.bitsFrom) {
            rounds = row.rounds > rounds ? row.rounds : rounds;
            break;
        }
    for (uint32_t round = 0; round < rounds; ++round)
        if (utlBnPrimeTest(number, count) == 0)
            return 0;
    return 1;
}

void utlBnPrimeScratchWipe()
{
    UtlMemWipe(bnResidues_f, sizeof bnResidues_f);
    UtlMemWipe(bnLess_f, sizeof bnLess_f);
    UtlMemWipe(bnOdd_f, sizeof bnOdd_f);
    UtlMemWipe(bnBase_f, sizeof bnBase_f);
    UtlMemWipe(bnValue_f, sizeof bnValue_f);
    UtlMemWipe(bnSquare_f, sizeof bnSquare_f);
    UtlMemWipe(bnCandidate_f, sizeof bnCandidate_f);
    UtlMemWipe(bnRange_f, sizeof bnRange_f);
}
