// The MD5 message digest (RFC 1321) of the file server's digest primitive.
#include <cstring>

#include "file_server_int.h"

namespace {

constexpr uint32_t md5BlockSize_f = 64;
constexpr uint32_t md5LengthAt_f = 56;  // the bit length fills the block's last 8 bytes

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

constexpr uint32_t rotateLeft(uint32_t value, uint32_t count)
{
    return value << count | value >> (32 - count);
}

uint32_t wordLittleEndian(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void blockDigest(uint32_t (&state)[4], const uint8_t *block)
{
    uint32_t words[16];
    for (uint32_t index = 0; index < 16; ++index)
        words[index] = wordLittleEndian(block + 4 * index);
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    for (uint32_t step = 0; step < 64; ++step) {
        const uint32_t round = step / 16;
        uint32_t mixed = 0;
        uint32_t word = 0;
        switch (round) {
        case 0:
            mixed = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            mixed = (d & b) | (~d & c);
            word = (5 * step + 1) % 16;
            break;
        case 2:
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        const uint32_t next = d;
        d = c;
        c = b;
        b += rotateLeft(a + mixed + md5Constants_f[step] + words[word],
                        md5Shifts_f[round][step % 4]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void FileMd5Init(fileMd5T *md5)
{
    *md5 = {{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, 0, {}};
}

void FileMd5Update(fileMd5T *md5, const uint8_t *data, size_t length)
{
    size_t held = md5->length % md5BlockSize_f;
    md5->length += length;
    while (length > 0) {
        const size_t taken = length < md5BlockSize_f - held ? length : md5BlockSize_f - held;
        std::memcpy(md5->block + held, data, taken);
        held += taken;
        data += taken;
        length -= taken;
        if (held == md5BlockSize_f) {
            blockDigest(md5->state, md5->block);
            held = 0;
        }
    }
}

void FileMd5Final(fileMd5T *md5, uint8_t (&digest)[FILE_DIGEST_SIZE])
{
    const uint64_t bits = md5->length * 8;
    const uint8_t pad = 0x80;
    const uint8_t zero = 0;
    FileMd5Update(md5, &pad, 1);
    while (md5->length % md5BlockSize_f != md5LengthAt_f)
        FileMd5Update(md5, &zero, 1);
    uint8_t length[8];
    for (uint32_t index = 0; index < 8; ++index)
        length[index] = static_cast<uint8_t>(bits >> (8 * index));
    FileMd5Update(md5, length, sizeof length);
    for (uint32_t index = 0; index < FILE_DIGEST_SIZE; ++index)
        digest[index] = static_cast<uint8_t>(md5->state[index / 4] >> (8 * (index % 4)));
}
