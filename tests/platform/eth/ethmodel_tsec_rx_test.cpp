// The TSEC's receive DMA and address filter: the frame and its FCS in the
// next empty descriptor, runts padded, broadcast and multicast marked,
// RXF0 raised; broadcast, station address, hashes and promiscuous mode;
// busy and halted without an empty descriptor; injected receive errors.
#include "ethmodel_rig.h"

namespace {

constexpr uint32_t RX_VECTOR = 0x2E;
constexpr uint32_t ERROR_VECTOR = 0x32;
const std::vector<uint8_t> BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const std::vector<uint8_t> STATION = {0x02, 0x00, 0x00, 0x12, 0x34, 0x56};

// The filters' hash as the driver computes it, bit by bit: reflected
// CRC-32 from all ones, not inverted; its low byte reversed.
uint32_t hashOf_f(const std::vector<uint8_t> &address)
{
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : address) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = ((crc ^ (byte >> bit)) & 1) != 0;
            crc = (crc >> 1) ^ (one ? 0xEDB88320 : 0);
        }
    }
    uint32_t h = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((crc & (1U << bit)) != 0)
            h |= 0x80U >> bit;
    return h;
}

class EthModelTsecRx : public EthModelRig {
protected:
    void Up(uint32_t rxCount = 8)
    {
        Create(0xFF);
        PhyResetPulse();
        EthModelLinkSet(ethModelControllerT::Tsec1, true);
        TsecUp(8, rxCount);
    }
    static void Receive(const std::vector<uint8_t> &frame)
    {
        EthModelWireReceive(ethModelControllerT::Tsec1, frame.data(),
                            static_cast<uint32_t>(frame.size()));
    }
    static void HashSet(uint32_t table, const std::vector<uint8_t> &address)
    {
        const uint32_t h = hashOf_f(address);
        Write(table + 4 * (h >> 5), Read(table + 4 * (h >> 5)) | (0x80000000U >> (h & 31)));
    }
};

TEST_F(EthModelTsecRx, AFrameAndItsFcsGoToTheNextEmptyDescriptorAndRaiseRxf)
{
    Up();
    RaisedClear();
    const std::vector<uint8_t> frame = Frame(BROADCAST, 42, 3);
    Receive(frame);
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0), 0x1000 | 0x0800 | 0x0400 | 0x0080)
        << "interrupt kept, last and first, broadcast; never 0x0200";
    ASSERT_EQ(BdLength(RIG_RX_RING, 0), 64) << "padded to 60, then the FCS";
    const uint8_t *data = At(RIG_RX_DATA);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), data));
    EXPECT_TRUE(std::all_of(data + 42, data + 60, [](uint8_t b) { return b == 0; }));
    // The FCS, as the wire carries it: its CRC-32 residue is constant.
    uint32_t crc = 0xFFFFFFFF;
    for (uint32_t i = 0; i < 64; ++i)
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (((crc ^ (data[i] >> bit)) & 1) != 0 ? 0xEDB88320 : 0);
    EXPECT_EQ(crc, 0xDEBB20E3u);
    EXPECT_EQ(Read(ETH_TSEC_RBPTR), Phys(RIG_RX_RING + 8));
    EXPECT_NE(Read(ETH_TSEC_IEVENT) & 0x80, 0u);
    EXPECT_TRUE(WasRaised(RX_VECTOR));

    // Masked, it is noted but raises nothing until unmasked.
    Write(ETH_TSEC_IMASK, 0x20400000);
    Write(ETH_TSEC_IEVENT, 0xFFFFFFFF);
    RaisedClear();
    Receive(Frame(BROADCAST, 60));
    EXPECT_FALSE(WasRaised(RX_VECTOR));
    Write(ETH_TSEC_IMASK, 0x20400080);
    EXPECT_TRUE(WasRaised(RX_VECTOR));
}

TEST_F(EthModelTsecRx, TheFilterTakesBroadcastTheStationAddressHashesAndAllWhenPromiscuous)
{
    const std::vector<uint8_t> other = {0x02, 0x00, 0x00, 0x77, 0x77, 0x77};
    const std::vector<uint8_t> group = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01};
    const std::vector<uint8_t> otherGroup = {0x01, 0x00, 0x5E, 0x80, 0x00, 0x01};
    struct caseT {
        const char *what;
        std::vector<uint8_t> destination;
        void (*filter)();
        bool taken;
        uint16_t flags;  // broadcast, multicast
    };
    const caseT cases[] = {
        {"broadcast, filter empty", BROADCAST, [] {}, true, 0x0080},
        {"the station address", STATION,
         [] {
             Write(ETH_TSEC_MACSTNADDR1, 0x56341200);
             Write(ETH_TSEC_MACSTNADDR2, 0x00020000);
         },
         true, 0},
        {"another unicast", other,
         [] {
             Write(ETH_TSEC_MACSTNADDR1, 0x56341200);
             Write(ETH_TSEC_MACSTNADDR2, 0x00020000);
         },
         false, 0},
        {"a unicast in IADDR", other, [] { HashSet(ETH_TSEC_IADDR0, {0x02, 0, 0, 0x77, 0x77, 0x77}); },
         true, 0},
        {"a unicast hashed in GADDR only", other,
         [] { HashSet(ETH_TSEC_GADDR0, {0x02, 0, 0, 0x77, 0x77, 0x77}); }, false, 0},
        {"a joined group", group, [] { HashSet(ETH_TSEC_GADDR0, {0x01, 0, 0x5E, 0x7F, 0, 1}); },
         true, 0x0040},
        {"a group not joined", otherGroup,
         [] { HashSet(ETH_TSEC_GADDR0, {0x01, 0, 0x5E, 0x7F, 0, 1}); }, false, 0},
        {"all groups", otherGroup,
         [] {
             for (uint32_t i = 0; i < 8; ++i)
                 Write(ETH_TSEC_GADDR0 + 4 * i, 0xFFFFFFFF);
         },
         true, 0x0040},
        {"promiscuous", other, [] { Write(ETH_TSEC_RCTRL, 0x08); }, true, 0},
    };
    for (const caseT &c : cases) {
        Up();
        c.filter();
        Receive(Frame(c.destination, 60));
        const bool taken = (BdStatus(RIG_RX_RING, 0) & 0x8000) == 0;
        EXPECT_EQ(taken, c.taken) << c.what;
        if (taken)
            EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x02C0, c.flags) << c.what;
    }
}

