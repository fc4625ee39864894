// The card swap manager against two bays on a fake register file: presence
// polls with debounce, insertion and removal as the sessions, the log and
// the trigger module see them, boards that may not leave, and the System
// module's trigger handler.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "char_session.h"
#include "cmd_driver.h"
#include "log.h"
#include "mono.h"
#include "os.h"
#include "shim_adpt_corswapm.h"
#include "shim_board_info.h"
#include "shim_rtc.h"
#include "stderr_capture.h"
#include "sys.h"
#include "sysmod.h"
#include "test_exception.h"
#include "trg.h"
#include "tty.h"
#include "tty_owner.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t ISOLATE = 0x1;
constexpr uint32_t POWER = 0x2;
constexpr uint32_t ENABLE = 0x4;
// Bay 0 reads its presence bit set when empty, bay 1 clear when empty.
constexpr swapBayDescT bays_f[] = {
    {1, 1, 0x100, 0x1, 0x1, 0x200, ISOLATE, POWER, ENABLE, 0, 0},
    {1, 2, 0x104, 0x2, 0x0, 0x204, ISOLATE, POWER, ENABLE, 0, 0},
};
constexpr uint16_t TYPE_CARD = 60;
constexpr uint16_t TYPE_FIXED = 50;
constexpr char NAME_CARD[] = "QL-8E expansion card";
constexpr char NAME_FIXED[] = "QL-MGT management card";

std::map<uint32_t, uint32_t> registers_f;
swapBoardIdentityT identities_f[2];
bool identityFails_f = false;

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

uint32_t identityRead(const swapBayDescT *bay, swapBoardIdentityT *identity)
{
    if (identityFails_f)
        return SWAP_STATUS_HARDWARE;
    *identity = identities_f[bay->slot - 1];
    return SWAP_STATUS_OK;
}

constexpr swapBayOpsT ops_f = {bays_f, 2, presenceRead, powerWrite, identityRead};

std::string written_f;

uint32_t ownerWrite(uint32_t, switchPktT *chain)
{
    written_f += TtyChainTake(chain);
    return 1;
}

class SwapManager : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        const ttySessionParamsT params = {1, 25, TTY_KIND_ASYN, 0, ownerWrite};
        tty_ = ttyAttach(&params);
        ttyPromptPrint(tty_);
        sysMessagesInstall();
        boardInfoClear();
        registers_f = {{0x100, 0x1}, {0x104, 0x0}, {0x200, ISOLATE}, {0x204, ISOLATE}};
        identities_f[0] = {TYPE_CARD, 2, "A1234567890"};
        identities_f[1] = {TYPE_CARD, 3, "B1234567890"};
        identityFails_f = false;
        ASSERT_EQ(swapBayOpsSet(&ops_f), SWAP_STATUS_OK);
        Written();
        logRecordedTake();
        trgModuleEventsTake();
    }
    void TearDown() override
    {
        swapBayOpsSet(nullptr);
        boardInfoClear();
        ttyReset();
    }

    static std::string Written()
    {
        TtyServe();
        std::string taken;
        taken.swap(written_f);
        return taken;
    }
    // Sets the bay's presence register and polls every bay `polls` times.
    static void Board(uint32_t bay, bool present, int polls = 2)
    {
        const swapBayDescT &desc = bays_f[bay];
        registers_f[desc.presenceAddress] = present ? desc.presenceMask & ~desc.emptyValue : desc.emptyValue;
        for (int poll = 0; poll < polls; ++poll)
            EXPECT_EQ(swapBaysPoll(), SWAP_STATUS_OK);
    }
    static std::vector<logRecordedT> SwapLogs()
    {
        std::vector<logRecordedT> swaps;
        for (const logRecordedT &record : logRecordedTake()) {
            if (record.source == "shim_adpt_corswapm")
                swaps.push_back(record);
        }
        return swaps;
    }
    // The events raised since the last take: each must be the System
    // module's, once for every trigger 1..250, all with the same event.
    static std::vector<uint32_t> Events()
    {
        std::vector<uint32_t> events;
        const std::vector<trgModuleEventT> raised = trgModuleEventsTake();
        for (size_t n = 0; n < raised.size(); ++n) {
            EXPECT_EQ(raised[n].trigger, n % TRG_TRIGGER_MAX + 1);
            EXPECT_EQ(raised[n].module, 34u);
            EXPECT_EQ(raised[n].argument, 0u);
            if (n % TRG_TRIGGER_MAX == 0)
                events.push_back(raised[n].event);
        }
        EXPECT_EQ(raised.size() % TRG_TRIGGER_MAX, 0u);
        return events;
    }

    uint32_t tty_ = 0;
};

