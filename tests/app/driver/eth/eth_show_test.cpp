// SHOW ETH over the TSEC model: the state with the partner's abilities and
// the PHY registers, a fixed speed, the receive addresses, the MAC address,
// the attachments and the counters.
#include <string>

#include "eth_unit.h"
#include "ethint.h"

namespace {

constexpr uint16_t CONSOLE = 16;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class EthShowTest : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
        LinkUp();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
};

TEST_F(EthShowTest, StateOfAnAutonegotiatedGigabitLink)
{
    const std::string text = Run("show eth=0 state");
    for (const char *line : {"\r\nState for ETH instance 0:\r\n\n", "    Link ............................ up",
                             "    Configured speed/duplex ......... Auto-negotiate",
                             "    Actual speed/duplex ............. 1000 Mbps, full duplex \r\n",
                             "    Auto-negotiation ................ complete", "    Link partner capabilities",
                             "        Auto-negotiation ............ yes", "        1000BASE-TX full duplex ..... yes",
                             "        10BASE-T .................... yes", "   PHY Port Information:", "00="})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    EXPECT_FALSE(has(text, "Max BW Limit")) << text;
    const std::string refused = Run("show eth=0 state=1");
    EXPECT_TRUE(has(refused, "Value not allowed on parameter STATE")) << refused;
    EXPECT_FALSE(has(refused, "State for ETH")) << refused;
}

TEST_F(EthShowTest, FixedSpeedShowsNoPartner)
{
    ethInstanceT *eth = Eth();
    const uint32_t resets = eth->diag[ETH_DIAG_RESETS];
    ASSERT_TRUE(has(Run("set eth=0 speed=100mfull"), "Operation successful"));
    ASSERT_TRUE(ServeUntil([eth, resets] {
        Ticks(0, 1);
        return eth->diag[ETH_DIAG_RESETS] == resets + 1 && eth->ifRecord->ifOperStatus == IF_STATUS_UP;
    }));
    const std::string text = Run("show eth=0 state");
    EXPECT_TRUE(has(text, "    Configured speed/duplex ......... 100 Mbps, full duplex")) << text;
    EXPECT_TRUE(has(text, "    Actual speed/duplex ............. 100 Mbps, full duplex")) << text;
    EXPECT_FALSE(has(text, "Link partner")) << text;
    EXPECT_TRUE(has(text, "PHY Port Information")) << text;
}

TEST_F(EthShowTest, AddressesAttachmentsAndCounters)
{
    const std::string receive = Run("show eth=0 receive");
    EXPECT_TRUE(has(receive, "    -----------------\r\n    ff-ff-ff-ff-ff-ff\r\n    -----------------\r\n")) << receive;
    EXPECT_TRUE(has(Run("show eth=0 macaddress"), "    02-00-00-12-34-57\r\n"));
    Attach(0x88B6);
    Attach(0x0806, 5);
    const std::string config = Run("show eth=0 configuration");
    EXPECT_TRUE(has(config, " ARP              Ethernet  0806        020000123457\r\n")) << config;
    EXPECT_TRUE(has(config, "  Module           Protocol         Format    Discrim     MAC address\r\n  " +
                                std::string(68, '-') + "\r\n"))
        << config;
    EXPECT_TRUE(has(config, "88b6")) << config;
    const frameT frame = Frame(ETH_BROADCAST, 0x88B5, 60);
    for (int n = 0; n < 5; ++n)
        EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size()));
    ASSERT_TRUE(ServeUntil([this] { return Eth()->rxBroadcastOk == 5; }));
    const std::string counters = Run("show eth=0 counters");
    for (const char *line : {"ifExtnsBroadcastsRxOKs           5", "ifInUnknownProtos                5",
                             "UnwantedBroad                    5", "ifInOctets                     360",
                             "(M85XXT hardware)"})
        EXPECT_TRUE(has(counters, line)) << line << "\n" << counters;
    const std::string collisions = Run("show eth=0 counters=collision");
    EXPECT_TRUE(has(collisions, "Collision frequencies")) << collisions;
    EXPECT_FALSE(has(collisions, "Interface MIB Counters")) << collisions;
}

}  // namespace
