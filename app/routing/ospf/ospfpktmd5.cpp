// The MD5 digest of OSPF's cryptographic authentication (the packet, then
// the key padded to 16 bytes).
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
