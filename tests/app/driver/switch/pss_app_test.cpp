// The SDK application layer's system initialisation against the kit model
// in step mode, with a small test board in a row of the board table: the
// board checks, the device list, the once-only entry, the user exits and
// what a device already up is spared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pssVekAppInt.h"
#include "switchkit_log.h"
#include "switchkit_model.h"

namespace {

constexpr uint32_t TEST_BOARD = 3;
constexpr uint32_t SECOND_BOARD = 9;
constexpr uint32_t PP_TYPE = 0x00D111AB;

struct testBoardT {
    uint8_t numPp = 2;
    GT_STATUS countsStatus = GT_OK;
    std::array<uint8_t, 4> map{0, 1, 2, 3};
    std::vector<std::string> calls;
    uint32_t exit1Status = VEK_APP_CTL_RUN;
    GT_STATUS exit1Result = GT_OK;
};
testBoardT board_g;

void note_f(const std::string &call)
{
    board_g.calls.push_back(call);
}

GT_STATUS counts_f(uint8_t, uint8_t *numPp, uint8_t *numFa, uint8_t *numXbar, uint32_t *variant)
{
    note_f("counts");
    *numPp = board_g.numPp;
    *numFa = 0;
    *numXbar = 0;
    *variant = 0;
    return board_g.countsStatus;
}

GT_STATUS pp1_f(uint8_t, uint8_t device, kitPpPhase1ParamsT *params)
{
    note_f("pp1 " + std::to_string(device));
    params->devNum = device;
    params->deviceType = PP_TYPE;
    return GT_OK;
}

GT_STATUS ppLogical_f(uint8_t, uint8_t device, kitPpLogicalParamsT *params)
{
    params->devNum = device;
    return GT_OK;
}

GT_STATUS after1_f(uint8_t)
{
    note_f("after1");
    return GT_OK;
}

GT_STATUS after2_f(uint8_t)
{
    note_f("after2");
    return GT_OK;
}

GT_STATUS afterLogical_f(uint8_t)
{
    note_f("afterLogical");
    return GT_OK;
}

// Board 0's system record, and the second board's (7 of its word 7 when
// the boards are to disagree).
GT_STATUS sys0_f(uint8_t, kitSysLogicalParamsT *params)
{
    params->vidxCount = 100;
    params->words7To23[2] = 5;  // word 9
    return GT_OK;
}

uint32_t secondWord7_g = 0;

GT_STATUS sys1_f(uint8_t, kitSysLogicalParamsT *params)
{
    params->vidxCount = 50;
    params->words7To23[0] = secondWord7_g;
    params->words7To23[2] = 9;
    return GT_OK;
}

GT_STATUS exit6_f(vekAppInitCtlT *, uint32_t localUnitNum)
{
    note_f("exit6 " + std::to_string(localUnitNum));
    return GT_OK;
}

GT_STATUS routine_f(uint8_t, vekAppBoardFuncsT *funcs)
{
    note_f("routine");
    funcs->deviceCountsGet = counts_f;
    funcs->ppParams1Get = pp1_f;
    funcs->afterPhase1 = after1_f;
    funcs->afterPhase2 = after2_f;
    funcs->ppLogicalParamsGet = ppLogical_f;
    funcs->afterLogicalInit = afterLogical_f;
    funcs->sysLogicalParamsGet = sys0_f;
    return GT_OK;
}

GT_STATUS secondRoutine_f(uint8_t revision, vekAppBoardFuncsT *funcs)
{
    routine_f(revision, funcs);
    funcs->sysLogicalParamsGet = sys1_f;
    return GT_OK;
}

GT_STATUS map_f(uint8_t *devMap, uint32_t)
{
    for (uint32_t k = 0; k < board_g.map.size(); ++k)
        devMap[k] = board_g.map[k];
    return GT_OK;
}

GT_STATUS exit1_f(vekAppInitCtlT *ctl)
{
    note_f("exit1");
    ctl->status = board_g.exit1Status;
    return board_g.exit1Result;
}

// Phase 2 builds the devices' rings in DMA memory, which the test board
// has none of: its exit does the phase.
GT_STATUS exit2_f(vekAppInitCtlT *ctl, uint32_t)
{
    note_f("exit2");
    ctl->status = VEK_APP_CTL_SKIP;
    return GT_OK;
}

GT_STATUS exit2Run_f(vekAppInitCtlT *ctl, uint32_t)
{
    note_f("exit2");
    ctl->status = VEK_APP_CTL_RUN;
    return GT_OK;
}

class PssApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_g = testBoardT{};
        pssVekAppClear();
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        SwitchKitCallFaultsClear();
        SwitchKitCallLogClear();
        saved_ = vekAppBoardTable[TEST_BOARD - 1].boardRoutine;
        vekAppBoardTable[TEST_BOARD - 1].boardRoutine = routine_f;
        vekAppBoardTable[SECOND_BOARD - 1].boardRoutine = secondRoutine_f;
        secondWord7_g = 0;
        vekAppUserExitSet(nullptr, nullptr, exit2_f, nullptr, nullptr, map_f, nullptr);
    }
    void TearDown() override
    {
        vekAppBoardTable[TEST_BOARD - 1].boardRoutine = saved_;
        vekAppBoardTable[SECOND_BOARD - 1].boardRoutine = saved_;
        SwitchKitCallFaultsClear();
        pssVekAppClear();
    }
    static std::vector<std::string> KitCalls()
    {
        std::vector<std::string> names = SwitchKitCallNamesGet();
        SwitchKitCallLogClear();
        return names;
    }
    vekAppBoardRoutineT saved_ = nullptr;
};

