// The community table: slots and their order, names by length and octets,
// member lists with the overlap rules of managers, the manager check and
// the trap-host walks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "snmp_community.h"

namespace {

constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

class snmpCommunityTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        snmpCommunityPurge();
        snmpCommunityTableInit();
    }
    void TearDown() override { snmpCommunityPurge(); }

    static snmpCommunityParamsT Params(const char *name)
    {
        snmpCommunityParamsT params{};
        snmpCommunityParamsInit(&params);
        std::strncpy(params.name, name, SNMP_COMMUNITY_NAME_MAX);
        return params;
    }
    static uint32_t Create(const char *name)
    {
        const snmpCommunityParamsT params = Params(name);
        return snmpCommunityCreate(&params);
    }
    // Adds a manager; the overlap flags, or ~0 when the add failed.
    static uint32_t AddManager(const char *name, uint32_t address, uint32_t length)
    {
        snmpCommunityParamsT params = Params(name);
        params.managerAddress = address;
        params.managerPrefixLength = length;
        uint32_t overlap = 0;
        return snmpCommunityMembersAdd(&params, &overlap) != 0 ? overlap : ~0u;
    }
    static uint32_t DeleteManager(const char *name, uint32_t address, uint32_t length)
    {
        snmpCommunityParamsT params = Params(name);
        params.managerAddress = address;
        params.managerPrefixLength = length;
        return snmpCommunityMembersDelete(&params);
    }
    static std::vector<uint32_t> Managers(const char *name)
    {
        std::vector<uint32_t> addresses;
        utlListIterT at{};
        utlListIterInit(&at, snmpCommunityFind(name)->managers);
        while (const auto *entry = reinterpret_cast<const snmpManagerT *>(utlListIterNext(&at)))
            addresses.push_back(entry->address);
        return addresses;
    }
    static std::vector<std::string> SlotNames()
    {
        std::vector<std::string> names;
        for (uint32_t slot = 0; slot < SNMP_COMMUNITY_SLOTS; ++slot)
            if (const snmpCommunityT *community = snmpCommunityAtSlot(slot))
                names.emplace_back(community->name);
        return names;
    }
};

TEST_F(snmpCommunityTest, SixteenSlotsAndAFreedSlotIsTakenFirst)
{
    for (uint32_t i = 0; i < SNMP_COMMUNITY_SLOTS; ++i)
        ASSERT_EQ(Create(("c" + std::to_string(i)).c_str()), 1u) << i;
    EXPECT_EQ(Create("extra"), 0u) << "a seventeenth community";
    EXPECT_EQ(Create("c3"), 0u) << "an existing name";
    ASSERT_EQ(snmpCommunityDestroy("c3"), 1u);
    EXPECT_EQ(snmpCommunityDestroy("c3"), 0u);
    ASSERT_EQ(Create("late"), 1u);
    const std::vector<std::string> names = SlotNames();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[3], "late") << "listed in the freed slot's place";
    EXPECT_EQ(snmpCommunityFind("late")->slot, 3u);
}

TEST_F(snmpCommunityTest, NamesCompareByLengthAndOctets)
{
    ASSERT_EQ(Create("public"), 1u);
    EXPECT_EQ(Create("Public"), 1u) << "names differ by case";
    const uint8_t received[] = {'p', 'u', 'b', 'l', 'i', 'c'};
    EXPECT_EQ(snmpCommunityExists(received, sizeof received), 1u);
    EXPECT_EQ(snmpCommunityExists(received, 3), 0u) << "a prefix is another name";
    const uint8_t withNul[] = {'p', 'u', 'b', 'l', 'i', 'c', 0, 'x'};
    EXPECT_EQ(snmpCommunityExists(withNul, sizeof withNul), 0u) << "an embedded NUL does not end the name";
    const uint8_t sixteen[16] = {'p', 'u', 'b', 'l', 'i', 'c'};
    EXPECT_EQ(snmpCommunityExists(sixteen, sizeof sixteen), 0u);
    EXPECT_EQ(snmpCommunityAccessGet(received, sizeof received), SNMP_COMMUNITY_ACCESS_READ);
    EXPECT_EQ(snmpCommunityAccessGet("nosuch"), SNMP_COMMUNITY_ACCESS_NONE);
}

TEST_F(snmpCommunityTest, TrapHostsAreRefusedTwiceInOneListButNotAcrossLists)
{
    ASSERT_EQ(Create("public"), 1u);
    snmpCommunityParamsT params = Params("public");
    params.trapHost = ip(198, 18, 0, 9);
    EXPECT_EQ(snmpCommunityMembersAdd(&params), 1u);
    EXPECT_EQ(snmpCommunityMembersAdd(&params), 0u);
    params.trapHost = 0;
    params.v2cTrapHost = ip(198, 18, 0, 9);
    EXPECT_EQ(snmpCommunityMembersAdd(&params), 1u);
    // All or nothing: a new v1 host with an existing v2c host adds neither.
    params.trapHost = ip(198, 18, 0, 10);
    EXPECT_EQ(snmpCommunityMembersAdd(&params), 0u);
    EXPECT_EQ(utlListCountGet(snmpCommunityFind("public")->trapHosts), 1u);
}

