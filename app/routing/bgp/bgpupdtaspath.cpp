// The AS_PATH attribute as a peer is sent it: the local AS (or the
// confederation identifier) prepended towards peers outside the AS,
// confederation segments kept only inside the confederation, and private AS
// numbers removed when the peer's policy asks. The record's own path is
// only read: the prepend is made in the bytes written.
#include <array>
#include <cstring>

#include "bgpdb.h"
#include "bgpribadv.h"
#include "bgpupdt.h"
#include "bgpupdtattr.h"
#include "ipg.h"
#include "utllist.h"

namespace {

constexpr uint8_t FLAGS_f = 0x40;
constexpr uint8_t FLAG_EXTENDED_f = 0x10;
constexpr uint8_t TYPE_AS_PATH_f = 2;
// Room for any path a 4096-byte message can carry.
constexpr uint32_t SCRATCH_BYTES_f = BGP_MSG_MAX;

bool isPrivate_f(uint16_t as) { return as >= BGP_AS_PRIVATE_FIRST; }

bool isConfed_f(uint8_t type) { return type == BGP_AS_CONFED_SEQUENCE || type == BGP_AS_CONFED_SET; }

// The segments as written: type, count and AS numbers per segment.
struct encodingT {
    std::array<uint8_t, SCRATCH_BYTES_f> bytes;
    uint32_t used;
    bool overflow;
};

void put_f(encodingT *out, uint8_t value)
{
    if (out->used >= out->bytes.size()) {
        out->overflow = true;
        return;
    }
    out->bytes[out->used++] = value;
}

void putAs_f(encodingT *out, uint16_t as)
{
    put_f(out, static_cast<uint8_t>(as >> 8));
    put_f(out, static_cast<uint8_t>(as));
}

}  // namespace

void bgpMsgAsPathPrependInfo(const bgpPathAttribT *, const bgpPeerT *peer, uint16_t *as, uint8_t *segmentType)
{
    *as = 0;
    *segmentType = 0;
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL) {
        const uint32_t own = bgpGlobal_g.confedId != 0 ? bgpGlobal_g.confedId : ipGlobal_g.autonomousSystem;
        *as = static_cast<uint16_t>(own);
        *segmentType = BGP_AS_SEQUENCE;
    } else if (peer->peerType == BGP_PEER_TYPE_CONFED) {
        *as = static_cast<uint16_t>(ipGlobal_g.autonomousSystem);
        *segmentType = BGP_AS_CONFED_SEQUENCE;
    }
}

uint32_t bgpRibAsPathBuild(const bgpPeerT *peer, const bgpPathAttribT *attributes, uint8_t *message,
                           uint32_t room, uint32_t *length)
{
    *length = 0;
    uint16_t prepend = 0;
    uint8_t prependType = 0;
    bgpMsgAsPathPrependInfo(attributes, peer, &prepend, &prependType);
    const bool removePrivate = peer->config.policy != nullptr && peer->config.policy->privateAsFilter != 0;
    if (prepend != 0 && removePrivate && isPrivate_f(prepend))
        prepend = 0;

    // The segments kept, in order; the first one written takes the prepend
    // when it is of the prepend's type and has room, else a new front
    // segment holds it.
    encodingT scratch;
    encodingT *encoding = &scratch;
    encoding->used = 0;
    encoding->overflow = false;
    bool first = true;
    const bgpAsPathSegListT *path = attributes->asPathList;
    if (path != nullptr && utlListStateGet(path->segments) == UTL_LIST_STATE_ITEMS) {
        utlListIterT iterator;
        utlListIterInit(&iterator, path->segments);
        for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
            const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(item);
            if (peer->peerType == BGP_PEER_TYPE_EXTERNAL && isConfed_f(segment->segType))
                continue;
            uint32_t count = segment->numAs;
            if (removePrivate)
                count -= segment->privateAsCount;
            if (count == 0)
                continue;
            const bool takesPrepend = first && prepend != 0 && segment->segType == prependType &&
                                      count < BGP_AS_SEGMENT_MAX;
            if (first && prepend != 0 && !takesPrepend) {
                put_f(encoding, prependType);
                put_f(encoding, 1);
                putAs_f(encoding, prepend);
            }
            first = false;
            put_f(encoding, segment->segType);
            put_f(encoding, static_cast<uint8_t>(count + (takesPrepend ? 1 : 0)));
            if (takesPrepend)
                putAs_f(encoding, prepend);
            for (uint32_t n = 0; n < segment->numAs; ++n) {
                if (!removePrivate || !isPrivate_f(segment->asNumbers[n]))
                    putAs_f(encoding, segment->asNumbers[n]);
            }
        }
    }
    if (first && prepend != 0) {
        put_f(encoding, prependType);
        put_f(encoding, 1);
        putAs_f(encoding, prepend);
    }

    const uint32_t value = encoding->used;
    const bool extended = value > 255;
    const uint32_t header = extended ? 4 : 3;
    if (encoding->overflow || header + value > room) {
        return 1;
    }
    message[0] = static_cast<uint8_t>(extended ? FLAGS_f | FLAG_EXTENDED_f : FLAGS_f);
    message[1] = TYPE_AS_PATH_f;
    if (extended) {
        message[2] = static_cast<uint8_t>(value >> 8);
        message[3] = static_cast<uint8_t>(value);
    } else {
        message[2] = static_cast<uint8_t>(value);
    }
    std::memcpy(message + header, encoding->bytes.data(), value);
    *length = header + value;
    const uint32_t handle = bgpUpdtErrorTraceHandle(peer);
    if (handle != 0)
        bgpUpdtAsPathTrace(handle, attributes->asPathList);
    return 0;
}
