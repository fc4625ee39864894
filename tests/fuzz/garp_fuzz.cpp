// GARP PDU receive on any frame: the input's first byte picks one of the
// two ports of the unit's one enabled GVRP application (bit 0) and whether
// its message, packet and state debug output is on (bit 1); the rest is the
// frame from its destination address, as the VLAN layer received it. The
// packet's buffer holds a sound Join for VID 4000 past the frame's end, so
// that a walk past the frame would register a VID nobody sent. Every GVRP
// frame is counted once in the received total, the database never holds
// more than 100 VIDs, and the frame also goes through the decode and the
// hex dump from a buffer of its exact size. Each input is 100 ms of the
// unit's clock.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "garp_unit.h"
#include "mono.h"

namespace {

constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t LINK_HEADER = 18;
constexpr uint32_t PORTS[2] = {1, 2};
constexpr uint8_t STALE[] = {0x01, 0x04, 0x02, 0x0F, 0xA0, 0x00, 0x00, 0x00};

class garpFuzzUnitT : public garpUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        for (uint32_t display = 3; display <= 24; ++display)
            garpPortRemove(app_, Port(display));
        garpAppEnable(app_, SWITCH_CONSOLE);
        Tick(1);
    }
    void Run(const uint8_t *data, size_t size)
    {
        const uint32_t display = PORTS[data[0] & 1];
        app_->debugModes = (data[0] & 2) != 0 ? GARP_DEBUG_MSG | GARP_DEBUG_PKT | GARP_DEBUG_STATE : 0;
        const size_t length = std::min(size - 1, FRAME_MAX);
        const std::vector<uint8_t> frame(data + 1, data + 1 + length);
        if (length >= LINK_HEADER + 1)
            Deliver(frame, display);
        garpPduDecodePrint(app_, frame.data(), static_cast<uint32_t>(length), Port(display), GARP_DIRECTION_RX, 0);
        garpPduHexPrint(app_, frame.data(), static_cast<uint32_t>(length), Port(display), GARP_DIRECTION_RX);
        if (app_->gvd.count > GARP_GID_COUNT)
            std::abort();
        Tick(1);
        Frames(0);
        kept_.clear();
        // The debug text holds print buffers until it is taken.
        Console();
    }

private:
    // The packet as the VLAN layer hands it over: the cursor at the LLC
    // header, the addresses copied out, no FCS.
    void Deliver(const std::vector<uint8_t> &frame, uint32_t display)
    {
        auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
        packet->data = reinterpret_cast<uint8_t *>(packet) + GARP_FRAME_OFFSET;
        std::memcpy(packet->data, frame.data(), frame.size());
        std::memcpy(packet->data + frame.size(), STALE, sizeof STALE);
        std::memcpy(packet->dstMac, frame.data(), 6);
        std::memcpy(packet->srcMac, frame.data() + 6, 6);
        packet->data += LINK_HEADER;
        packet->length = static_cast<uint16_t>(frame.size() - LINK_HEADER);
        packet->totalLength = packet->length;
        const bool gvrp = std::memcmp(frame.data(), GVRP_DA, 6) == 0;
        const uint32_t total = app_->counters.rxTotal;
        const bool sentStale = std::search(frame.begin(), frame.end(), STALE + 3, STALE + 5) != frame.end();
        garpRxPktPort(packet, Port(display));
        if (app_->counters.rxTotal - total != (gvrp ? 1u : 0u))
            std::abort();
        if (!sentStale && Known(4000))
            std::abort();
    }
};

garpFuzzUnitT *Start()
{
    static garpFuzzUnitT unit;
    unit.Start();
    return &unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static garpFuzzUnitT *const unit = Start();
    if (size < 1)
        return 0;
    unit->Run(data, size);
    return 0;
}
