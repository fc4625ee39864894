// The TSEC's transmit DMA: frames gathered from the ready descriptors in
// ring order, the FCS never reaching the wire, short frames padded, status
// written back, injected errors halting the transmitter with TXE, and the
// register events around it (graceful stop, soft reset, ring bases).
#include "ethmodel_rig.h"

namespace {

constexpr uint32_t ERROR_VECTOR = 0x32;
const std::vector<uint8_t> BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const std::vector<uint8_t> PEER = {0x02, 0x00, 0x00, 0x00, 0x00, 0x42};

using EthModelTsecTx = EthModelRig;

TEST_F(EthModelTsecTx, SegmentsAreGatheredToTheLastDescriptorAndStatusWrittenBack)
{
    Create(0xFF);
    TsecUp(4);
    // Descriptors 0-2: header, an empty segment, the rest with last and CRC.
    const std::vector<uint8_t> frame = Frame(PEER, 100, 1);
    std::memcpy(At(RIG_TX_DATA), frame.data(), 14);
    std::memcpy(At(RIG_TX_DATA + RIG_BUFFER * 2), frame.data() + 14, 86);
    Bd(RIG_TX_RING, 2, 0x8C00, 86, Phys(RIG_TX_DATA + RIG_BUFFER * 2));
    Bd(RIG_TX_RING, 1, 0x8000, 0, 0);
    Bd(RIG_TX_RING, 0, 0x8000, 14, Phys(RIG_TX_DATA));
    Write(ETH_TSEC_TSTAT, 0x80000000);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], frame);
    EXPECT_EQ(BdStatus(RIG_TX_RING, 0), 0x0000);
    EXPECT_EQ(BdStatus(RIG_TX_RING, 2), 0x0C00);
    EXPECT_EQ(Read(ETH_TSEC_TBPTR), Phys(RIG_TX_RING + 3 * 8));
    EXPECT_NE(Read(ETH_TSEC_TSTAT) & 0x80000000, 0u) << "halted at the descriptor not ready";

    // The next frame crosses the ring's end: descriptor 3 (wrap) and 0.
    Bd(RIG_TX_RING, 0, 0x8C00, 50, Phys(RIG_TX_DATA + 50));
    Bd(RIG_TX_RING, 3, 0xA000, 50, Phys(RIG_TX_DATA));
    const std::vector<uint8_t> second = Frame(BROADCAST, 100, 2);
    std::memcpy(At(RIG_TX_DATA), second.data(), 100);
    Write(ETH_TSEC_TSTAT, 0x80000000);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], second);
    EXPECT_EQ(BdStatus(RIG_TX_RING, 3), 0x2000) << "wrap kept, ready cleared";
    EXPECT_EQ(Read(ETH_TSEC_TBPTR), Phys(RIG_TX_RING + 8));
    EXPECT_EQ(Read(0x6E4), 2u) << "TPKT";
    EXPECT_EQ(Read(0x6EC), 1u) << "TBCA";
}

TEST_F(EthModelTsecTx, TheWireGetsNoFcsAndShortFramesPaddedWhenMacCfg2AsksForIt)
{
    struct caseT {
        const char *what;
        uint32_t maccfg2;
        uint16_t status;
        uint32_t length;
        size_t wire;
    };
    const caseT cases[] = {
        {"CRC appended by the controller", 0x7205, 0x8C00, 64, 64},
        {"the frame's own FCS", 0x7205, 0x8800, 64, 60},
        {"short, padded", 0x7205, 0x8C00, 42, 60},
        {"short, not padded", 0x7201, 0x8C00, 42, 42},
    };
    for (const caseT &c : cases) {
        Create(0xFF);
        TsecUp(2);
        Write(ETH_TSEC_MACCFG2, c.maccfg2);
        const std::vector<uint8_t> frame = Frame(PEER, c.length);
        std::memcpy(At(RIG_TX_DATA), frame.data(), frame.size());
        Bd(RIG_TX_RING, 0, c.status, static_cast<uint16_t>(c.length), Phys(RIG_TX_DATA));
        const size_t before = Sent().size();
        Write(ETH_TSEC_TSTAT, 0x80000000);
        ASSERT_EQ(Sent().size(), before + 1) << c.what;
        const std::vector<uint8_t> out = Sent().back();
        EXPECT_EQ(out.size(), c.wire) << c.what;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::min<size_t>(c.wire, c.length),
                               frame.begin()))
            << c.what;
        EXPECT_TRUE(std::all_of(out.begin() + std::min<size_t>(c.wire, c.length), out.end(),
                                [](uint8_t b) { return b == 0; }))
            << c.what << ": padding is zeros";
    }
}