TEST_F(EthModelTsecRx, WithoutAnEmptyDescriptorItIsBusyAndHaltsUntilQhltIsCleared)
{
    Up(2);
    Receive(Frame(BROADCAST, 60, 1));
    Receive(Frame(BROADCAST, 60, 2));
    RaisedClear();
    Receive(Frame(BROADCAST, 60, 3));
    EXPECT_NE(Read(ETH_TSEC_IEVENT) & 0x20000000, 0u) << "BSY";
    EXPECT_NE(Read(ETH_TSEC_RSTAT) & 0x00800000, 0u) << "QHLT";
    EXPECT_EQ(Read(ETH_TSEC_RDRP), 1u);
    EXPECT_TRUE(WasRaised(ERROR_VECTOR));
    // The driver takes descriptor 0 back; reception stays halted until it
    // clears QHLT.
    Bd(RIG_RX_RING, 0, 0x9000, 0, Phys(RIG_RX_DATA));
    Receive(Frame(BROADCAST, 60, 4));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x8000, 0x8000);
    Write(ETH_TSEC_RSTAT, 0x00800000);
    Receive(Frame(BROADCAST, 60, 5));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x8000, 0);
    EXPECT_EQ(At(RIG_RX_DATA)[14], 5 + 14);
    EXPECT_EQ(Read(ETH_TSEC_RBPTR), Phys(RIG_RX_RING + 8));

    // Held: no descriptor is ever found empty.
    Bd(RIG_RX_RING, 1, 0xB000, 0, Phys(RIG_RX_DATA + RIG_BUFFER));
    EthModelFaultInject(ethModelControllerT::Tsec1, ethModelFaultT::NoDescriptors, 0);
    Receive(Frame(BROADCAST, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 1) & 0x8000, 0x8000);
    EXPECT_EQ(Read(ETH_TSEC_RDRP), 3u);
}

TEST_F(EthModelTsecRx, InjectedErrorsMarkOneFrameLongFramesAreTruncatedAndRuntsDropped)
{
    for (auto [fault, bit] : {std::pair{ethModelFaultT::CrcError, 0x0004},
                              std::pair{ethModelFaultT::Overrun, 0x0002}}) {
        Up();
        EthModelFaultInject(ethModelControllerT::Tsec1, fault, 1);
        Receive(Frame(BROADCAST, 60));
        Receive(Frame(BROADCAST, 60));
        Receive(Frame(BROADCAST, 60));
        EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x3F, 0);
        EXPECT_EQ(BdStatus(RIG_RX_RING, 1) & 0x3F, bit);
        EXPECT_EQ(BdStatus(RIG_RX_RING, 2) & 0x3F, 0);
    }
    Up();
    Receive(Frame(BROADCAST, 1600));
    EXPECT_EQ(BdLength(RIG_RX_RING, 0), 0x600);
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x21, 0x21) << "too long, truncated";
    // Shorter than MINFLR with its FCS (after the padding to 60): dropped.
    Write(ETH_TSEC_MINFLR, 0x48);
    Receive(Frame(BROADCAST, 64));
    Receive(Frame(BROADCAST, 68));
    EXPECT_EQ(BdLength(RIG_RX_RING, 1), 72);
    EXPECT_EQ(Read(0x6CC), 1u) << "RUND";
}

TEST_F(EthModelTsecRx, NothingArrivesWithoutLinkOrReceiveEnableOrInLoopbackFromTheWire)
{
    Up();
    EthModelLinkSet(ethModelControllerT::Tsec1, false);
    Receive(Frame(BROADCAST, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x8000, 0x8000) << "link down";
    EthModelLinkSet(ethModelControllerT::Tsec1, true);
    Write(ETH_TSEC_MACCFG1, 0x31);
    Receive(Frame(BROADCAST, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x8000, 0x8000) << "receive off";
    // MAC loopback: what it sends comes back to it, not to the wire.
    Write(ETH_TSEC_MACCFG1, 0x135);
    TxFrame(0, Frame(BROADCAST, 60, 9));
    Write(ETH_TSEC_TSTAT, 0x80000000);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x8000, 0);
    EXPECT_EQ(At(RIG_RX_DATA)[20], 9 + 20);
}

}  // namespace
