// Operational keys on the in-process switch: a key value never repeats
// one in use however many keys were made before (the 16-bit wrap), and a
// port that leaves key 1 leaves its member map and count.
#include <gtest/gtest.h>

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

}  // namespace
