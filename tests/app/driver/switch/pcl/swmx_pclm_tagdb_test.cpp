// The global bind point's tag type from the binding map: only the present
// ports that use the global PCL count.
#include "swmx_pclm_block_unit.h"

namespace {

constexpr uint32_t CUSTOMER = 0;
constexpr uint32_t NOT_NESTED = 2;

class SwmxPclTagGlobal : public swmxPclBlockTest {
protected:
    void SetUp() override
    {
        swmxPclBlockTest::SetUp();
        saved_ = switchSettings_g.nestedVlanMode;
        switchSettings_g.nestedVlanMode = 1;
        for (uint32_t k = 0; k < 12; ++k)
            Port(0, k)->nestedType = k < 2 ? CUSTOMER : NOT_NESTED;
    }
    void TearDown() override
    {
        switchSettings_g.nestedVlanMode = saved_;
        for (uint32_t k = 0; k < 12; ++k)
            Port(0, k)->nestedType = NOT_NESTED;
        swmxPclBlockTest::TearDown();
    }
    uint32_t Global()
    {
        return swmxPclConvertPortToTagType({SWMX_PCL_ATTACH_GLOBAL, uint8_t(Dyn(0).devNum), 0});
    }

private:
    uint32_t saved_ = 0;
};

TEST_F(SwmxPclTagGlobal, PortsBoundOnTheirOwnOrThroughAnAggregateOrAbsentDoNotCount)
{
    EXPECT_EQ(Global(), SWMX_PCL_TAG_TYPE_CORE | SWMX_PCL_TAG_TYPE_CUSTOMER);
    // Ports 2 to 10 with a PCL of their own, port 11 through a bound trunk.
    std::vector<swmxPclBindMapEntryT> map = Map(0);
    map[3] = {0, 7};
    for (uint32_t k = 2; k <= 10; ++k)
        map[SWMX_PCL_BIND_PORT_FIRST + k] = {0, 8};
    map[SWMX_PCL_BIND_PORT_FIRST + 11] = {1, 3};
    ASSERT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(0, map.data()), 0);
    EXPECT_EQ(Global(), SWMX_PCL_TAG_TYPE_CUSTOMER);
    // A port attached to a trunk without a PCL uses the global one again.
    map[3] = {0, SWMX_PCL_NO_PCL};
    ASSERT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(0, map.data()), 0);
    EXPECT_EQ(Global(), SWMX_PCL_TAG_TYPE_CORE | SWMX_PCL_TAG_TYPE_CUSTOMER);
    map[3] = {0, 7};
    ASSERT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(0, map.data()), 0);
    // Customer ports that are not present do not count either.
    swmxPclMgmtDb_g->instances[0].bindIndexValid[SWMX_PCL_BIND_PORT_FIRST] = 0;
    swmxPclMgmtDb_g->instances[0].bindIndexValid[SWMX_PCL_BIND_PORT_FIRST + 1] = 0;
    EXPECT_EQ(Global(), 0u);
}

}  // namespace
