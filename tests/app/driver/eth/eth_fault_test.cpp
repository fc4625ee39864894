// ETH and the TSEC driver when things go wrong on the model: a stalled
// transmitter, late collisions and underruns (with the interrupt thread's
// recovery racing the main loop's transmit), receive errors and a ring
// without empty descriptors, the LED service's replies, and the traffic
// link monitor's timeouts.
#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "eth85xxT.h"
#include "eth_unit.h"
#include "ethint.h"
#include "mono.h"

namespace {

class EthFaultTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
        LinkUp();
        slot_ = Attach(0x88B5, 18, false);
    }
    // Frame n: its number in the first payload bytes; `segments` pieces.
    switchPktT *Numbered(uint32_t n, uint32_t segments = 1)
    {
        frameT frame = Frame(PEER_MAC, 0x88B5, 60 / segments);
        frame[14] = static_cast<uint8_t>(n >> 8);
        frame[15] = static_cast<uint8_t>(n);
        switchPktT *packet = Packet(frame, slot_);
        for (uint32_t piece = 1; piece < segments; ++piece)
            packet->nextBuffer = Packet(frameT(60 / segments, 0x44), slot_);
        return packet;
    }
    static uint32_t NumberOf(const frameT &frame) { return uint32_t{frame[14]} << 8 | frame[15]; }
    // Collects what the wire got until `count` frames arrived.
    std::vector<uint32_t> Collect(size_t count)
    {
        std::vector<uint32_t> numbers;
        ServeUntil([&] {
            for (const frameT &frame : Sent())
                numbers.push_back(NumberOf(frame));
            ethTxReclaim(Eth());
            Ticks(0, 1);
            return numbers.size() >= count && Eth()->ifRecord->ifOutQLen == 0;
        });
        // A frame's descriptor may come back before the wire tap has it.
        ServeFor(std::chrono::milliseconds(20));
        for (const frameT &frame : Sent())
            numbers.push_back(NumberOf(frame));
        return numbers;
    }
    static std::vector<uint32_t> Sequence(uint32_t count, uint32_t skip = 0xFFFFFFFF)
    {
        std::vector<uint32_t> numbers;
        for (uint32_t n = 0; n < count; ++n)
            if (n != skip)
                numbers.push_back(n);
        return numbers;
    }
    uint32_t slot_ = 0;
};

TEST_F(EthFaultTest, StalledTransmitterQueuesThenEveryFrameGoesOutOnceInOrder)
{
    ethInstanceT *eth = Eth();
    ASSERT_EQ(EthModelFaultInject(controller_, ethModelFaultT::TransmitStall, 0), ethModelStatusT::Ok);
    // Two descriptors a frame: 128 fill the ring, the rest wait in ETH.
    constexpr uint32_t FRAMES = 140;
    for (uint32_t n = 0; n < FRAMES; ++n)
        ethTxPkt(Numbered(n, 2));
    EXPECT_GT(eth->diag[ETH_DIAG_TX_AREA_FULL], 0u);
    EXPECT_EQ(eth->txStalled, 1);
    EXPECT_EQ(tsecDevice(eth)->txWakeRequested, 1u);
    EXPECT_EQ(eth->ifRecord->ifOutQLen, FRAMES);
    EXPECT_EQ(eth->ifRecord->ifOutDiscards, 0u);
    ASSERT_EQ(EthModelFaultClear(controller_), ethModelStatusT::Ok);
    EXPECT_EQ(Collect(FRAMES), Sequence(FRAMES));
    EXPECT_EQ(eth->txStalled, 0);
    EXPECT_EQ(tsecDevice(eth)->freeTxBds, tsecDevice(eth)->numTxBds);
}

// A packet's empty segment takes no descriptor; only the last has L (and
// TC), and the frame goes out whole.
TEST_F(EthFaultTest, EmptySegmentsTakeNoDescriptor)
{
    ethInstanceT *eth = Eth();
    tsecDeviceT *device = tsecDevice(eth);
    ASSERT_EQ(EthModelFaultInject(controller_, ethModelFaultT::TransmitStall, 0), ethModelStatusT::Ok);
    const uint32_t free = device->freeTxBds;
    uint8_t *first = device->txNext;
    switchPktT *packet = Numbered(5);
    packet->nextBuffer = Packet(frameT(), slot_);
    packet->nextBuffer->nextBuffer = Packet(frameT(10, 0x55), slot_);
    ethTxPkt(packet);
    EXPECT_EQ(free - device->freeTxBds, 2u);
    const auto status = [](const uint8_t *bd) { return static_cast<uint16_t>(bd[0] << 8 | bd[1]); };
    EXPECT_EQ(status(first), 0x8000);
    EXPECT_EQ(status(first + 8), 0x8C00);
    ASSERT_EQ(EthModelFaultClear(controller_), ethModelStatusT::Ok);
    tsecWrite(device, TSEC_TSTAT, 0x80000000);
    const std::vector<uint32_t> numbers = Collect(1);
    EXPECT_EQ(numbers, std::vector<uint32_t>{5});
}

