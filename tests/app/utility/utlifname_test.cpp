#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "utlifname.h"

TEST(UtlIfName, TypesInstancesAndWidth)
{
    struct caseT {
        uint32_t id;
        const char *name;
    };
    const caseT cases[] = {
        {0x00018001, "vlan1       "}, {0x0FA08000, "vlan4000    "}, {0x00000203, "eth3        "},
        {0x12340407, "fr7         "}, {0x00050800, "ppp5        "}, {0x000010FF, "virt255     "},
        {0x00002001, "x25t1       "}, {0x00004002, "slip2       "}, {0x00000100, "unknown     "},
        {0x00000000, "unknown     "}, {0xFFFF8000, "vlan65535   "},
    };
    for (const caseT &c : cases) {
        char buffer[UTL_IF_NAME_WIDTH + 1];
        EXPECT_EQ(utlIfNameFormat(buffer, c.id), UTL_IF_NAME_WIDTH);
        EXPECT_EQ(std::string(buffer), c.name) << std::hex << c.id;
    }
}