TEST_F(SwapManager, OnlyAReadingConfirmedByTheNextPollChangesTheBay)
{
    struct caseT {
        const char *name;
        std::vector<bool> readings;
        uint8_t state;
    };
    const caseT cases[] = {
        {"bounce", {true, false, true}, SWAP_BAY_EMPTY},
        {"single reading", {true}, SWAP_BAY_EMPTY},
        {"confirmed", {true, true}, SWAP_BAY_IN},
        {"bounce then confirmed", {true, false, true, true}, SWAP_BAY_IN},
        {"pulled on one poll only", {true, true, false, true}, SWAP_BAY_IN},
    };
    for (const caseT &c : cases) {
        SetUp();
        for (const bool present : c.readings)
            Board(0, present, 1);
        EXPECT_EQ(swapBayStateGet(0), c.state) << c.name;
        EXPECT_EQ(Events().size(), c.state == SWAP_BAY_IN ? 1u : 0u) << c.name;
        EXPECT_EQ(swapBayStateGet(1), SWAP_BAY_EMPTY) << c.name;
        TearDown();
    }
}

TEST_F(SwapManager, BoardFoundAtStartUpIsBroughtUpWithoutAnnouncement)
{
    registers_f[bays_f[0].presenceAddress] = bays_f[0].presenceMask & ~bays_f[0].emptyValue;
    EXPECT_EQ(swapBayStartupCheck(0), SWAP_STATUS_OK);
    EXPECT_EQ(swapBayStartupCheck(1), SWAP_STATUS_OK);
    EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_IN);
    EXPECT_EQ(swapBayStateGet(1), SWAP_BAY_EMPTY);
    EXPECT_EQ(registers_f[0x200], POWER | ENABLE);
    EXPECT_EQ(Written(), "");
    EXPECT_TRUE(SwapLogs().empty());
    Events();
    Board(0, true);
    EXPECT_EQ(Events().size(), 0u) << "the polls take the board as already there";
    Board(0, false);
    EXPECT_NE(Written().find("hot-swapped out"), std::string::npos);
}

TEST_F(SwapManager, InsertedPulledAndPutBackBoardIsAnnouncedLoggedAndRaised)
{
    Board(0, true);
    EXPECT_NE(Written().find("Info (1034266): Board " + std::string(NAME_CARD) + " hot-inserted.\r\n"),
              std::string::npos);
    uint32_t number = 0;
    ASSERT_TRUE(swapBayBoardGet(0, &number));
    const boardRecordT *record = boardRecordGet(number);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(number, 1u) << "the lowest free board number";
    EXPECT_EQ(record->typeCode, TYPE_CARD);
    EXPECT_EQ(record->revision, 2u);
    EXPECT_EQ(record->bay, 0x8000u) << "bay index 0, a removable card";
    EXPECT_STREQ(record->serial, "A1234567890");
    EXPECT_EQ(boardCountGet(), 1u);
    EXPECT_EQ(registers_f[0x200], POWER | ENABLE) << "isolation released, powered and enabled";
    std::vector<logRecordedT> logs = SwapLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].module, 34u);
    EXPECT_EQ(logs[0].type, 22u);
    EXPECT_EQ(logs[0].subtype, 4u);
    EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, 6u);
    EXPECT_EQ(logs[0].reference, "Host 1 slot 1");
    EXPECT_NE(logs[0].text.find(NAME_CARD), std::string::npos) << logs[0].text;
    EXPECT_NE(logs[0].text.find("A1234567890"), std::string::npos) << logs[0].text;
    EXPECT_EQ(Events(), std::vector<uint32_t>{SWAP_EVENT_IN});

    Board(0, false);
    EXPECT_NE(Written().find("Info (1034268): Board " + std::string(NAME_CARD) + " hot-swapped out.\r\n"),
              std::string::npos);
    EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_EMPTY);
    EXPECT_EQ(boardRecordGet(number), nullptr);
    EXPECT_EQ(boardCountGet(), 0u);
    EXPECT_EQ(registers_f[0x200], ISOLATE) << "disabled, powered off and isolated";
    logs = SwapLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, 6u);
    EXPECT_EQ(Events(), std::vector<uint32_t>{SWAP_EVENT_OUT});

    identities_f[0].serial[0] = 'C';
    Board(0, true);
    EXPECT_NE(Written().find("Info (1034267): Board " + std::string(NAME_CARD) + " hot-swapped in.\r\n"),
              std::string::npos);
    logs = SwapLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, 5u);
    EXPECT_EQ(Events(), std::vector<uint32_t>{SWAP_EVENT_IN});

    Board(1, true);
    EXPECT_NE(Written().find("hot-inserted"), std::string::npos) << "the other bay never held a board";
    logs = SwapLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, 4u);
    EXPECT_EQ(logs[0].reference, "Host 1 slot 2");
    ASSERT_TRUE(swapBayBoardGet(1, &number));
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(boardRecordGet(number)->bay, 0x8001u);
    EXPECT_EQ(boardCountGet(), 2u);
}

