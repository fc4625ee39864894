// The regions the kernel publishes for the application, as the application
// requests them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board_services.h"
#include "board_test_model.h"
#include "svr_config.h"

namespace {

TEST(BoardRegions, PublishedWithTheirPhysicalRangesUnderThePassword)
{
    BoardExpectInFreshProcess([] {
        ::setenv(OS_BUFFER_POOL_VARIABLE, "600", 1);
        BoardRegionsCreate();
        struct caseT {
            const char *name;
            uint32_t first;
            uint32_t last;
        };
        const caseT cases[] = {
            {"pci", 0x80000000, 0x9FFFFFFF},
            {"ccsrbar", 0xFF700000, 0xFF7FFFFF},
            {"pld_registers", 0xFF000000, 0xFF00FFFF},
            // The kit area, a few bytes of slack and 600 buffers.
            {"bufferPool", 0x10000000, 0x10000000 + 0x200000 + 8 + 600 * 2080 - 1},
        };
        for (const caseT &c : cases) {
            osObjectT region = 0;
            ASSERT_EQ(OsResourceRequest(c.name, SvrResourcePasswordGet(), &region), Success)
                << c.name;
            uint32_t first = 0;
            uint32_t last = 0;
            ASSERT_EQ(OsPhysicalRegionBoundsGet(region, &first, &last), Success) << c.name;
            EXPECT_EQ(first, c.first) << c.name;
            EXPECT_EQ(last, c.last) << c.name;
            osObjectT refused = 0;
            EXPECT_EQ(OsResourceRequest(c.name, "", &refused), PermissionDenied) << c.name;
        }
    });
}

}  // namespace
