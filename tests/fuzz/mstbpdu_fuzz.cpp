// MSTP's BPDU receive on any frame, in the in-process switch of the
// component tests with MSTP enabled over three MSTIs (1, 2, 3) and two
// ports (front ports 1 and 2). The input's first byte picks the port (bit
// 0), whether the port's CIST debug block has the decode and dump modes on
// (bit 1), the direction the frame is also decoded in on its own (bit 2)
// and the force version (bits 3-4: 0, 2, 3, 3); the rest is the frame as
// the switch layer hands it over (tagged, the 4-byte CRC counted in its
// length). Every frame is counted once as received and, when rejected, in
// its reason's counter; no pool buffer is lost. The frame then goes
// through the decode and the hex dump from a buffer of its exact size, so
// that a read past its end is caught; so do the classification, the region
// test and the decode, the last into the records of a third port.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define MSTBPDU_LSAN 1
#endif
#endif

#include "mono.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"

namespace {

constexpr size_t FRAME_MAX = 1518;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t FORCE_VERSIONS[4] = {0, 2, 3, 3};

class fuzzUnitT : public mstpUnit {
public:
    void TestBody() override {}
    // The unit's records live in pool buffers, where the leak checker does
    // not look: what the start-up takes is held for the whole run.
    void Start()
    {
#ifdef MSTBPDU_LSAN
        __lsan_disable();
#endif
        SetUpTestSuite();
        SetUp();
        for (uint32_t id : {1u, 2u, 3u}) {
            if (mstpMstiCreate(id, 0x8000) != MSTP_CREATE_OK)
                std::abort();
        }
        if (mstpEnable() == 0 || ::testing::Test::HasFailure())
            std::abort();
        ports[0] = Port(1);
        ports[1] = Port(2);
        spare = Port(3);
        Drain();
#ifdef MSTBPDU_LSAN
        __lsan_enable();
#endif
    }
    // What the machines sent goes back to the pool, and what was printed
    // or logged is let go.
    static void Drain()
    {
        Sent();
        Console();
    }
    absPortNumT ports[2] = {};
    absPortNumT spare = 0;  // a port no frame arrives on, whose records the exact-size decode may change
};

fuzzUnitT unit_f;

uint32_t held_f(absPortNumT port)
{
    const mstpPortT *record = mstpPortGet(port);
    return record != nullptr && record->pendingBpdu != nullptr ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (unit_f.Start(), true);
    (void)started;
    if (size < 1)
        return 0;
    const absPortNumT port = unit_f.ports[data[0] & 1];
    mstpTreePortT *cist = mstpCistPortGet(port);
    if (cist == nullptr)
        std::abort();
    cist->vars.debug.modes = (data[0] & 2) != 0 ? MSTP_DEBUG_MSG | MSTP_DEBUG_PKT : 0;
    mstpForceVersionSet(FORCE_VERSIONS[(data[0] >> 3) & 3]);
    unit_f.Drain();

    const size_t length = std::min(size - 1, FRAME_MAX);
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    if (packet == nullptr)
        std::abort();
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    std::memcpy(packet->data, data + 1, length);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = packet->length;
    switchPktInfo(packet)->port = port;

    const uint32_t verdict = mstpBpduClassify(port, packet);
    const uint32_t counter = mstpBpduRejectCounter(verdict);
    const uint32_t received = mstpPortCounterGet(port, MSTP_CNT_RX_ANY);
    const uint32_t rejected = counter == MSTP_BPDU_NO_COUNTER ? 0 : mstpPortCounterGet(port, counter);
    const uint32_t free = monoAppBufferFreeCountGet() + held_f(port);

    mstpApiBpduReceive(packet, port);
    const uint32_t counted = mstpPortCounterGet(port, MSTP_CNT_RX_ANY) - received;
    if (counted > 1)
        std::abort();
    if (counted == 1 && counter != MSTP_BPDU_NO_COUNTER && mstpPortCounterGet(port, counter) != rejected + 1)
        std::abort();

    const auto frameLength = static_cast<uint32_t>(length > MSTP_RX_CRC_SIZE ? length - MSTP_RX_CRC_SIZE : 0);
    std::vector<uint8_t> frame(data + 1, data + 1 + frameLength);
    const uint32_t direction = (data[0] & 4) != 0 ? MSTP_BPDU_OUT : MSTP_BPDU_IN;
    mstpBpduDebugDecode(MSTP_CONSOLE, port, frame.data(), frameLength, direction);
    mstpBpduDebugDump(MSTP_CONSOLE, port, frame.data(), frameLength, direction);
    // Classification, region test and decode read the exact-size copy the
    // same way, the decode into the records of a port the machines leave alone.
    switchPktT exact{};
    exact.data = const_cast<uint8_t *>(frame.data());
    exact.length = static_cast<uint16_t>(frameLength + MSTP_RX_CRC_SIZE);
    if (mstpBpduClassify(port, &exact) != verdict)
        std::abort();
    if (verdict == MSTP_BPDU_IS_MST || verdict == MSTP_BPDU_IS_RST) {
        mstpBpduViewT view{};
        mstpBpduViewMake(frame.data(), frameLength, &view);
        if (verdict == MSTP_BPDU_IS_MST)
            frame[view.headerSize + MSTP_BPDU_TYPE_AT] = MSTP_TYPE_MST;  // as the receive machine marks it
        mstpPortT *record = mstpPortGet(unit_f.spare);
        record->rcvdRSTP = 1;
        record->rcvdInternal = verdict == MSTP_BPDU_IS_MST ? mstpBpduRegionTest(unit_f.spare, &exact) : 0;
    }
    if ((verdict & MSTP_BPDU_REJECTED) == 0) {
        mstpBpduDecode(unit_f.spare, &exact);
        mstpBpduFlagsRecord(unit_f.spare, &exact);
    }
    // The debug text holds print buffers until it is taken.
    unit_f.Drain();
    if (monoAppBufferFreeCountGet() + held_f(port) < free)
        std::abort();
    return 0;
}
