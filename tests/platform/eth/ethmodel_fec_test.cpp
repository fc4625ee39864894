// The FEC and its PHY at address 31: MII management frames and their
// events, the PHY's identity and status register by board, receive with the
// long-frame flag, the station address, group hash and promiscuous miss
// bit, and transmit with injected errors.
#include "ethmodel_rig.h"

namespace {

constexpr uint32_t FEC = ETH_MODEL_FEC_BASE;
const std::vector<uint8_t> BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const std::vector<uint8_t> PEER = {0x02, 0x00, 0x00, 0x00, 0x00, 0x42};

class EthModelFec : public EthModelRig {
protected:
    // A read frame to the PHY at `address`: the answer, or -1 without one.
    static int32_t Mii(uint32_t address, uint32_t reg)
    {
        EthModelWrite32(FEC + ETH_FEC_IEVENT, 0xFFFFFFFF);
        EthModelWrite32(FEC + ETH_FEC_MII_DATA, 0x60020000 | address << 23 | reg << 18);
        if ((EthModelRead32(FEC + ETH_FEC_IEVENT) & 0x00800000) == 0)
            return -1;
        return static_cast<int32_t>(EthModelRead32(FEC + ETH_FEC_MII_DATA) & 0xFFFF);
    }
    // The FEC running with rings of eight descriptors and the link up.
    void Up(uint32_t boardType = 0x3E)
    {
        Create(boardType);
        EthModelLinkSet(ethModelControllerT::Fec, true);
        for (uint32_t i = 0; i < 8; ++i) {
            Bd(RIG_RX_RING, i, static_cast<uint16_t>(0x8000 | (i == 7 ? 0x2000 : 0)), 0,
               Bus(RIG_RX_DATA + i * RIG_BUFFER));
            Bd(RIG_TX_RING, i, i == 7 ? 0x2000 : 0, 0, 0);
        }
        EthModelWrite32(FEC + ETH_FEC_ECNTRL, 5);
        EthModelWrite32(FEC + ETH_FEC_R_DES_START, Bus(RIG_RX_RING));
        EthModelWrite32(FEC + ETH_FEC_X_DES_START, Bus(RIG_TX_RING));
        EthModelWrite32(FEC + ETH_FEC_R_BUFF_SIZE, 1536);
        EthModelWrite32(FEC + ETH_FEC_IMASK, 0x02800000);
        EthModelWrite32(FEC + ETH_FEC_ECNTRL, 6);
        EthModelWrite32(FEC + ETH_FEC_R_DES_ACTIVE, 0x01000000);
    }
    static void Receive(const std::vector<uint8_t> &frame)
    {
        EthModelWireReceive(ethModelControllerT::Fec, frame.data(),
                            static_cast<uint32_t>(frame.size()));
    }
};

TEST_F(EthModelFec, MiiFramesReachOnlyThePhyAtAddress31WithItsIdentityByBoard)
{
    Up(0x3E);
    RaisedClear();
    EXPECT_EQ(Mii(31, 2), 0x7810);
    EXPECT_TRUE(WasRaised(ETH_MODEL_FEC_VECTOR));
    EXPECT_EQ(Mii(31, 18) & 0x4000, 0x4000);
    EXPECT_EQ(Mii(31, 19), 0);
    EXPECT_EQ(Mii(30, 2), -1) << "nothing answers at 30";
    EthModelWrite32(FEC + ETH_FEC_MII_DATA, 0x50020000 | 31 << 23 | 4 << 18 | 0x0061);
    EXPECT_EQ(Mii(31, 4), 0x0061) << "a write frame";
    Up(0xB5);
    EXPECT_EQ(Mii(31, 2), 0x0022);
}

TEST_F(EthModelFec, TheStatusRegisterOfEachIdentityShowsTheResolvedLink)
{
    struct caseT {
        uint32_t board;
        uint32_t reg;
        uint32_t partner;
        bool up;
        int32_t status;
    };
    const caseT cases[] = {
        {0x3E, 20, ETH_MODEL_PARTNER_ALL, true, 0x3A00},
        {0x3E, 20, ETH_MODEL_PARTNER_AUTONEG | ETH_MODEL_PARTNER_10_HALF, true, 0x2200},
        {0x3E, 20, ETH_MODEL_PARTNER_ALL, false, 0},
        {0xB5, 31, ETH_MODEL_PARTNER_ALL, true, 0x1018},
        {0xB5, 31, ETH_MODEL_PARTNER_AUTONEG | ETH_MODEL_PARTNER_100_HALF, true, 0x1008},
        {0xB5, 31, ETH_MODEL_PARTNER_ALL, false, 0},
    };
    for (const caseT &c : cases) {
        Up(c.board);
        EthModelPartnerSet(ethModelControllerT::Fec, c.partner);
        EthModelLinkSet(ethModelControllerT::Fec, c.up);
        EXPECT_EQ(Mii(31, c.reg), c.status) << c.board << " " << c.partner << " " << c.up;
        EXPECT_EQ(Mii(31, 1) & 0x0004, c.up ? 4 : 0);
    }
}

TEST_F(EthModelFec, ReceiveFlagsFramesLongerThan1518AndTheFilterTakesWhatItShould)
{
    Up();
    std::vector<uint8_t> tagged = Frame(BROADCAST, 1518);
    tagged[12] = 0x81;
    tagged[13] = 0x00;
    Receive(tagged);
    Receive(Frame(BROADCAST, 1514));
    EXPECT_EQ(BdLength(RIG_RX_RING, 0), 1522);
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x80FF, 0x0080 | 0x0020) << "broadcast, too long";
    EXPECT_EQ(BdStatus(RIG_RX_RING, 1) & 0x80FF, 0x0080);
    EXPECT_NE(EthModelRead32(FEC + ETH_FEC_IEVENT) & 0x02000000, 0u);

