// The layer-2 multicast group bookkeeping each device start sets up: the
// groups layer-2 multicast may use, and zeroed shadows for every group
// number; an allocation failure fails the device start and keeps nothing.
#include <cstdlib>
#include <vector>

#include "swmx_main_unit.h"
#include "swmxint.h"
#include "swmxl2mc.h"

namespace {

std::vector<size_t> asked_f;  // the entry count of each allocation
uint32_t failAt_f = 0;        // the allocation (1, 2, 3) that fails; 0 none

void *calloc_f(size_t count, size_t size)
{
    asked_f.push_back(count);
    return asked_f.size() == failAt_f ? nullptr : std::calloc(count, size);
}

class SwmxL2Mc : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        asked_f.clear();
        failAt_f = 0;
        swmxL2McCalloc_g = calloc_f;
    }
    void TearDown() override
    {
        swmxL2McCalloc_g = std::calloc;
        swmxGlobals_g.enhancedMode = 0;
        swmxCfgClear();
        swmxMainTest::TearDown();
    }
};

TEST_F(SwmxL2Mc, TheDeviceStartCountsTheGroupsAndZeroesEveryShadow)
{
    swmxDynT &dyn = Dyn(0);
    dyn.l2VidxInUse = 9;
    ASSERT_EQ(swmxL2MCDeviceInitialise(&dyn), 0);
    EXPECT_EQ(dyn.l2VidxCapacity, 6151u);
    EXPECT_EQ(dyn.l2VidxInUse, 0u);
    EXPECT_EQ(asked_f, (std::vector<size_t>{8191, 8191, 8191}));
    EXPECT_EQ(dyn.vidxPortMapShadow[8190][0] | dyn.vidxPortMapShadow[8190][1], 0u);
    EXPECT_EQ(dyn.vidxUntaggedPortMapShadow[0][1], 0u);
    EXPECT_EQ(dyn.vidxCpuShadow[8190], 0);
    // The next-hop enhanced mode takes more multicast group identifiers for IPv4.
    swmxGlobals_g.enhancedMode = 2;
    swmxCfgDeviceInitialise(Instance(0)->dev);
    ASSERT_EQ(swmxL2MCDeviceInitialise(&dyn), 0);
    EXPECT_EQ(dyn.l2VidxCapacity, 5391u);
}

TEST_F(SwmxL2Mc, AnAllocationFailureKeepsNothingAndFailsTheDeviceStart)
{
    Extended();
    struct caseT {
        uint32_t failAt;
        const char *line;
    };
    for (const caseT &c : {caseT{1, "swmxL2MCDeviceInitialise(): malloc for vidxPortMapShadow failed\r\n"},
                           caseT{2, "swmxL2MCDeviceInitialise(): malloc for vidxUntaggedPortMapShadow failed\r\n"},
                           caseT{3, nullptr}}) {
        SCOPED_TRACE(c.failAt);
        asked_f.clear();
        failAt_f = c.failAt;
        swmxDynT &dyn = Dyn(0);
        EXPECT_EQ(swmxL2MCDeviceInitialise(&dyn), -200);
        EXPECT_EQ(dyn.vidxPortMapShadow, nullptr);
        EXPECT_EQ(dyn.vidxUntaggedPortMapShadow, nullptr);
        EXPECT_EQ(dyn.vidxCpuShadow, nullptr);
        const std::string out = Console();
        if (c.line != nullptr)
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
    asked_f.clear();
    failAt_f = 1;
    EXPECT_EQ(swmxDeviceInitialise(Instance(0)), -200);
}

}  // namespace
