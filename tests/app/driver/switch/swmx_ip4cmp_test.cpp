// The orders of the next-hop search databases.
#include <gtest/gtest.h>

#include "swmxip4.h"

namespace {

swmxIp4NhSearchEntryT Nh(uint32_t address, uint8_t macLast, uint32_t lif, uint32_t id = 0)
{
    swmxIp4NhSearchEntryT entry{id, address, lif, {0x02, 0, 0, 0, 0, macLast}};
    return entry;
}

swmxIp4EcmpNhSearchT Group(std::initializer_list<uint32_t> addresses, uint32_t id = 0)
{
    swmxIp4EcmpNhSearchT group{};
    group.nextHopId = id;
    for (uint32_t address : addresses)
        group.routeEntries[group.routeEntryListLen++] = {address, 1, {0x02, 0, 0, 0, 0, 1}};
    return group;
}

TEST(SwmxIp4Compare, NextHopsByAddressMacAndInterface)
{
    const struct {
        swmxIp4NhSearchEntryT a, b;
        uint32_t order;
    } cases[] = {
        {Nh(5, 1, 1, 7), Nh(5, 1, 1, 9), 0},  // the id is not compared
        {Nh(6, 0, 0), Nh(5, 9, 9), 1},
        {Nh(0x80000000, 0, 0), Nh(5, 9, 9), 1},  // unsigned
        {Nh(5, 1, 9), Nh(5, 2, 0), 2},
        {Nh(5, 2, 1), Nh(5, 2, 3), 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(swmxIp4NhSearchCompare(&c.a, &c.b), c.order) << c.a.nhIpAddr;
    const swmxIp4NhSearchEntryT present = Nh(1, 1, 1);
    EXPECT_EQ(swmxIp4NhSearchCompare(nullptr, nullptr), 0u);
    EXPECT_EQ(swmxIp4NhSearchCompare(nullptr, &present), 2u);
    EXPECT_EQ(swmxIp4NhSearchCompare(&present, nullptr), 1u);
}

TEST(SwmxIp4Compare, EcmpGroupsBySizeThenEntries)
{
    const swmxIp4EcmpNhSearchT two = Group({9, 9});
    const swmxIp4EcmpNhSearchT three = Group({1, 1, 1});
    EXPECT_EQ(swmxIp4EcmpNhSearchCompare(&two, &three), 2u);
    EXPECT_EQ(swmxIp4EcmpNhSearchCompare(&three, &two), 1u);
    const swmxIp4EcmpNhSearchT same = Group({9, 9}, 4);
    EXPECT_EQ(swmxIp4EcmpNhSearchCompare(&two, &same), 0u);
    const swmxIp4EcmpNhSearchT later = Group({9, 10});
    EXPECT_EQ(swmxIp4EcmpNhSearchCompare(&two, &later), 2u);
    EXPECT_EQ(swmxIp4EcmpNhSearchCompare(nullptr, &two), 2u);
    swmxIp4EcmpNhSearchT overlong = Group({1});
    overlong.routeEntryListLen = 9;
    swmxIp4EcmpNhSearchT overlong2 = overlong;
    EXPECT_EQ(swmxIp4EcmpNhSearchCompare(&overlong, &overlong2), 1u);
}

}  // namespace
