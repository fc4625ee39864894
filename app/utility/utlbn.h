// Multi-precision unsigned integers for the key work of the encryption
// engine, the SSH server and the PKI. A number is a caller-owned array of
// 32-bit words, least significant first, with a word count (0 is the value
// 0); every operation takes arrays and counts and returns the count of its
// result, with no zero words at the top unless stated. Arrays must have room
// for the result. utlBnModExp, utlBnModInverse and the prime operations share
// static work areas: one thread at a time (the encryption engine's).
#pragma once

#include <cstdint>

// The largest modulus utlBnModExp and utlBnModInverse take (8192 bits), and
// the largest base utlBnModExp reduces (twice that).
inline constexpr uint32_t UTL_BN_MODULUS_WORDS_MAX = 256;
// Entries of the small-prime table (2 to 17863) that candidates are sieved by.
inline constexpr uint32_t UTL_BN_SMALL_PRIME_COUNT = 2048;
// The trials utlBnPrimeTestRounds runs at the least.
inline constexpr uint32_t UTL_BN_PRIME_ROUNDS_MIN = 5;
// utlBnFromDecimal: a character that is not a decimal digit.
inline constexpr int32_t UTL_BN_ERROR_NOT_DECIMAL = -1;
// Bit of utlBnTraceFlags_g: long division prints "ERROR Q wrong" on the
// console each time a quotient estimate was one too large and the divisor
// was added back (a normal step, shown only when tracing).
inline constexpr uint32_t UTL_BN_TRACE_DIVISION = 0x01;
extern uint32_t utlBnTraceFlags_g;

// Word operations. Those that change the number work in place; a carry that
// runs upwards adds into the words above the count, which must be 0.

// number x multiplier; a final carry becomes a new top word. Returns the count.
uint32_t utlBnMulWord(uint32_t *number, uint32_t count, uint32_t multiplier);
// number + word, the carry running upwards; returns the count, + 1 when the
// carry reached the word at the count.
uint32_t utlBnAddWord(uint32_t *number, uint32_t count, uint32_t word);
// number - word, the borrow running upwards; returns the count, - 1 when the
// top word became 0.
uint32_t utlBnSubWord(uint32_t *number, uint32_t count, uint32_t word);
// The remainder modulo divisor (the number is unchanged; divisor 0 gives 0).
uint32_t utlBnModWord(const uint32_t *number, uint32_t count, uint32_t divisor);
// The quotient by divisor in place; returns the count, - 1 when the old top
// word was below the divisor. A count or divisor of 0 sets the number to 0
// and returns 0.
uint32_t utlBnDivWord(uint32_t *number, uint32_t count, uint32_t divisor);
// Adds number x multiplier into the accumulator from its first word, the
// carry running upwards beyond the count as far as needed.
void utlBnMulAddWord(const uint32_t *number, uint32_t count, uint32_t *accumulator,
                     uint32_t multiplier);
// Subtracts number x multiplier from the accumulator's accumulatorCount
// words; returns accumulatorCount, or accumulatorCount + 1 when the
// subtraction borrowed out of the top word (the true result is negative).
uint32_t utlBnMulSubWord(const uint32_t *number, uint32_t count, uint32_t *accumulator,
                         uint32_t accumulatorCount, uint32_t multiplier);
// Shifts left by bits (0..31) in place, the low bits of incoming filling the
// bottom; returns the bits shifted out of the top word, in the low bits.
uint32_t utlBnShiftLeft(uint32_t *number, uint32_t count, uint32_t bits, uint32_t incoming);
// Shifts right by bits (0..31) in place, the top bits of incoming filling
// the top; returns the bits shifted out of the bottom word, in the top bits.
uint32_t utlBnShiftRight(uint32_t *number, uint32_t count, uint32_t bits, uint32_t incoming);

// Whole numbers.

void utlBnCopy(uint32_t *destination, const uint32_t *source, uint32_t count);
void utlBnZero(uint32_t *number, uint32_t count);
// -1, 0 or 1 as first is below, equal to or above second; zero words at
// the top of either make no difference.
int32_t utlBnCompare(const uint32_t *first, uint32_t firstCount, const uint32_t *second,
                     uint32_t secondCount);
// 1 when the count words are equal, else 0.
uint32_t utlBnEqual(const uint32_t *first, const uint32_t *second, uint32_t count);
// first + second into result (which may be first); returns the longer count,
// + 1 on a final carry.
uint32_t utlBnAdd(const uint32_t *first, uint32_t firstCount, const uint32_t *second,
                  uint32_t secondCount, uint32_t *result);
// first - second into result (which may be first); when first is the
// smaller, result's firstCount words are cleared and 0 is returned.
uint32_t utlBnSub(const uint32_t *first, uint32_t firstCount, const uint32_t *second,
                  uint32_t secondCount, uint32_t *result);
// The product into a separate array; returns the sum of the counts, - 1 when
// the top word is 0. A count of 0 gives 0.
uint32_t utlBnMul(const uint32_t *first, uint32_t firstCount, const uint32_t *second,
                  uint32_t secondCount, uint32_t *result);
