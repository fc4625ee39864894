// BPDU receive on any frame: the input's first byte picks one of the two
// ports of an enabled 802.1D instance (bit 0), whether that port has every
// debug option on (bit 1) and the direction the frame is decoded in on its
// own (bit 2); the rest is the frame as the switch layer hands it over
// (tagged or not, the 4-byte CRC counted in its length). Every frame is
// counted by the instance or dropped, the checks stay inside the frame,
// and the packet (and anything sent) goes back to the pool. The frame also
// goes through the BPDU decoder and the packet dump from a buffer of its
// exact size, so that a read past its end is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mono.h"
#include "stp.h"
#include "stpdebug.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr absPortNumT PORTS[2] = {1, 2};

stpInstanceT *Start()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        std::abort();
    sysUtilitiesInitialise();
    utlPrintCaptureSet(true);
    stpInit();
    stpInstanceT *instance = stpDefaultInstance_g;
    for (absPortNumT port : PORTS)
        if (stpPortAdd(instance, port) == nullptr)
            std::abort();
    instance->status = STP_STATUS_ENABLED;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static stpInstanceT *const instance = Start();
    if (size < 1)
        return 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    // One port listening, the other as the procedures left it.
    const absPortNumT port = PORTS[data[0] & 1];
    stpInstancePortGet(instance, PORTS[0])->state = STP_PORT_STATE_LISTENING;
    stpPortT *record = stpInstancePortGet(instance, port);
    record->debugModes = (data[0] & 2) != 0 ? STP_DEBUG_ALL | STP_DEBUG_PROTOCOL : 0;
    const size_t length = std::min(size - 1, FRAME_MAX);
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    if (packet == nullptr)
        std::abort();
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    std::memcpy(packet->data, data + 1, length);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = packet->length;
    const uint32_t before = instance->counters.rxTotal;
    stpBpduReceive(packet, port);
    if (instance->counters.rxTotal > before + 1)
        std::abort();
    const std::vector<uint8_t> frame(data + 1, data + 1 + length);
    const uint32_t direction = (data[0] & 4) != 0 ? STP_DEBUG_TX : STP_DEBUG_RX;
    const size_t bodyAt = std::min<size_t>(STP_FRAME_HEADER_SIZE, length);
    stpBpduDebugDecode(port, record, direction, frame.data(), static_cast<uint32_t>(length), frame.data() + bodyAt);
    stpBpduDebugDump(record, frame.data(), static_cast<uint32_t>(length), port, direction);
    // The debug text holds print buffers until it is taken.
    utlPrintCaptureTake(STP_CONSOLE);
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
