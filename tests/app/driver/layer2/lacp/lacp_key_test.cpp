// Operational keys on the in-process switch: a key value never repeats
// one in use however many keys were made before (the 16-bit wrap), a port
// that leaves key 1 leaves its member map and count, and a port whose link
// comes back returns to the key of its aggregation even when key 1 has been
// left without members.
#include <gtest/gtest.h>

#include "cmd_driver.h"
#include "lacp_unit.h"

namespace {

using LacpKey = lacpUnitTest;

TEST_F(LacpKey, ValuesPastTheSixteenBitWrapNeverRepeatALiveKey)
{
    lacpPortT *five = Record(5);
    lacpPortT *six = Record(6);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(six, nullptr);
    six->actorAdminKey = 200;
    lacpKeyPortPropertiesChanged(six);
    const uint16_t sixKey = lacpPortActorKeyGet(six);
    uint32_t clashes = 0;
    uint32_t zeros = 0;
    // Each admin key change makes port 5 a new key: 70000 of them run the
    // value counter past 65535.
    for (uint32_t i = 0; i < 70000; ++i) {
        five->actorAdminKey = static_cast<uint16_t>(300 + i % 2);
        lacpKeyPortPropertiesChanged(five);
        const uint16_t value = lacpPortActorKeyGet(five);
        clashes += value == sixKey ? 1 : 0;
        zeros += value == 0 ? 1 : 0;
    }
    EXPECT_EQ(clashes, 0u) << "port 5 never sent port 6's key";
    EXPECT_EQ(zeros, 0u);
    EXPECT_EQ(lacpPortActorKeyGet(six), sixKey);
}

TEST_F(LacpKey, APortLeavingKeyOneLeavesItsMembers)
{
    lacpPortT *seven = Record(7);
    lacpPortT *eight = Record(8);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(eight, nullptr);
    ASSERT_EQ(seven->key, eight->key) << "both start in key 1";
    const lacpKeyT *one = eight->key;
    const uint32_t members = one->memberCount;
    ASSERT_NE(switchPortMapIsMember(&one->members, Port(7)), 0u);
    seven->actorAdminKey = 400;
    EXPECT_EQ(lacpKeyPortPropertiesChanged(seven), LACP_KEY_CHANGED);
    EXPECT_NE(seven->key, one);
    EXPECT_EQ(switchPortMapIsMember(&one->members, Port(7)), 0u);
    EXPECT_EQ(one->memberCount, members - 1);
    EXPECT_EQ(eight->key, one) << "key 1 stays for the ports still in it";
}

TEST_F(LacpKey, APortWhoseLinkComesBackRejoinsItsKeyNotAnEmptyKeyOne)
{
    lacpPortT *five = Record(5);
    lacpPortT *six = Record(6);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(six, nullptr);
    const lacpKeyT *one = five->key;
    // Ports 5 and 6, set apart from the rest by their path cost share a key
    // of their own; every other port then leaves key 1 on another admin
    // key, so key 1 stays with no member.
    cmdDriverRun("set stp=default port=5-6 pathcost=100");
    ASSERT_EQ(five->key, six->key);
    ASSERT_NE(five->key, one);
    const lacpKeyT *pair = five->key;
    for (uint32_t display = 1; display <= 24; ++display)
        if (display != 5 && display != 6) {
            Record(display)->actorAdminKey = 7;
            lacpKeyPortPropertiesChanged(Record(display));
        }
    ASSERT_EQ(one->memberCount, 0u);
    // Port 5's link goes down and comes up: it is back on the pair's key,
    // and both ports may aggregate.
    Link(5, false);
    Link(5, true);
    EXPECT_EQ(five->key, pair);
    EXPECT_EQ(six->key, pair);
    EXPECT_EQ(lacpPortActorKeyGet(five), lacpPortActorKeyGet(six));
    EXPECT_EQ(pair->memberCount, 2u);
    EXPECT_EQ(one->memberCount, 0u);
    EXPECT_NE(five->actorState & LACP_BIT_AGGREGATION, 0u);
    EXPECT_NE(six->actorState & LACP_BIT_AGGREGATION, 0u);
    // A port that matches no key with members takes key 1 again, alone and
    // individual.
    Record(9)->actorAdminKey = 1;
    EXPECT_EQ(lacpKeyPortPropertiesChanged(Record(9)), LACP_KEY_CHANGED);
    EXPECT_EQ(Record(9)->key, one);
    EXPECT_EQ(one->memberCount, 1u);
    EXPECT_EQ(Record(9)->actorState & LACP_BIT_AGGREGATION, 0u);
}

}  // namespace
