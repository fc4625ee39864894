// The MD5 message digest of RFC 1321.
#include "utlmd5.h"

#include <cstring>

namespace {

constexpr uint32_t md5InitialState_f[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
constexpr uint32_t md5LengthAt_f = 56;  // the bit count fills the block's last 8 bytes
constexpr uint32_t md5StepsPerRound_f = 16;

// Per-step shift amounts, four per round.
constexpr uint32_t md5Shifts_f[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The step constants: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t md5Constants_f[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

constexpr uint32_t md5RotateLeft(uint32_t value, uint32_t count)
{
    return value << count | value >> (32 - count);
}

uint32_t md5WordRead(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void md5WordWrite(uint8_t *at, uint32_t word)
{
    for (uint32_t index = 0; index < 4; ++index)
        at[index] = static_cast<uint8_t>(word >> (8 * index));
}

// The round function of a step and the message word it takes.
void md5StepMix(uint32_t step, uint32_t b, uint32_t c, uint32_t d, uint32_t *mixed,
                uint32_t *word)
{
    switch (step / md5StepsPerRound_f) {
    case 0:
        *mixed = (b & c) | (~b & d);
        *word = step;
        break;
    case 1:
        *mixed = (d & b) | (~d & c);
        *word = (5 * step + 1) % md5StepsPerRound_f;
        break;
    case 2:
        *mixed = b ^ c ^ d;
        *word = (3 * step + 5) % md5StepsPerRound_f;
        break;
    default:
        *mixed = c ^ (b | ~d);
        *word = (7 * step) % md5StepsPerRound_f;
        break;
    }
}

// Folds one 64-byte block into the state.
void md5BlockDigest(uint32_t (&state)[4], const uint8_t *block)
{
    uint32_t words[md5StepsPerRound_f];
    for (uint32_t index = 0; index < md5StepsPerRound_f; ++index)
        words[index] = md5WordRead(block + 4 * index);
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    for (uint32_t step = 0; step < 4 * md5StepsPerRound_f; ++step) {
        uint32_t mixed = 0;
        uint32_t word = 0;
        md5StepMix(step, b, c, d, &mixed, &word);
        const uint32_t next = d;
        d = c;
        c = b;
        b += md5RotateLeft(a + mixed + md5Constants_f[step] + words[word],
                           md5Shifts_f[step / md5StepsPerRound_f][step % 4]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Bytes already held in the block being filled.
uint32_t md5BufferHeld(const utlMd5CtxT *context)
{
    return (context->count[0] >> 3) % UTL_MD5_BLOCK_SIZE;
}

void md5BitCountAdd(utlMd5CtxT *context, uint32_t length)
{
    const uint64_t bits = (static_cast<uint64_t>(context->count[1]) << 32 | context->count[0]) +
                          (static_cast<uint64_t>(length) << 3);
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);
}

}  // namespace

void utlMd5Init(utlMd5CtxT *context)
{
    *context = {};
    std::memcpy(context->state, md5InitialState_f, sizeof context->state);
}

void utlMd5Update(utlMd5CtxT *context, const uint8_t *data, uint32_t length)
{
    uint32_t held = md5BufferHeld(context);
    md5BitCountAdd(context, length);
    while (length > 0) {
        const uint32_t room = UTL_MD5_BLOCK_SIZE - held;
        const uint32_t taken = length < room ? length : room;
        std::memcpy(context->buffer + held, data, taken);
        held += taken;
        data += taken;
        length -= taken;
        if (held == UTL_MD5_BLOCK_SIZE) {
            md5BlockDigest(context->state, context->buffer);
            held = 0;
        }
    }
}

void utlMd5Final(uint8_t (&digest)[UTL_MD5_DIGEST_SIZE], utlMd5CtxT *context)
{
    uint8_t bitCount[8];
    md5WordWrite(bitCount, context->count[0]);
    md5WordWrite(bitCount + 4, context->count[1]);
    // 0x80, then zeros up to the bit count's place in the last block.
    uint8_t padding[UTL_MD5_BLOCK_SIZE] = {0x80};
    const uint32_t held = md5BufferHeld(context);
    const uint32_t padLength =
        held < md5LengthAt_f ? md5LengthAt_f - held : UTL_MD5_BLOCK_SIZE + md5LengthAt_f - held;
    utlMd5Update(context, padding, padLength);
    utlMd5Update(context, bitCount, sizeof bitCount);
    for (uint32_t index = 0; index < 4; ++index)
        md5WordWrite(digest + 4 * index, context->state[index]);
    *context = {};
}
