// HMAC (RFC 2104) over MD5 and SHA-1, block length 64: the message
// authentication of the routing protocols, SNMPv3, RADIUS and the secure
// sessions. A key longer than a block is replaced by its digest.
#pragma once

#include <cstdint>

#include "utlmd5.h"
#include "utlsha1.h"

// Bytes of an HMAC block, and of each of the two pads made from a key.
inline constexpr uint32_t UTL_HMAC_BLOCK_SIZE = 64;

// The two pads of a key of at most 64 bytes: the key XOR 0x36 and XOR 0x5c,
// each filled out to a block with its pad byte. A holder of a long-lived
// key keeps these instead of the key and MACs with the Padded forms.
void utlHmacPadsMake(const uint8_t *key, uint32_t keyLength, uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE],
                     uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE]);
// HMAC-MD5 and HMAC-SHA1 of textLength bytes of text from a key's two pads
// into digest; return 16 and 20.
uint32_t utlHmacMd5Padded(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE],
                          const uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE], const uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE]);
uint32_t utlHmacSha1Padded(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_SHA1_DIGEST_SIZE],
                           const uint8_t (&inner)[UTL_HMAC_BLOCK_SIZE], const uint8_t (&outer)[UTL_HMAC_BLOCK_SIZE]);
// HMAC-MD5 of textLength bytes of text under the key into digest; returns
// 16.
uint32_t utlHmacMd5(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE],
                    const uint8_t *key, uint32_t keyLength);
// HMAC-SHA1 of textLength bytes of text under the key into digest; returns
// 20.
uint32_t utlHmacSha1(const uint8_t *text, uint32_t textLength, uint8_t (&digest)[UTL_SHA1_DIGEST_SIZE],
                     const uint8_t *key, uint32_t keyLength);
// 1 when the two byte runs of `length` bytes are equal; the time taken
// does not depend on where they differ (digests, passwords).
uint32_t utlSecretEqual(const uint8_t *a, const uint8_t *b, uint32_t length);
