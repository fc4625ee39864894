// DVMRP receive: one DVMRP message (IGMP type 0x13) in an IPv4 datagram
// handed to igmpReceive, as IP local delivery does, on the DVMRP fixture
// (tests/app/routing/ipv4/dvmrp): vlan10 (198.18.10.1/24) and vlan20
// (198.18.20.1/24) DVMRP interfaces with DVMRP enabled, the two-way
// neighbour .2 on each, and on vlan10 the neighbour .3 of version 3.2 (no
// generation id) and the route of 198.18.30.0/24 that .2 reported. The
// first input byte chooses the interface (bit 0: vlan10 or vlan20), the
// sender (bits 1-2: neighbour .2, neighbour .3, the stranger .9, or the
// router's own address), whether the message is made consistent (bit 3:
// its type set to 0x13 and its IGMP checksum made right, so that the body
// parsers are reached), how long the clock runs afterwards (bits 4-5: 1 to
// 4 s, so the timers the message started run), the arrival port (bit 6:
// the neighbours' port 1 or port 2) and whether every DVMRP debug option
// is on (bit 7, to a discarding handle, so the debug lines are made too).
// The rest is the message from its IGMP header on. The datagram is
// received from an exact-size copy, so that any read past it is seen.
// DVMRP's state is built afresh for each input and cleared after it: every
// counter only grows meanwhile, and every pool buffer is back once DVMRP
// is cleared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cmd_driver.h"
#include "dvmrp_fixture.h"
#include "fuzz_clock.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "utlprint.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t STRANGER_f = 9;

class FixtureT : public dvmrpTest {
public:
    void TestBody() override {}
    // The IP interfaces, made once.
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan10_ = IgmpVlan(10);
        vlan20_ = IgmpVlan(20);
    }
    // DVMRP afresh: the interfaces, the neighbours and the route.
    void Build()
    {
        dvmrpInit();
        lan_[0] = dvmrpInterfaceAdd(vlan10_->index, 0, 0);
        lan_[1] = dvmrpInterfaceAdd(vlan20_->index, 0, 0);
        dvmrpEnable();
        for (dvmrpInterfaceT *lan : lan_)
            TwoWay(lan, Peer(lan, 2));
        Receive(lan_[0], Peer(lan_[0], 3),
                Message(DVMRP_CODE_PROBE, Words({dvmrpInterfaceAddress(lan_[0])}), {0x0e, 2, 3}));
        // 198.18.30.0/24 at metric 2: the mask's last three bytes, the
        // source's three, the metric with the last-entry bit.
        Receive(lan_[0], Peer(lan_[0], 2), Message(DVMRP_CODE_REPORT, {255, 255, 0, 198, 18, 30, 0x82}));
        Sent();
    }
    void Clear()
    {
        dvmrp_g.debugOut = 0;
        dvmrpPurge();
        dvmrpInit();
        Sent();
    }

    static uint32_t PeerOf(const dvmrpInterfaceT *lan, uint32_t n) { return Peer(lan, n); }

    ipIntT *vlan10_ = nullptr;
    ipIntT *vlan20_ = nullptr;
    dvmrpInterfaceT *lan_[2] = {};
};

FixtureT *fixture_f = nullptr;

bool grown_f(const dvmrpCountersT &before, const dvmrpCountersT &after)
{
    for (uint32_t k = 0; k < DVMRP_KINDS; ++k) {
        if (after.received[k] < before.received[k] || after.receivedBad[k] < before.receivedBad[k] ||
            after.sent[k] < before.sent[k])
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fixture_f == nullptr) {
        fixture_f = new FixtureT;
        fixture_f->Start();
    }
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - 64;
    if (size < 1 || size - 1 > roomy - IP_HEADER_f)
        return 0;
    cmdDriverCollect();
    const uint32_t free = monoAppBufferFreeCountGet();
    fixture_f->Build();
    const uint8_t choice = data[0];
    dvmrpInterfaceT *lan = fixture_f->lan_[choice & 1];
    const uint32_t senders[] = {FixtureT::PeerOf(lan, 2), FixtureT::PeerOf(lan, 3), FixtureT::PeerOf(lan, STRANGER_f),
                                dvmrpInterfaceAddress(fixture_f->lan_[1 - (choice & 1)])};
    const uint32_t sender = senders[(choice >> 1) & 3];
    if ((choice & 0x80) != 0) {
        for (dvmrpInterfaceT *each : fixture_f->lan_)
            each->debugOptions = DVMRP_DEBUG_ALL;
        dvmrp_g.debugOut = UTL_PRINT_HANDLE_DISCARD;
    }
    const dvmrpCountersT before = lan->counters;

    std::vector<uint8_t> message(data + 1, data + size);
    if ((choice & 0x08) != 0 && message.size() >= 4) {
        message[0] = DVMRP_IGMP_TYPE;
        message[2] = message[3] = 0;
        ipPut16(message.data() + 2, ipChecksum(message.data(), static_cast<uint32_t>(message.size())));
    }
    const uint32_t length = IP_HEADER_f + static_cast<uint32_t>(message.size());
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length]());
    ipHeaderBuild(exact.get(), length, IP_PROTOCOL_IGMP, sender, DVMRP_ALL_ROUTERS, 0, 1);
    if (!message.empty())
        std::memcpy(exact.get() + IP_HEADER_f, message.data(), message.size());

    // A packet record whose data are the exact copy.
    switchPktT *packet = ipPktNew(0);
    if (packet == nullptr)
        return 0;
    uint8_t *own = packet->data;
    packet->data = exact.get();
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    igmpReceive(packet, lan->ifIndex, lan->logIntNumber, (choice & 0x40) != 0 ? 2 : 1);
    packet->data = own;
    monoAppBufferChainFree(packet);

    fuzzClockRun(((choice >> 4) & 3) * 10u + 10u);
    const dvmrpCountersT after = lan->counters;
    fixture_f->Clear();
    cmdDriverCollect();  // the print engine gives back the buffers of the debug lines
    ipgTest::calls_.clear();
    ipgTest::arpResolves_.clear();
    if (!grown_f(before, after))
        std::abort();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