TEST_F(SwapManager, ForgottenPreviousOccupantMakesTheNextBoardHotInserted)
{
    Board(0, true);
    Board(0, false);
    SwapLogs();
    ASSERT_EQ(swapBayPreviousDelete(0), SWAP_STATUS_OK);
    const std::vector<logRecordedT> logs = SwapLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, 7u);
    EXPECT_EQ(swapBayPreviousDelete(0), SWAP_STATUS_NO_BAY);
    Written();
    Board(0, true);
    EXPECT_NE(Written().find("hot-inserted"), std::string::npos);
}

TEST_F(SwapManager, FixedBoardStaysInItsBayWithAnErrorAndNoEvent)
{
    identities_f[0].typeCode = TYPE_FIXED;
    Board(0, true);
    Written();
    SwapLogs();
    Events();
    Board(0, false);
    EXPECT_NE(Written().find("Error (3034269): Board " + std::string(NAME_FIXED) + " cannot be hot-swapped.\r\n"),
              std::string::npos);
    EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_IN);
    uint32_t number = 0;
    ASSERT_TRUE(swapBayBoardGet(0, &number));
    EXPECT_NE(boardRecordGet(number), nullptr);
    EXPECT_EQ(registers_f[0x200], POWER | ENABLE);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(SwapLogs().empty());
}

TEST_F(SwapManager, FailedInsertionLeavesTheBayEmptyAndPoweredDown)
{
    struct caseT {
        const char *name;
        bool identityFails;
        uint16_t typeCode;
    };
    const caseT cases[] = {
        {"identity unreadable", true, TYPE_CARD},
        {"type without initialisation", false, 7},
        {"type beyond the table", false, 300},
    };
    for (const caseT &c : cases) {
        SetUp();
        identityFails_f = c.identityFails;
        identities_f[0].typeCode = c.typeCode;
        Board(0, true);
        EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_EMPTY) << c.name;
        EXPECT_EQ(registers_f[0x200], ISOLATE) << c.name;
        EXPECT_EQ(boardRecordGet(1), nullptr) << c.name;
        EXPECT_TRUE(Events().empty()) << c.name;
        EXPECT_TRUE(SwapLogs().empty()) << c.name;
        EXPECT_EQ(Written().find("Board"), std::string::npos) << c.name;
        TearDown();
    }
}

TEST_F(SwapManager, StateChangesOnlyBetweenEmptyAndIn)
{
    EXPECT_FALSE(swapBayStateSet(SWAP_BAY_IN, 1, 3)) << "no such bay";
    EXPECT_FALSE(swapBayStateSet(SWAP_BAY_IN, 2, 1)) << "no such host";
    EXPECT_FALSE(swapBayStateSet(SWAP_BAY_EMPTY, 1, 1)) << "already empty";
    EXPECT_TRUE(swapBayStateSet(SWAP_BAY_IN, 1, 1));
    EXPECT_FALSE(swapBayStateSet(SWAP_BAY_INSERTING, 1, 1)) << "already in";
    EXPECT_EQ(Events(), std::vector<uint32_t>{SWAP_EVENT_IN});
    EXPECT_EQ(swapBayPoll(2), SWAP_STATUS_NO_BAY);
    EXPECT_EQ(swapBayPollStart(2, TRUE), SWAP_STATUS_NO_BAY);
    EXPECT_EQ(swapTriggerRaise(2), SWAP_STATUS_BAD_EVENT);
    EXPECT_TRUE(Events().empty());

    swapBayDescT many[SWAP_BAY_MAX + 1] = {};
    const swapBayOpsT tooMany = {many, SWAP_BAY_MAX + 1, presenceRead, powerWrite, identityRead};
    EXPECT_EQ(swapBayOpsSet(&tooMany), SWAP_STATUS_TOO_MANY);
    EXPECT_FALSE(swapBayStateSet(SWAP_BAY_IN, 1, 2)) << "a refused table leaves no bays";
}

TEST_F(SwapManager, RunningPollReadsTheBayEveryTwoTicks)
{
    const auto tick = [] {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    };
    ASSERT_EQ(swapBayPollStart(0, TRUE), UTL_TIMER_STATUS_OK);
    Board(0, true, 0);
    for (int n = 0; n < 3; ++n)
        tick();
    EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_EMPTY) << "one poll so far";
    tick();
    EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_IN) << "the second poll confirms";

    ASSERT_EQ(swapBayPollStart(0, FALSE), UTL_TIMER_STATUS_OK);
    Board(0, false, 0);
    for (int n = 0; n < 6; ++n)
        tick();
    EXPECT_EQ(swapBayStateGet(0), SWAP_BAY_IN) << "a stopped poll reads nothing";
}

