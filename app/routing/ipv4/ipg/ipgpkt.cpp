// Packet copies and the packets built from a base packet.
#include <cstring>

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
