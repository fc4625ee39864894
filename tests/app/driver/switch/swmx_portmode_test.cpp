// The port mode word and jumbo frames through the driver table over the kit
// model: what the kit's MAC settings and the PHY registers end as.
#include "if_table.h"
#include "shim_board_info.h"
#include "swmx_vlan_unit.h"
#include "swmxportmode.h"
#include "switchkit_phy.h"
#include "switchkit_vlan.h"

namespace {

class SwmxPortMode : public swmxMainTest {
protected:
    uint16_t Reg(uint32_t k, uint8_t reg)
    {
        uint16_t value = 0;
        EXPECT_EQ(corePhyRegRead(static_cast<uint8_t>(Dyn(0).devNum), static_cast<uint8_t>(k), reg, &value), GT_OK);
        return value;
    }
    void RegSet(uint32_t k, uint8_t reg, uint16_t value)
    {
        ASSERT_EQ(corePhyRegWrite(static_cast<uint8_t>(Dyn(0).devNum), static_cast<uint8_t>(k), reg, value), GT_OK);
    }
    // The value the last call of a kit port setting took.
    static uint32_t Last(const char *name)
    {
        const auto calls = Calls(name);
        EXPECT_FALSE(calls.empty()) << name;
        return calls.empty() ? 0xFFFF : calls.back().args.back();
    }
    // The PHY registers a set of calls wrote, in order.
    static std::vector<uint32_t> PhyWrites()
    {
        std::vector<uint32_t> regs;
        for (const switchKitCallT &call : Calls("corePhyRegWrite"))
            regs.push_back(call.args[2]);
        return regs;
    }
    static int32_t SetMode(switchPortT *port, uint32_t mode)
    {
        return swmxDriverFuncs_g.portSetMode(Instance(0), port, mode);
    }
};

constexpr uint32_t AUTONEG = 0x1;
constexpr uint32_t RESTRICT = 0x80;

TEST_F(SwmxPortMode, SpeedCodesProgrammeTheMacAndThePhy)
{
    struct codeT {
        uint32_t speed, duplex, advertise, gigabit;
    };
    // Kit speed, kit duplex (0 full) and the restricted advertisement of each code.
    const codeT codes[16] = {{0, 1, 0x1, 0}, {0, 0, 0x2, 0}, {1, 1, 0x4, 0}, {1, 0, 0x8, 0}, {2, 1, 0, 1},
                             {2, 0, 0, 2},   {0, 1, 0, 0},   {3, 0, 0, 0},   {0, 1, 0x3, 0}, {1, 1, 0xC, 0},
                             {0, 1, 0, 0},   {0, 1, 0, 0},   {0, 1, 0, 0},   {0, 1, 0, 0},   {0, 1, 0, 0},
                             {0, 1, 0, 0}};
    const uint32_t k = 4;
    switchPortT *port = Port(0, k);
    for (uint32_t code = 0; code < 16; ++code) {
        for (uint32_t extra : {0u, AUTONEG, AUTONEG | RESTRICT}) {
            SCOPED_TRACE("code " + std::to_string(code) + " bits " + std::to_string(extra));
            const codeT &c = codes[code];
            // Speed bits preset, so that a code that writes none leaves them.
            RegSet(k, 0, 1 << 13 | 1 << 6);
            RegSet(k, 4, 0);
            RegSet(k, 9, 0);
            SwitchKitCallLogClear();
            ASSERT_EQ(SetMode(port, code << 12 | extra), 0);
            EXPECT_EQ(Last("corePortSpeedSet"), c.speed);
            EXPECT_EQ(Last("corePortDuplexSet"), c.duplex);
            EXPECT_EQ(Last("corePortSpeedAnSet"), extra & AUTONEG);
            const uint16_t control = Reg(k, 0);
            EXPECT_EQ(control >> 8 & 1, c.duplex == 0 ? 1u : 0u);
            EXPECT_EQ(control >> 12 & 1, extra & AUTONEG);
            const uint32_t high = c.speed == 3 ? 1 : c.speed == 2 ? 1 : 0;
            const uint32_t low = c.speed == 3 ? 1 : c.speed == 1 ? 1 : 0;
            EXPECT_EQ(control >> 6 & 1, high);
            EXPECT_EQ(control >> 13 & 1, low);
            const uint32_t advertise = extra == 0 ? 0 : (extra & RESTRICT) != 0 ? c.advertise : 0xF;
            const uint32_t gigabit = extra == 0 ? 0 : (extra & RESTRICT) != 0 ? c.gigabit : 3;
            EXPECT_EQ(Reg(k, 4) >> 5 & 0xF, advertise);
            EXPECT_EQ(Reg(k, 9) >> 8 & 0x3, gigabit);
            EXPECT_EQ(port->siModeReq & ~0x40u, code << 12 | extra);
            EXPECT_EQ(port->modeApplied, 1u);
        }
    }
}

TEST_F(SwmxPortMode, PortKindsAndDeviceLimits)
{
    switchPortT *port = Port(0, 2);
    // Down in the interface table: the MAC disabled, the rest still applied.
    port->ifEntry->ifAdminStatus = 2;
    SwitchKitCallLogClear();
    ASSERT_EQ(SetMode(port, 5 << 12), 0);
    EXPECT_EQ(Last("gprtPortEnable"), 0u);
    EXPECT_EQ(Last("corePortSpeedSet"), 2u);
    port->ifEntry->ifAdminStatus = 1;

    // A cage port: only the pause advertisement reaches the PHY.
    port->gbicPort = 1;
    SwitchKitCallLogClear();
    ASSERT_EQ(SetMode(port, 3 << 12 | AUTONEG | 0x8), 0);
    EXPECT_EQ(PhyWrites(), (std::vector<uint32_t>{4}));
    EXPECT_EQ(Reg(2, 4) >> 10 & 3, 3u);
    EXPECT_EQ(Last("corePortPauseSet"), 1u);
    port->gbicPort = 0;

    // A restricted device: no back pressure, CRC or speed step, and success.
    Instance(0)->driverType = SWITCH_DRIVER_TYPE_SWMX;
    Instance(0)->dev->chip[SWMX_CFG_RESTRICTED] = 1;
    SwitchKitCallLogClear();
    EXPECT_EQ(SetMode(port, 5 << 12 | 0x400), 0);
    for (const char *skipped : {"corePortBackPressureSet", "corePortCrcCheckSet", "corePortSpeedSet",
                                "corePortDuplexSet", "corePortSpeedAnSet"})
        EXPECT_TRUE(Calls(skipped).empty()) << skipped;
    Instance(0)->dev->chip[SWMX_CFG_RESTRICTED] = 0;

    // The link bit of the stored word is the port's own.
    port->siModeReq = 0x40;
    ASSERT_EQ(SetMode(port, 3 << 12), 0);
    EXPECT_EQ(port->siModeReq, 3u << 12 | 0x40);
    port->siModeReq = 0;
    ASSERT_EQ(SetMode(port, 3 << 12 | 0x40), 0);
    EXPECT_EQ(port->siModeReq, 3u << 12);

    // Crossover, the port sets; loopback is applied again only on a
    // hybrid-transceiver base board, which this unit has not.
    ASSERT_EQ(boardTypeCodeGet(0), 0u);
    port->linkPollAllowed = 1;
    port->siModeAct = 0;
    ASSERT_EQ(SetMode(port, 0x800 | 0x20 | 0x4 | 0x2), 0);
    EXPECT_EQ(Reg(2, 24) >> 5 & 3, 3u) << "automatic crossover";
    EXPECT_EQ(Reg(2, 0) >> 14 & 1, 0u) << "no loopback without a hybrid base board";
    EXPECT_EQ(Dyn(0).modeBit4Ports[1], 1u << 2);
    EXPECT_EQ(Dyn(0).linkUpdatePorts[1], 1u << 2);
    EXPECT_NE(utlTimerIsRunning(&Instance(0)->linkUpdateTimer), 0u);
    port->siModeAct = 0x4;
    ASSERT_EQ(SetMode(port, 0x10000), 0);
    EXPECT_EQ(Dyn(0).modeBit4Ports[1], 0u);
    EXPECT_EQ(Reg(2, 24) >> 5 & 3, 2u) << "manual MDI";

    EXPECT_EQ(SetMode(nullptr, 0), -195);
    EXPECT_EQ(swmxDriverFuncs_g.portSetMode(nullptr, port, 0), -195);
}

TEST_F(SwmxPortMode, FibrePhyGigabitModeIsWrittenOnChange)
{
    Dyn(0).boardType = 217;
    switchPortT *port = Port(0, 1);
    port->cfgSpeed = 3;
    port->autoneg = 0;
    port->autonegAtSpeed = 0;
    SwitchKitCallLogClear();
    ASSERT_EQ(SetMode(port, 5 << 12), 0);
    ASSERT_EQ(SetMode(port, 5 << 12), 0);
    const auto writes = PhyWrites();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 27u), 1);
    EXPECT_EQ(port->fibreGigMode, 1);
    EXPECT_EQ(Reg(1, 27) >> 12 & 1, 1u);
    port->autoneg = 1;
    ASSERT_EQ(SetMode(port, 5 << 12 | AUTONEG), 0);
    EXPECT_EQ(port->fibreGigMode, 0);
    EXPECT_EQ(Reg(1, 27) >> 12 & 1, 0u);
}

