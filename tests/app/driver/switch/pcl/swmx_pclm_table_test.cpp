// The match-field table against the layout of the frame it describes.
#include <gtest/gtest.h>

#include <set>

#include "swmxpclm.h"

namespace {

TEST(SwmxPclFieldTable, TheUserDefinedFieldsAreEachUsedOnceInCodeOrder)
{
    std::set<uint32_t> seen;
    for (uint32_t code = 8; code < SWMX_PCL_FIELD_CODES; ++code)
        EXPECT_TRUE(seen.insert(pclFieldTypeMap[code].kitField).second) << code;
    EXPECT_EQ(seen.size(), 165U);
    EXPECT_EQ(*seen.begin(), 0x1AU);
    EXPECT_EQ(*seen.rbegin(), 0xBEU);
}

TEST(SwmxPclFieldTable, OnlyTheInternalFlagsTakeNoKeyByte)
{
    for (uint32_t code = 0; code < SWMX_PCL_FIELD_CODES; ++code) {
        const bool flag = code == 0 || code == 2 || code == 3;
        EXPECT_EQ(pclFieldTypeMap[code].width == 0, flag) << code;
    }
}

TEST(SwmxPclFieldTable, CodesSitWhereTheirFieldsAreInTheFrame)
{
    struct rowT {
        uint32_t code;
        uint8_t width;
        uint32_t kitField;
        uint8_t anchor;
        uint8_t offset;
    };
    const rowT rows[] = {
        {1, 2, SWMX_PCL_KIT_INLIF_INDEX, 0, 0},
        {SWMX_PCL_CODE_MAC_DA_TYPE, 0, SWMX_PCL_KIT_MAC_DA_TYPE, 0, 0},
        {SWMX_PCL_CODE_MAC_SA, 6, SWMX_PCL_KIT_MAC_SA, SWMX_PCL_ANCHOR_L2, 6},
        {SWMX_PCL_CODE_ETHERTYPE, 2, SWMX_PCL_KIT_MAC_FIRST_ETHERTYPE, SWMX_PCL_ANCHOR_L2, 12},
        {SWMX_PCL_CODE_VID, 2, SWMX_PCL_KIT_VID, 0, 0},
        {10, 2, 0x1C, SWMX_PCL_ANCHOR_L2, 16},
        {18, 1, 0x24, SWMX_PCL_ANCHOR_L2, 25},
        {23, 4, 0x29, SWMX_PCL_ANCHOR_L3, 12},
        {SWMX_PCL_CODE_L4_SPORT, 2, 0x2B, SWMX_PCL_ANCHOR_L4, 0},
        {SWMX_PCL_CODE_L4_DPORT, 2, 0x2C, SWMX_PCL_ANCHOR_L4, 2},
        {27, 1, 0x2D, SWMX_PCL_ANCHOR_L4, 13},
        {28, 1, 0x38, SWMX_PCL_ANCHOR_L3, 5},
        {31, 2, 0x3B, SWMX_PCL_ANCHOR_L3, 28},
        {32, 1, 0x2E, SWMX_PCL_ANCHOR_L3, 0},
        {SWMX_PCL_CODE_IPV6_NEXT_HEADER, 1, 0x30, SWMX_PCL_ANCHOR_L3, 6},
        {SWMX_PCL_CODE_L3_BYTE40, 1, 0x33, SWMX_PCL_ANCHOR_L3, 40},
        {41, 1, 0x37, SWMX_PCL_ANCHOR_L3, 53},
        {SWMX_PCL_CODE_L5_BYTE0, 1, 0x3C, SWMX_PCL_ANCHOR_L5, 0},
        // The largest L5BYTE and EIPBYTE offsets a rule may give, 37 and 65.
        {SWMX_PCL_CODE_L5_BYTE0 + 37, 1, 0x61, SWMX_PCL_ANCHOR_L5, 37},
        {SWMX_PCL_CODE_L3_BYTE0 + 65, 1, 0xBD, SWMX_PCL_ANCHOR_L3, 65},
        {105, 1, 0x7B, SWMX_PCL_ANCHOR_L5, 63},
        {SWMX_PCL_CODE_L3_BYTE0, 1, 0x7C, SWMX_PCL_ANCHOR_L3, 0},
        {172, 1, 0xBE, SWMX_PCL_ANCHOR_L3, 66},
    };
    for (const rowT &row : rows) {
        const pclFieldTypeMapEntryT &entry = pclFieldTypeMap[row.code];
        EXPECT_EQ(entry.width, row.width) << row.code;
        EXPECT_EQ(entry.kitField, row.kitField) << row.code;
        if (row.code >= 8) {
            EXPECT_EQ(entry.anchor, row.anchor) << row.code;
            EXPECT_EQ(entry.offset, row.offset) << row.code;
        }
    }
    // Layer-5 and layer-3 byte runs step one byte and one field per code.
    for (uint32_t code = SWMX_PCL_CODE_L5_BYTE0 + 1; code < SWMX_PCL_FIELD_CODES; ++code) {
        if (code == SWMX_PCL_CODE_L3_BYTE0)
            continue;
        EXPECT_EQ(pclFieldTypeMap[code].offset, pclFieldTypeMap[code - 1].offset + 1) << code;
        EXPECT_EQ(pclFieldTypeMap[code].kitField, pclFieldTypeMap[code - 1].kitField + 1) << code;
    }
}

}  // namespace