// The square into a separate array; returns 2 x count, - 1 when the top word is 0.
uint32_t utlBnSquare(const uint32_t *number, uint32_t count, uint32_t *result);
// The remainder in place of the dividend, which needs one spare word above
// its count. The divisor is shifted in place while it runs and restored;
// a divisor of value 0 leaves the dividend as it is. Returns the remainder's
// count.
uint32_t utlBnMod(uint32_t *dividend, uint32_t dividendCount, uint32_t *divisor,
                  uint32_t divisorCount);
// utlBnMod that also writes the quotient (dividendCount - divisorCount + 1
// words of room) and its count.
uint32_t utlBnDivMod(uint32_t *dividend, uint32_t dividendCount, uint32_t *divisor,
                     uint32_t divisorCount, uint32_t *quotient, uint32_t *quotientCount);
// base^exponent mod modulus into result (modulus count words of room); for
// an odd modulus by the same steps for every exponent of the same count (its
// bits never choose a branch or an address), an even modulus divides and
// is not; calls
// the engine's encoProgressHook after every exponent bit. An
// exponent of value 0 gives 1. Base and exponent are left unchanged. A
// modulus of value 0, above UTL_BN_MODULUS_WORDS_MAX words, or a base above
// twice that, gives 0.
uint32_t utlBnModExp(const uint32_t *base, uint32_t baseCount, const uint32_t *exponent,
                     uint32_t exponentCount, const uint32_t *modulus, uint32_t modulusCount,
                     uint32_t *result);
// Clears the scratch that utlBnModExp, utlBnModInverse and the prime
// operations share: it keeps the last modulus, ladder values, inverse terms
// and trial candidates. Callers that worked on secrets (RSA, Diffie-Hellman)
// call it when their job is done.
void utlBnScratchWipe();
// The greatest common divisor into first; both arrays are used up and each
// needs one spare word above its count. Returns the count.
uint32_t utlBnGcd(uint32_t *first, uint32_t firstCount, uint32_t *second, uint32_t secondCount);
// The inverse of number modulo modulus into result (modulus count words of
// room). Returns its count; 0 when there is none (a common factor) or the
// modulus is 0 or above UTL_BN_MODULUS_WORDS_MAX words.
uint32_t utlBnModInverse(const uint32_t *number, uint32_t count, const uint32_t *modulus,
                         uint32_t modulusCount, uint32_t *result);

// Primes. Candidates and trial bases come from the random pool.

// A random odd number of count words (1..UTL_BN_MODULUS_WORDS_MAX) with its
// two top bits set, such that neither it nor it - 1 has an odd prime factor
// from the small-prime table; returns its count (0 for a count out of range).
uint32_t utlBnPrimeGenerate(uint32_t count, uint32_t *number);
// One Miller-Rabin trial with a random base in [2, n - 2]: 1 when it finds
// no witness of compositeness, 0 for composite.
uint32_t utlBnPrimeTest(const uint32_t *number, uint32_t count);
// 1 when every trial passes: as many trials as a chance below 2^-100 of
// taking a random composite for prime needs at the number's size, and at
// least UTL_BN_PRIME_ROUNDS_MIN.
uint32_t utlBnPrimeTestRounds(const uint32_t *number, uint32_t count);

// Conversions.

// Decimal digits into a number (room for digitCount / 9 + 1 words); returns
// the count, or UTL_BN_ERROR_NOT_DECIMAL (number 0) for a non-digit.
int32_t utlBnFromDecimal(const char *digits, uint32_t digitCount, uint32_t *number);
// The decimal digits, most significant first and zero-terminated (room for
// 10 x count + 1 characters); returns the digit count. The number is divided
// down to 0; a value of 0 writes an empty string.
uint32_t utlBnToDecimal(uint32_t *number, uint32_t count, char *buffer);
// Big-endian bytes into words; returns length / 4 rounded up.
uint32_t utlBnFromBytes(const uint8_t *bytes, uint32_t length, uint32_t *number);
// Big-endian bytes, the top word's leading zero bytes left out (all four of
// a zero top word); returns the byte count.
uint32_t utlBnToBytes(const uint32_t *number, uint32_t count, uint8_t *buffer);
// high:low in decimal, right-aligned in 20 characters with blanks on the
// left, zero-terminated (21 bytes).
void utlBnU64ToDecimal(uint32_t high, uint32_t low, char *buffer);
// Diagnostic line on the console: "l=" and the length as two hexadecimal
// digits, " n=", then up to the first six words, top first, each as eight
// hexadecimal digits and a blank, then "\r\n".
void utlBnPrint(const uint32_t *number, uint32_t length);

// a x b / c in 32-bit arithmetic, a and c scaled down together so the
// product fits: 0 when a or b is 0, 0xFFFFFFFF when c scales down to 0.
uint32_t utlMulDiv(uint32_t a, uint32_t b, uint32_t c);
