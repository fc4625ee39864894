// DES and its CBC mode. The S-boxes and the P permutation are folded at
// compile time into eight 64-entry SP tables, and both halves of the block
// are kept rotated left by one bit through the rounds, so that the
// expansion E becomes two word reads: each round is eight table look-ups.
// The initial and final permutations are five masked swaps each; the key
// schedule (not on the data path) walks its bit tables.
#include "encodes.h"

#include <array>

#include "utl_wire.h"

namespace {

// Bit tables: entry j names the input bit (1 = most significant) that
// becomes output bit j + 1.
constexpr uint8_t roundPermutation_k[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                            26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                            3,  9, 19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t keyChoice1_k[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t keyChoice2_k[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                                      23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                                      41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                                      44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr uint8_t keyShifts_k[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t sBoxes_k[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

constexpr uint64_t permute_f(uint64_t input, uint32_t inputBits, const uint8_t *table, uint32_t outputBits)
{
    uint64_t output = 0;
    for (uint32_t bit = 0; bit < outputBits; ++bit)
        output = (output << 1) | ((input >> (inputBits - table[bit])) & 1);
    return output;
}

constexpr uint32_t rotl_f(uint32_t value, uint32_t bits)
{
    return (value << bits) | (value >> (32 - bits));
}

constexpr uint32_t rotr_f(uint32_t value, uint32_t bits)
{
    return (value >> bits) | (value << (32 - bits));
}

// sp[box][six input bits]: the box's four output bits through P, rotated
// left by one like the halves they are XORed into.
using SpTablesT = std::array<std::array<uint32_t, 64>, 8>;

constexpr SpTablesT spTablesMake_f()
{
    SpTablesT sp{};
    for (uint32_t box = 0; box < 8; ++box) {
        for (uint32_t in = 0; in < 64; ++in) {
            const uint32_t row = ((in >> 4) & 0x2) | (in & 0x1);
            const uint32_t column = (in >> 1) & 0xF;
            const uint64_t word = static_cast<uint64_t>(sBoxes_k[box][row * 16 + column]) << (28 - 4 * box);
            sp[box][in] = rotl_f(static_cast<uint32_t>(permute_f(word, 32, roundPermutation_k, 32)), 1);
        }
    }
    return sp;
}

constexpr SpTablesT sp_k = spTablesMake_f();

// Swaps the bits of `a` shifted right by `shift` with the bits of `b`
// under the mask.
inline void swapMove_f(uint32_t &a, uint32_t &b, uint32_t shift, uint32_t mask)
{
    const uint32_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// The round function on a half rotated left by one: with the half so
// rotated, the expansion's odd groups (S2, S4, S6, S8) sit in the low six
// bits of its four bytes, and the even ones (S1, S3, S5, S7) in those of
// the half rotated right by four more. The round key's words hold the six
// bits for each box in the same places.
inline uint32_t round_f(uint32_t half, const uint32_t *key)
{
    const uint32_t even = rotr_f(half, 4) ^ key[0];
    const uint32_t odd = half ^ key[1];
    return sp_k[0][(even >> 24) & 0x3F] ^ sp_k[2][(even >> 16) & 0x3F] ^ sp_k[4][(even >> 8) & 0x3F] ^
           sp_k[6][even & 0x3F] ^ sp_k[1][(odd >> 24) & 0x3F] ^ sp_k[3][(odd >> 16) & 0x3F] ^
           sp_k[5][(odd >> 8) & 0x3F] ^ sp_k[7][odd & 0x3F];
}

// One block as its two big-endian words, in place.
inline void blockCrypt_f(uint32_t &high, uint32_t &low, const encoDesScheduleT *schedule)
{
    uint32_t l = high;
    uint32_t r = low;
    swapMove_f(l, r, 4, 0x0F0F0F0F);
    swapMove_f(l, r, 16, 0x0000FFFF);
    swapMove_f(r, l, 2, 0x33333333);
    swapMove_f(r, l, 8, 0x00FF00FF);
    swapMove_f(l, r, 1, 0x55555555);
    uint32_t left = rotl_f(l, 1);
    uint32_t right = rotl_f(r, 1);
    const uint32_t *key = schedule->words;
    for (uint32_t pair = 0; pair < 8; ++pair, key += 4) {
        left ^= round_f(right, key);
        right ^= round_f(left, key + 2);
    }
    // The final permutation of R16 L16, the inverse of the initial one.
    uint32_t a = rotr_f(right, 1);
    uint32_t b = rotr_f(left, 1);
    swapMove_f(a, b, 1, 0x55555555);
    swapMove_f(b, a, 8, 0x00FF00FF);
    swapMove_f(b, a, 2, 0x33333333);
    swapMove_f(a, b, 16, 0x0000FFFF);
    swapMove_f(a, b, 4, 0x0F0F0F0F);
    high = a;
    low = b;
}

bool cbcArgumentsValid_f(const encoDesScheduleT *schedule, const uint8_t *data, uint32_t length)
{
    return schedule != nullptr && (data != nullptr || length == 0) && length % ENCO_DES_BLOCK == 0;
}

}  // namespace

uint32_t encoDesKeySchedule(const uint8_t *key, encoDesScheduleT *schedule, uint32_t direction)
{
    if (key == nullptr || schedule == nullptr || (direction != ENCO_DES_ENCRYPT && direction != ENCO_DES_DECRYPT))
        return 0;
    constexpr uint32_t half = 28;
    constexpr uint32_t halfMask = (1u << half) - 1;
    const uint64_t whole = (static_cast<uint64_t>(UtlWireGetU32(key)) << 32) | UtlWireGetU32(key + 4);
    const uint64_t chosen = permute_f(whole, 64, keyChoice1_k, 56);
    uint32_t c = static_cast<uint32_t>(chosen >> half);
    uint32_t d = static_cast<uint32_t>(chosen) & halfMask;
    for (uint32_t round = 0; round < 16; ++round) {
        const uint32_t shift = keyShifts_k[round];
        c = ((c << shift) | (c >> (half - shift))) & halfMask;
        d = ((d << shift) | (d >> (half - shift))) & halfMask;
        const uint64_t roundKey = permute_f((static_cast<uint64_t>(c) << half) | d, 56, keyChoice2_k, 48);
        // Group g (box g + 1) is the round key's bits 6g + 1 .. 6g + 6.
        uint32_t groups[8];
        for (uint32_t group = 0; group < 8; ++group)
            groups[group] = static_cast<uint32_t>(roundKey >> (42 - 6 * group)) & 0x3F;
        uint32_t *words = schedule->words + 2 * (direction == ENCO_DES_ENCRYPT ? round : 15 - round);
        words[0] = (groups[0] << 24) | (groups[2] << 16) | (groups[4] << 8) | groups[6];
        words[1] = (groups[1] << 24) | (groups[3] << 16) | (groups[5] << 8) | groups[7];
    }
    return 1;
}

void encoDesBlock(uint32_t block[2], const encoDesScheduleT *schedule)
{
    blockCrypt_f(block[0], block[1], schedule);
}

uint32_t encoDesCbcEncrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data,
                           uint32_t length)
{
    if (!cbcArgumentsValid_f(schedule, data, length))
        return 0;
    uint32_t high = UtlWireGetU32(iv);
    uint32_t low = UtlWireGetU32(iv + 4);
    for (uint32_t at = 0; at < length; at += ENCO_DES_BLOCK) {
        high ^= UtlWireGetU32(data + at);
        low ^= UtlWireGetU32(data + at + 4);
        blockCrypt_f(high, low, schedule);
        UtlWirePutU32(data + at, high);
        UtlWirePutU32(data + at + 4, low);
    }
    UtlWirePutU32(iv, high);
    UtlWirePutU32(iv + 4, low);
    return 1;
}

uint32_t encoDesCbcDecrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK], uint8_t *data,
                           uint32_t length)
{
    if (!cbcArgumentsValid_f(schedule, data, length))
        return 0;
    uint32_t chainHigh = UtlWireGetU32(iv);
    uint32_t chainLow = UtlWireGetU32(iv + 4);
    for (uint32_t at = 0; at < length; at += ENCO_DES_BLOCK) {
        const uint32_t cipherHigh = UtlWireGetU32(data + at);
        const uint32_t cipherLow = UtlWireGetU32(data + at + 4);
        uint32_t high = cipherHigh;
        uint32_t low = cipherLow;
        blockCrypt_f(high, low, schedule);
        UtlWirePutU32(data + at, high ^ chainHigh);
        UtlWirePutU32(data + at + 4, low ^ chainLow);
        chainHigh = cipherHigh;
        chainLow = cipherLow;
    }
    UtlWirePutU32(iv, chainHigh);
    UtlWirePutU32(iv + 4, chainLow);
    return 1;
}
