// The port display through the driver table over the kit model, to a
// capturing handle: the labels' padding and the values each state shows.
#include <array>
#include <cstring>

#include "swmx_vlan_unit.h"
#include "swmxportmode.h"
#include "switchkit_phy.h"

namespace {

class SwmxPortShow : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        for (uint32_t k = 0; k < 12; ++k)
            if (Port(0, k)->displayNum == 1)
                port_ = Port(0, k);
        ASSERT_NE(port_, nullptr);
        swmxVlanLayer_g.vidsOfPort = [](absPortNumT, uint32_t *vids) {
            vids[0] = 1;
            vids[1] = 10;
            return 2u;
        };
        swmxVlanLayer_g.vlanName = [](uint32_t vid) { return vid == 1 ? "default" : "ten"; };
        swmxVlanLayer_g.portIsMember = [](absPortNumT, uint32_t vid) { return vid == 1 ? 1u : 0u; };
    }
    std::string Show()
    {
        Console();
        Slots().portShowPort(Instance(0), port_, SWITCH_CONSOLE);
        return Console();
    }
    // The line that starts with the label, without its line end.
    static std::string Line(const std::string &out, const std::string &label)
    {
        const size_t at = out.find(label);
        if (at == std::string::npos)
            return "(no " + label + ")";
        return out.substr(at, out.find("\r\n", at) - at);
    }
    switchPortT *port_ = nullptr;
};

