// Chains of pool buffers holding message bytes: building, measuring,
// copying out and narrowing to a part.
#include <cstring>

#include "ldapint.h"
#include "mono.h"

uint32_t ldapChainLength(const switchPktT *chain)
{
    uint32_t total = 0;
    for (const switchPktT *piece = chain; piece != nullptr; piece = piece->nextBuffer)
        total += piece->length;
    return total;
}

namespace {

// A pool buffer made an empty message buffer; nullptr stays nullptr.
switchPktT *emptied_f(void *area)
{
    auto *buffer = static_cast<switchPktT *>(area);
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    return buffer;
}

}  // namespace

switchPktT *ldapChainBufferNew() { return emptied_f(monoAppBufferGet()); }

bool ldapChainAppend(switchPktT **chain, const uint8_t *bytes, uint32_t length)
{
    switchPktT *last = *chain;
    while (last != nullptr && last->nextBuffer != nullptr)
        last = last->nextBuffer;
    while (length > 0) {
        if (last == nullptr || last->length == LDAP_BUFFER_DATA_MAX) {
            // The bytes come from a server: a buffer is taken only while
            // the pool stays above its record floor.
            switchPktT *fresh = emptied_f(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
            if (fresh == nullptr)
                return false;
            if (last == nullptr)
                *chain = fresh;
            else
                last->nextBuffer = fresh;
            last = fresh;
        }
        const uint32_t room = LDAP_BUFFER_DATA_MAX - last->length;
        const uint32_t taken = length < room ? length : room;
        std::memcpy(last->data + last->length, bytes, taken);
        last->length = static_cast<uint16_t>(last->length + taken);
        (*chain)->totalLength += taken;
        bytes += taken;
        length -= taken;
    }
    return true;
}

bool ldapChainCopy(const switchPktT *chain, uint32_t offset, uint8_t *out, uint32_t length)
{
    const switchPktT *piece = chain;
    while (piece != nullptr && offset >= piece->length) {
        offset -= piece->length;
        piece = piece->nextBuffer;
    }
    while (length > 0) {
        if (piece == nullptr)
            return false;
        const uint32_t here = piece->length - offset;
        const uint32_t taken = length < here ? length : here;
        std::memcpy(out, piece->data + offset, taken);
        out += taken;
        length -= taken;
        offset = 0;
        piece = piece->nextBuffer;
    }
    return true;
}

switchPktT *ldapChainNarrow(switchPktT *chain, uint32_t offset, uint32_t length)
{
    // Whole buffers before the part go back; the last one stays, so that an
    // empty part is an empty buffer.
    while (chain != nullptr && chain->nextBuffer != nullptr && offset >= chain->length) {
        switchPktT *next = chain->nextBuffer;
        offset -= chain->length;
        chain->nextBuffer = nullptr;
        monoAppBufferFree(chain);
        chain = next;
    }
    if (chain == nullptr)
        return nullptr;
    if (offset > chain->length)
        offset = chain->length;
    chain->data += offset;
    chain->length = static_cast<uint16_t>(chain->length - offset);
    uint32_t kept = 0;
    switchPktT *piece = chain;
    for (;;) {
        if (kept + piece->length >= length) {
            piece->length = static_cast<uint16_t>(length - kept);
            if (piece->nextBuffer != nullptr)
                monoAppBufferChainFree(piece->nextBuffer);
            piece->nextBuffer = nullptr;
            break;
        }
        kept += piece->length;
        if (piece->nextBuffer == nullptr)
            break;
        piece = piece->nextBuffer;
    }
    chain->totalLength = ldapChainLength(chain);
    return chain;
}
