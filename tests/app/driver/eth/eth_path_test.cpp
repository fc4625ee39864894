// ETH over the TSEC driver and model on board 255: start-up and link, the
// attach rules, frames both ways through a test attachment, the transmit
// checks, and the receive filter the driver loads into the controller.
#include <cstring>

#include "eth85xxT.h"
#include "eth_unit.h"
#include "ethint.h"
#include "mono.h"

namespace {

class EthPathTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
    }
};

TEST_F(EthPathTest, StartUpMakesEth0DownThenTheLinkComesUpAtGigabit)
{
    ethInstanceT *eth = Eth();
    ASSERT_NE(eth, nullptr);
    EXPECT_EQ(std::string(eth->ifRecord->ifName), "eth0");
    EXPECT_EQ(eth->ifRecord->ifType, IF_TYPE_ISO88023);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_DOWN);
    uint32_t ifIndex = 0;
    EXPECT_EQ(ethGetIfIndex(0, &ifIndex), 1u);
    EXPECT_EQ(ifIndex, eth->ifRecord->ifIndex);
    EXPECT_EQ(ethGetIfIndex(1, &ifIndex), 0u);
    EXPECT_EQ(ethGetIfIndex(10, &ifIndex), 0u);
    LinkUp();
    EXPECT_EQ(eth->ifRecord->ifSpeed, 1000000000u);
    EXPECT_EQ(tsecDevice(eth)->duplex, 2);
    EXPECT_EQ(tsecDevice(eth)->autonegState, 1);
    EXPECT_EQ(Reg(TSEC_MACCFG2) & 0x301, 0x201u);
}

// The wire is up before the module starts.
class EthStartLinkTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot(255, ethModelControllerT::Tsec1, true);
    }
};

TEST_F(EthStartLinkTest, ALinkUpAtStartCountsAtOnceAndItsLossWaitsForTheDebounce)
{
    constexpr uint32_t DEBOUNCE_TICKS = 25;
    ethInstanceT *eth = Eth();
    ASSERT_NE(eth, nullptr);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_UP) << "before any timer ran";
    EXPECT_EQ(ethLinkIsUp(eth), 1u);
    // The debounce the start asked for finds nothing to announce.
    const uint32_t since = eth->ifRecord->ifLastChange;
    ServeFor(std::chrono::milliseconds(20));
    Ticks(0, DEBOUNCE_TICKS + 1);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_UP);
    EXPECT_EQ(eth->ifRecord->ifLastChange, since);

    // A loss: the PHY's state at once, the interface's after the debounce.
    ASSERT_EQ(EthModelLinkSet(controller_, false), ethModelStatusT::Ok);
    ASSERT_TRUE(ServeUntil([eth] { return eth->operState == IF_STATUS_DOWN; }));
    Ticks(0, DEBOUNCE_TICKS - 2);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_UP) << "within the debounce";
    Ticks(0, 3);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_DOWN);
}