    // The group hash: the top six bits of the CRC-32 (reflected, from all
    // ones, not inverted) name a bit of HASH_TABLE_HIGH (32-63) or _LOW.
    const std::vector<uint8_t> group = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : group)
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (((crc ^ (byte >> bit)) & 1) != 0 ? 0xEDB88320 : 0);
    const uint32_t h = crc >> 26;
    Receive(Frame(group, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 2) & 0x8000, 0x8000) << "not joined";
    EthModelWrite32(FEC + (h >= 32 ? ETH_FEC_HASH_TABLE_HIGH : ETH_FEC_HASH_TABLE_LOW),
                    1U << (h & 31));
    Receive(Frame(group, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 2) & 0x81C0, 0x0040) << "joined: multicast";

    // The station address in ADDR_LOW and ADDR_HIGH; others only when
    // promiscuous, with the miss bit.
    EthModelWrite32(FEC + ETH_FEC_ADDR_LOW, 0x02000000);
    EthModelWrite32(FEC + ETH_FEC_ADDR_HIGH, 0x00420000);
    Receive(Frame(PEER, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 3) & 0x81C0, 0);
    const std::vector<uint8_t> other = {0x02, 0, 0, 0, 0, 0x43};
    Receive(Frame(other, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 4) & 0x8000, 0x8000);
    EthModelWrite32(FEC + ETH_FEC_R_CNTRL, 0x8 | 0x4);
    Receive(Frame(other, 60));
    EXPECT_EQ(BdStatus(RIG_RX_RING, 4) & 0x81C0, 0x0100);
}

TEST_F(EthModelFec, TransmitSendsTheReadyFramesAndAnInjectedErrorFailsOne)
{
    Up();
    for (uint32_t i = 0; i < 3; ++i) {
        const std::vector<uint8_t> frame = Frame(PEER, 60, static_cast<uint8_t>(i));
        std::memcpy(At(RIG_TX_DATA + i * RIG_BUFFER), frame.data(), frame.size());
        Bd(RIG_TX_RING, i, 0x8C00, 60, Bus(RIG_TX_DATA + i * RIG_BUFFER));
    }
    EthModelFaultInject(ethModelControllerT::Fec, ethModelFaultT::LateCollision, 1);
    EthModelWrite32(FEC + ETH_FEC_X_DES_ACTIVE, 0x01000000);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], Frame(PEER, 60, 0));
    EXPECT_EQ(Sent()[1], Frame(PEER, 60, 2));
    EXPECT_EQ(BdStatus(RIG_TX_RING, 0), 0x0C00);
    EXPECT_EQ(BdStatus(RIG_TX_RING, 1), 0x0C80) << "late collision";
    EXPECT_EQ(BdStatus(RIG_TX_RING, 2), 0x0C00);
}

}  // namespace