TEST_F(SwapManager, SystemTriggerHandlerKnowsTheHotSwapEvents)
{
    const auto handler = moduleTable_g[34].trigger;
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler(4, "HOTSWAPIN"), 1u);
    EXPECT_EQ(handler(4, "hotswapout"), 0u);
    EXPECT_EQ(handler(4, "HOTSWAP"), SYS_TRIGGER_EVENT_NONE);

    EXPECT_EQ(handler(1, 1u, tty_), 1u);
    EXPECT_EQ(handler(1, 0u, tty_), 1u);
    EXPECT_EQ(handler(1, 2u, tty_), 0u);
    EXPECT_EQ(Written(), "HOTSWAPINHOTSWAPOUT");

    for (const uint32_t operation : {0u, 2u, 3u}) {
        EXPECT_EQ(handler(operation, 0u), 1u) << operation;
        EXPECT_EQ(handler(operation, 1u), 1u) << operation;
        EXPECT_EQ(handler(operation, 2u), 0u) << operation;
    }
    for (const uint32_t operation : {5u, 7u}) {
        EXPECT_EQ(handler(operation, 0u, static_cast<const char *>(nullptr), tty_), 1u) << operation;
        EXPECT_EQ(Written(), "") << operation;
        EXPECT_EQ(handler(operation, 1u, "fast", tty_), 0u) << operation;
        EXPECT_NE(Written().find("The string \"fast\" was not recognised as a parameter"), std::string::npos)
            << operation;
        EXPECT_EQ(handler(operation, 2u, "fast", tty_), 0u) << operation;
        EXPECT_NE(Written().find("Internal error"), std::string::npos) << operation;
    }
    for (const uint32_t operation : {6u, 8u}) {
        EXPECT_EQ(handler(operation, 1u, tty_), 1u) << operation;
        EXPECT_EQ(handler(operation, 2u, tty_), 0u) << operation;
        EXPECT_NE(Written().find("Internal error"), std::string::npos) << operation;
    }
    EXPECT_EQ(handler(9u, 0u), 0u);
}

// A bay holds an expansion card when a card record of class 12 names it;
// other cards and the base board do not count.
TEST(SwapBoardTable, CardInBayFindsAnExpansionModuleOfThatBay)
{
    boardInfoClear();
    uint32_t number = 0;
    ASSERT_EQ(boardCardMake({TYPE_CARD, 12, 1 | BOARD_BAY_REMOVABLE, 1, "A1"}, &number),
              BOARD_STATUS_OK);
    ASSERT_EQ(boardCardMake({TYPE_CARD, 3, 0 | BOARD_BAY_REMOVABLE, 1, "A2"}, &number),
              BOARD_STATUS_OK);
    EXPECT_EQ(monoAppCardInBay(1), TRUE);
    EXPECT_EQ(monoAppCardInBay(0), FALSE) << "a card of another class";
    EXPECT_EQ(monoAppCardInBay(2), FALSE);
    boardInfoClear();
    EXPECT_EQ(monoAppCardInBay(1), FALSE);
}

TEST(SwapBoardTable, ThirtyThirdBoardIsAFatalAssertionOfTheBoardShim)
{
    ASSERT_TRUE(CharSessionInitialise());
    boardInfoClear();
    uint32_t number = 0;
    for (uint32_t n = 1; n < BOARD_MAX; ++n) {
        ASSERT_EQ(boardCardMake({TYPE_CARD, 0, 0, 1, "A1"}, &number), BOARD_STATUS_OK);
        EXPECT_EQ(number, n);
    }
    ASSERT_EQ(boardCardRemove(5), BOARD_STATUS_OK);
    EXPECT_EQ(boardCardRemove(5), BOARD_STATUS_NO_BOARD);
    EXPECT_EQ(boardCardRemove(0), BOARD_STATUS_NO_BOARD) << "the base board is no card";
    ASSERT_EQ(boardCardMake({TYPE_CARD, 0, 0, 1, "A1"}, &number), BOARD_STATUS_OK);
    EXPECT_EQ(number, 5u) << "the lowest free number";

    OsExceptionHistoryClear();
    StderrCapture capture;
    std::thread([] {
        uint32_t unused = 0;
        boardCardMake({TYPE_CARD, 0, 0, 1, "A1"}, &unused);
    }).detach();
    ASSERT_TRUE(WaitForException(0x20003));
    EXPECT_TRUE(capture.WaitFor("!file shim_board_info line "));
    boardInfoClear();
}

}  // namespace