TEST_F(SwmxPortShow, LabelsAndALinkThatIsUp)
{
    port_->siModeAct = 0x40 | 5 << 12 | 1 << 8;
    port_->autoneg = 1;
    port_->autonegAtSpeed = 1;
    port_->cfgSpeed = 2;
    port_->cfgDuplex = 2;
    port_->egressQueueEnable[0] = port_->egressQueueEnable[3] = port_->egressQueueEnable[7] = 0;
    const std::string out = Show();
    EXPECT_EQ(Line(out, " Port "), " Port " + std::string(26, '.') + " 1");
    EXPECT_EQ(Line(out, "   Link State"), "   Link State " + std::string(20, '.') + " Up");
    EXPECT_EQ(Line(out, "   Configured speed/duplex"),
              "   Configured speed/duplex ....... 100 Mbps, full duplex (by autonegotiation)");
    EXPECT_EQ(Line(out, "   Actual speed/duplex"), "   Actual speed/duplex ........... 1000 Mbps, full duplex");
    EXPECT_EQ(Line(out, "   Actual master/slave mode"), "   Actual master/slave mode ...... Master");
    EXPECT_EQ(Line(out, "   Disabled Egress Queues"), "   Disabled Egress Queues ........ 0, 3, 7");
    EXPECT_EQ(Line(out, "   Description"), "   Description ................... -");
    EXPECT_NE(out.find("   VLAN(s) ....................... default (1)\r\n" + std::string(35, ' ') +
                       "ten (10), disabled\r\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(Line(out, "   Cable Length").substr(0, 4), "(no ") << "not a hybrid-transceiver base board";
}

TEST_F(SwmxPortShow, LinkDownAndThrashTimeout)
{
    port_->siModeAct = 0;
    port_->thrashTimeout = 1;
    utlTimerTimeoutSet(&port_->thrashTimer, 5);
    utlTimerStart(&port_->thrashTimer);
    const std::string out = Show();
    EXPECT_EQ(Line(out, "   UpTime"), "   UpTime " + std::string(24, '.') + " -");
    EXPECT_EQ(Line(out, "   Actual speed/duplex"), "   Actual speed/duplex ........... -");
    EXPECT_EQ(Line(out, "   Actual master/slave mode"), "   Actual master/slave mode ...... -");
    EXPECT_EQ(Line(out, "   Address learn thrash timeout"),
              "   Address learn thrash timeout .. 1 second (< 1 remaining)");
    utlTimerStop(&port_->thrashTimer);
}

TEST_F(SwmxPortShow, TransceiverTypes)
{
    struct caseT {
        uint8_t compliance, km;
        uint16_t wavelength;
        const char *type, *length, *shownWavelength;
    };
    const caseT cases[] = {
        {0x02, 80, 1550, "1000BASE-ZX/CWDM", "80km", "1550nm"},
        {0x02, 10, 1310, "1000BASE-LX", "10km", "1310nm"},
        {0x03, 0, 850, "UNKNOWN(03)", "-", "850nm"},
        {0x08, 0, 850, "1000BASE-T", "-", "-"},
    };
    port_->gbicPort = 1;
    port_->xcvrPresent = 1;
    port_->xcvrIdentified = 1;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.type);
        std::array<uint8_t, 96> id{};
        id[4 + 6] = c.compliance;
        id[4 + 14] = c.km;
        id[4 + 60] = static_cast<uint8_t>(c.wavelength >> 8);
        id[4 + 61] = static_cast<uint8_t>(c.wavelength);
        std::memcpy(&id[4 + 20], "ACME OPTICS     ", 16);
        port_->sfpIdPt = id.data();
        const std::string out = Show();
        EXPECT_EQ(Line(out, "   SFP type"), "   SFP type " + std::string(22, '.') + " " + c.type);
        EXPECT_EQ(Line(out, "   SFP length"), "   SFP length " + std::string(20, '.') + " " + c.length);
        EXPECT_EQ(Line(out, "   SFP wavelength"), "   SFP wavelength " + std::string(16, '.') + " " + c.shownWavelength);
        EXPECT_EQ(Line(out, "   SFP vendor name"), "   SFP vendor name ............... ACME OPTICS     ");
        EXPECT_EQ(Line(out, "   MDI Configuration"), "   MDI Configuration (Polarity) .. Not applicable");
    }
    port_->sfpIdPt = nullptr;
}

TEST_F(SwmxPortShow, RegistersOnRequestAndFailedReadsMarked)
{
    EXPECT_EQ(Show().find("PHY Port Information"), std::string::npos) << "only with the phy debug mode";
    Instance(0)->debugFlags |= SWITCH_DEBUG_PHY;
    std::string out = Show();
    EXPECT_NE(out.find("\r\n   PHY Port Information:\r\n00="), std::string::npos) << out;
    EXPECT_EQ(out.find("--------"), std::string::npos);
    // A device the kit does not have: every read fails and says so.
    const uint32_t device = Dyn(0).devNum;
    Dyn(0).devNum = 9;
    out = Show();
    Dyn(0).devNum = device;
    EXPECT_NE(out.find("00=---- "), std::string::npos) << out;
    EXPECT_NE(out.find("macStatus=-------- "), std::string::npos) << out;
    EXPECT_NE(out.find("brdByteWindow =--------\r\n"), std::string::npos) << out;
    Instance(0)->debugFlags &= ~SWITCH_DEBUG_PHY;
    Console();
    Slots().portShowPort(nullptr, port_, SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "");
}

TEST_F(SwmxPortShow, TenGigabitPhyRegistersByDevice)
{
    Instance(0)->debugFlags |= SWITCH_DEBUG_PHY;
    port_->capability |= 0x80;
    const auto device = static_cast<uint8_t>(Dyn(0).devNum);
    const auto k = static_cast<uint8_t>(port_->portOnDevice);
    ASSERT_EQ(corePhy10GRegWrite(device, k, 1, 0x8000, 0xBEEF), GT_OK);
    ASSERT_EQ(corePhy10GRegWrite(device, k, 3, 0xFE26, 0x0042), GT_OK);
    std::string out = Show();
    EXPECT_NE(out.find("\r\n   PHY Port Information: \r\n   Device 1 standard registers: \r\n   00=0000  01=0000"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("8000=beef  "), std::string::npos);
    EXPECT_NE(out.find("FE26=0042  "), std::string::npos);
    EXPECT_NE(out.find("Device 5 Marvell registers: "), std::string::npos);
    EXPECT_EQ(out.find("macStatus="), std::string::npos);
    // Each row ends before column 67 plus one register.
    size_t row = out.find("Device 2 standard registers");
    for (size_t end = out.find("\r\n", row); end != std::string::npos && end < out.find("Device 3", row);
         row = end + 2, end = out.find("\r\n", row))
        EXPECT_LE(end - row, 3 + 67 + 11u);

    SwitchKitCallFaultOnce("corePhy10GRegRead", GT_FAIL, 3);
    out = Show();
    EXPECT_NE(out.find("10G PHY Reg read failed! - device 1 register 0003\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Device 1 Marvell"), std::string::npos) << "the display ends there";
}

TEST_F(SwmxPortShow, MacCountersShowSumsAndNotTheLastCounter)
{
    std::array<uint64_t, SWMX_PORT_MAC_COUNTERS> c{};
    for (uint32_t i = 0; i < c.size(); ++i)
        c[i] = 1000 + i;
    c[0] = 0xFFFFFFFFull;
    c[1] = 2;
    c[3] = 0xFFFFFFFFull;
    c[4] = 0xFFFFFFFFull;
    c[30] = 987654;
    Console();
    swmxPortCountersPrint(SWITCH_CONSOLE, port_->displayNum, c.data());
    const std::string out = Console();
    EXPECT_NE(out.find("\r\nPort 1. Ethernet MAC counters:"), std::string::npos) << out;
    // Receive octets and packets are 64-bit sums of their two counters.
    EXPECT_NE(out.find(" 4294967297 Octets "), std::string::npos) << out;
    EXPECT_NE(out.find(" 8589934590 Pkts "), std::string::npos) << out;
    EXPECT_NE(out.find(" 1027\r\n  MulticastPkts "), std::string::npos) << "CRC errors, counter 27";
    EXPECT_NE(out.find(" 1015\r\n\r\n Miscellaneous"), std::string::npos) << "excessive collisions, 15";
    EXPECT_NE(out.find(" 1021\r\n\r\n"), std::string::npos) << "drop events, 21";
    EXPECT_EQ(out.find("987654"), std::string::npos) << "counter 30 is not shown";
}

}  // namespace