TEST_F(PssApp, BoardsOutsideTheTableOrWithoutARoutineAreRefusedBeforeAnyKitCall)
{
    struct caseT {
        uint32_t boardIndex;
        uint32_t revision;
        GT_STATUS expected;
    };
    // Board 1 is supported but has no routine: refused, never called.
    const caseT cases[] = {{0, 0, GT_BAD_PARAM}, {14, 0, GT_BAD_PARAM}, {2, 0, GT_FAIL},
                           {TEST_BOARD, 2, GT_FAIL}, {1, 0, GT_FAIL}, {4, 0, GT_FAIL}};
    for (const caseT &c : cases) {
        EXPECT_EQ(vekAppInitSystem(c.boardIndex, c.revision, 0, 0), c.expected) << c.boardIndex;
        EXPECT_TRUE(KitCalls().empty()) << c.boardIndex;
    }
    EXPECT_TRUE(board_g.calls.empty());
}

TEST_F(PssApp, StagesRunInOrderOverTheDeviceMap)
{
    board_g.numPp = 4;
    board_g.map = {5, 2, 7, 1};
    ASSERT_EQ(vekAppInitSystem(TEST_BOARD, 0, 0, 0), GT_OK);
    EXPECT_EQ(board_g.calls, (std::vector<std::string>{"routine", "counts", "pp1 5", "pp1 2", "pp1 7", "pp1 1",
                                                        "after1", "exit2", "after2", "afterLogical"}));
    std::vector<std::string> kit = KitCalls();
    const std::vector<std::string> head(kit.begin(), kit.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"coreOsMemInit", "coreGeneralInit", "coreSysConfigInit",
                                              "coreCorePhase1Init", "corePpPhase1Init", "corePpRegListWrite"}));
    EXPECT_EQ(kit.back(), "coreSysConfigDone");
    for (uint8_t device : {5, 2, 7, 1}) {
        EXPECT_EQ(vekAppDevInfo[device].inSystem, 1U);
        EXPECT_EQ(vekAppDevInfo[device].logicalDone, 1U);
        EXPECT_EQ(vekAppDevInfo[device].kitDevice.deviceType, PP_TYPE);
    }
    EXPECT_EQ(vekAppState_g.sysInitialised, 1U);
}

TEST_F(PssApp, TheOnceEntryRunsAgainOnlyAfterAFailure)
{
    board_g.countsStatus = GT_FAIL;
    EXPECT_EQ(vekAppSysInitOnce(TEST_BOARD, 0, 0, 0), GT_FAIL);
    board_g.countsStatus = GT_OK;
    board_g.calls.clear();
    KitCalls();
    EXPECT_EQ(vekAppSysInitOnce(TEST_BOARD, 0, 0, 0), GT_OK);
    EXPECT_FALSE(board_g.calls.empty());
    // The general initialisation's first part ran on the first call only.
    EXPECT_EQ(KitCalls().front(), "coreSysConfigInit");
    board_g.calls.clear();
    EXPECT_EQ(vekAppSysInitOnce(TEST_BOARD, 0, 0, 0), GT_OK);
    EXPECT_TRUE(board_g.calls.empty());
    EXPECT_TRUE(KitCalls().empty());
}

TEST_F(PssApp, AnExitSkipsItsStepOrStopsTheInitialisation)
{
    vekAppUserExitSet(nullptr, exit1_f, nullptr, nullptr, nullptr, nullptr, nullptr);
    board_g.exit1Status = VEK_APP_CTL_SKIP;
    ASSERT_EQ(vekAppInitSystem(TEST_BOARD, 0, 0, 0), GT_OK);
    EXPECT_EQ(board_g.calls,
              (std::vector<std::string>{"routine", "counts", "exit1", "exit2", "after2", "afterLogical"}));

    board_g.calls.clear();
    board_g.exit1Status = VEK_APP_CTL_STOP;
    board_g.exit1Result = 7;
    EXPECT_EQ(vekAppInitSystem(TEST_BOARD, 0, 0, 0), 7U);
    EXPECT_EQ(board_g.calls, (std::vector<std::string>{"routine", "counts", "exit1"}));
}

TEST_F(PssApp, AnExitSetWithNullKeepsTheOneBefore)
{
    vekAppUserExitSet(nullptr, exit1_f, nullptr, nullptr, nullptr, nullptr, nullptr);
    vekAppUserExitSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    board_g.exit1Status = VEK_APP_CTL_STOP;
    EXPECT_EQ(vekAppInitSystem(TEST_BOARD, 0, 0, 0), GT_OK);
    EXPECT_EQ(board_g.calls.back(), "exit1");
}

