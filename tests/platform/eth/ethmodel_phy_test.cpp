// The gigabit PHYs behind TSEC1's MII management: silent until the board's
// reset pulse ends, the link resolved from the wire, the control register
// and the partner, and the PHY interrupt on a change it is enabled for.
#include "ethmodel_rig.h"

namespace {

constexpr uint32_t PHY = 1;  // board 255's
constexpr uint32_t PHY_VECTOR = 0x40;

using EthModelPhy = EthModelRig;

TEST_F(EthModelPhy, SilentUntilTheBoardsResetPulseEnds)
{
    Create(0xFF);
    EthModelLinkSet(ethModelControllerT::Tsec1, true);
    EXPECT_EQ(MiiRead(PHY, 1), -1);
    MiiWrite(PHY, 0, 0x4000);
    EthModelWrite8(0xFF0000AE, 0x00);
    EXPECT_EQ(MiiRead(PHY, 1), -1) << "still in reset";
    EthModelWrite8(0xFF0000AE, 0xFF);
    EXPECT_EQ(MiiRead(PHY, 0), 0x1140) << "the write before the pulse was lost";
    EXPECT_EQ(MiiRead(PHY, 1) & 0x0004, 0x0004);
    EXPECT_EQ(MiiRead(7, 1), -1) << "no PHY at address 7";
    EXPECT_EQ(EthModelRead32(0xFF7FF000), 0u) << "no model there";
    EXPECT_EQ(EthModelRead8(0xFF0000AF), 0xFF) << "never written";
    EthModelWrite8(0xFF0000AF, 0x00);
    EXPECT_EQ(EthModelRead8(0xFF0000AF), 0x00);
    EXPECT_EQ(EthModelRead8(0xFF0000AE), 0xFF) << "the pulse's end";
}

TEST_F(EthModelPhy, TwoTsecBoardsReachBothPhysOnlyThroughTsec1)
{
    Create(0xF0);
    EthModelWrite8(0xFF790D11, 0x20);
    EthModelWrite8(0xFF790D11, 0xDF);
    EXPECT_EQ(MiiRead(0x11, 0), 0x1140);
    EXPECT_EQ(MiiRead(0x13, 0), 0x1140);
    EXPECT_EQ(MiiRead(1, 0), -1);
    Write(ETH_TSEC_MIIMADD, 0x11 << 8, ETH_MODEL_TSEC2_BASE);
    Write(ETH_TSEC_MIIMCOM, 1, ETH_MODEL_TSEC2_BASE);
    EXPECT_EQ(Read(ETH_TSEC_MIIMIND, ETH_MODEL_TSEC2_BASE) & 0x4, 0x4u);
}

TEST_F(EthModelPhy, AutonegotiationTakesTheBestCommonModeAndAForcedControlForcesIt)
{
    struct caseT {
        const char *what;
        uint32_t partner;
        uint16_t control;
        int32_t status17;   // register 17; 0 for link down
        uint16_t page0;     // register 5
        uint16_t page1;     // register 5 with register 22 = 1
        uint16_t expansion;  // register 6
    };
    const caseT cases[] = {
        {"all", ETH_MODEL_PARTNER_ALL, 0x1140, 0xAC00, 0x41E1, 0x0060, 1},
        {"up to 100 full", 0x4F, 0x1140, 0x6C00, 0x41E1, 0, 1},
        {"1000 half and 10 full", ETH_MODEL_PARTNER_AUTONEG | ETH_MODEL_PARTNER_1000_HALF |
                                      ETH_MODEL_PARTNER_10_FULL,
         0x1140, 0x8C00, 0x4041, 0x0040, 1},
        {"nothing in common", ETH_MODEL_PARTNER_AUTONEG, 0x1140, 0, 0, 0, 0},
        {"parallel detection", ETH_MODEL_PARTNER_100_FULL | ETH_MODEL_PARTNER_10_HALF, 0x1140,
         0x4C00, 0x4121, 0, 0},
        {"forced 100 full", ETH_MODEL_PARTNER_ALL, 0x2100, 0x6C00, 0, 0, 0},
        {"forced 1000 full", ETH_MODEL_PARTNER_ALL, 0x0140, 0xAC00, 0, 0, 0},
        {"forced 10 half", ETH_MODEL_PARTNER_ALL, 0x0000, 0x0C00, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        Create(0xFF);
        PhyResetPulse();
        EthModelPartnerSet(ethModelControllerT::Tsec1, c.partner);
        EthModelLinkSet(ethModelControllerT::Tsec1, true);
        MiiWrite(PHY, 0, c.control);
        MiiWrite(PHY, 0, static_cast<uint16_t>(c.control | 0x8000));
        EXPECT_EQ(MiiRead(PHY, 0), c.control) << c.what << ": reset reads back clear";
        EXPECT_EQ(MiiRead(PHY, 17), c.status17) << c.what;
        EXPECT_EQ(MiiRead(PHY, 1) & 0x0004, c.status17 != 0 ? 4 : 0) << c.what;
        EXPECT_EQ(MiiRead(PHY, 5), c.page0) << c.what;
        MiiWrite(PHY, 22, 1);
        EXPECT_EQ(MiiRead(PHY, 5), c.page1) << c.what;
        MiiWrite(PHY, 22, 0);
        EXPECT_EQ(MiiRead(PHY, 6), c.expansion) << c.what;
    }
}

TEST_F(EthModelPhy, ALinkChangeRaisesThePhyVectorWhileEnabledAndReadingClearsIt)
{
    Create(0xFF);
    PhyResetPulse();
    EthModelLinkSet(ethModelControllerT::Tsec1, true);
    EXPECT_FALSE(WasRaised(PHY_VECTOR)) << "interrupts start disabled";
    EXPECT_EQ(MiiRead(PHY, 19), 0x0400);
    EXPECT_EQ(MiiRead(PHY, 19), 0);

    MiiWrite(PHY, 18, 0x6400);
    EthModelLinkSet(ethModelControllerT::Tsec1, false);
    EXPECT_TRUE(WasRaised(PHY_VECTOR));
    EXPECT_EQ(MiiRead(PHY, 17), 0);
    EXPECT_EQ(MiiRead(PHY, 19), 0x0400);

    // A change of speed while up is news too; one that is pending when the
    // interrupt is enabled raises it then.
    EthModelLinkSet(ethModelControllerT::Tsec1, true);
    MiiRead(PHY, 19);
    MiiWrite(PHY, 18, 0);
    RaisedClear();
    MiiWrite(PHY, 0, 0x2000);
    EXPECT_FALSE(WasRaised(PHY_VECTOR));
    MiiWrite(PHY, 18, 0x6400);
    EXPECT_TRUE(WasRaised(PHY_VECTOR));
    EXPECT_EQ(MiiRead(PHY, 19), 0x6000) << "speed and duplex changed";
}

TEST_F(EthModelPhy, ExtendedRegistersAndLedFieldsKeepWhatIsWritten)
{
    Create(0xFF);
    PhyResetPulse();
    MiiWrite(PHY, 29, 6);
    MiiWrite(PHY, 30, 0x4321);
    MiiWrite(PHY, 29, 10);
    MiiWrite(PHY, 30, 0x0055);
    MiiWrite(PHY, 29, 6);
    EXPECT_EQ(MiiRead(PHY, 30), 0x4321);
    MiiWrite(PHY, 25, 0x0203);
    MiiWrite(PHY, 24, 0x0041);
    EXPECT_EQ(MiiRead(PHY, 25), 0x0203);
    EXPECT_EQ(MiiRead(PHY, 24), 0x0041);
    const std::vector<std::string> log = EthModelLogTake();
    EXPECT_NE(std::find(log.begin(), log.end(), "phy 1: register 25 = 0x0203"), log.end());
}

}  // namespace
