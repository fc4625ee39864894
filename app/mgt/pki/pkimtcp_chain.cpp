// Chains of pool buffers for the CMP transport: the frames it reassembles
// from TCP and the headers it puts before the messages it sends.
#include <cstring>

#include "mono.h"
#include "pkimtcpint.h"

namespace {

constexpr uint32_t BUFFER_ROOM_f = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);

}  // namespace

switchPktT *pkimtcpBufferNew()
{
    // The bytes come from a server or an operator's request: a buffer is
    // taken only while the pool stays above its record floor.
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (buffer == nullptr)
        return nullptr;
    *buffer = switchPktT{};
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    return buffer;
}

bool pkimtcpChainAppend(switchPktT **chain, const uint8_t *bytes, uint32_t length)
{
    switchPktT *last = *chain;
    while (last != nullptr && last->nextBuffer != nullptr)
        last = last->nextBuffer;
    while (length > 0) {
        const uint8_t *end = nullptr;
        const uint8_t *limit = nullptr;
        if (last != nullptr) {
            end = last->data + last->length;
            limit = reinterpret_cast<const uint8_t *>(last) + MONO_APP_BUFFER_USER_SIZE;
        }
        if (last == nullptr || end >= limit) {
            switchPktT *fresh = pkimtcpBufferNew();
            if (fresh == nullptr)
                return false;
            if (last == nullptr)
                *chain = fresh;
            else
                last->nextBuffer = fresh;
            last = fresh;
            end = last->data;
            limit = end + BUFFER_ROOM_f;
        }
        const auto room = static_cast<uint32_t>(limit - end);
        const uint32_t taken = length < room ? length : room;
        std::memcpy(last->data + last->length, bytes, taken);
        last->length = static_cast<uint16_t>(last->length + taken);
        (*chain)->totalLength += taken;
        bytes += taken;
        length -= taken;
    }
    return true;
}

switchPktT *pkimtcpChainSkip(switchPktT *chain, uint32_t count)
{
    while (chain != nullptr && count >= chain->length) {
        count -= chain->length;
        switchPktT *rest = chain->nextBuffer;
        chain->nextBuffer = nullptr;
        monoAppBufferFree(chain);
        chain = rest;
    }
    if (chain == nullptr)
        return nullptr;
    chain->data += count;
    chain->length = static_cast<uint16_t>(chain->length - count);
    chain->totalLength = pkimtcpChainLength(chain);
    return chain;
}

uint32_t pkimtcpChainLength(const switchPktT *chain)
{
    uint32_t total = 0;
    for (const switchPktT *piece = chain; piece != nullptr; piece = piece->nextBuffer)
        total += piece->length;
    return total;
}
