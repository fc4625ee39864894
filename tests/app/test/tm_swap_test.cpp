// The test rows follow the unit's boards: a card inserted into or pulled
// from a bay while the unit runs stops every running row as complete and
// builds the rows again from the boards as they are now; a board found at
// start-up, or a pull the swap manager refuses, leaves the rows alone.
#include <algorithm>
#include <array>
#include <map>

#include "shim_adpt_corswapm.h"
#include "shim_board_info.h"
#include "swiint.h"
#include "tm_core_fixture.h"

namespace {

using tmcore::calls_g;
using tmcore::HANDLE;
using tmcore::TmCore;

constexpr uint32_t ISOLATE = 0x1;
constexpr uint32_t POWER = 0x2;
constexpr uint32_t ENABLE = 0x4;
// One bay whose presence bit reads 1 while it is empty.
constexpr swapBayDescT bay_f = {1, 1, 0x100, 0x1, 0x1, 0x200, ISOLATE, POWER, ENABLE, 0, 0};
constexpr uint16_t TYPE_CARD = 60;
constexpr uint16_t TYPE_FIXED = 50;

std::map<uint32_t, uint32_t> registers_f;
uint16_t typeCode_f = TYPE_CARD;

uint32_t presenceRead(uint32_t address, uint32_t mask, uint32_t *value)
{
    *value = registers_f[address] & mask;
    return SWAP_STATUS_OK;
}

uint32_t powerWrite(uint32_t address, uint32_t bits, BOOL on)
{
    registers_f[address] = on ? registers_f[address] | bits : registers_f[address] & ~bits;
    return SWAP_STATUS_OK;
}

uint32_t identityRead(const swapBayDescT *, swapBoardIdentityT *identity)
{
    *identity = {typeCode_f, 1, "A1234567890"};
    return SWAP_STATUS_OK;
}

constexpr swapBayOpsT ops_f = {&bay_f, 1, presenceRead, powerWrite, identityRead};

class TmSwap : public TmCore {
protected:
    void SetUp() override
    {
        TmCore::SetUp();
        std::copy(std::begin(switchCreatedPorts_g), std::end(switchCreatedPorts_g), savedPorts_.begin());
        // The unit's switch ports as the rebuild reads them: three.
        std::fill(std::begin(switchCreatedPorts_g), std::end(switchCreatedPorts_g), SWITCH_PORT_NONE);
        for (uint32_t p = 0; p < 3; ++p)
            switchCreatedPorts_g[p] = p + 1;
        boardInfoClear();
        registers_f = {{bay_f.presenceAddress, bay_f.emptyValue}, {bay_f.powerAddress, ISOLATE}};
        typeCode_f = TYPE_CARD;
        ASSERT_EQ(swapBayOpsSet(&ops_f), SWAP_STATUS_OK);
    }
    void TearDown() override
    {
        swapBayOpsSet(nullptr);
        boardInfoClear();
        std::copy(savedPorts_.begin(), savedPorts_.end(), std::begin(switchCreatedPorts_g));
        TmCore::TearDown();
    }

    // The bay's presence as two polls confirm it.
    static void Board(bool present)
    {
        registers_f[bay_f.presenceAddress] = present ? 0 : bay_f.emptyValue;
        for (int poll = 0; poll < 2; ++poll)
            EXPECT_EQ(swapBaysPoll(), SWAP_STATUS_OK);
    }
    uint32_t rowsOf(uint32_t type)
    {
        uint32_t count = 0;
        for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
            count += tmTestRowGet(n)->type == type ? 1 : 0;
        return count;
    }
    // Rows from the test's own counts (one port) with eth0 under test.
    uint32_t Running()
    {
        build(1);
        const uint32_t eth0 = rowOf(TM_TYPE_ETH, 0);
        EXPECT_EQ(tmTestStart(HANDLE, eth0, TM_TEST_FULL, 1, 0, nullptr), TM_OK);
        calls_g = tmcore::callsT{};
        return eth0;
    }
    // The rows are the unit's (three switch ports), none running, and the
    // test that ran was detached once.
    void ExpectRebuilt(const char *name)
    {
        EXPECT_EQ(calls_g.detaches, 1u) << name;
        EXPECT_EQ(rowsOf(TM_TYPE_PORT), 3u) << name;
        EXPECT_EQ(rowsOf(TM_TYPE_VCT), 3u) << name;
        for (uint32_t n = 1; n <= tmTestRowCount(); ++n)
            EXPECT_EQ(tmTestRowGet(n)->running, 0u) << name << " row " << n;
        EXPECT_EQ(tmWork_g & TM_WORK_RESUME, 0u) << name << ": no start-up resume check";
    }

private:
    std::array<absPortNumT, SWITCH_CREATED_PORTS> savedPorts_{};
};

TEST_F(TmSwap, HotInsertionAndRemovalRebuildTheRows)
{
    Running();
    tmWork_g = 0;
    Board(true);
    ASSERT_EQ(swapBayStateGet(0), SWAP_BAY_IN);
    ExpectRebuilt("inserted");

    ASSERT_EQ(tmTestStart(HANDLE, rowOf(TM_TYPE_PORT, 2), TM_TEST_FULL, 1, 0, nullptr), TM_OK);
    calls_g = tmcore::callsT{};
    Board(false);
    ASSERT_EQ(swapBayStateGet(0), SWAP_BAY_EMPTY);
    ExpectRebuilt("removed");
}

TEST_F(TmSwap, StartUpBoardAndRefusedPullLeaveTheRowsAlone)
{
    const uint32_t eth0 = Running();
    const uint32_t rows = tmTestRowCount();
    registers_f[bay_f.presenceAddress] = 0;
    ASSERT_EQ(swapBayStartupCheck(0), SWAP_STATUS_OK);
    ASSERT_EQ(swapBayStateGet(0), SWAP_BAY_IN);
    EXPECT_EQ(tmTestRowGet(eth0)->running, 1u) << "a board found at start-up";
    EXPECT_EQ(tmTestRowCount(), rows);

    // A board that may not leave stays, and so do the rows.
    swapBayOpsSet(nullptr);
    boardInfoClear();
    ASSERT_EQ(swapBayOpsSet(&ops_f), SWAP_STATUS_OK);
    typeCode_f = TYPE_FIXED;
    ASSERT_TRUE(swapBayStateSet(SWAP_BAY_IN, bay_f.host, bay_f.slot));
    EXPECT_FALSE(swapBayStateSet(SWAP_BAY_EMPTY, bay_f.host, bay_f.slot));
    EXPECT_EQ(tmTestRowGet(eth0)->running, 1u) << "a refused pull";
    EXPECT_EQ(calls_g.detaches, 0u);
}

}  // namespace
