// MSTP's records and start-up: port identifiers, default path costs and
// the octet-string order of vectors.
#include <gtest/gtest.h>

#include "mstp_unit.h"

namespace {

TEST(MstpRecords, PortIdentifiersCostsAndVectorOrder)
{
    // Port 5 (the sixth) at priority 128; the low bits of a priority never count.
    EXPECT_EQ(mstpPortIdMake(128, 5), 0x8006);
    EXPECT_EQ(mstpPortIdMake(0x8F, 5), 0x8006);
    EXPECT_EQ(mstpPortIdMake(0, 63), 0x0040);

    const struct {
        uint32_t speed;
        uint32_t cost;
    } costs[] = {{100, 200000}, {1000, 20000}, {10000, 2000}, {10, 2000000}, {0, 2000000}, {2500, 2000000}};
    for (const auto &c : costs)
        EXPECT_EQ(mstpPathCostBySpeed(c.speed), c.cost) << c.speed;

    mstpPriorityVectorT a{};
    mstpPriorityVectorT b{};
    EXPECT_EQ(sizeof(mstpPriorityVectorT), 36u);
    EXPECT_EQ(sizeof(mstpConfigIdT), 51u);
    EXPECT_EQ(mstpVectorCompare(&a, &b, sizeof(a)), 0u);
    mstpPut32(b.externalRootPathCost, 0x100);  // a larger cost is worse
    EXPECT_EQ(mstpVectorCompare(&a, &b, sizeof(a)), 1u);
    EXPECT_EQ(mstpVectorCompare(&b, &a, sizeof(a)), 2u);
    a.rootId.priority[0] = 0x10;  // an earlier octet decides
    EXPECT_EQ(mstpVectorCompare(&a, &b, sizeof(a)), 2u);
    EXPECT_EQ(mstpVectorCompare(&a, &b, 0), 0u);
}

}  // namespace
