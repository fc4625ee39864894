// The OSPF commands' answers on a booted board-255 unit: a table of
// command lines in order, each with the text its answer must hold, from a
// fresh unit (IP disabled, no address, no router ID) through the module's
// enable, disable and reset, the interface checks (intervals, ranges,
// areas, the poll interval), an MD5 interface without keys, the empty
// route and area displays, to PURGE.
// One unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "ospf_frr_peers.h"

namespace {

// A command line and the text its answer holds, or with a label the value
// of that label line of the answer.
struct answerT {
    const char *line;
    const char *holds;
    const char *label = nullptr;
};

class OspfCommandsPeersTest : public OspfPeersTest {};

TEST_F(OspfCommandsPeersTest, AnswersEachCommandOfTheTable)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const std::string why = Start("oc", 1, OspfR1Address, 0);
    ASSERT_TRUE(why.empty()) << why;

    const answerT table[] = {
        {"enable ospf", "OSPF - IP must be enabled to do this"},
        {"enable ip", "IP module has been enabled"},
        {"enable ospf", "OSPF - ROUTERID cannot be 0.0.0.0 or 255.255.255.255"},
        {"show ospf", "Enabled", "OSPF module status"},
        {"enable ospf", "OSPF - already enabled"},
        {"disable ospf", "successful"},
        {"disable ospf", "OSPF - already disabled"},
        {"reset ospf", "OSPF - is disabled - it cannot be reset"},
        {"add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0", "successful"},
        {"create vlan=v2 vid=2", ""},
        {"add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0", "successful"},
        {"add ospf area=backbone", "successful"},
        {"add ospf range=198.18.1.0 area=backbone mask=255.255.255.0", "successful"},
        {"add ospf interface=vlan1 area=backbone deadinterval=1 hellointerval=1",
         "INTERFACE - DEADINTERVAL must be 2 x HELLOINTERVAL or better"},
        {"add ospf interface=vlan2 area=backbone", "INTERFACE - IP subnet is outside any of AREA's defined RANGEs"},
        {"add ospf interface=vlan1 area=0.0.0.9", "INTERFACE - non-existent AREA given"},
        {"add ospf interface=vlan1 area=backbone pollinterval=5", "INTERFACE - use POLLINTERVAL with NBMA interfaces"},
        {"add ospf interface=vlan1 area=backbone", "successful"},
        {"show ospf interface", "vlan1"},
        {"set ospf interface=vlan1 authentication=md5", "successful"},
        {"show ospf interface=vlan1", "MD5 (no key set)", "Authentication"},
        {"show ospf route", "ROUTE - none found"},
        {"purge ospf", "successful"},
        {"show ospf area", "AREA - none found"},
        {"show ospf interface", "INTERFACE - none found"},
    };
    for (const answerT &row : table) {
        if (row.label == nullptr) {
            EXPECT_TRUE(Answers(row.line, row.holds));
            continue;
        }
        const std::string shown = Command(row.line);
        EXPECT_EQ(OspfLabel(shown, row.label), row.holds) << row.line << ":\n" << shown;
    }
}

}  // namespace
