// Packet copies, the packets built from a base packet, and reading a
// packet's data across its chain of buffers.
#include <algorithm>
#include <cstring>

#include "ipgoutput.h"
#include "ipgpkt.h"
#include "mono.h"

void ipPktInfoCopy(const switchPktT *from, switchPktT *to)
{
    // The header fields of the record after the lengths.
    constexpr size_t FIRST = offsetof(switchPktT, switchOrigin);
    std::memcpy(reinterpret_cast<uint8_t *>(to) + FIRST, reinterpret_cast<const uint8_t *>(from) + FIRST,
                sizeof(switchPktT) - FIRST);
    to->txClass = from->txClass;
    // The link layers' words and the IP words that follow the record.
    std::memcpy(reinterpret_cast<uint8_t *>(to) + sizeof(switchPktT),
                reinterpret_cast<const uint8_t *>(from) + sizeof(switchPktT),
                IP_PKT_INFO_OFFSET + sizeof(ipPktInfoT) - sizeof(switchPktT));
}

switchPktT *ipPktCopy(const switchPktT *packet)
{
    if (packet == nullptr || packet->nextBuffer != nullptr || utlPtrIsValid(packet, 0) == 0)
        return nullptr;
    const auto *base = reinterpret_cast<const uint8_t *>(packet);
    const ptrdiff_t offset = packet->data - base;
    if (offset < static_cast<ptrdiff_t>(IP_PKT_INFO_OFFSET + sizeof(ipPktInfoT)) ||
        offset + packet->length > static_cast<ptrdiff_t>(MONO_APP_BUFFER_USER_SIZE))
        return nullptr;
    auto *copy = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (copy == nullptr)
        return nullptr;
    std::memset(copy, 0, sizeof *copy);
    ipPktInfoCopy(packet, copy);
    copy->data = reinterpret_cast<uint8_t *>(copy) + offset;
    std::memcpy(copy->data, packet->data, packet->length);
    copy->length = packet->length;
    copy->totalLength = packet->totalLength;
    return copy;
}

void ipPktFreeWithBase(switchPktT *packet)
{
    ipPktInfoT *info = ipPktInfo(packet);
    if ((info->flags & IP_PKT_HAS_BASE) != 0 && info->base != nullptr)
        monoAppBufferChainFree(info->base);
    monoAppBufferChainFree(packet);
}

uint32_t ipPktChainBytes(const switchPktT *packet)
{
    uint32_t bytes = 0;
    for (; packet != nullptr; packet = packet->nextBuffer)
        bytes += packet->length;
    return bytes;
}

namespace {

// Hands each piece of `length` bytes from `offset` of the packet's data to
// `take` (its bytes, their count, and how many came before it); the number
// of bytes handed, less when the buffers end first.
template <typename TakeT>
uint32_t ChainWalk(const switchPktT *packet, uint32_t offset, uint32_t length, TakeT take)
{
    uint32_t done = 0;
    for (; packet != nullptr && done < length; packet = packet->nextBuffer) {
        if (offset >= packet->length) {
            offset -= packet->length;
            continue;
        }
        const uint32_t part = std::min<uint32_t>(length - done, packet->length - offset);
        take(packet->data + offset, part, done);
        done += part;
        offset = 0;
    }
    return done;
}

}  // namespace

uint32_t ipPktChainCopy(const switchPktT *packet, uint32_t offset, uint8_t *to, uint32_t length)
{
    return ChainWalk(packet, offset, length,
                     [to](const uint8_t *piece, uint32_t part, uint32_t before) { std::memcpy(to + before, piece, part); });
}

uint16_t ipPktChainChecksum(const switchPktT *packet, uint32_t offset, uint32_t length)
{
    // A piece that starts at an odd position of the whole adds its sum with
    // the bytes swapped.
    uint32_t sum = 0;
    ChainWalk(packet, offset, length, [&sum](const uint8_t *piece, uint32_t part, uint32_t before) {
        const uint32_t pieceSum = ipChecksumAdd(0, piece, part);
        sum += before % 2 != 0 ? (pieceSum & 0xFF) << 8 | pieceSum >> 8 : pieceSum;
    });
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}
