// The MD4 message digest of RFC 1320. Its padding, bit count and byte order
// are MD5's, so the words are read and written with MD5's helpers.
#include "utlmd4.h"

#include <cstring>

#include "utl_memory.h"
#include "utldigestint.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t md4InitialState_f[UTL_MD4_STATE_WORDS] = {0x67452301, 0xefcdab89, 0x98badcfe,
                                                              0x10325476};
constexpr uint32_t md4LengthAt_f = 56;  // the bit count fills the block's last 8 bytes
constexpr uint32_t md4BlockWords_f = 16;

// Per-step shift amounts, four per round, and the constants rounds 2 and 3
// add (round 1 adds none).
constexpr uint32_t md4Shifts_f[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};
constexpr uint32_t md4RoundConstants_f[3] = {0, 0x5a827999, 0x6ed9eba1};

// The order round 3 takes the message words in: bit-reversed indexes.
constexpr uint32_t md4Round3Words_f[md4BlockWords_f] = {0, 8, 4, 12, 2, 10, 6, 14,
                                                        1, 9, 5, 13, 3, 11, 7, 15};

constexpr uint32_t md4RotateLeft(uint32_t value, uint32_t count)
{
    return value << count | value >> (32 - count);
}

// The three rounds: each mixes b, c and d its own way and takes the message
// words in its own order.
struct md4RoundF {
    static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (~b & d); }
    static constexpr uint32_t Word(uint32_t index) { return index; }
};
struct md4RoundG {
    static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (b & d) | (c & d); }
    static constexpr uint32_t Word(uint32_t index) { return index % 4 * 4 + index / 4; }
};
struct md4RoundH {
    static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
    static constexpr uint32_t Word(uint32_t index) { return md4Round3Words_f[index]; }
};

// The sixteen steps of round `round`; the working words turn one place
// after every step.
template <typename roundT, uint32_t round>
inline void md4Round_f(uint32_t (&work)[4], const uint32_t (&words)[md4BlockWords_f])
{
#pragma GCC unroll 16
    for (uint32_t index = 0; index < md4BlockWords_f; ++index) {
        uint32_t &a = work[(4 - index % 4) % 4];
        const uint32_t b = work[(5 - index % 4) % 4];
        const uint32_t c = work[(6 - index % 4) % 4];
        const uint32_t d = work[(7 - index % 4) % 4];
        a = md4RotateLeft(a + roundT::Mix(b, c, d) + words[roundT::Word(index)] + md4RoundConstants_f[round],
                          md4Shifts_f[round][index % 4]);
    }
}

}  // namespace

void utlMd4Transform(uint32_t (&state)[UTL_MD4_STATE_WORDS], const uint8_t *block)
{
    uint32_t words[md4BlockWords_f];
    utlMd5Decode(words, block, UTL_MD4_BLOCK_SIZE);
    uint32_t work[4] = {state[0], state[1], state[2], state[3]};
    md4Round_f<md4RoundF, 0>(work, words);
    md4Round_f<md4RoundG, 1>(work, words);
    md4Round_f<md4RoundH, 2>(work, words);
    for (uint32_t index = 0; index < UTL_MD4_STATE_WORDS; ++index)
        state[index] += work[index];
}

utlMd4CtxT *utlMd4Init(utlMd4CtxT *context)
{
    *context = {};
    std::memcpy(context->state, md4InitialState_f, sizeof context->state);
    return context;
}

void utlMd4Update(utlMd4CtxT *context, const uint8_t *data, uint32_t length)
{
    utlDigestUpdate(context, data, length, utlMd4Transform);
}

void utlMd4Final(uint8_t (&digest)[UTL_MD4_DIGEST_SIZE], utlMd4CtxT *context)
{
    uint8_t bitCount[8];
    utlMd5Encode(bitCount, context->count, sizeof bitCount);
    // 0x80, then zeros up to the bit count's place in the last block.
    const uint8_t padding[UTL_MD4_BLOCK_SIZE] = {0x80};
    const uint32_t held = utlDigestBufferHeld(context->count);
    const uint32_t padLength =
        held < md4LengthAt_f ? md4LengthAt_f - held : UTL_MD4_BLOCK_SIZE + md4LengthAt_f - held;
    utlMd4Update(context, padding, padLength);
    utlMd4Update(context, bitCount, sizeof bitCount);
    utlMd5Encode(digest, context->state, UTL_MD4_DIGEST_SIZE);
    // The context held the message's last bytes: leave nothing of it.
    UtlMemWipe(context, sizeof *context);
}

uint32_t utlMd4Digest(const uint8_t *data, uint32_t length, uint8_t (&digest)[UTL_MD4_DIGEST_SIZE])
{
    if (length > UTL_MD4_DIGEST_LENGTH_MAX)
        return 0;
    utlMd4CtxT context;
    utlMd4Update(utlMd4Init(&context), data, length);
    utlMd4Final(digest, &context);
    return 1;
}