TEST_F(EthPathTest, AttachRulesAndResults)
{
    const auto receiveA = [](switchPktT *packet) { monoAppBufferChainFree(packet); };
    const auto receiveB = [](switchPktT *packet) { monoAppBufferChainFree(packet); };
    uint16_t type = 0x0800;
    ethProtocolAttachT base{};
    base.moduleId = 5;
    base.typeValue = &type;
    base.receive = receiveA;
    ethProtocolAttachT request = base;
    ethProtocolAttach(&request);
    ASSERT_EQ(request.result, ETH_ATTACH_OK);
    const uint32_t slot = request.encapsulation;
    struct caseT {
        const char *what;
        uint16_t type;
        uint32_t module;
        ethRxCallbackT receive;
        uint32_t result;
    };
    const caseT cases[] = {
        {"same settings again", 0x0800, 5, receiveA, ETH_ATTACH_OK},
        {"another receive callback", 0x0800, 5, receiveB, ETH_ATTACH_OTHER_SETTINGS},
        {"another module", 0x0800, 66, receiveA, ETH_ATTACH_OTHER_MODULE},
        {"a length, not a type", 0x05DC, 5, receiveA, ETH_ATTACH_RESERVED},
        {"the first type", 0x05DD, 5, receiveA, ETH_ATTACH_OK},
    };
    for (const caseT &c : cases) {
        request = base;
        type = c.type;
        request.moduleId = c.module;
        request.receive = c.receive;
        ethProtocolAttach(&request);
        EXPECT_EQ(request.result, c.result) << c.what;
        if (c.type == 0x0800 && c.result == ETH_ATTACH_OK)
            EXPECT_EQ(request.encapsulation, slot) << c.what;
    }
    // 0x0800 and 0x05DD hold two slots; thirty more fill all 32.
    for (uint16_t more = 0; more < 30; ++more) {
        request = base;
        type = static_cast<uint16_t>(0x7000 + more);
        ethProtocolAttach(&request);
        ASSERT_EQ(request.result, ETH_ATTACH_OK);
    }
    request = base;
    type = 0x7100;
    ethProtocolAttach(&request);
    EXPECT_EQ(request.result, ETH_ATTACH_NO_SLOT);
    EXPECT_EQ(request.encapsulation, ETH_SLOT_NONE);
    // A second test attachment is refused; the first one holds slot 32.
    ethProtocolAttachT test = base;
    test.testMode = 1;
    ethProtocolAttach(&test);
    EXPECT_EQ(test.result, ETH_ATTACH_OK);
    EXPECT_EQ(test.encapsulation, ETH_SLOT_TEST);
    test = base;
    test.testMode = 1;
    ethProtocolAttach(&test);
    EXPECT_EQ(test.result, ETH_ATTACH_TEST_EXISTS);
}

TEST_F(EthPathTest, FramesBothWaysThroughAnAttachmentThatBuildsHeaders)
{
    LinkUp();
    const uint32_t slot = Attach(0x88B5);
    // Out: the attachment's payload gets ETH's header with base + 1 as source.
    switchPktT *packet = Packet(frameT(46, 0x5A), slot);
    std::memcpy(ethPktInfo(packet)->destination, PEER_MAC, 6);
    ethTxPkt(packet);
    std::vector<frameT> sent;
    ASSERT_TRUE(ServeUntil([&] {
        for (frameT &frame : Sent())
            sent.push_back(frame);
        return !sent.empty();
    }));
    ASSERT_GE(sent[0].size(), 60u);
    EXPECT_EQ(0, std::memcmp(sent[0].data(), PEER_MAC, 6));
    EXPECT_EQ(0, std::memcmp(sent[0].data() + 6, OWN_MAC, 6));
    EXPECT_EQ(sent[0][12], 0x88);
    EXPECT_EQ(sent[0][13], 0xB5);
    EXPECT_EQ(sent[0][14], 0x5A);
    // In: a plain frame and a tagged one (VID 7), each without header and FCS.
    frameT plain = Frame(OWN_MAC, 0x88B5, 60, 0x11);
    frameT tagged = Frame(OWN_MAC, 0x8100, 64, 0x22);
    tagged[14] = 0x00;
    tagged[15] = 0x07;
    tagged[16] = 0x88;
    tagged[17] = 0xB5;
    ASSERT_EQ(EthModelWireReceive(controller_, plain.data(), static_cast<uint32_t>(plain.size())),
              ethModelStatusT::Ok);
    ASSERT_EQ(EthModelWireReceive(controller_, tagged.data(), static_cast<uint32_t>(tagged.size())),
              ethModelStatusT::Ok);
    ASSERT_TRUE(ServeUntil([] { return received_.size() == 2; }));
    EXPECT_EQ(received_[0].frame, frameT(46, 0x11));
    EXPECT_EQ(received_[0].tagWord, 0u);
    EXPECT_EQ(received_[1].frame, frameT(46, 0x22));
    EXPECT_EQ(received_[1].tagWord, 0x81000007u);
}

