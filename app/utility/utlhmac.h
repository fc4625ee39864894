// HMAC (RFC 2104) over MD5 and SHA-1, block length 64: the message
// authentication of the routing protocols, SNMPv3, RADIUS and the secure
// sessions. A key longer than a block is replaced by its digest.
#pragma once

#include <cstdint>

#include "utlmd5.h"
#include "utlsha1.h"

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
