// Big-number arithmetic against GMP on seeded random operands of 1 to 64
// words, and the word operations' carries and borrows at their edges.
#include <gtest/gtest.h>

#include <algorithm>

#include "utlbn.h"
#include "utlbn_oracle.h"

namespace {

constexpr uint32_t CASES = 300;

// An operand padded with room above its count: the spare word of a
// division, a carry, a result.
bnWordsT Padded(const bnWordsT &words, size_t room)
{
    bnWordsT padded(words);
    padded.resize(words.size() + room, 0);
    return padded;
}

// The result's count words must equal GMP's value with nothing above.
void ExpectValue(const uint32_t *words, uint32_t count, const mpz_t expected, const char *what,
                 uint32_t at)
{
    bnMpz got;
    got.set(words, count);
    EXPECT_EQ(mpz_cmp(got.value, expected), 0)
        << what << " case " << at << ": got " << got.hex();
    if (count > 0) {
        EXPECT_NE(words[count - 1], 0u) << what << " case " << at << ": zero top word";
    }
}

TEST(UtlBnOracle, AddSubtractMultiplySquareAgreeWithGmp)
{
    bnOperands operands(1);
    for (uint32_t at = 0; at < CASES; ++at) {
        bnWordsT first = operands.number();
        bnWordsT second = operands.number();
        bnMpz a(first), b(second), expected;
        bnWordsT result(first.size() + second.size() + 1, 0xA5A5A5A5);

        uint32_t count = utlBnAdd(first.data(), first.size(), second.data(), second.size(),
                                  result.data());
        mpz_add(expected.value, a.value, b.value);
        ExpectValue(result.data(), count, expected.value, "add", at);

        if (mpz_cmp(a.value, b.value) < 0) {
            std::swap(first, second);
            mpz_swap(a.value, b.value);
        }
        count = utlBnSub(first.data(), first.size(), second.data(), second.size(), result.data());
        mpz_sub(expected.value, a.value, b.value);
        ExpectValue(result.data(), count, expected.value, "subtract", at);

        count = utlBnMul(first.data(), first.size(), second.data(), second.size(), result.data());
        mpz_mul(expected.value, a.value, b.value);
        ExpectValue(result.data(), count, expected.value, "multiply", at);

        bnWordsT square(2 * first.size());
        count = utlBnSquare(first.data(), first.size(), square.data());
        mpz_mul(expected.value, a.value, a.value);
        ExpectValue(square.data(), count, expected.value, "square", at);
    }
}

// Divides as utlBnMod and as utlBnDivMod and compares with GMP; the
// dividend's words above the remainder, its spare word too, end up 0.
void ExpectDivision(const bnWordsT &first, bnWordsT divisor, uint32_t at)
{
    const bnWordsT divisorKept = divisor;
    bnMpz n(first), d(divisor), quotient, remainder;
    mpz_tdiv_qr(quotient.value, remainder.value, n.value, d.value);
    const auto cleared = [](const bnWordsT &words, uint32_t count) {
        return std::all_of(words.begin() + count, words.end(), [](uint32_t w) { return w == 0; });
    };

    bnWordsT dividend = Padded(first, 1);
    uint32_t count = utlBnMod(dividend.data(), first.size(), divisor.data(), divisor.size());
    ExpectValue(dividend.data(), count, remainder.value, "mod", at);
    EXPECT_TRUE(cleared(dividend, count)) << "mod case " << at;
    EXPECT_EQ(divisor, divisorKept);

    dividend = Padded(first, 1);
    bnWordsT q(first.size() + 1, 0xA5A5A5A5);
    uint32_t quotientCount = 99;
    count = utlBnDivMod(dividend.data(), first.size(), divisor.data(), divisor.size(), q.data(),
                        &quotientCount);
    ExpectValue(dividend.data(), count, remainder.value, "divmod remainder", at);
    ExpectValue(q.data(), quotientCount, quotient.value, "divmod quotient", at);
    EXPECT_EQ(divisor, divisorKept);
}

TEST(UtlBnOracle, ModAndDivModAgreeWithGmpAndKeepTheDivisor)
{
    // Operands where the quotient estimate is one too large and the divisor
    // is added back (random operands reach that step only by rare chance).
    const struct {
        bnWordsT dividend, divisor;
    } addBack[] = {
        {{0, 0, 0x80000000, 0x7FFFFFFF}, {1, 0, 0x80000000}},
        {{0, 0xFFFE, 0, 0x8000}, {0xFFFF, 0, 0x8000}},
        {{0xFFFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF}, {1, 1, 1}},
        {{0, 0, 0, 0x80000000, 0x7FFFFFFF, 5}, {1, 0, 0x80000000}},
    };
    for (const auto &each : addBack)
        ExpectDivision(each.dividend, each.divisor, 1000);
    bnOperands operands(2);
    for (uint32_t at = 0; at < CASES; ++at) {
        const bnWordsT first = operands.number();
        // Divisors from one word up to the dividend's size and a bit beyond.
        ExpectDivision(first, operands.number(1 + operands.below(first.size() + 1)), at);
    }
}

TEST(UtlBnOracle, WordDivisionAgreesWithGmp)
{
    bnOperands operands(3);
    for (uint32_t at = 0; at < CASES; ++at) {
        bnWordsT number = operands.number();
        uint32_t divisor = operands.word();
        if (divisor == 0)
            divisor = 65536;
        bnMpz n(number), quotient;
        const uint32_t remainder = mpz_tdiv_q_ui(quotient.value, n.value, divisor);
        EXPECT_EQ(utlBnModWord(number.data(), number.size(), divisor), remainder) << at;
        const uint32_t count = utlBnDivWord(number.data(), number.size(), divisor);
        ExpectValue(number.data(), count, quotient.value, "divword", at);
    }
}

TEST(UtlBnOracle, ModExpAgreesWithGmpForOddAndEvenModuli)
{
    bnOperands operands(4);
    for (uint32_t at = 0; at < 60; ++at) {
        // Bases up to twice the modulus's size, so the first reduction matters.
        const bnWordsT modulus = operands.number();
        const bnWordsT base = operands.number(1 + operands.below(2 * modulus.size()));
        const bnWordsT exponent = operands.number(1 + operands.below(modulus.size()));
        const bnWordsT baseKept = base, exponentKept = exponent;
        bnMpz b(base), e(exponent), m(modulus), expected;
        mpz_powm(expected.value, b.value, e.value, m.value);

        bnWordsT result(modulus.size(), 0xA5A5A5A5);
        const uint32_t count = utlBnModExp(base.data(), base.size(), exponent.data(),
                                           exponent.size(), modulus.data(), modulus.size(),
                                           result.data());
        ExpectValue(result.data(), count, expected.value, "modexp", at);
        EXPECT_EQ(base, baseKept);
        EXPECT_EQ(exponent, exponentKept);
    }
}

TEST(UtlBnOracle, GcdAndInverseAgreeWithGmp)
{
    bnOperands operands(5);
    for (uint32_t at = 0; at < CASES; ++at) {
        bnWordsT first = operands.number(1 + operands.below(32));
        bnWordsT second = operands.number(1 + operands.below(32));
        // Every third pair shares a factor.
        if (at % 3 == 0) {
            const bnWordsT factor = operands.number(1 + operands.below(32));
            bnMpz f(factor), a(first), b(second);
            mpz_mul(a.value, a.value, f.value);
            mpz_mul(b.value, b.value, f.value);
            first = a.words();
            second = b.words();
        }
        bnMpz a(first), b(second), expected;

        mpz_gcd(expected.value, a.value, b.value);
        bnWordsT x = Padded(first, 1), y = Padded(second, 1);
        const uint32_t count = utlBnGcd(x.data(), first.size(), y.data(), second.size());
        ExpectValue(x.data(), count, expected.value, "gcd", at);

        if (mpz_cmp_ui(b.value, 1) == 0)
            continue;
        bnWordsT inverse(second.size(), 0xA5A5A5A5);
        const uint32_t inverseCount = utlBnModInverse(first.data(), first.size(), second.data(),
                                                      second.size(), inverse.data());
        if (mpz_invert(expected.value, a.value, b.value) != 0)
            ExpectValue(inverse.data(), inverseCount, expected.value, "inverse", at);
        else
            EXPECT_EQ(inverseCount, 0u) << "inverse case " << at << " has none";
    }
}

TEST(UtlBn, WordOperationsCarryAndBorrowAcrossWords)
{
    uint32_t product[2] = {0xFFFFFFFF, 0};
    EXPECT_EQ(utlBnMulWord(product, 1, 0xFFFFFFFF), 2u);
    EXPECT_EQ(product[0], 0x00000001u);
    EXPECT_EQ(product[1], 0xFFFFFFFEu);

    uint32_t sum[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0};
    EXPECT_EQ(utlBnAddWord(sum, 2, 1), 3u);
    EXPECT_EQ(sum[0], 0u);
    EXPECT_EQ(sum[1], 0u);
    EXPECT_EQ(sum[2], 1u);

    uint32_t difference[2] = {0, 1};
    EXPECT_EQ(utlBnSubWord(difference, 2, 1), 1u);
    EXPECT_EQ(difference[0], 0xFFFFFFFFu);

    // A borrow out of the accumulator's top word shows in the count.
    const uint32_t two[1] = {2};
    uint32_t accumulator[2] = {1, 0};
    EXPECT_EQ(utlBnMulSubWord(two, 1, accumulator, 2, 1), 3u);
    uint32_t enough[2] = {1, 1};
    EXPECT_EQ(utlBnMulSubWord(two, 1, enough, 2, 1), 2u);
    EXPECT_EQ(enough[0], 0xFFFFFFFFu);
    EXPECT_EQ(enough[1], 0u);

    uint32_t shifted[2] = {0x80000001, 0x40000000};
    EXPECT_EQ(utlBnShiftLeft(shifted, 2, 2, 0x3), 1u);
    EXPECT_EQ(shifted[0], 0x00000007u);
    EXPECT_EQ(shifted[1], 0x00000002u);
    EXPECT_EQ(utlBnShiftRight(shifted, 2, 2, 0xC0000000), 0xC0000000u);
    EXPECT_EQ(shifted[0], 0x80000001u);
    EXPECT_EQ(shifted[1], 0xC0000000u);

    uint32_t dividend[1] = {7};
    EXPECT_EQ(utlBnDivWord(dividend, 1, 0), 0u);
    EXPECT_EQ(dividend[0], 0u);
}

TEST(UtlBn, SubtractingALargerOrEqualNumberGivesZero)
{
    const uint32_t small[1] = {5};
    const uint32_t large[2] = {0, 1};
    uint32_t result[2] = {0xA5A5A5A5, 0xA5A5A5A5};
    EXPECT_EQ(utlBnSub(small, 1, large, 2, result), 0u);
    EXPECT_EQ(result[0], 0u);
    EXPECT_EQ(utlBnSub(large, 2, large, 2, result), 0u);
}

TEST(UtlBn, ModExpOfAZeroExponentIsOne)
{
    const uint32_t base[1] = {7};
    const uint32_t modulus[1] = {1};
    const uint32_t zero[2] = {0, 0};
    uint32_t result[1] = {0xA5A5A5A5};
    EXPECT_EQ(utlBnModExp(base, 1, zero, 0, modulus, 1, result), 1u);
    EXPECT_EQ(result[0], 1u);
    result[0] = 0;
    EXPECT_EQ(utlBnModExp(base, 1, zero, 2, modulus, 1, result), 1u);
    EXPECT_EQ(result[0], 1u);
}

TEST(UtlBn, MulDivScalesAndSaturates)
{
    const struct {
        uint32_t a, b, c, expected;
    } cases[] = {
        {100, 50, 0, 0xFFFFFFFF},
        {0, 5, 7, 0},
        {5, 0, 7, 0},
        {100, 50, 7, 714},
        {1000000, 1000000, 1000, 1072750000},  // k = 233: 1000000 x 4291 / 4
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},  // the factor is 2^32
    };
    for (const auto &each : cases)
        EXPECT_EQ(utlMulDiv(each.a, each.b, each.c), each.expected)
            << each.a << " " << each.b << " " << each.c;
}

}  // namespace
