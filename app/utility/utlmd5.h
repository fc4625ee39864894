// The MD5 message digest of RFC 1321, incrementally: start a context, add
// bytes in pieces of any size, finish into the 16-byte digest. The kernel
// image links the same code for its file server's digest primitive.
#pragma once

#include <cstdint>

inline constexpr uint32_t UTL_MD5_DIGEST_SIZE = 16;
inline constexpr uint32_t UTL_MD5_BLOCK_SIZE = 64;

// The 88-byte context: the four state words, the number of bits added so
// far (low word first) and the bytes of the block being filled.
struct utlMd5CtxT {
    uint32_t state[4];
    uint32_t count[2];
    uint8_t buffer[UTL_MD5_BLOCK_SIZE];
};
static_assert(sizeof(utlMd5CtxT) == 88);

// Starts a digest: the initial state of RFC 1321, nothing added.
void utlMd5Init(utlMd5CtxT *context);
// Adds length bytes to the digest.
void utlMd5Update(utlMd5CtxT *context, const uint8_t *data, uint32_t length);
// Pads, writes the 16-byte digest and clears the context; a new digest
// starts with utlMd5Init.
void utlMd5Final(uint8_t (&digest)[UTL_MD5_DIGEST_SIZE], utlMd5CtxT *context);
