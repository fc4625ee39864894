// Waiting packets in compact form: the packet record, the link and IP
// layers' fields and the data bytes of a small packet, without its buffer.
#include <cstddef>
#include <cstring>

#include "ipgarpint.h"
#include "ipgpkt.h"
#include "mono.h"

namespace {

// An echo reply or a segment without data fits; five records share a block.
constexpr uint32_t HELD_DATA_MAX = 128;

}  // namespace

struct ipArpHeldT {
    uint8_t records[IP_PKT_DATA_START];  // the packet record and the layers' fields behind it
    uint16_t dataOffset;                 // where the data lay in the buffer
    uint16_t length;
    uint8_t data[HELD_DATA_MAX];
};

void arpHeldInit()
{
    utlFreeListCreate(&ipArp_g.heldRecords, sizeof(ipArpHeldT));
}

ipArpHeldT *arpHeldTake(switchPktT *packet)
{
    const auto *buffer = reinterpret_cast<const uint8_t *>(packet);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(packet->data) - reinterpret_cast<uintptr_t>(buffer);
    // A new block of records needs a free buffer: the pool is never emptied here.
    const bool room = utlFreeListFreeCountGet(&ipArp_g.heldRecords) != 0 || monoAppBufferFreeCountGet() != 0;
    if (!room || packet->nextBuffer != nullptr || packet->length > HELD_DATA_MAX ||
        packet->totalLength != packet->length || packet->data < buffer + IP_PKT_DATA_START ||
        offset + packet->length > MONO_APP_BUFFER_USER_SIZE || (ipPktInfo(packet)->flags & IP_PKT_HAS_BASE) != 0)
        return nullptr;
    auto *held = static_cast<ipArpHeldT *>(utlFreeListGet(&ipArp_g.heldRecords));
    std::memcpy(held->records, buffer, sizeof held->records);
    held->dataOffset = static_cast<uint16_t>(offset);
    held->length = packet->length;
    std::memcpy(held->data, packet->data, packet->length);
    monoAppBufferChainFree(packet);
    return held;
}

switchPktT *arpHeldRestore(ipArpHeldT *held)
{
    switchPktT *packet = nullptr;
    if (monoAppBufferFreeCountGet() > monoAppBufferLevel3Get()) {
        auto *buffer = static_cast<uint8_t *>(monoAppPktBufferGet());
        std::memcpy(buffer, held->records, sizeof held->records);
        packet = reinterpret_cast<switchPktT *>(buffer);
        packet->next = nullptr;
        packet->prev = nullptr;
        packet->nextBuffer = nullptr;
        packet->data = buffer + held->dataOffset;
        std::memcpy(packet->data, held->data, held->length);
    }
    arpHeldFree(held);
    return packet;
}

void arpHeldFree(ipArpHeldT *held)
{
    std::memset(held, 0, sizeof *held);
    utlFreeListPut(&ipArp_g.heldRecords, held);
}
