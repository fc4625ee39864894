// The test rows: built from the board counts in their order and classes,
// found by group, type and unit, and by interface name.
#include "tm_core_fixture.h"

namespace {

using tmcore::TmCore;

TEST_F(TmCore, RowsAreBuiltInOrderWithTheirClassesAndTexts)
{
    ASSERT_EQ(build(2), 8u);
    struct expectedT {
        uint32_t type, unit, classBits;
        const char *text;
    };
    const expectedT expected[] = {
        {TM_TYPE_PORT, 1, TM_CLASS_BASE, "<Testing port0>"},    {TM_TYPE_PORT, 2, TM_CLASS_BASE, "<Testing port0>"},
        {TM_TYPE_ETH, 0, TM_CLASS_BASE, "<Testing eth0>"},      {TM_TYPE_ETH, 1, TM_CLASS_EXPANSION, "<Testing eth0>"},
        {TM_TYPE_ASYN, 0, TM_CLASS_BASE, "<Testing asyn0>"},    {TM_TYPE_ASYN, 1, TM_CLASS_BASE, "<Testing asyn0>"},
        {TM_TYPE_VCT, 1, TM_CLASS_CABLE, "<Testing VCT0>"},     {TM_TYPE_VCT, 2, TM_CLASS_CABLE, "<Testing VCT0>"},
    };
    for (uint32_t n = 1; n <= 8; ++n) {
        const tmTestT *row = tmTestRowGet(n);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, expected[n - 1].type) << n;
        EXPECT_EQ(row->unit, expected[n - 1].unit) << n;
        EXPECT_EQ(row->classBits, expected[n - 1].classBits) << n;
        EXPECT_STREQ(row->text, expected[n - 1].text) << n;
        EXPECT_EQ(row->running, 0u);
        EXPECT_EQ(row->resultState, TM_RESULT_NONE);
    }
    EXPECT_EQ(tmTestRowGet(0), nullptr);
    EXPECT_EQ(tmTestRowGet(9), nullptr);
}

// An absent entry below 256 makes no row; from 256 on every entry makes one.
// No ENCO rows while the channel count is 0; at most 193 rows.
TEST_F(TmCore, PortMapEntriesAndTheRowLimit)
{
    std::vector<uint32_t> map(258, TM_PORT_MAP_ABSENT);
    map[3] = 4;
    tmBoardCountsT counts{};
    counts.portMap = map;
    ASSERT_EQ(tmRowsBuild(counts), 6u);
    EXPECT_EQ(tmTestRowGet(1)->unit, 4u);
    EXPECT_EQ(tmTestRowGet(2)->unit, TM_PORT_MAP_ABSENT);
    EXPECT_EQ(tmTestRowGet(4)->type, TM_TYPE_VCT);

    std::vector<uint32_t> many(150);
    for (uint32_t j = 0; j < many.size(); ++j)
        many[j] = j + 1;
    counts.portMap = many;
    counts.encoChannels = 0;
    EXPECT_EQ(tmRowsBuild(counts), TM_ROWS_MAX);
    EXPECT_EQ(tmTestRowGet(TM_ROWS_MAX)->type, TM_TYPE_VCT);
    EXPECT_EQ(tmTestRowGet(TM_ROWS_MAX + 1), nullptr);
}

TEST_F(TmCore, NextFollowsTheGroupMask)
{
    build(1);  // port1, eth0, eth1 (expansion), asyn0, asyn1, VCT1
    std::vector<uint32_t> base, expansion, cable;
    for (uint32_t n = tmTestNext(0, TM_GROUP_BASE); n != 0; n = tmTestNext(n, TM_GROUP_BASE))
        base.push_back(n);
    for (uint32_t n = tmTestNext(0, TM_GROUP_EXPANSION); n != 0; n = tmTestNext(n, TM_GROUP_EXPANSION))
        expansion.push_back(n);
    for (uint32_t n = tmTestNext(0, TM_GROUP_CABLE); n != 0; n = tmTestNext(n, TM_GROUP_CABLE))
        cable.push_back(n);
    EXPECT_EQ(base, (std::vector<uint32_t>{1, 2, 4, 5}));
    EXPECT_EQ(expansion, (std::vector<uint32_t>{3}));
    EXPECT_EQ(cable, (std::vector<uint32_t>{6}));
    EXPECT_EQ(tmTestNext(0, TM_GROUP_COPROCESSOR), 0u);
}

TEST_F(TmCore, InterfaceNames)
{
    build(1);
    struct caseT {
        const char *name;
        uint32_t status;
        uint32_t row;
    };
    const caseT cases[] = {
        {"eth0", TM_OK, 2},    {"ETH1", TM_OK, 3},      {"eth001", TM_OK, 3},   {"asyn1", TM_OK, 5},
        {"eth2", TM_ERROR, 0}, {"eth1.2", TM_ERROR, 0}, {"eth256", TM_ERROR, 0}, {"eth1234", TM_ERROR, 0},
        {"eth", TM_ERROR, 0},  {"eth1.", TM_ERROR, 0},  {"eth.1", TM_ERROR, 0}, {"eth1.2.3", TM_ERROR, 0},
        {"eth0x", TM_ERROR, 0}, {"asy1", TM_ERROR, 0},   {"enco0", TM_ERROR, 0}, {"bri0", TM_ERROR, 0},
        {"eth1.256", TM_ERROR, 0}, {"", TM_ERROR, 0},
    };
    for (const caseT &c : cases) {
        uint32_t row = 0;
        EXPECT_EQ(tmTestRowByName(c.name, &row), c.status) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
    EXPECT_EQ(tmTestFind(TM_TYPE_ASYN, 0), 4u);
    EXPECT_EQ(tmTestFind(TM_TYPE_ENCO, 0), 0u);
}

}  // namespace
