// The IP interface commands typed against vlan1 of the in-process switch:
// every refusal is reported as refused to the command walk (scripts and
// triggers see it) and leaves the interface table as it was; turning
// forwarding off restarts the module; IGMP proxying has one upstream
// interface; IP goes only on configured VLANs.
#include "cmd_driver.h"
#include "ipg.h"
#include "ipgarp_fixture.h"
#include "ipgroute.h"
#include "utlcmd.h"

namespace {

class IpIntCmd : public arpFixture {
protected:
    void SetUp() override
    {
        arpFixture::SetUp();
        ipgMessagesInstall();
        cmdDriverDiscard();
    }
};

TEST_F(IpIntCmd, RefusalsAreReportedAsRefusedAndChangeNothing)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"add ip int=vlan1-1 ip=198.18.1.0 mask=255.255.255.0", "Error (3005294): Invalid IP address 198.18.1.0."},
        {"add ip int=vlan1-2 ip=198.18.1.50 mask=255.255.255.0",
         "Error (3005293): Network 198.18.1.0 already used on another interface."},
        {"add ip int=vlan1-2 ip=198.18.1.254 mask=255.255.255.255",
         "Error (3005285): IP address 198.18.1.254 already assigned to another interface."},
        {"add ip int=vlan1-16 ip=198.18.3.1",
         "Error (3005320): Invalid IP logical interface number, must be between 0 and 15."},
        {"add ip int=vlan1 ip=198.18.3.1", "Error (3005263): Interface is already attached to IP module."},
        {"set ip int=vlan1", "Error (3005257): Must specify at least one of IPADDRESS"},
        {"set ip int=vlan1 filter=5", "Error (3005313): Filter 5 has not been defined."},
        {"set ip int=vlan1-4 ripmetric=2", "Error (3005286): Interface not attached to IP module."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const cmdDriverResultT result = cmdDriverRun(c.line);
        const std::string text = result.text(16);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(result.walkResult, UTL_CMD_WALK_REPORTED);
    }
    EXPECT_EQ(Int()->logIntCount, 1u);
    const ipLogIntT *logInt = ipLogIntGet(IfIndex(), 0);
    ASSERT_NE(logInt, nullptr);
    EXPECT_EQ(logInt->address, OWN);
    EXPECT_EQ(logInt->mask, MASK24);
    EXPECT_EQ(logInt->ripMetric, 1u);
    EXPECT_EQ(logInt->filter, IP_FILTER_NONE);

    // Done, the same walk reports success.
    const cmdDriverResultT added = cmdDriverRun("add ip int=vlan1-1 ip=198.18.2.254");
    EXPECT_NE(added.text(16).find("interface successfully added"), std::string::npos) << added.text(16);
    EXPECT_NE(added.walkResult, UTL_CMD_WALK_REPORTED);
    const ipLogIntT *second = ipLogIntGet(IfIndex(), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mask, MASK24) << "the natural mask";
}

TEST_F(IpIntCmd, ForwardingOffRestartsTheModuleFlushingLearnedRoutesAndKeepingInterfaceRoutes)
{
    // IP's own attach in place of the fixture's hand-made one.
    ipIntDetach(Int());
    ipGlobal_g.enabled = 1;
    vlanGetVlanPt(1)->ifEntry->ifOperStatus = IF_STATUS_UP;
    ipLogIntT *logInt = ipLogIntGet(IfIndex(), 0);
    ASSERT_EQ(ipLogIntStart(logInt, 0), 1u);
    const uint32_t far = ArpIp(198, 19, 0, 0);
    ASSERT_NE(ipRouteAdd(far, 0xFFFF0000, ArpIp(198, 18, 1, 9), 2, IP_METRIC_NONE, IfIndex(), 0, IP_PROTO_RIP, 0,
                         0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0),
              nullptr);
    const cmdDriverResultT result = cmdDriverRun("disable ip forwarding");
    EXPECT_NE(result.text(16).find("IP packet forwarding has been disabled"), std::string::npos) << result.text(16);
    EXPECT_EQ(ipRouteFind(far, 0xFFFF0000, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), nullptr) << "learned route flushed";
    EXPECT_NE(ipRouteFind(SUBNET, MASK24, 0, IfIndex(), 0, IP_PROTO_INTERFACE, IP_TOS_ANY), nullptr)
        << "the interface route is back";
    EXPECT_EQ(ipGlobal_g.enabled, 1u);
    EXPECT_EQ(Int()->attached, 1u);
    cmdDriverRun("enable ip forwarding");
    ipIntDetach(Int());
    ipGlobal_g.enabled = 0;
}

TEST_F(IpIntCmd, OneUpstreamProxyInterfaceAndOnlyConfiguredVlans)
{
    const auto refused = [](const std::string &line, const std::string &message) {
        const cmdDriverResultT result = cmdDriverRun(line);
        EXPECT_NE(result.text(16).find(message), std::string::npos) << line << "\n" << result.text(16);
        return result.walkResult == UTL_CMD_WALK_REPORTED;
    };
    EXPECT_FALSE(refused("set ip int=vlan1 igmpproxy=upstream", "198.18.1.254 "));
    EXPECT_EQ(Int()->igmpProxy, 1u);
    EXPECT_FALSE(refused("set ip int=vlan1 igmpproxy=upstream", "Error (3005364): IGMPPROXY already Upstream."));
    cmdDriverDiscard();
    ipgConfigWrite(16, 1);
    const std::string config = cmdDriverCollect().text(16);
    EXPECT_NE(config.find("add ip int=vlan1 ip=198.18.1.254 igmpp=upstream\r\n"), std::string::npos) << config;

    EXPECT_NE(cmdDriverRun("create vlan=v2 vid=2").text(16).find("Operation successful"), std::string::npos);
    EXPECT_FALSE(refused("add ip int=vlan2 ip=198.18.5.1 mask=255.255.255.0", "interface successfully added"));
    const ipIntT *vlan2 = ipIntGet(ipIntGetIndexByIfId(ipIfIdVlan(2)));
    ASSERT_NE(vlan2, nullptr);
    EXPECT_TRUE(refused("set ip int=vlan2 igmpproxy=upstream", "Error (3005363): Can only have one upstream interface."));
    EXPECT_EQ(vlan2->igmpProxy, 0u);
    EXPECT_FALSE(refused("set ip int=vlan2 igmpproxy=downstream", "198.18.5.1 "));
    EXPECT_EQ(vlan2->igmpProxy, 2u);
    // Once vlan1 is no longer upstream, vlan2 may be.
    EXPECT_FALSE(refused("set ip int=vlan1 igmpproxy=off", "198.18.1.254 "));
    EXPECT_FALSE(refused("set ip int=vlan2 igmpproxy=upstream", "198.18.5.1 "));

    // A VLAN learned rather than configured takes no IP interface.
    vlanRecordT *vlan = vlanGetVlanPt(2);
    ASSERT_NE(vlan, nullptr);
    vlan->isStatic = 0;
    EXPECT_TRUE(refused("add ip int=vlan2-1 ip=198.18.6.1 mask=255.255.255.0", "Invalid interface"));
    vlan->isStatic = 1;
    EXPECT_EQ(vlan2->logIntCount, 1u);
}

}  // namespace
