// BPDU receive on any frame, in the in-process switch of the component
// tests: the input's first byte picks one of the two point-to-point ports
// (front ports 1 and 2) of the enabled default instance (bit 0), whether
// that port has every debug option on (bit 1), the direction the frame is
// decoded in on its own (bit 2) and the instance's protocol, 802.1D or
// rapid (bit 3; the instance changes mode when the input asks for the
// other one). The rest is the frame as the switch layer hands it over
// (tagged or not, the 4-byte CRC counted in its length). Every frame is
// counted by the instance or dropped, the checks stay inside the frame,
// the rapid machines keep no reference to it, and the packet (and anything
// the machines sent) goes back to the pool. The frame also goes through
// the BPDU decoder and the packet dump from a buffer of its exact size, so
// that a read past its end is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_bytes.h"
#include "mono.h"
#include "stp.h"
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t FULL_DUPLEX = 0x1000;

// The in-process switch of the component tests (board 255, every front
// port up), its default instance enabled; the two ports are point-to-point.
class fuzzUnitT : public switchFixture {
public:
    void TestBody() override {}
    stpInstanceT *Start()
    {
        SetUpTestSuite();
        SetUp();
        if (::testing::Test::HasFailure())
            std::abort();
        for (uint32_t display : {1u, 2u}) {
            switchPortGet(Port(display))->siModeAct |= FULL_DUPLEX;
            ports[display - 1] = Port(display);
        }
        stpInstanceEnable(stpDefaultInstance_g, STP_CONSOLE);
        return stpDefaultInstance_g;
    }
    // What the machines sent goes back to the pool.
    static void Drain() { Sent(); }
    // The debug text holds print buffers, and the console what they
    // delivered, until it is taken.
    static void Debug() { Console(); }
    absPortNumT ports[2] = {};
};

fuzzUnitT unit_f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static stpInstanceT *const instance = unit_f.Start();
    if (size < 1)
        return 0;
    const uint32_t mode = (data[0] & 8) != 0 ? STP_MODE_RAPID : STP_MODE_STANDARD;
    if (instance->protocolMode != mode)
        stprModeSet(instance, mode);
    unit_f.Drain();
    const uint32_t free = monoAppBufferFreeCountGet();
    // One port listening, the other as the procedures left it.
    const absPortNumT port = unit_f.ports[data[0] & 1];
    if (mode == STP_MODE_STANDARD)
        stpInstancePortGet(instance, unit_f.ports[0])->state = STP_PORT_STATE_LISTENING;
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
    if (instance->counters.rxTotal > before + 1 || record->rapidVars.rcvdBpdu != nullptr)
        std::abort();
    const std::unique_ptr<uint8_t[]> frame = fuzzBytesCopy(data + 1, length);
    const uint32_t direction = (data[0] & 4) != 0 ? STP_DEBUG_TX : STP_DEBUG_RX;
    const size_t bodyAt = std::min<size_t>(STP_FRAME_HEADER_SIZE, length);
    stpBpduDebugDecode(port, record, direction, frame.get(), static_cast<uint32_t>(length), frame.get() + bodyAt);
    stpBpduDebugDump(record, frame.get(), static_cast<uint32_t>(length), port, direction);
    unit_f.Debug();
    // The switch layer may let go of a buffer it held from before; none is kept.
    unit_f.Drain();
    if (monoAppBufferFreeCountGet() < free)
        std::abort();
    return 0;
}