TEST_F(EthPathTest, BroadcastsOfAnUnknownTypeAreCountedAndDropped)
{
    LinkUp();
    ethInstanceT *eth = Eth();
    const frameT frame = Frame(ETH_BROADCAST, 0x88B5, 60);
    for (int n = 0; n < 5; ++n)
        EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    // A 42-byte frame is padded to 60 on the wire.
    const frameT runt = Frame(ETH_BROADCAST, 0x88B5, 42);
    EthModelWireReceive(controller_, runt.data(), static_cast<uint32_t>(runt.size()));
    ASSERT_TRUE(ServeUntil([eth] { return eth->rxBroadcastOk == 6; }));
    EXPECT_EQ(eth->ifRecord->ifInUnknownProtos, 6u);
    EXPECT_EQ(eth->diag[ETH_DIAG_UNWANTED_BROAD], 6u);
    EXPECT_EQ(eth->ifRecord->ifInOctets - eth->ifBase[0], 6u * 72);
    // Another station's unicast never gets past the controller's filter.
    const frameT other = Frame(PEER_MAC, 0x88B5, 60);
    EthModelWireReceive(controller_, other.data(), static_cast<uint32_t>(other.size()));
    ServeFor(std::chrono::milliseconds(50));
    EXPECT_EQ(eth->ifRecord->ifInUnknownProtos, 6u);
}

TEST_F(EthPathTest, TransmitSizeAndPieceChecks)
{
    LinkUp();
    ethInstanceT *eth = Eth();
    const uint32_t raw = Attach(0x88B5, 18, false);
    const uint32_t built = Attach(0x88B6, 18, true);
    struct caseT {
        const char *what;
        uint32_t slot;
        uint32_t length;
        uint32_t segments;
        uint32_t tooLong, tooManyFragments;
    };
    const caseT cases[] = {
        {"1514 bytes pass", raw, 1514, 1, 0, 0},
        {"1515 bytes are too long", raw, 1515, 1, 1, 0},
        {"11 segments without header building pass", raw, 66, 11, 0, 0},
        {"11 segments with header building are too many", built, 66, 11, 0, 1},
    };
    for (const caseT &c : cases) {
        const uint32_t longBefore = eth->diag[ETH_DIAG_TX_TOO_LONG];
        const uint32_t piecesBefore = eth->diag[ETH_DIAG_TX_TOO_MANY_FRAGMENTS];
        const uint32_t discardsBefore = eth->ifRecord->ifOutDiscards;
        const uint32_t each = c.length / c.segments;
        switchPktT *first = Packet(Frame(PEER_MAC, 0x88B5, each), c.slot);
        switchPktT *last = first;
        for (uint32_t n = 1; n < c.segments; ++n) {
            last->nextBuffer = Packet(frameT(each, 0x33), c.slot);
            last = last->nextBuffer;
        }
        std::memcpy(ethPktInfo(first)->destination, PEER_MAC, 6);
        ethTxPkt(first);
        EXPECT_EQ(eth->diag[ETH_DIAG_TX_TOO_LONG] - longBefore, c.tooLong) << c.what;
        EXPECT_EQ(eth->diag[ETH_DIAG_TX_TOO_MANY_FRAGMENTS] - piecesBefore, c.tooManyFragments) << c.what;
        EXPECT_EQ(eth->ifRecord->ifOutDiscards - discardsBefore, c.tooLong + c.tooManyFragments) << c.what;
    }
    // The two that passed go out and come back.
    ASSERT_TRUE(ServeUntil([eth] {
        ethTxReclaim(eth);
        return eth->ifRecord->ifOutQLen == 0;
    }));
    ServeFor(std::chrono::milliseconds(20));
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(EthPathTest, LoweringTheMtuLowersTheFrameLimit)
{
    LinkUp();
    ethInstanceT *eth = Eth();
    const uint32_t slot = Attach(0x88B5, 18, false);
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    EXPECT_EQ(ethMtuSet(eth->ifRecord, 255, &minimum, &maximum), ETH_MTU_RANGE);
    EXPECT_EQ(minimum, 256u);
    EXPECT_EQ(maximum, 1500u);
    ASSERT_EQ(ethMtuSet(eth->ifRecord, 1000, &minimum, &maximum), ETH_MTU_SET);
    // 1000 bytes of payload behind a 14-byte header: 1014 pass, 1015 do not.
    for (const auto &[length, tooLong] : {std::pair{1014u, 0u}, std::pair{1015u, 1u}, std::pair{1600u, 1u}}) {
        const uint32_t before = eth->diag[ETH_DIAG_TX_TOO_LONG];
        ethTxPkt(Packet(Frame(PEER_MAC, 0x88B5, length), slot));
        EXPECT_EQ(eth->diag[ETH_DIAG_TX_TOO_LONG] - before, tooLong) << length;
    }
}

TEST_F(EthPathTest, ReceiveAddressesLoadTheControllersFilter)
{
    ethInstanceT *eth = Eth();
    // The broadcast address was added at start; the first unicast (the
    // attachment's own address) became the exact match.
    Attach(0x88B5);
    EXPECT_EQ(Reg(TSEC_MACSTNADDR1), 0x57341200u);
    EXPECT_EQ(Reg(TSEC_MACSTNADDR2), 0x00020000u);
    for (uint32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(Reg(TSEC_IADDR0 + 4 * n), 0u);
        EXPECT_EQ(Reg(TSEC_GADDR0 + 4 * n), 0u);
    }
    ethRcvAddrAdd(PEER_MAC, eth);
    uint32_t iaddrBits = 0;
    for (uint32_t n = 0; n < 8; ++n)
        iaddrBits += static_cast<uint32_t>(__builtin_popcount(Reg(TSEC_IADDR0 + 4 * n)));
    EXPECT_EQ(iaddrBits, 1u) << "a second unicast goes to the hash";
    const uint8_t group[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    ethMulticastAddressAdd(group, 0);
    uint32_t gaddrBits = 0;
    for (uint32_t n = 0; n < 8; ++n)
        gaddrBits += static_cast<uint32_t>(__builtin_popcount(Reg(TSEC_GADDR0 + 4 * n)));
    EXPECT_EQ(gaddrBits, 1u);
    // All IP multicast: 01-00-5E-7F-00-01 is accepted, 01-00-5E-80-00-01 is not.
    LinkUp();
    Attach(0x0800);
    ethMcastAllEnable(0);
    const uint8_t inRange[6] = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01};
    const uint8_t outOfRange[6] = {0x01, 0x00, 0x5E, 0x80, 0x00, 0x01};
    for (const uint8_t *destination : {inRange, outOfRange}) {
        const frameT frame = Frame(destination, 0x0800, 60);
        EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    }
    ASSERT_TRUE(ServeUntil([eth] { return eth->rxMulticastOk == 2; }));
    EXPECT_EQ(received_.size(), 1u);
    EXPECT_EQ(eth->diag[ETH_DIAG_UNWANTED_MULTI], 1u);
}

}  // namespace