TEST_F(SwmxPortMode, AFailedStepStopsAndKeepsTheStoredMode)
{
    switchPortT *port = Port(0, 1);
    port->siModeReq = 3 << 12;
    for (const char *call : {"gprtPortEnable", "corePortBackPressureSet", "corePortPauseAnSet", "corePortPauseSet",
                             "gprtForceLinkDown", "corePortCrcCheckSet", "corePortWatchdogSet", "corePortDuplexSet",
                             "corePortSpeedSet", "corePortSpeedAnSet", "corePortDuplexAnSet", "corePhyRegWrite"}) {
        SCOPED_TRACE(call);
        SwitchKitCallFaultsClear();
        SwitchKitCallFaultSet(call, GT_FAIL);
        EXPECT_EQ(SetMode(port, 5 << 12 | AUTONEG), -200);
        EXPECT_EQ(port->siModeReq, 3u << 12);
    }
}

TEST_F(SwmxPortMode, JumboFramesOnEveryPort)
{
    ASSERT_EQ(swmxDriverFuncs_g.jumboSet(Instance(0), 1), 0);
    for (uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(Port(0, k)->maxFrameSize, 10240u) << k;
        EXPECT_EQ(Port(0, k)->ifEntry->ifMtu, 10220u) << k;
    }
    EXPECT_EQ(Calls("corePortMaxRxSizeSet").size(), 12u);
    EXPECT_EQ(Last("corePortMaxRxSizeSet"), 5u);
    EXPECT_EQ(Port(1, 0)->maxFrameSize, 1522u) << "the other instance";
    ASSERT_EQ(swmxDriverFuncs_g.jumboSet(Instance(0), 0), 0);
    EXPECT_EQ(Port(0, 3)->maxFrameSize, 1522u);
    EXPECT_EQ(Port(0, 3)->ifEntry->ifMtu, 1500u);
    EXPECT_EQ(Last("corePortMaxRxSizeSet"), 1u);

    // One port refused: the others are set, that one keeps its values.
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("corePortMaxRxSizeSet", GT_FAIL, 5);
    EXPECT_EQ(swmxDriverFuncs_g.jumboSet(Instance(0), 1), -200);
    EXPECT_EQ(Calls("corePortMaxRxSizeSet").size(), 12u);
    for (uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(Port(0, k)->maxFrameSize, k == 5 ? 1522u : 10240u) << k;
        EXPECT_EQ(Port(0, k)->ifEntry->ifMtu, k == 5 ? 1500u : 10220u) << k;
    }
    EXPECT_EQ(swmxDriverFuncs_g.jumboSet(nullptr, 1), -195);
}

using SwmxJumboFrames = swmxVlanTest;

TEST_F(SwmxJumboFrames, LargeFramesPassOnlyWithJumboOn)
{
    DataPathUp();
    const std::vector<uint8_t> large = EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, -1, 0, 9018);
    ASSERT_EQ(Slots().jumboSet(Instance(0), 1), 0);
    EXPECT_TRUE(Ports(In(1, large)).contains(2));
    ASSERT_EQ(Slots().jumboSet(Instance(0), 0), 0);
    EXPECT_TRUE(Ports(In(1, large)).empty());
    EXPECT_TRUE(Ports(In(1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, -1, 0, 1514))).contains(2));
}

}  // namespace
