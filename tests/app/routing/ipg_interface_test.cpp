// IP interface look-ups at the edges of the table, unique numbers, the
// broadcast table, the primary logical interface, and remote address
// assignment's refusals.
#include <set>
#include <string>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgipint.h"

namespace {

class ipgInterfaceTest : public ipgTest {};

constexpr uint32_t NET24 = 0xFFFFFF00;

TEST_F(ipgInterfaceTest, LookupsOfTheLocalInterfaceAndOutOfRangeIndexesNeverReadOutsideTheTable)
{
    ipLocalIntSet(3, true);
    for (uint32_t number : {0u, 3u, 15u})
        EXPECT_EQ(ipLogIntLookup(IP_INT_LOCAL_INDEX, number), ipLocalLogIntGet()) << number;
    EXPECT_EQ(ipLogIntGet(IP_INT_LOCAL_INDEX, 0), ipLocalLogIntGet());
    ASSERT_NE(ipLogIntGet(IP_INT_LOCAL_INDEX, 3), nullptr);
    EXPECT_EQ(ipLogIntGet(IP_INT_LOCAL_INDEX, 3)->number, 3u);
    EXPECT_EQ(ipLogIntGetAddress(4095, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ipLogIntGetAddress(1, 16), 0xFFFFFFFFu);
    for (const uint32_t index : {0u, 4095u, 5000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ipLogIntGet(index, 0), nullptr) << index;
        EXPECT_EQ(ipIntGetIfId(index), 0u) << index;
        EXPECT_EQ(ipIntGet(index), nullptr) << index;
    }
    EXPECT_EQ(ipLogIntGet(IP_INT_LOCAL_INDEX, 16), nullptr);
    char name[16];
    ipLocalIntSet(15, true);
    EXPECT_EQ(ipLocalIntGetName(15, name), 1u);
    EXPECT_STREQ(name, "local15");
    EXPECT_EQ(ipLocalIntGetName(4, name), 0u);
    EXPECT_STREQ(name, "error");
    EXPECT_EQ(ipLocalIntGetAddress(0), 0u);
    EXPECT_EQ(ipLocalIntGetAddress(16), 0u);
}

TEST_F(ipgInterfaceTest, UniqueNumbersDoNotCollideAcrossInterfaces)
{
    std::set<uint32_t> seen;
    for (uint32_t index = 1; index <= 4; ++index) {
        for (uint32_t number = 0; number < IP_LOG_INT_MAX; ++number)
            EXPECT_TRUE(seen.insert(ipLogIntUniqueNumber(index, number)).second) << index << "-" << number;
    }
}

TEST_F(ipgInterfaceTest, AHostMaskStaysOutOfTheBroadcastTableAndAddressChecksFollowTheRules)
{
    const ipLogIntT *subnet = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const ipLogIntT *host = VlanLogInt(1, 1, ipgAddr(198, 18, 7, 1), 0xFFFFFFFF);
    EXPECT_EQ(ipAddressIsSubnetBroadcast(ipgAddr(198, 18, 1, 255)), 1u);
    EXPECT_EQ(ipAddressIsSubnetBroadcast(host->broadcast), 0u);
    EXPECT_EQ(ipLogIntMatch(ipgAddr(198, 18, 1, 77)), subnet);
    EXPECT_EQ(ipLogIntMatch(ipgAddr(198, 18, 7, 1)), host);
    EXPECT_EQ(ipLogIntFindByAddress(ipgAddr(198, 18, 1, 1), 1), host);
    const struct {
        uint32_t address, mask, valid;
    } cases[] = {
        {0, 0, 1}, {ipgAddr(10, 0, 0, 1), 0, 0}, {0, 0xFF000000, 0}, {ipgAddr(10, 0, 0, 1), 0xFF00FF00, 0},
        {ipgAddr(10, 0, 0, 1), 0xFFFFFFFF, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ipAddrMaskIsValid(c.address, c.mask), c.valid) << std::hex << c.address << "/" << c.mask;
    const struct {
        uint32_t address, mask;
    } natural[] = {{0, 0}, {ipgAddr(10, 1, 1, 1), 0xFF000000}, {ipgAddr(172, 16, 1, 1), 0xFFFF0000},
                   {ipgAddr(198, 18, 2, 1), 0xFFFFFF00}};
    for (const auto &c : natural)
        EXPECT_EQ(ipAddressNaturalMask(c.address), c.mask) << std::hex << c.address;
}

TEST_F(ipgInterfaceTest, ThePrimaryIsTheLowestNumberAfterEveryAddAndRemove)
{
    // Local interfaces go through the same add and free as any logical interface.
    ipLocalIntSet(5, true);
    ipLocalIntSet(2, true);
    const ipIntT *local = ipIntGet(IP_INT_LOCAL_INDEX);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(ipLogIntPrimaryGet(local), ipLocalLogIntGet());
    ipLogIntT *two = nullptr;
    ASSERT_EQ(ipLocalIntGet(2, &two), 1u);
    ipLogIntFree(two);
    EXPECT_EQ(ipLocalIntExists(2), 0u);
    EXPECT_EQ(ipLogIntPrimaryGet(local), ipLocalLogIntGet());
}

class ipgRemoteTest : public ipgTest {
protected:
    std::string LastLogFormat()
    {
        const auto logs = cmdDriverCollect().logs;
        return logs.empty() ? std::string() : logs.back().format;
    }
    std::string LastLogText()
    {
        const auto logs = cmdDriverCollect().logs;
        return logs.empty() ? std::string() : logs.back().text;
    }
};

TEST_F(ipgRemoteTest, RefusalsAreLoggedAndChangeNothing)
{
    const ipLogIntT *numbered = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    ipLogIntT *unnumbered = VlanLogInt(2, 0, 0, 0);
    ipGlobal_g.remoteAssign = 0;
    cmdDriverDiscard();
    EXPECT_EQ(ipRemoteAddressSet(ipIfIdVlan(2), 0, ipgAddr(198, 18, 2, 5), NET24, 0), 0u);
    EXPECT_EQ(LastLogText(), "Remote request to set vlan2 IP to 198.18.2.5 refused, feature is disabled");
    EXPECT_EQ(unnumbered->address, 0u);
    ipGlobal_g.remoteAssign = 1;
    EXPECT_EQ(ipRemoteAddressSet(ipIfIdVlan(1), 0, ipgAddr(198, 18, 1, 5), NET24, 0), 0u);
    EXPECT_EQ(LastLogText(), "Interface vlan1 nonexistant/numbered (" + std::to_string(numbered->ipInt->index) +
                                 "/198.18.1.1), cannot set IP 198.18.1.5");
    EXPECT_EQ(numbered->address, ipgAddr(198, 18, 1, 1));
    EXPECT_EQ(ipLocalAddressReset(ipIfIdVlan(1), 0, 0), 0u);
    EXPECT_EQ(LastLogFormat(), "Interface %x is not renumbered, cannot reset IP address");
    // Accepted, then reset again.
    EXPECT_EQ(ipRemoteAddressSet(ipIfIdVlan(2), 0, ipgAddr(198, 18, 2, 5), NET24, 0), 1u);
    EXPECT_EQ(LastLogText(), "Remote request to set vlan2 IP to 198.18.2.5 accepted");
    EXPECT_EQ(unnumbered->address, ipgAddr(198, 18, 2, 5));
    EXPECT_EQ(ipLocalAddressReset(ipIfIdVlan(2), 0, 0), 1u);
    EXPECT_EQ(unnumbered->address, 0u);
}

}  // namespace