namespace {

std::vector<std::pair<uint32_t, uint32_t>> linkCalls_f;

// The link is announced after the debounce to the attachments' link
// callbacks; a flap shorter than the debounce is never announced.
TEST_F(EthPathTest, LinkChangesAreAnnouncedAfterTheDebounceAndFlapsAreNot)
{
    LinkUp();
    ethInstanceT *eth = Eth();
    linkCalls_f.clear();
    uint16_t type = 0x88B5;
    ethProtocolAttachT request{};
    request.moduleId = 18;
    request.typeValue = &type;
    request.userData = 77;
    request.receive = [](switchPktT *packet) { monoAppBufferChainFree(packet); };
    request.linkChange = [](uint32_t word, uint32_t state) { linkCalls_f.emplace_back(word, state); };
    ethProtocolAttach(&request);
    ASSERT_EQ(request.result, ETH_ATTACH_OK);
    EXPECT_EQ(request.linkUp, 1u);

    ASSERT_EQ(EthModelLinkSet(controller_, false), ethModelStatusT::Ok);
    ASSERT_TRUE(ServeUntil([eth] { return eth->operState == IF_STATUS_DOWN && eth->linkTimerRestart == 0; }));
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_UP) << "not before the debounce";
    Ticks(0, 25);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_EQ(linkCalls_f, (std::vector<std::pair<uint32_t, uint32_t>>{{77, IF_STATUS_DOWN}}));

    // Up and down again within the debounce: nothing is announced.
    linkCalls_f.clear();
    ASSERT_EQ(EthModelLinkSet(controller_, true), ethModelStatusT::Ok);
    ASSERT_TRUE(ServeUntil([eth] { return eth->operState == IF_STATUS_UP && eth->linkTimerRestart == 0; }));
    ASSERT_EQ(EthModelLinkSet(controller_, false), ethModelStatusT::Ok);
    ASSERT_TRUE(ServeUntil([eth] { return eth->operState == IF_STATUS_DOWN && eth->linkTimerRestart == 0; }));
    Ticks(0, 25);
    EXPECT_EQ(eth->ifRecord->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_TRUE(linkCalls_f.empty());
}

}  // namespace