TEST_F(snmpCommunityTest, ManagerOverlapsAreFlaggedAndSubnetsDeleteWhatTheyHold)
{
    ASSERT_EQ(Create("c"), 1u);
    EXPECT_EQ(AddManager("c", ip(10, 0, 0, 0), 8), 0u);
    EXPECT_EQ(AddManager("c", ip(10, 1, 1, 1), SNMP_MANAGER_HOST), SNMP_OVERLAP_HOST_IN_SUBNET);
    EXPECT_EQ(AddManager("c", ip(10, 2, 0, 0), 16), SNMP_OVERLAP_SUBNET_IN_SUBNET);
    EXPECT_EQ(AddManager("c", ip(10, 1, 1, 1), SNMP_MANAGER_HOST), ~0u) << "an equal entry";
    EXPECT_EQ(Managers("c"), (std::vector<uint32_t>{ip(10, 2, 0, 0), ip(10, 1, 1, 1), ip(10, 0, 0, 0)}))
        << "most recently added first";
    ASSERT_EQ(DeleteManager("c", ip(10, 0, 0, 0), 8), 1u);
    EXPECT_TRUE(Managers("c").empty()) << "the subnet took the entries inside it";

    ASSERT_EQ(Create("d"), 1u);
    EXPECT_EQ(AddManager("d", ip(10, 1, 1, 1), SNMP_MANAGER_HOST), 0u);
    EXPECT_EQ(AddManager("d", ip(10, 2, 0, 0), 16), 0u);
    EXPECT_EQ(AddManager("d", ip(10, 0, 0, 0), 8), SNMP_OVERLAP_SUBNET_CONTAINS);
    EXPECT_EQ(AddManager("d", ip(10, 0, 0, 2), 24), SNMP_OVERLAP_SUBNET_IN_SUBNET);
    ASSERT_EQ(Create("e"), 1u);
    EXPECT_EQ(AddManager("e", ip(10, 0, 0, 1), 24), 0u);
    EXPECT_EQ(AddManager("e", ip(10, 0, 0, 2), 24), 0u) << "same mask, other address";
    ASSERT_EQ(Create("f"), 1u);
    EXPECT_EQ(AddManager("f", ip(10, 0, 0, 0), 8), 0u);
    EXPECT_EQ(DeleteManager("f", ip(10, 1, 1, 1), SNMP_MANAGER_HOST), 0u) << "only covered by a subnet";
    EXPECT_EQ(Managers("f").size(), 1u);
}

TEST_F(snmpCommunityTest, ManagerCheckFollowsStatusOpenAndSubnets)
{
    ASSERT_EQ(Create("c"), 1u);
    EXPECT_EQ(snmpCommunityManagerCheck("c", ip(198, 18, 1, 1)), 0u) << "no manager";
    AddManager("c", ip(198, 18, 0, 0), 16);
    AddManager("c", ip(198, 19, 0, 7), SNMP_MANAGER_HOST);
    EXPECT_EQ(snmpCommunityManagerCheck("c", ip(198, 18, 1, 1)), 1u);
    EXPECT_EQ(snmpCommunityManagerCheck("c", ip(198, 19, 0, 7)), 1u);
    EXPECT_EQ(snmpCommunityManagerCheck("c", ip(198, 19, 0, 8)), 0u);
    EXPECT_EQ(snmpCommunityManagerCheck("nosuch", ip(198, 18, 1, 1)), 0u);
    snmpCommunityParamsT params = Params("c");
    params.open = 1;
    ASSERT_EQ(snmpCommunityAttributesSet(&params), 1u);
    EXPECT_EQ(snmpCommunityManagerCheck("c", ip(198, 19, 9, 9)), 1u) << "open";
    ASSERT_EQ(snmpCommunityDisable("c"), 1u);
    EXPECT_EQ(snmpCommunityManagerCheck("c", ip(198, 19, 9, 9)), 0u) << "disabled, even when open";
    EXPECT_EQ(snmpCommunityExists("c"), 1u);
}

TEST_F(snmpCommunityTest, TrapHostWalksVisitSlotsInOrderAndOnlyCommunitiesWithTraps)
{
    snmpCommunityTrapHostReset();
    EXPECT_EQ(snmpCommunityTrapHostNext(nullptr), 0u) << "no communities";
    for (const char *name : {"a", "b", "c"})
        ASSERT_EQ(Create(name), 1u);
    const auto add = [](const char *name, uint32_t v1, uint32_t v2c) {
        snmpCommunityParamsT params = Params(name);
        params.trapHost = v1;
        params.v2cTrapHost = v2c;
        ASSERT_EQ(snmpCommunityMembersAdd(&params), 1u);
    };
    add("a", ip(198, 18, 0, 1), ip(198, 18, 1, 1));
    add("a", ip(198, 18, 0, 2), 0);
    add("b", ip(198, 18, 0, 3), 0);
    add("c", ip(198, 18, 0, 4), ip(198, 18, 1, 4));
    snmpCommunityTrapEnable("a");
    snmpCommunityTrapEnable("c");
    snmpCommunityDisable("c");  // traps still go to a disabled community's hosts
    std::vector<std::pair<std::string, uint32_t>> walked;
    snmpCommunityTrapHostReset();
    char name[16];
    while (const uint32_t host = snmpCommunityTrapHostNext(name))
        walked.emplace_back(name, host);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"a", ip(198, 18, 0, 2)}, {"a", ip(198, 18, 0, 1)}, {"c", ip(198, 18, 0, 4)}};
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(snmpCommunityTrapHostNext(name), 0u) << "the walk stays at its end";
    walked.clear();
    snmpCommunityV2cTrapHostReset();
    while (const uint32_t host = snmpCommunityV2cTrapHostNext(name))
        walked.emplace_back(name, host);
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, uint32_t>>{{"a", ip(198, 18, 1, 1)},
                                                                      {"c", ip(198, 18, 1, 4)}}));
}

}  // namespace
