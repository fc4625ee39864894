// The MD5 digest of OSPF's cryptographic authentication (the packet, then
// the key padded to 16 bytes) and the comparison used for every secret.
#include <cstring>

#include "ospfint.h"
#include "ospfpktint.h"
#include "utlmd5.h"

void ospfPktMd5Digest(const uint8_t *packet, uint32_t length, const char *key,
                      uint8_t (&digest)[OSPF_MD5_DIGEST_SIZE])
{
    uint8_t padded[OSPF_IF_MD5_KEY_LEN]{};
    std::memcpy(padded, key, strnlen(key, OSPF_IF_MD5_KEY_LEN));
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, packet, length);
    utlMd5Update(&context, padded, sizeof padded);
    utlMd5Final(digest, &context);
    std::memset(padded, 0, sizeof padded);
}

uint32_t ospfPktSecretEqual(const uint8_t *a, const uint8_t *b, uint32_t length)
{
    uint8_t difference = 0;
    for (uint32_t i = 0; i < length; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0 ? 1 : 0;
}
