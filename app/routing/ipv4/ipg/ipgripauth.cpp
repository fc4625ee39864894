// RIP-2 authentication on receive: the simple password compared exactly,
// and keyed MD5 with its trailer bounded by the message and its sequence
// number never going back for a source whose routes are still held.
#include <cstring>
#include <new>

#include "ipgripint.h"
#include "utlmd5.h"

namespace {

uint16_t get16_f(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t get32_f(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The configured password or key, NUL-padded to 16 bytes.
void key_f(const ipRipNeighbourT *neighbour, uint8_t (&key)[IP_RIP_KEY_SIZE])
{
    std::memset(key, 0, sizeof key);
    const size_t length = strnlen(neighbour->password, IP_RIP_KEY_SIZE);
    std::memcpy(key, neighbour->password, length);
}

uint32_t routeFrom_f(ipRouteT *route, uintptr_t source, uintptr_t)
{
    return route->protocol == IP_PROTO_RIP && route->nextHop == source ? 1 : 0;
}

// A sequence number below the last one accepted from the source is a
// replay, unless every route learned from that source has aged out (the
// peer restarted). Records the number when it is taken.
bool sequenceFresh_f(ipRipNeighbourT *neighbour, uint32_t source, uint32_t sequence)
{
    ipRipSequenceT *record = ipRip_g.sequences;
    while (record != nullptr && record->source != source)
        record = record->next;
    if (record == nullptr) {
        record = new (std::nothrow) ipRipSequenceT{ipRip_g.sequences, source, sequence, neighbour};
        if (record == nullptr)
            return false;
        ipRip_g.sequences = record;
        return true;
    }
    if (sequence < record->sequence && ipRouteTraverse(routeFrom_f, source, 0) != 0)
        return false;
    record->sequence = sequence;
    record->neighbour = neighbour;
    return true;
}

bool md5Check_f(ipRipNeighbourT *neighbour, ipRipWorkT *work, const uint8_t *auth)
{
    // The trailer must end the message, after the authentication entry;
    // the length rule already keeps the message within 4 + 540 bytes.
    const uint32_t offset = get16_f(auth + IP_RIP_AUTH_MD5_OFFSET);
    const uint32_t firstTrailer = static_cast<uint32_t>(auth - work->header) + IP_RIP_ENTRY_SIZE;
    if (offset < firstTrailer || offset + IP_RIP_TRAILER_SIZE != work->length)
        return false;
    uint8_t *trailer = work->header + offset;
    if (get16_f(trailer) != IP_RIP_FAMILY_AUTH || get16_f(trailer + 2) != IP_RIP_TRAILER_TYPE)
        return false;
    uint8_t received[UTL_MD5_DIGEST_SIZE];
    std::memcpy(received, trailer + IP_RIP_TRAILER_DIGEST, sizeof received);
    uint8_t key[IP_RIP_KEY_SIZE];
    key_f(neighbour, key);
    std::memcpy(trailer + IP_RIP_TRAILER_DIGEST, key, sizeof key);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(work->header, offset + IP_RIP_TRAILER_SIZE, digest);
    std::memcpy(trailer + IP_RIP_TRAILER_DIGEST, received, sizeof received);
    std::memset(key, 0, sizeof key);
    if (std::memcmp(digest, received, sizeof digest) != 0)
        return false;
    return sequenceFresh_f(neighbour, work->source, get32_f(auth + IP_RIP_AUTH_MD5_SEQUENCE));
}

}  // namespace

uint32_t ipRipAuthCheck(ipRipNeighbourT *neighbour, ipRipWorkT *work)
{
    const uint8_t *auth = work->entry;
    if (work->header + work->length < auth + IP_RIP_ENTRY_SIZE || get16_f(auth) != IP_RIP_FAMILY_AUTH)
        return 0;
    const uint16_t type = get16_f(auth + IP_RIP_AUTH_TYPE_FIELD);
    if (type == IP_RIP_AUTH_TYPE_PASSWORD && neighbour->authentication == IP_RIP_AUTH_PASSWORD) {
        // Exact comparison: a NUL-padded field equal to the padded password.
        uint8_t key[IP_RIP_KEY_SIZE];
        key_f(neighbour, key);
        const bool equal = std::memcmp(auth + IP_RIP_AUTH_PASSWORD_FIELD, key, sizeof key) == 0;
        std::memset(key, 0, sizeof key);
        return equal ? 1 : 0;
    }
    if (type == IP_RIP_AUTH_TYPE_MD5 && neighbour->authentication == IP_RIP_AUTH_MD5)
        return md5Check_f(neighbour, work, auth) ? 1 : 0;
    return 0;
}
