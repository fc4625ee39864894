// The MST configuration digest: HMAC-MD5 of the VID to MSTI table in its
// wire form (4096 big-endian two-octet MSTI ids, VID 0 first) under the
// fixed key of the standard, so that bridges with equal tables compute
// equal digests whatever their byte order.
#include <cstring>

#include "mstpbpduint.h"
#include "mstpint.h"
#include "utlhmac.h"

namespace {

constexpr uint32_t VID_COUNT = MSTP_VLAN_TABLE_OCTETS / 2;

// The table in wire form; the digest is only computed on the main-loop
// thread, one at a time.
uint8_t table_f[MSTP_VLAN_TABLE_OCTETS];

}  // namespace

uint32_t mstpDigestCompute(const uint16_t *map, uint8_t (&digest)[MSTP_DIGEST_SIZE])
{
    for (uint32_t vid = 0; vid < VID_COUNT; ++vid)
        mstpPut16(table_f + 2 * vid, map[vid]);
    return utlHmacMd5(table_f, MSTP_VLAN_TABLE_OCTETS, digest, MSTP_DIGEST_KEY, sizeof(MSTP_DIGEST_KEY));
}

uint32_t mstpDigestUpdate()
{
    uint8_t digest[MSTP_DIGEST_SIZE];
    const uint32_t result = mstpDigestCompute(mstpVlanMap_g, digest);
    if (result == MSTP_DIGEST_SIZE)
        std::memcpy(mstpBridge_g.configId.digest, digest, MSTP_DIGEST_SIZE);
    return result;
}
