// The IPv4 table displays through the chip table dispatcher, on routes put
// into the kit model: the software next hops and prefixes, the route table
// with its route entries, the hardware next-hop table and its decode, and
// the multicast tables without routes.
#include "swmx_ip4_unit.h"
#include "switchkit_int.h"
#include "switchkit_ipmc.h"

namespace {

constexpr utlPrintHandleT HANDLE = 41;
constexpr uint32_t NET_99 = Ip4(198, 18, 99, 0);

enum : uint32_t { IP = 10, NH = 11, IPMULTI = 12, MCLINKLIST = 13, IPSW = 21, IPSWCOUNT = 22, NHSW = 23, NHSWCOUNT = 24, IPMSW = 25 };

class SwmxIp4Show : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(HANDLE);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        swmxIp4Test::TearDown();
    }
    static std::string Show(uint32_t type, uint32_t entry = 0, uint32_t number = 0)
    {
        swmxShowSwitchTable(HANDLE, Instance(0), type, entry, number, 0);
        return utlPrintCaptureTake(HANDLE);
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    void Routes()
    {
        ASSERT_EQ(swmxIp4InternalRouteAdd(Ip4(198, 18, 20, 3), 0xFFFFFFFF, 0, MAC_R1, 20, P(3)), 0);
        ASSERT_EQ(swmxIp4InternalRouteAdd(NET_99, 0xFFFFFF00, 0, MAC_R1, 0, SWMX_BLACKHOLE_PORT), 0);
    }
};

TEST_F(SwmxIp4Show, SoftwareNextHopsAndPrefixes)
{
    // Before any route: the two special next hops and the default prefix.
    std::string shown = Show(NHSWCOUNT);
    EXPECT_EQ(shown, "\r\nIPv4 Unicast Next Hop Table - From Software\r\n" + std::string(79, '-') +
                         "\r\n  Total number of Next Hops = 2\r\n" + std::string(79, '-') + "\r\n");
    Routes();
    shown = Show(NHSW);
    EXPECT_TRUE(Has(shown, "  Total number of Next Hops = 3\r\n"));
    EXPECT_TRUE(Has(shown, "\r\nIndex NHID Entry Type Cmd  Dev Port Tr VID  Mtu   Mac               Ttl Cnt  BH"));
    EXPECT_TRUE(Has(shown, "REG  CPU  ")) << shown;
    EXPECT_TRUE(Has(shown, "REG  DROP  -   -   -  -    1536  -                 Dis  0   T\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "REG  ROUT  ")) << shown;
    EXPECT_TRUE(Has(shown, "02-00-00-00-20-05 Ena  2   F\r\n")) << shown;
    EXPECT_TRUE(Has(Show(NHSW, 5), "\r\nNo required Next Hops to display\r\n"));

    shown = Show(IPSW);
    EXPECT_TRUE(Has(shown, "\r\nIPv4 Unicast Route Table - From Software\r\n"));
    EXPECT_TRUE(Has(shown, "  Total number of IP Prefixes = 3\r\n"));
    EXPECT_TRUE(Has(shown, "\r\nIndex  IP Addr         PrefLen NHID  Blackhole"));
    EXPECT_TRUE(Has(shown, "198.18.99.0     24      2       True\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "198.18.20.3     32")) << shown;
    EXPECT_FALSE(Has(Show(IPSWCOUNT), "Index"));
    EXPECT_TRUE(Has(Show(IPSW, 3), "\r\nNo required prefixes to display\r\n"));
}

TEST_F(SwmxIp4Show, RouteTableWithItsEntries)
{
    Routes();
    const std::string shown = Show(IP);
    EXPECT_TRUE(Has(shown, "\r\nIPv4 Unicast Route Table: Driver Shadow\r\n" + std::string(80, '-')));
    EXPECT_TRUE(Has(shown, "** trap to cpu **")) << shown;
    EXPECT_TRUE(Has(shown, "** drop **")) << shown;
    EXPECT_TRUE(Has(shown, "02-00-00-00-20-05 ")) << shown;
    EXPECT_EQ(Show(IP, 300000), "\r\nThe Entry value is greater than the Ipv4 Prefix maximum (" +
                                    std::to_string(swmxCfgMemoryGet(4)) + ").\r\n\r\n");
}

TEST_F(SwmxIp4Show, HardwareNextHopsAndTheirDecode)
{
    EXPECT_EQ(Show(NH, 2501), "\r\nThe Entry value is greater than the Next Hop maximum (2500).\r\n\r\n");
    Routes();
    std::string shown = Show(NH);
    EXPECT_TRUE(Has(shown, "\r\nIPv4 Next Hop Table\r\n"));
    EXPECT_TRUE(Has(shown, "Index Cmd   Ttl  Cnt  Raw Data\r\n"));
    EXPECT_TRUE(Has(shown, "ROUT  Ena  2   ")) << shown;
    EXPECT_TRUE(Has(shown, "DROP  ")) << shown;
    EXPECT_FALSE(Has(shown, "Unicast decode:"));
    Extended("swmxDisplayNextHopFromHW_Decode");
    shown = Show(NH);
    EXPECT_TRUE(Has(shown, "Unicast decode:\r\nipEntry.unicast.cmd                   = ")) << shown;
    EXPECT_TRUE(Has(shown, "\r\nMulticast decode:\r\nipEntry.multicast.cmd")) << shown;
}

TEST_F(SwmxIp4Show, MulticastTablesWithoutRoutes)
{
    SwitchKitMcRoutesClear();
    std::string shown = Show(IPMULTI);
    EXPECT_TRUE(Has(shown, "\r\nIPv4 Multicast Route Table\r\n"));
    EXPECT_TRUE(Has(shown, "\r\nNo multicast routes to display\r\n\r\n"));
    shown = Show(MCLINKLIST);
    EXPECT_TRUE(Has(shown, "\r\nIPv4 Multicast Link List Table\r\n"));
    EXPECT_TRUE(Has(shown, "\r\nNo multicast link lists to display\r\n\r\n"));
    shown = Show(IPMSW);
    EXPECT_TRUE(Has(shown, "IPv4 Multicast Routing Table - From Software\r\n"));
    EXPECT_TRUE(Has(shown, "\r\nTotal IPMC route number is 0."));
    // Without virtual router 0 the display says so.
    auto &routers = kitDevModel().vrEnabled;
    const auto kept = routers;
    routers.erase(0);
    shown = Show(IPMSW);
    routers = kept;
    EXPECT_TRUE(Has(shown, "the vr doesn't exists")) << shown;
}

TEST_F(SwmxIp4Show, ASecondPathMakesTheNextHopEcmp)
{
    ASSERT_EQ(swmxIp4InternalRouteAdd(NET_99, 0xFFFFFF00, Ip4(198, 18, 20, 5), MAC_R1, 20, P(4)), 0);
    EXPECT_TRUE(Has(Show(NHSW), "REG  ROUT  "));
    ASSERT_EQ(swmxIp4InternalRouteAdd(NET_99, 0xFFFFFF00, Ip4(198, 18, 20, 6), MAC_R2, 20, P(3)), 0);
    const std::string shown = Show(NHSW);
    EXPECT_TRUE(Has(shown, "  Total number of Next Hops = 3\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "ECMP")) << shown;
    EXPECT_TRUE(Has(shown, "02-00-00-00-20-05")) << shown;
    EXPECT_TRUE(Has(shown, "02-00-00-00-20-06")) << shown;
}

}  // namespace
