// The MD4 message digest of RFC 1320, with the interface of MD5's: an
// incremental context (start, add bytes in parts of any size, finish into
// the 16-byte digest) and a one-shot digest of short data. S/KEY and OTP
// one-time passwords are computed with it.
#pragma once

#include <cstdint>

inline constexpr uint32_t UTL_MD4_DIGEST_SIZE = 16;
inline constexpr uint32_t UTL_MD4_BLOCK_SIZE = 64;
inline constexpr uint32_t UTL_MD4_STATE_WORDS = 4;
// The longest data utlMd4Digest takes.
inline constexpr uint32_t UTL_MD4_DIGEST_LENGTH_MAX = 1600;

// The 88-byte context: the four state words, the number of bits added so
// far (low word first) and the bytes of the block being filled.
struct utlMd4CtxT {
    uint32_t state[UTL_MD4_STATE_WORDS];
    uint32_t count[2];
    uint8_t buffer[UTL_MD4_BLOCK_SIZE];
};
static_assert(sizeof(utlMd4CtxT) == 88);

// Starts a digest: the initial state of RFC 1320, nothing added. Returns
// the context.
utlMd4CtxT *utlMd4Init(utlMd4CtxT *context);
// Adds length bytes to the digest; whole blocks are compressed straight
// from the caller's data.
void utlMd4Update(utlMd4CtxT *context, const uint8_t *data, uint32_t length);
// Pads, writes the 16-byte digest and zeroes all of the context; a new
// digest starts with utlMd4Init.
void utlMd4Final(uint8_t (&digest)[UTL_MD4_DIGEST_SIZE], utlMd4CtxT *context);
// The compression function: folds one 64-byte block into the four state
// words.
void utlMd4Transform(uint32_t (&state)[UTL_MD4_STATE_WORDS], const uint8_t *block);
// The digest of length bytes: 1, or 0 with nothing written when length
// exceeds UTL_MD4_DIGEST_LENGTH_MAX.
uint32_t utlMd4Digest(const uint8_t *data, uint32_t length, uint8_t (&digest)[UTL_MD4_DIGEST_SIZE]);
