// Pointer plausibility and deep copies of packets.
#include "utlpkt.h"

#include <cstddef>
#include <cstring>

#include "os.h"

namespace {

constexpr uint32_t WORD_ALIGNMENT = 4;
static_assert(sizeof(switchPktT) % WORD_ALIGNMENT == 0);

bool InPool(uintptr_t address)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    return pool.totalCount != 0 && address >= pool.lowestUser &&
           address - pool.lowestUser < pool.highestUser - pool.lowestUser + MONO_APP_BUFFER_USER_SIZE;
}

bool InStaticArea(uintptr_t address)
{
    uintptr_t first = 0;
    uintptr_t last = 0;
    return OsStaticAreaGet(&first, &last) == Success && address >= first && address <= last;
}

uint32_t DataOffset(const switchPktT *segment)
{
    return static_cast<uint32_t>(segment->data - reinterpret_cast<const uint8_t *>(segment));
}

// A segment is sound when it is a pool buffer whose data (if any) lie after
// its record and end inside it.
bool SegmentSound(const switchPktT *segment)
{
    if (monoAppBufferOf(segment) != segment)
        return false;
    if (segment->data == nullptr)
        return segment->length == 0;
    const auto start = reinterpret_cast<uintptr_t>(segment);
    const auto data = reinterpret_cast<uintptr_t>(segment->data);
    if (data < start + sizeof(switchPktT) || data - start > MONO_APP_BUFFER_USER_SIZE)
        return false;
    return segment->length <= MONO_APP_BUFFER_USER_SIZE - (data - start);
}

// Every buffer sound, and the chain no longer than the pool (so it ends).
bool PacketSound(const switchPktT *packet)
{
    uint32_t buffers = 0;
    for (const switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer) {
        if (++buffers > monoAppBufferPool_g.totalCount || !SegmentSound(segment))
            return false;
    }
    return buffers != 0;
}

uint32_t SameOffset(uint32_t offset, uint32_t)
{
    return offset;
}

// Up to the next word boundary while the data still fit the buffer, else
// down (sound data start after the record, which ends on a word boundary).
uint32_t AlignedOffset(uint32_t offset, uint32_t length)
{
    const uint32_t up = (offset + WORD_ALIGNMENT - 1) & ~(WORD_ALIGNMENT - 1);
    if (up + length <= MONO_APP_BUFFER_USER_SIZE)
        return up;
    return offset & ~(WORD_ALIGNMENT - 1);
}

void HeaderFieldsCopy(const switchPktT *from, switchPktT *to)
{
    to->txClass = from->txClass;
    to->totalLength = from->totalLength;
    to->switchOrigin = from->switchOrigin;
    to->carried[0] = from->carried[0];
    to->carried[1] = from->carried[1];
    // The VLAN layer's words, from ifWord to the end of the record.
    std::memcpy(&to->ifWord, &from->ifWord, sizeof(switchPktT) - offsetof(switchPktT, ifWord));
}

switchPktT *Duplicate(const switchPktT *packet, uint32_t (*placement)(uint32_t offset, uint32_t length))
{
    if (packet == nullptr || !PacketSound(packet))
        return nullptr;
    switchPktT *first = nullptr;
    switchPktT *previous = nullptr;
    for (const switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer) {
        auto *copy = static_cast<switchPktT *>(monoAppBufferTryGet());
        if (copy == nullptr) {
            if (first != nullptr)
                monoAppBufferChainFree(first);
            return nullptr;
        }
        if (previous == nullptr) {
            first = copy;
            HeaderFieldsCopy(segment, copy);
        } else {
            previous->nextBuffer = copy;
        }
        copy->length = segment->length;
        if (segment->data == nullptr) {
            copy->data = nullptr;
        } else {
            copy->data = reinterpret_cast<uint8_t *>(copy) + placement(DataOffset(segment), segment->length);
            std::memcpy(copy->data, segment->data, segment->length);
        }
        previous = copy;
    }
    return first;
}

}  // namespace

uint32_t utlPtrIsValid(const void *pointer, uint32_t allowStatic)
{
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    if (address % 2 != 0)
        return 0;
    if (InPool(address))
        return 1;
    if (allowStatic != 0 && InStaticArea(address))
        return 1;
    return 0;
}

switchPktT *utlPktDuplicate(const switchPktT *packet)
{
    return Duplicate(packet, SameOffset);
}

switchPktT *utlPktDuplicateAligned(const switchPktT *packet)
{
    return Duplicate(packet, AlignedOffset);
}
