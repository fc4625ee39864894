// DES and its CBC mode, table driven: the S-boxes and the P permutation are
// folded into eight 64-entry tables at compile time, so a round is eight
// look-ups; the initial and final permutations and the key schedule walk
// their bit tables.
#include "enco_des.h"

#include <array>

namespace {

// Bit tables: entry j names the input bit (1 = most significant) that
// becomes output bit j + 1.
constexpr uint8_t initialPermutation_k[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t finalPermutation_k[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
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

constexpr uint64_t permute_f(uint64_t input, uint32_t inputBits, const uint8_t *table,
                             uint32_t outputBits)
{
    uint64_t output = 0;
    for (uint32_t bit = 0; bit < outputBits; ++bit)
        output = (output << 1) | ((input >> (inputBits - table[bit])) & 1);
    return output;
}

// sp[box][six input bits]: the box's four output bits in their place in the
// round's 32-bit word, through P.
using SpTablesT = std::array<std::array<uint32_t, 64>, 8>;

constexpr SpTablesT spTablesMake_f()
{
    SpTablesT sp{};
    for (uint32_t box = 0; box < 8; ++box) {
        for (uint32_t in = 0; in < 64; ++in) {
            const uint32_t row = ((in >> 4) & 0x2) | (in & 0x1);
            const uint32_t column = (in >> 1) & 0xF;
            const uint64_t word = static_cast<uint64_t>(sBoxes_k[box][row * 16 + column])
                                  << (28 - 4 * box);
            sp[box][in] = static_cast<uint32_t>(permute_f(word, 32, roundPermutation_k, 32));
        }
    }
    return sp;
}

constexpr SpTablesT sp_k = spTablesMake_f();

uint32_t roundFunction_f(uint32_t right, uint64_t roundKey)
{
    // The expansion E as 34 bits: the last bit, the 32 bits, the first bit;
    // box i reads the six bits starting at bit 4i.
    const uint64_t expanded = (static_cast<uint64_t>(right & 1) << 33) |
                              (static_cast<uint64_t>(right) << 1) | (right >> 31);
    uint32_t output = 0;
    for (uint32_t box = 0; box < 8; ++box) {
        const uint32_t six =
            static_cast<uint32_t>((expanded >> (28 - 4 * box)) ^ (roundKey >> (42 - 6 * box))) &
            0x3F;
        output ^= sp_k[box][six];
    }
    return output;
}

uint64_t load_f(const uint8_t *octets)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < ENCO_DES_BLOCK; ++i)
        value = (value << 8) | octets[i];
    return value;
}

void store_f(uint64_t value, uint8_t *octets)
{
    for (uint32_t i = ENCO_DES_BLOCK; i-- > 0;) {
        octets[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

uint64_t blockCrypt_f(const encoDesScheduleT *schedule, uint64_t block)
{
    const uint64_t permuted = permute_f(block, 64, initialPermutation_k, 64);
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    for (const uint64_t roundKey : schedule->roundKeys) {
        const uint32_t next = left ^ roundFunction_f(right, roundKey);
        left = right;
        right = next;
    }
    const uint64_t joined = (static_cast<uint64_t>(right) << 32) | left;
    return permute_f(joined, 64, finalPermutation_k, 64);
}

bool cbcArgumentsValid_f(const encoDesScheduleT *schedule, const uint8_t *data, uint32_t length)
{
    return schedule != nullptr && (data != nullptr || length == 0) && length % ENCO_DES_BLOCK == 0;
}

}  // namespace

uint32_t encoDesKeySchedule(const uint8_t *key, encoDesScheduleT *schedule, uint32_t direction)
{
    if (key == nullptr || schedule == nullptr ||
        (direction != ENCO_DES_ENCRYPT && direction != ENCO_DES_DECRYPT))
        return 0;
    constexpr uint32_t half = 28;
    constexpr uint32_t halfMask = (1u << half) - 1;
    const uint64_t chosen = permute_f(load_f(key), 64, keyChoice1_k, 56);
    uint32_t c = static_cast<uint32_t>(chosen >> half);
    uint32_t d = static_cast<uint32_t>(chosen) & halfMask;
    for (uint32_t round = 0; round < 16; ++round) {
        const uint32_t shift = keyShifts_k[round];
        c = ((c << shift) | (c >> (half - shift))) & halfMask;
        d = ((d << shift) | (d >> (half - shift))) & halfMask;
        const uint64_t roundKey =
            permute_f((static_cast<uint64_t>(c) << half) | d, 56, keyChoice2_k, 48);
        schedule->roundKeys[direction == ENCO_DES_ENCRYPT ? round : 15 - round] = roundKey;
    }
    return 1;
}

uint32_t encoDesCbcEncrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK],
                           uint8_t *data, uint32_t length)
{
    if (!cbcArgumentsValid_f(schedule, data, length))
        return 0;
    uint64_t chain = load_f(iv);
    for (uint32_t at = 0; at < length; at += ENCO_DES_BLOCK) {
        chain = blockCrypt_f(schedule, load_f(data + at) ^ chain);
        store_f(chain, data + at);
    }
    store_f(chain, iv);
    return 1;
}

uint32_t encoDesCbcDecrypt(const encoDesScheduleT *schedule, uint8_t (&iv)[ENCO_DES_BLOCK],
                           uint8_t *data, uint32_t length)
{
    if (!cbcArgumentsValid_f(schedule, data, length))
        return 0;
    uint64_t chain = load_f(iv);
    for (uint32_t at = 0; at < length; at += ENCO_DES_BLOCK) {
        const uint64_t cipher = load_f(data + at);
        store_f(blockCrypt_f(schedule, cipher) ^ chain, data + at);
        chain = cipher;
    }
    store_f(chain, iv);
    return 1;
}