TEST_F(EthFaultTest, LateCollisionAndUnderrunFailOneFrameAndTheRestGoOn)
{
    ethInstanceT *eth = Eth();
    struct caseT {
        ethModelFaultT fault;
        uint32_t *counter;
    };
    const caseT cases[] = {{ethModelFaultT::LateCollision, &eth->dot3[ETH_DOT3_LATE_COLL]},
                           {ethModelFaultT::Underrun, &eth->diag[ETH_DIAG_TX_UNDERRUN]}};
    for (const caseT &c : cases) {
        const uint32_t errors = eth->ifRecord->ifOutErrors;
        const uint32_t counted = *c.counter;
        ASSERT_EQ(EthModelFaultInject(controller_, c.fault, 39), ethModelStatusT::Ok);
        for (uint32_t n = 0; n < 100; ++n)
            ethTxPkt(Numbered(n));
        EXPECT_EQ(Collect(99), Sequence(100, 39));
        EXPECT_EQ(*c.counter - counted, 1u);
        EXPECT_EQ(eth->ifRecord->ifOutErrors - errors, 1u);
    }
}

TEST_F(EthFaultTest, RandomTransmitErrorsWhileTheMainLoopSendsLoseOnlyTheFailedFrames)
{
    ethInstanceT *eth = Eth();
    constexpr uint32_t FRAMES = 3000;
    std::mt19937 random(55);
    uint32_t injected = 0;
    std::vector<uint32_t> numbers;
    for (uint32_t n = 0; n < FRAMES; ++n) {
        if (random() % 97 == 0) {
            EthModelFaultInject(controller_, random() % 2 == 0 ? ethModelFaultT::LateCollision
                                                               : ethModelFaultT::Underrun,
                                random() % 8);
            ++injected;
        }
        ethTxPkt(Numbered(n, 1 + n % 3));
        // The loop keeps sending while the ring drains, never far ahead of it.
        if (n % 16 == 0)
            ASSERT_TRUE(ServeUntil([eth] {
                ethTxReclaim(eth);
                return eth->ifRecord->ifOutQLen < 128;
            }));
        for (const frameT &frame : Sent())
            numbers.push_back(NumberOf(frame));
    }
    for (uint32_t number : Collect(0))
        numbers.push_back(number);
    ASSERT_GT(injected, 0u);
    // A frame is sent or failed by an injected error; none is dropped.
    const uint32_t failed = eth->ifRecord->ifOutErrors;
    EXPECT_LE(failed, injected);
    EXPECT_EQ(eth->ifRecord->ifOutDiscards, 0u);
    EXPECT_EQ(numbers.size() + failed, FRAMES);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(std::set<uint32_t>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a frame twice";
    EXPECT_EQ(tsecDevice(eth)->freeTxBds, tsecDevice(eth)->numTxBds);
}

TEST_F(EthFaultTest, CrcErrorIsCountedAndTheNextFrameStillComes)
{
    ethInstanceT *eth = Eth();
    ASSERT_EQ(EthModelFaultInject(controller_, ethModelFaultT::CrcError, 0), ethModelStatusT::Ok);
    const frameT bad = Frame(OWN_MAC, 0x88B5, 60, 0x01);
    const frameT good = Frame(OWN_MAC, 0x88B5, 60, 0x02);
    EthModelWireReceive(controller_, bad.data(), static_cast<uint32_t>(bad.size()));
    EthModelWireReceive(controller_, good.data(), static_cast<uint32_t>(good.size()));
    ASSERT_TRUE(ServeUntil([] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0].frame[0], 0x02);
    EXPECT_EQ(eth->dot3[ETH_DOT3_FCS], 1u);
    EXPECT_EQ(eth->ifRecord->ifInErrors, 1u);
}

TEST_F(EthFaultTest, NoEmptyDescriptorCountsAndReceptionResumes)
{
    ethInstanceT *eth = Eth();
    ASSERT_EQ(EthModelFaultInject(controller_, ethModelFaultT::NoDescriptors, 0), ethModelStatusT::Ok);
    const frameT frame = Frame(OWN_MAC, 0x88B5, 60, 0x03);
    EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    ASSERT_TRUE(ServeUntil([eth] { return eth->diag[ETH_DIAG_RX_TOO_FEW_BUFFERS] >= 1; }));
    ASSERT_EQ(EthModelFaultClear(controller_), ethModelStatusT::Ok);
    EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    EXPECT_TRUE(ServeUntil([] { return !received_.empty(); }));
}

// A burst: the receive interrupt masks RXF0 and pauses receive itself, the
// service delivers the burst and unmasks it again, never masking it itself.
TEST_F(EthFaultTest, ABurstIsDeliveredAndReceiveUnmaskedAgain)
{
    ethInstanceT *eth = Eth();
    static std::vector<uint32_t> calls_f;
    static void (*real_f)(ethInstanceT *, uint32_t) = nullptr;
    calls_f.clear();
    real_f = eth->ops.rxEnable;
    eth->ops.rxEnable = [](ethInstanceT *instance, uint32_t on) {
        calls_f.push_back(on);
        real_f(instance, on);
    };
    const frameT frame = Frame(OWN_MAC, 0x88B5, 60);
    for (int n = 0; n < 5; ++n)
        EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    ASSERT_TRUE(ServeUntil([] { return received_.size() == 5; }));
    ServeFor(std::chrono::milliseconds(20));
    ASSERT_FALSE(calls_f.empty());
    EXPECT_EQ(std::count(calls_f.begin(), calls_f.end(), 0u), 0);
    EXPECT_EQ(calls_f.back(), 1u);
    EXPECT_EQ(eth->rxPaused, 0);
    EXPECT_NE(Reg(TSEC_IMASK) & 0x80, 0u);
    eth->ops.rxEnable = real_f;
}

uint32_t PhyRead(ethInstanceT *eth, uint32_t reg)
{
    uint32_t value = 0;
    tsecPhyRegisterRead(eth, reg, &value);
    return value;
}

TEST_F(EthFaultTest, LedServiceRepliesOverrideTheLinkLedsAndABadStateIsIgnored)
{
    ethInstanceT *eth = Eth();
    eth->ledCount = 1;
    eth->ledRecords[0] = {7, 2, 0};
    const uint32_t linkDriven25 = PhyRead(eth, 25);
    const uint32_t linkDriven24 = PhyRead(eth, 24);
    const uint8_t on[] = {1};
    tsecLedStatusReply(7, 1, on);
    EXPECT_EQ((PhyRead(eth, 25) >> 8) & 3, 2u);
    EXPECT_EQ(PhyRead(eth, 25) & 3, 3u);
    EXPECT_EQ((PhyRead(eth, 24) >> 6) & 1, 0u);
    EXPECT_EQ(PhyRead(eth, 24) & 1, 1u);
    // A state the LED service does not define changes nothing and stops nothing.
    const uint32_t overridden = PhyRead(eth, 25);
    const uint8_t bad[] = {3};
    tsecLedStatusReply(7, 1, bad);
    EXPECT_EQ(PhyRead(eth, 25), overridden);
    const uint8_t release[] = {2};
    tsecLedStatusReply(7, 1, release);
    EXPECT_EQ(PhyRead(eth, 25), linkDriven25);
    EXPECT_EQ(PhyRead(eth, 24), linkDriven24);
}

TEST_F(EthFaultTest, TrafficLinkGoesDownAfterTheTimeoutsPeriods)
{
    ethInstanceT *eth = Eth();
    eth->config->linkSource = ETH_LINK_SOURCE_TRAFFIC;
    eth->linkTest = 0;
    struct caseT {
        uint32_t timeout;
        uint32_t downInPeriod;  // 0: never
    };
    for (const caseT &c : {caseT{60, 8}, caseT{3000, 302}, caseT{ETH_LINK_TIMEOUT_INFINITE, 0}}) {
        eth->linkUpTimeout = c.timeout;
        eth->operState = IF_STATUS_UP;
        eth->missedPeriods = 0;
        uint32_t period = 0;
        while (eth->operState == IF_STATUS_UP && period < 400) {
            ++period;
            eth->txErrorSeen = 1;  // errors without a good frame change nothing here
            ethLinkMonitor(0);
        }
        EXPECT_EQ(eth->operState == IF_STATUS_UP ? 0 : period, c.downInPeriod) << c.timeout;
    }
}

}  // namespace
