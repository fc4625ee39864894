// What sending and receiving advertisements share: the message's Internet
// checksum and its HMAC-MD5 digest.
#include "ipgutl.h"
#include "utlhmac.h"
#include "vrrpint.h"

// The IPv4 core's checksum reads the range byte by byte, so a message at an
// odd address sums as one at an even address would.
uint16_t vrrpChecksum(const uint8_t *start, uint32_t length)
{
    return ipChecksum(start, length);
}

static_assert(VRRP_DIGEST_SIZE == UTL_MD5_DIGEST_SIZE);

// The digest covers the message up to the end of its (zero) authentication
// data, checksum included.
void vrrpDigest(const vrrpVrT *vr, const uint8_t *message, uint32_t count, uint8_t (&digest)[VRRP_DIGEST_SIZE])
{
    utlHmacMd5(message, vrrpAuthDataOffset(count) + VRRP_AUTH_DATA_SIZE, digest, vr->authData, VRRP_PASSWORD_MAX);
}
