// Ring frames on any bytes: the in-process switch runs an enabled master
// domain on control VLAN 100 (ring ports 1 and 2) and an enabled transit
// domain on control VLAN 200 (ring ports 4 and 5), every debug flag on. The
// input's first byte picks the receiving port (bits 0 and 1: ports 1, 2, 4,
// 5); the rest is the frame as the switch layer hands it over (tagged, the
// 4-byte FCS counted in its length). Every frame on a control VLAN is
// counted once, as received by its type or as invalid, and one of any size
// but 114 bytes as invalid; a frame on another VID moves no counter. The
// frame then goes through the decode and the dump from a buffer of its exact
// size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_bytes.h"
#include "mono.h"
#include "zolt_unit.h"

namespace {

constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t TRANSIT_VID = 200;
constexpr uint32_t PORTS[4] = {1, 2, 4, 5};

uint32_t Counted(const zoltDomainT *domain)
{
    uint32_t sum = 0;
    for (uint32_t c = ZOLT_RX_HEALTH; c <= ZOLT_RX_INVALID; ++c)
        sum += domain->counter[c];
    return sum;
}

class zoltFuzzUnitT : public zoltUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        MakeVlan(TRANSIT_VID, "ctl2", {}, {4, 5});
        MakeVlan(20, "twenty", {6}, {4, 5});
        master_ = Domain(ZOLT_MODE_MASTER);
        DataVlan(master_, DATA_VID, "ten");
        transit_ = Domain(ZOLT_MODE_TRANSIT, "r2", TRANSIT_VID, 4, 5);
        DataVlan(transit_, 20, "twenty");
        for (zoltDomainT *domain : {master_, transit_}) {
            if (zoltDomainEnable(domain, 0) == 0)
                std::abort();
            domain->debugFlags = ZOLT_DEBUG_ALL;
            domain->debugOutput = SWITCH_CONSOLE;
        }
        Take();
    }
    void Run(const uint8_t *data, size_t size)
    {
        const uint32_t display = PORTS[data[0] & 3];
        const size_t length = std::min(size - 1, FRAME_MAX);
        const std::unique_ptr<uint8_t[]> frame = fuzzBytesCopy(data + 1, length);
        const uint32_t before[2] = {Counted(master_), Counted(transit_)};
        const uint32_t invalid[2] = {master_->counter[ZOLT_RX_INVALID], transit_->counter[ZOLT_RX_INVALID]};
        auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
        if (packet == nullptr)
            std::abort();
        std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
        packet->data = reinterpret_cast<uint8_t *>(packet) + ZOLT_FRAME_TX_OFFSET;
        std::memcpy(packet->data, frame.get(), length);
        packet->length = static_cast<uint16_t>(length);
        packet->totalLength = packet->length;
        zoltApiRxPktPort(packet, Port(display));

        const uint32_t vid = length >= 16 ? (frame[14] << 8 | frame[15]) & 0x0FFF : 0;
        const int32_t owner = length >= 16 && vid == CTL_VID ? 0 : length >= 16 && vid == TRANSIT_VID ? 1 : -1;
        const uint32_t after[2] = {Counted(master_), Counted(transit_)};
        for (int32_t d = 0; d < 2; ++d) {
            if (after[d] - before[d] != (d == owner ? 1u : 0u))
                std::abort();
        }
        if (owner >= 0 && length != ZOLT_FRAME_RX_SIZE &&
            (owner == 0 ? master_ : transit_)->counter[ZOLT_RX_INVALID] != invalid[owner] + 1)
            std::abort();

        switchPktT exact{};
        exact.data = frame.get();
        exact.length = static_cast<uint16_t>(length);
        zoltPktDebugDecode(master_, &exact, Port(display), ZOLT_DIR_RX);
        zoltPktDebugDump(transit_, &exact, Port(display), ZOLT_DIR_TX);
        Take();
    }

private:
    // The debug text holds print buffers, and sent frames pool buffers,
    // until they are taken.
    void Take()
    {
        Console();
        Sent();
        logRecordedTake();
    }
    zoltDomainT *master_ = nullptr;
    zoltDomainT *transit_ = nullptr;
};

zoltFuzzUnitT *Start()
{
    static zoltFuzzUnitT unit;
    unit.Start();
    return &unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static zoltFuzzUnitT *const unit = Start();
    if (size < 1)
        return 0;
    unit->Run(data, size);
    return 0;
}