TEST_F(PssApp, ADeviceAlreadyUpIsSparedBothPhasesButMarkedSeen)
{
    vekAppUserExitSet(nullptr, nullptr, exit2Run_f, nullptr, nullptr, nullptr, nullptr);
    board_g.numPp = 1;
    vekAppState_g.sysInitialised = 1;
    vekAppState_g.ppPhase2Done[0] = 1;
    ASSERT_EQ(vekAppInitSystem(TEST_BOARD, 0, 0, 0), GT_OK);
    EXPECT_EQ(std::count(board_g.calls.begin(), board_g.calls.end(), "pp1 0"), 0);
    const std::vector<std::string> kit = KitCalls();
    for (const char *name : {"coreCorePhase1Init", "corePpPhase1Init", "coreCorePhase2Init", "corePpPhase2Init"})
        EXPECT_EQ(std::count(kit.begin(), kit.end(), name), 0) << name;
    EXPECT_EQ(vekAppDevInfo[0].phase1Seen, 1U);
    EXPECT_EQ(vekAppDevInfo[0].ppPhase2Done, 1U);
}

TEST_F(PssApp, ARenumberedDeviceTakesItsEntryAlong)
{
    std::array<uint32_t, 2> words{0x00010305, 0x0000037F};
    vekAppDevInfo[3].devNum = 3;
    vekAppDevInfo[3].inSystem = 1;
    vekAppDevInfo[3].kitDevice = kitDevRecordT{PP_TYPE, 2, words.data(), 0};
    EXPECT_EQ(vekAppDevNumChange(3, 5), GT_OK);
    const vekAppDevInfoT zero{};
    EXPECT_EQ(std::memcmp(&vekAppDevInfo[3], &zero, sizeof(zero)), 0);
    EXPECT_EQ(vekAppDevInfo[5].devNum, 5);
    EXPECT_EQ(vekAppDevInfo[5].prevDevNum, 3);
    EXPECT_EQ(vekAppDevInfo[5].inSystem, 1U);
    EXPECT_EQ(words, (std::array<uint32_t, 2>{0x00010505, 0x0000057F}));
}

TEST_F(PssApp, TwoBoardsAreCheckedByTheTableAndNeedTheirRoutines)
{
    EXPECT_EQ(vekAppInitSystemTwoBoards(0, TEST_BOARD, 0, 0, 0, TEST_BOARD, 0, 0, 0), GT_BAD_PARAM);
    EXPECT_EQ(vekAppInitSystemTwoBoards(2, TEST_BOARD, 0, 0, 0, 14, 0, 0, 0), GT_BAD_PARAM);
    // Board 1 has no routine: refused, not called.
    EXPECT_EQ(vekAppInitSystemTwoBoards(1, 1, 0, 0, 0, 0, 0, 0, 0), GT_FAIL);
    EXPECT_EQ(vekAppInitSystemTwoBoards(2, TEST_BOARD, 0, 0, 0, 2, 3, 0, 0), GT_FAIL);
    EXPECT_TRUE(KitCalls().empty());
}

TEST_F(PssApp, TwoBoardsEachBringTheirOwnDeviceAndMergeTheSystemRecord)
{
    vekAppUserExitSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, exit6_f);
    board_g.map = {4, 6, 0x7F, 0x7F};
    ASSERT_EQ(vekAppInitSystemTwoBoards(2, TEST_BOARD, 0, 0, 0, SECOND_BOARD, 0, 1, 0), GT_OK);
    EXPECT_EQ(std::count(board_g.calls.begin(), board_g.calls.end(), "pp1 4"), 1);
    EXPECT_EQ(std::count(board_g.calls.begin(), board_g.calls.end(), "pp1 6"), 1);
    EXPECT_EQ(std::vector<std::string>(board_g.calls.end() - 2, board_g.calls.end()),
              (std::vector<std::string>{"exit6 0", "exit6 1"}));
    const std::vector<switchKitCallT> calls = SwitchKitCallLogGet();
    const auto sys = std::find_if(calls.begin(), calls.end(),
                                  [](const switchKitCallT &c) { return c.name == "coreSysLogicalInit"; });
    ASSERT_NE(sys, calls.end());
    uint32_t words[24];
    std::memcpy(words, sys->record.data(), sizeof words);
    EXPECT_EQ(words[1], 50u);  // the smaller
    EXPECT_EQ(words[9], 9u);   // the larger
    for (uint8_t device : {4, 6})
        EXPECT_EQ(vekAppDevInfo[device].logicalDone, 1u) << int(device);
}

TEST_F(PssApp, TwoBoardsThatDisagreeOnASharedWordCannotShareTheSystem)
{
    secondWord7_g = 7;
    board_g.map = {4, 6, 0x7F, 0x7F};
    EXPECT_EQ(vekAppInitSystemTwoBoards(2, TEST_BOARD, 0, 0, 0, SECOND_BOARD, 0, 1, 0), GT_FAIL);
    const std::vector<std::string> names = KitCalls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "coreSysLogicalInit"), 0);
}

}  // namespace
