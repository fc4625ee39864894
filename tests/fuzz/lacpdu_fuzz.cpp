// LACPDU receive on any frame: the input's first byte picks one of two
// unit ports of the in-process switch with LACP enabled, each linked to a
// partner system that answers (bit 0), and whether LACP's packet, state and
// message debug output is on (bit 1); the rest is the frame as the switch
// layer hands it over (tagged, the 4-byte CRC counted in its length). The
// packet's buffer holds a sound LACPDU past the frame's end, so that a check
// reading past the frame would take a short frame as sound: every frame is
// counted once, as received or invalid, and a short one or one not sent to
// the Slow Protocols address as invalid. The frame also goes through the
// decoder and the dump from a buffer of its exact size. Each input is
// 100 ms of the unit's clock.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_bytes.h"
#include "lacp_unit.h"
#include "lacpcmdint.h"
#include "mono.h"

namespace {

constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t PORTS[2] = {5, 6};
constexpr uint32_t DEBUG_OPTIONS = LACP_DEBUG_OPT_PACKET | LACP_DEBUG_OPT_STATE | LACP_DEBUG_OPT_MSG;

class lacpFuzzUnitT : public lacpUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        Connect(PORTS[0], 1);
        Connect(PORTS[1], 2);
        Tick(4 * TICKS_PER_SECOND);
    }
    void Run(const uint8_t *data, size_t size)
    {
        const uint32_t display = PORTS[data[0] & 1];
        if ((data[0] & 2) != 0)
            lacpDebugEnable(SWITCH_CONSOLE, DEBUG_OPTIONS);
        else
            lacpDebugDisable(DEBUG_OPTIONS);
        const size_t length = std::min(size - 1, FRAME_MAX);
        const std::unique_ptr<uint8_t[]> frame = fuzzBytesCopy(data + 1, length);
        lacpPortT *record = Record(display);
        const uint32_t received = record->pdusReceived;
        const uint32_t invalid = record->pdusInvalid;
        auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
        if (packet == nullptr)
            std::abort();
        std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
        packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
        const std::vector<uint8_t> sound = Pdu();
        std::memcpy(packet->data, sound.data(), sound.size());
        std::memcpy(packet->data, frame.get(), length);
        packet->length = static_cast<uint16_t>(length);
        packet->totalLength = packet->length;
        lacpApiRxPkt(packet, Port(display));
        const uint32_t newlyReceived = record->pdusReceived - received;
        const uint32_t newlyInvalid = record->pdusInvalid - invalid;
        if (newlyReceived + newlyInvalid != 1 || record->pendingPdu != nullptr)
            std::abort();
        const bool shortFrame = length < LACP_PDU_MIN_RECEIVED + LACP_PDU_CRC_SIZE;
        if ((shortFrame || std::memcmp(frame.get(), LACP_SLOW_PROTOCOLS_DA, 6) != 0) && newlyInvalid != 1)
            std::abort();
        const uint32_t bytes = static_cast<uint32_t>(length);
        const uint32_t direction = (data[0] & 4) != 0 ? LACP_DIRECTION_TX : LACP_DIRECTION_RX;
        char text[2048];
        lacpPktDecodeFormat(frame.get(), bytes, Port(display), direction, text, sizeof text);
        lacpPktDumpFormat(frame.get(), bytes, Port(display), direction, text, sizeof text);
        Tick(1);
        // The debug text holds print buffers until it is taken.
        Console();
        Logs();
    }
};

lacpFuzzUnitT *Start()
{
    static lacpFuzzUnitT unit;
    unit.Start();
    return &unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static lacpFuzzUnitT *const unit = Start();
    if (size < 1)
        return 0;
    unit->Run(data, size);
    return 0;
}