TEST_F(EthModelTsecTx, AnInjectedErrorFailsOneFrameAndHaltsWithTxe)
{
    struct caseT {
        ethModelFaultT fault;
        uint16_t bit;
        uint32_t event;
    };
    for (const caseT &c : {caseT{ethModelFaultT::LateCollision, 0x0080, 0x00040000},
                           caseT{ethModelFaultT::Underrun, 0x0002, 0x00010000}}) {
        Create(0xFF);
        TsecUp(8);
        for (uint32_t i = 0; i < 4; ++i)
            TxFrame(i, Frame(PEER, 60, static_cast<uint8_t>(i)));
        EthModelFaultInject(ethModelControllerT::Tsec1, c.fault, 1);
        RaisedClear();
        Write(ETH_TSEC_TSTAT, 0x80000000);
        ASSERT_EQ(Sent().size(), 1u) << "frame 0 only";
        EXPECT_EQ(BdStatus(RIG_TX_RING, 1), 0x0C00 | c.bit) << "the failed frame";
        EXPECT_EQ(BdStatus(RIG_TX_RING, 2) & 0x8000, 0x8000) << "still ready";
        EXPECT_EQ(Read(ETH_TSEC_TBPTR), Phys(RIG_TX_RING + 2 * 8));
        EXPECT_NE(Read(ETH_TSEC_TSTAT) & 0x80000000, 0u);
        EXPECT_EQ(Read(ETH_TSEC_IEVENT) & (0x00400000 | c.event), 0x00400000 | c.event);
        EXPECT_TRUE(WasRaised(ERROR_VECTOR));
        // Clearing THLT before the error is acknowledged sends nothing;
        // after it the rest goes, once.
        Write(ETH_TSEC_TSTAT, 0x80000000);
        EXPECT_EQ(Sent().size(), 1u);
        EXPECT_NE(Read(ETH_TSEC_TSTAT) & 0x80000000, 0u);
        Write(ETH_TSEC_IEVENT, Read(ETH_TSEC_IEVENT));
        EXPECT_EQ(Sent().size(), 1u) << "still halted";
        Write(ETH_TSEC_TSTAT, 0x80000000);
        ASSERT_EQ(Sent().size(), 3u);
        EXPECT_EQ(Sent()[1], Frame(PEER, 60, 2));
        EXPECT_EQ(Sent()[2], Frame(PEER, 60, 3));
    }
}

TEST_F(EthModelTsecTx, AStalledTransmitterHoldsItsRingUntilLetGo)
{
    Create(0xFF);
    TsecUp(8);
    EthModelFaultInject(ethModelControllerT::Tsec1, ethModelFaultT::TransmitStall, 0);
    for (uint32_t i = 0; i < 3; ++i)
        TxFrame(i, Frame(PEER, 60, static_cast<uint8_t>(i)));
    Write(ETH_TSEC_TSTAT, 0x80000000);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(BdStatus(RIG_TX_RING, 0) & 0x8000, 0x8000);
    EthModelFaultClear(ethModelControllerT::Tsec1);
    ASSERT_EQ(Sent().size(), 3u);
    for (uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(Sent()[i], Frame(PEER, 60, i));
}

TEST_F(EthModelTsecTx, NothingLeavesWhileStoppedOrDisabled)
{
    Create(0xFF);
    TsecUp(4);
    TxFrame(0, Frame(PEER, 60));
    Write(ETH_TSEC_DMACTRL, 0x08);  // graceful transmit stop
    Write(ETH_TSEC_TSTAT, 0x80000000);
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(Read(ETH_TSEC_IEVENT) & 0x02000000, 0u) << "GTSC";
    Write(ETH_TSEC_DMACTRL, 0);
    EXPECT_EQ(Sent().size(), 1u) << "going on sends what waited";
    TxFrame(1, Frame(PEER, 60));
    Write(ETH_TSEC_MACCFG1, 0x34);  // transmit off
    Write(ETH_TSEC_TSTAT, 0x80000000);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(EthModelTsecTx, TheLogNamesStopsResetsRingBasesAndModesButNotCounterClears)
{
    Create(0xFF);
    EthModelLogTake();
    Write(ETH_TSEC_DMACTRL, 0);
    Write(ETH_TSEC_DMACTRL, 0x18);
    Write(ETH_TSEC_MACCFG1, 0x80000000);
    Write(ETH_TSEC_MACCFG2, 0x7105);
    Write(ETH_TSEC_ECNTRL, 0x1008);
    Write(ETH_TSEC_TBASE, 0x12345678);
    Write(ETH_TSEC_RBASE, 0x12346000);
    Write(ETH_TSEC_RDRP, 9);
    Write(ETH_TSEC_ECNTRL, 0x1008 | 0x4000);
    EXPECT_EQ(Read(ETH_TSEC_RDRP), 0u) << "CLRCNT clears the counters";
    EXPECT_EQ(Read(ETH_TSEC_ECNTRL), 0x1008u);
    EXPECT_EQ(Read(ETH_TSEC_IEVENT) & 0x02000100, 0x02000100u) << "GRSC and GTSC";
    const std::vector<std::string> expected = {
        "tsec1: graceful stop",       "tsec1: soft reset",          "tsec1: MACCFG2 0x00007105",
        "tsec1: ECNTRL 0x00001008",   "tsec1: TBASE 0x12345678",    "tsec1: RBASE 0x12346000",
    };
    EXPECT_EQ(EthModelLogTake(), expected);
    Write(ETH_TSEC_IEVENT, 0x02000000);
    EXPECT_EQ(Read(ETH_TSEC_IEVENT) & 0x02000100, 0x100u) << "write one to clear";
}

}  // namespace
