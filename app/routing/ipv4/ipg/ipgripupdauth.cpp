// RIP authentication on send: the password entry, or the keyed-MD5 entry
// with its trailer and the digest over the message and the key (RFC 2082).
#include <algorithm>
#include <cstring>

#include "ipgbytes.h"
#include "ipgripint.h"
#include "sys.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t MD5_KEY_ID_f = 0;
// The authentication data length: the length of the digest.
constexpr uint8_t MD5_DATA_LENGTH_f = UTL_MD5_DIGEST_SIZE;

// The sequence number of the last MD5 message sent: every message gets a
// higher one than the one before, at least the uptime in 10 ms ticks.
uint32_t lastSequence_f = 0;

// The key as it goes on the wire: the configured text, NUL-padded to 16 bytes.
void keyPut_f(uint8_t *field, const ipRipNeighbourT *neighbour)
{
    std::memset(field, 0, IP_RIP_KEY_SIZE);
    std::memcpy(field, neighbour->password, strnlen(neighbour->password, IP_RIP_KEY_SIZE));
}

uint32_t md5Fill_f(const ipRipNeighbourT *neighbour, ipRipWorkT *work)
{
    const uint32_t entryOffset = static_cast<uint32_t>(work->entry - work->header);
    if (work->length < entryOffset + IP_RIP_ENTRY_SIZE + IP_RIP_TRAILER_SIZE)
        return 0;
    const uint32_t trailerOffset = work->length - IP_RIP_TRAILER_SIZE;
    uint8_t *entry = work->entry;
    std::memset(entry, 0, IP_RIP_ENTRY_SIZE);
    ipPut16(entry, IP_RIP_FAMILY_AUTH);
    ipPut16(entry + IP_RIP_AUTH_TYPE_FIELD, IP_RIP_AUTH_TYPE_MD5);
    ipPut16(entry + IP_RIP_AUTH_MD5_OFFSET, trailerOffset);
    entry[IP_RIP_AUTH_MD5_KEY_ID] = MD5_KEY_ID_f;
    entry[IP_RIP_AUTH_MD5_DATA_LENGTH] = MD5_DATA_LENGTH_f;
    lastSequence_f = std::max(sysUptimeTicksGet(), lastSequence_f + 1);
    ipPut32(entry + IP_RIP_AUTH_MD5_SEQUENCE, lastSequence_f);
    uint8_t *trailer = work->header + trailerOffset;
    ipPut16(trailer, IP_RIP_FAMILY_AUTH);
    ipPut16(trailer + 2, IP_RIP_TRAILER_TYPE);
    keyPut_f(trailer + IP_RIP_TRAILER_DIGEST, neighbour);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, work->header, work->length);
    utlMd5Final(digest, &context);
    std::memcpy(trailer + IP_RIP_TRAILER_DIGEST, digest, UTL_MD5_DIGEST_SIZE);
    return 1;
}

}  // namespace

uint32_t ipRipAuthFill(const ipRipNeighbourT *neighbour, ipRipWorkT *work)
{
    switch (neighbour->authentication) {
    case IP_RIP_AUTH_PASSWORD:
        ipPut16(work->entry, IP_RIP_FAMILY_AUTH);
        ipPut16(work->entry + IP_RIP_AUTH_TYPE_FIELD, IP_RIP_AUTH_TYPE_PASSWORD);
        keyPut_f(work->entry + IP_RIP_AUTH_PASSWORD_FIELD, neighbour);
        return 1;
    case IP_RIP_AUTH_MD5:
        return md5Fill_f(neighbour, work);
    default:
        return 0;
    }
}
