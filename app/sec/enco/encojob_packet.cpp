// Packets as the engine and its users make, measure, free and trace them.
#include <cstddef>
#include <cstring>

#include "encomainint.h"
#include "mono.h"
#include "utl_memory.h"
#include "utlprint.h"

namespace {

constexpr uintptr_t DATA_ALIGN = 4;
constexpr uint32_t TRACE_LINE_BYTES = 32;

// The pool frees a chain through the third word of each buffer: the next link.
static_assert(offsetof(encoPacketT, next) == MONO_APP_BUFFER_CHAIN_OFFSET);
// A parameter block's argument bytes end where its length begins.
static_assert(offsetof(encoPacketT, length) == ENCO_PARAM_BYTES);

encoPacketT *packetInit_f(void *buffer, uint32_t offset)
{
    auto *packet = static_cast<encoPacketT *>(buffer);
    std::memset(packet, 0, sizeof *packet);
    if (offset > ENCO_BUFFER_BYTES - sizeof(encoPacketT))
        offset = ENCO_BUFFER_BYTES - sizeof(encoPacketT);
    const uintptr_t at = reinterpret_cast<uintptr_t>(packet) + sizeof(encoPacketT) + offset;
    packet->data = reinterpret_cast<uint8_t *>(at & ~(DATA_ALIGN - 1));
    return packet;
}

}  // namespace

encoPacketT *encoPacketGet(uint32_t offset)
{
    return packetInit_f(monoAppBufferGet(), offset);
}

encoPacketT *encoPacketTryGet(uint32_t offset)
{
    void *buffer = monoAppBufferTryGet();
    return buffer != nullptr ? packetInit_f(buffer, offset) : nullptr;
}

void encoPacketChainFree(encoPacketT *packet)
{
    if (packet != nullptr)
        monoAppBufferChainFree(packet);
}

void encoParamFree(encoPacketT *param)
{
    if (param == nullptr)
        return;
    // A parameter block may carry keys and IVs (a re-key block): none of
    // it goes back to the pool readable.
    UtlMemWipe(param, ENCO_BUFFER_BYTES);
    monoAppBufferFree(param);
}

uint32_t encoPacketLength(const encoPacketT *packet)
{
    return packet->next == nullptr ? packet->length : packet->totalLength;
}

uint8_t *encoParamBytes(encoPacketT *param)
{
    return reinterpret_cast<uint8_t *>(&param->links);
}

uint32_t encoOutputRoom(const encoPacketT *output)
{
    const auto *base = reinterpret_cast<const uint8_t *>(output);
    const uint32_t size = base == encoOutputArea_g ? encoOutputAreaBytes_g : ENCO_BUFFER_BYTES;
    const uint8_t *data = output->data;
    if (data < base + sizeof(encoPacketT) || data > base + size)
        return 0;
    return static_cast<uint32_t>(base + size - data);
}

void encoPacketTrace(const char *label, const encoPacketT *packet, uint32_t limit, uint32_t processId)
{
    const uint32_t handle = encoDebugHandle_g;
    utlPrint(handle, "\r\n%s:%x: ", label, packet->length, 4);
    if (processId == ENCO_PROCESS_RSA || processId == ENCO_PROCESS_DH) {
        utlPrint(handle, "\r\n");
        return;
    }
    for (uint32_t index = 0; index < packet->length; ++index) {
        utlPrint(handle, "%x", packet->data[index], 2);
        if (limit != 0 && index + 1 == limit) {
            if (packet->length > limit)
                utlPrint(handle, "\r\n");
            return;
        }
        if (index != 0 && index % TRACE_LINE_BYTES == 0)
            utlPrint(handle, "\r\n              ");
    }
    utlPrint(handle, "\r\n");
}
