// The transceiver service on a type-271 unit, driven through its client
// while modules go into and out of the board model's cages: insertion and
// removal as the poll sees them, identification, rejection, the copper
// PHY's sequences and status, TX enable and fault, the register displays
// and the primitives' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "svr_interface_call.h"
#include "xcvr_server_int.h"
#include "xcvr_test_unit.h"

namespace {

using clockT = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::chrono::milliseconds FOUND_LIMIT{5000};

const std::vector<uint8_t> FIBRE = XcvrTestSfpMemory("ACME OPTICS", "SX-1000", 0x01);
const std::vector<uint8_t> COPPER =
    XcvrTestSfpMemory("FINISAR CORP.", "FCMJ-8521-3", 0x08, 0x22);

class XcvrService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(XcvrTestUnitStart()); }
    void SetUp() override { XcvrTestClientOnStandIn(false); }

    // Inserts and waits until the carrier holds a valid module.
    static void InsertFound(uint32_t cage, const std::vector<uint8_t> &memory,
                            uint32_t carrierId = 0)
    {
        XcvrTestInsert(cage, memory);
        const uint32_t carrier = carrierId != 0 ? carrierId : cage;
        ASSERT_TRUE(TestPollUntil([&] { return XcvrTestValid(carrier); }, FOUND_LIMIT))
            << "carrier " << carrier;
    }

    static void RemoveGone(uint32_t cage)
    {
        XcvrTestRemove(cage);
        ASSERT_TRUE(TestPollUntil([&] { return !XcvrTestValid(cage); }, FOUND_LIMIT));
    }

    // The PHY log's lines from `from` on.
    static std::vector<std::string> PhyWritesSince(uint32_t cage, size_t from)
    {
        const std::vector<std::string> log = XcvrTestPhyLog(cage);
        std::vector<std::string> writes;
        for (size_t at = from; at < log.size(); ++at)
            writes.push_back(log[at]);
        return writes;
    }
};

// A sequence's lines, found in the log after the poll's own page
// selections: from the first line of `sequence` on.
::testing::AssertionResult SequenceLogged(const std::vector<std::string> &log,
                                          const std::vector<std::string> &sequence)
{
    for (size_t at = 0; at + sequence.size() <= log.size(); ++at)
        if (std::equal(sequence.begin(), sequence.end(), log.begin() + static_cast<long>(at)))
            return ::testing::AssertionSuccess();
    std::string text;
    for (const std::string &line : log)
        text += line + "; ";
    return ::testing::AssertionFailure() << "not in the log: " << text;
}

// An empty cage, an unknown carrier, the management port (no cage).
TEST_F(XcvrService, CarriersWithoutAModule)
{
    BOOL flag = 7;
    EXPECT_EQ(XcvrApiDeviceValidGet(2, 1, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(XcvrApiTxRxEnabledGet(2, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, TRUE) << "enabled at creation";
    EXPECT_EQ(XcvrApiTxFaultGet(2, 1, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, FALSE);
    for (const uint32_t carrierId : {0u, 25u, 99u}) {
        SCOPED_TRACE(carrierId);
        EXPECT_EQ(XcvrApiDeviceValidGet(carrierId, 1, &flag), XCVR_STATUS_NOT_AVAILABLE);
        EXPECT_EQ(XcvrApiTxRxEnabledGet(carrierId, &flag), XCVR_STATUS_NOT_AVAILABLE);
    }

    uint8_t buffer[XCVR_XFP_ID_SIZE] = {};
    uint32_t length = 0;
    uint32_t value = 0;
    BOOL up = FALSE;
    uint32_t speed = 0;
    uint32_t duplex = 0;
    uint32_t polarity = 0;
    EXPECT_EQ(XcvrApiGetModuleSerialInfo(2, 128, buffer, &length), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiSerialIdByteGet(2, &value), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiMediaIsCopper(2, &flag), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiModuleSupportsMultispeed(2, &flag), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiLinkStateGet(2, 1, &up, &speed, &duplex, &polarity),
              XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiLinkUpGet(2, 1, &up), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiOperatingSpeedDuplexGet(2, 1, &speed, &duplex), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiOperatingPolarityGet(2, 1, &polarity), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiRegistersDisplay(2, 16), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiSetSpeedDuplex(2, 2, 0, TRUE), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrApiValueSet(2, 0), XCVR_STATUS_NOT_AVAILABLE);
}

// The table holds every carrier id in use: the board's 1 to 24 and the
// test's up to 42; the management port (0) has no entry flags.
TEST_F(XcvrService, LedTableCoversTheCarrierIds)
{
    uint32_t table[128] = {};
    uint32_t length = 0;
    ASSERT_EQ(XcvrApiIdListGet(sizeof table, table, &length), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(length, (XCVR_TEST_XFP + 1) * 4);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[25], 0u);
    for (const uint32_t carrierId : {1u, 24u, XCVR_TEST_NO_PHY, XCVR_TEST_XFP})
        EXPECT_NE(table[carrierId] >> 24 & XCVR_LED_CARRIER, 0u) << carrierId;

    // An id the table cannot hold is refused before anything is made.
    xcvrCarrierDescriptorT descriptor{200, XCVR_CLASS_SFP, {}};
    EXPECT_EQ(XcvrCarrierCreate(descriptor), XCVR_STATUS_CARRIER_ID_TOO_LARGE);
    uint8_t copy[XCVR_LED_TABLE_SIZE];
    EXPECT_EQ(XcvrLedTableCopy(copy), (XCVR_TEST_XFP + 1) * 4);
    xcvrCarrierT *carrier = nullptr;
    EXPECT_EQ(XcvrCarrierLookup(200, &carrier), XCVR_STATUS_NOT_AVAILABLE);
}

// Found at a presence check, read, shown in the LED table; TX fault
// followed; removal clears the valid bit and skips ten cycles.
TEST_F(XcvrService, FibreModuleFromInsertionToRemoval)
{
    constexpr uint32_t cage = 3;
    const auto inserted = clockT::now();
    InsertFound(cage, FIBRE);
    EXPECT_LT(clockT::now() - inserted, milliseconds(4000)) << "eleven cycles and the reads";
    EXPECT_FALSE(XcvrTestTxDisabled(cage)) << "the insertion enables the transmitter";

    uint8_t buffer[XCVR_XFP_ID_SIZE] = {};
    uint32_t length = 0;
    ASSERT_EQ(XcvrApiGetModuleSerialInfo(cage, 128, buffer, &length), XCVR_STATUS_SUCCESS);
    ASSERT_EQ(length, 128u);
    EXPECT_EQ(0, std::memcmp(buffer, FIBRE.data(), 128));
    EXPECT_EQ(XcvrApiGetModuleSerialInfo(cage, 133, buffer, &length), XCVR_STATUS_INVALID);
    uint32_t value = 0;
    EXPECT_EQ(XcvrApiSerialIdByteGet(cage, &value), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(value, 0x07u);
    BOOL flag = TRUE;
    EXPECT_EQ(XcvrApiMediaIsCopper(cage, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(XcvrApiModuleSupportsMultispeed(cage, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, FALSE);
    BOOL up = TRUE;
    uint32_t speed = 0;
    uint32_t duplex = 0;
    uint32_t polarity = 0;
    EXPECT_EQ(XcvrApiLinkStateGet(cage, 7, &up, &speed, &duplex, &polarity),
              XCVR_STATUS_SUCCESS)
        << "selector 7 reads as 1";
    EXPECT_EQ(std::vector<uint32_t>({static_cast<uint32_t>(up), speed, duplex, polarity}),
              std::vector<uint32_t>({FALSE, 4, 2, 3}));
    EXPECT_EQ(XcvrTestLedEntry(cage), (std::vector<uint8_t>{0x03, 4, 2, 0}));
    // Selector 0 names no module.
    EXPECT_EQ(XcvrApiDeviceValidGet(cage, 0, &flag), XCVR_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(XcvrApiLinkStateGet(cage, 0, &up, &speed, &duplex, &polarity),
              XCVR_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(XcvrApiLinkUpGet(cage, 0, &up), XCVR_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(XcvrApiOperatingSpeedDuplexGet(cage, 0, &speed, &duplex),
              XCVR_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(XcvrApiOperatingPolarityGet(cage, 0, &polarity), XCVR_STATUS_NOT_SUPPORTED);
    // A fibre module has no PHY to set or show.
    EXPECT_EQ(XcvrApiSetSpeedDuplex(cage, 2, 0, TRUE), XCVR_STATUS_NOT_FIT);
    EXPECT_EQ(XcvrApiValueSet(cage, 1), XCVR_STATUS_NOT_FIT);
    XcvrTestPrintedTake();
    EXPECT_EQ(XcvrApiRegistersDisplay(cage, 16), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(XcvrTestPrintedTake(), "");

    ASSERT_TRUE(BoardPageCageLinesSet(BoardPageAttach(), cage, BOARD_CAGE_TX_FAULT, 0));
    EXPECT_TRUE(TestPollUntil([&] {
        BOOL fault = FALSE;
        return XcvrApiTxFaultGet(cage, 0, &fault) == XCVR_STATUS_SUCCESS && fault;
    }));
    EXPECT_EQ(XcvrTestLedEntry(cage), (std::vector<uint8_t>{0x0B, 4, 2, 0}));
    ASSERT_TRUE(BoardPageCageLinesSet(BoardPageAttach(), cage, 0, BOARD_CAGE_TX_FAULT));
    EXPECT_TRUE(TestPollUntil([&] { return XcvrTestLedEntry(cage)[0] == 0x03; }));

    RemoveGone(cage);
    const auto removed = clockT::now();
    EXPECT_EQ(XcvrTestLedEntry(cage)[0], 0x01);
    XcvrTestInsert(cage, FIBRE);
    ASSERT_TRUE(TestPollUntil([&] { return XcvrTestValid(cage); }, FOUND_LIMIT));
    EXPECT_GE(clockT::now() - removed, milliseconds(850)) << "ten cycles skipped";
    RemoveGone(cage);
}

// A vendor name of unprintable bytes: TX disabled again, never valid, not
// read again until the module has gone.
TEST_F(XcvrService, ImplausibleModuleIsRejectedUntilRemoved)
{
    constexpr uint32_t cage = 4;
    std::vector<uint8_t> memory = FIBRE;
    std::memset(memory.data() + 20, 0xFF, 4);
    XcvrTestInsert(cage, memory);
    ASSERT_TRUE(TestPollUntil([&] {
        BOOL enabled = TRUE;
        return XcvrApiTxRxEnabledGet(cage, &enabled) == XCVR_STATUS_SUCCESS && !enabled;
    }));
    EXPECT_TRUE(XcvrTestTxDisabled(cage));
    EXPECT_FALSE(XcvrTestValid(cage));
    uint8_t buffer[XCVR_SFP_ID_SIZE] = {};
    uint32_t length = 0;
    EXPECT_EQ(XcvrApiGetModuleSerialInfo(cage, 128, buffer, &length), XCVR_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(XcvrTestLedEntry(cage)[0], 0x01);

    // A good memory behind the same, never removed, module is not read.
    XcvrTestInsert(cage, FIBRE);
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_FALSE(XcvrTestValid(cage));

    // The rejected module's record goes only when the poll sees the cage
    // empty.
    XcvrTestRemove(cage);
    ASSERT_TRUE(TestPollUntil([&] {
        xcvrCarrierT *carrier = nullptr;
        if (XcvrCarrierLookup(cage, &carrier) != XCVR_STATUS_SUCCESS)
            return false;
        const bool gone = carrier->transceiverRecordPt == nullptr;
        XcvrCarrierRelease(&carrier);
        return gone;
    }));
    InsertFound(cage, FIBRE);
    RemoveGone(cage);
}

// A known copper SFP: its PHY initialised at insertion, set by primitive
// 13, its status in the link values and the LED table.
TEST_F(XcvrService, CopperModulePhy)
{
    constexpr uint32_t cage = 5;
    InsertFound(cage, COPPER);
    BOOL flag = FALSE;
    EXPECT_EQ(XcvrApiMediaIsCopper(cage, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, TRUE);
    EXPECT_EQ(XcvrApiModuleSupportsMultispeed(cage, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, TRUE);
    std::vector<std::string> log = XcvrTestPhyLog(cage);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "27 = 9084");
    EXPECT_EQ(log[1], "0 = 9140");

    // The log leaves out a write that repeats its last line, so a sequence's
    // first write may be the line logged just before the mark: the sequences
    // are looked for from that line on.
    size_t mark = XcvrTestPhyLog(cage).size();
    EXPECT_EQ(XcvrApiSetSpeedDuplex(cage, 2, 1, TRUE), XCVR_STATUS_SUCCESS);
    EXPECT_TRUE(SequenceLogged(PhyWritesSince(cage, mark - 1),
                               {"27 = 9084", "0 = 9140", "22 = 0000", "4 = 0001", "9 = 0D00",
                                "0 = 9040", "22 = 0001", "0 = 9140"}));
    mark = XcvrTestPhyLog(cage).size();
    EXPECT_EQ(XcvrApiSetSpeedDuplex(cage, 4, 0, TRUE), XCVR_STATUS_SUCCESS);
    EXPECT_TRUE(SequenceLogged(PhyWritesSince(cage, mark - 1),
                               {"22 = 0000", "9 = 0F00", "0 = 9140", "4 = 01E1", "0 = 9140",
                                "22 = 0001", "0 = 9140"}));
    mark = XcvrTestPhyLog(cage).size();
    EXPECT_EQ(XcvrApiSetSpeedDuplex(cage, 1, 0, FALSE), XCVR_STATUS_SUCCESS);
    EXPECT_TRUE(SequenceLogged(PhyWritesSince(cage, mark - 1),
                               {"27 = 9084", "0 = 9140", "22 = 0000", "0 = A100", "22 = 0001",
                                "0 = 8140"}));
    // Only the six modes have sequences: anything else touches nothing.
    for (const auto &[speed, duplex] : {std::pair{4u, 7u}, std::pair{2u, 9u}}) {
        mark = XcvrTestPhyLog(cage).size();
        EXPECT_EQ(XcvrApiSetSpeedDuplex(cage, speed, duplex, TRUE), XCVR_STATUS_INVALID);
        for (const std::string &line : PhyWritesSince(cage, mark))
            EXPECT_EQ(line, "22 = 0000") << "only the poll's page selections";
    }
    EXPECT_EQ(XcvrApiValueSet(cage, 1), XCVR_STATUS_NOT_SUPPORTED) << "polarity is not set";

    const struct {
        uint32_t link;
        uint32_t values[4];  // link, speed, duplex, polarity
        uint8_t flags;
    } cases[] = {
        {BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED | BOARD_CAGE_LINK_FULL_DUPLEX |
             2u << BOARD_CAGE_LINK_SPEED_SHIFT,
         {TRUE, 2, 0, 0},
         0x07},
        {BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED | 1u << BOARD_CAGE_LINK_SPEED_SHIFT,
         {TRUE, 1, 1, 0},
         0x07},
        {BOARD_CAGE_LINK_UP, {TRUE, 4, 2, 3}, 0x07},  // not resolved
        {0, {FALSE, 4, 2, 3}, 0x03},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.link);
        ASSERT_TRUE(BoardPageCageLinkSet(BoardPageAttach(), cage, entry.link));
        const std::vector<uint32_t> expected(std::begin(entry.values), std::end(entry.values));
        std::vector<uint32_t> seen;
        EXPECT_TRUE(TestPollUntil([&] {
            BOOL up = FALSE;
            uint32_t speed = 0;
            uint32_t duplex = 0;
            uint32_t polarity = 0;
            XcvrApiLinkStateGet(cage, 1, &up, &speed, &duplex, &polarity);
            seen = {static_cast<uint32_t>(up), speed, duplex, polarity};
            return seen == expected;
        }));
        EXPECT_EQ(XcvrTestLedEntry(cage),
                  (std::vector<uint8_t>{entry.flags, static_cast<uint8_t>(expected[1]),
                                        static_cast<uint8_t>(expected[2]), 0}));
    }

    // TX disable and enable through primitive 12.
    EXPECT_EQ(XcvrApiSetTxRxEnabledState(cage, FALSE), XCVR_STATUS_SUCCESS);
    EXPECT_TRUE(XcvrTestTxDisabled(cage));
    EXPECT_EQ(XcvrApiTxRxEnabledGet(cage, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(XcvrApiSetTxRxEnabledState(cage, TRUE), XCVR_STATUS_SUCCESS);
    EXPECT_FALSE(XcvrTestTxDisabled(cage));
    RemoveGone(cage);
}

// The copper module's display reads the PHY's own registers, both pages.
TEST_F(XcvrService, CopperRegisterDisplay)
{
    constexpr uint32_t cage = 7;
    InsertFound(cage, COPPER);
    XcvrTestPrintedTake();
    ASSERT_EQ(XcvrApiRegistersDisplay(cage, 16), XCVR_STATUS_SUCCESS);
    const std::string printed = XcvrTestPrintedTake();
    EXPECT_EQ(printed.rfind("\r\n  SFP PHY Registers:\r\n    Page 0:\r\n"
                            "      Register 0 = 0x",
                            0),
              0u)
        << printed;
    EXPECT_NE(printed.find("      Register 27 = 0x9084:\r\n"), std::string::npos)
        << "the PHY's register, not the identification memory";
    EXPECT_NE(printed.find("    Page 1:\r\n      Register 0 = 0x"), std::string::npos);
    EXPECT_NE(printed.find("      Register 22 = 0x0001:\r\n"), std::string::npos)
        << "page 1 selected";
    size_t lines = 0;
    for (size_t at = printed.find("Register "); at != std::string::npos;
         at = printed.find("Register ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 64u) << "2 x 32 registers";
    RemoveGone(cage);
}

// A PHY that never answers: every insertion fails after 40 tries of 5 ms
// and is retried; once it answers the module is taken.
TEST_F(XcvrService, SilentPhyFailsTheInsertion)
{
    constexpr uint32_t cage = 6;
    const size_t logged = XcvrTestPhyLog(cage).size();
    XcvrTestInsert(cage, COPPER, BOARD_CAGE_PHY_SILENT);
    // The insertion enabled the transmitter before it failed.
    ASSERT_TRUE(TestPollUntil([&] { return !XcvrTestTxDisabled(cage); }, FOUND_LIMIT));
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_FALSE(XcvrTestValid(cage));
    EXPECT_EQ(XcvrTestPhyLog(cage).size(), logged) << "nothing written";

    // The wait itself, on a copy of the carrier with a fresh module record.
    xcvrCarrierT *carrier = nullptr;
    ASSERT_EQ(XcvrCarrierLookup(cage, &carrier), XCVR_STATUS_SUCCESS);
    const xcvrCarrierT copy = *carrier;
    ASSERT_EQ(XcvrCarrierRelease(&carrier), XCVR_STATUS_SUCCESS);
    xcvrTransceiverT transceiver{};
    transceiver.supportsMultiSpeed = TRUE;
    const auto started = clockT::now();
    EXPECT_EQ(XcvrPhyWait(&transceiver, &copy), XCVR_STATUS_FAILURE);
    const auto waited = clockT::now() - started;
    EXPECT_GE(waited, milliseconds(200)) << "40 waits of 5 ms";
    EXPECT_LT(waited, milliseconds(5000));
    EXPECT_EQ(transceiver.txRxEnableDelayDone, FALSE);

    ASSERT_TRUE(BoardPageCageLinesSet(BoardPageAttach(), cage, 0, BOARD_CAGE_PHY_SILENT));
    EXPECT_TRUE(TestPollUntil([&] { return XcvrTestValid(cage); }, FOUND_LIMIT));
    EXPECT_EQ(XcvrPhyWait(&transceiver, &copy), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(transceiver.txRxEnableDelayDone, TRUE);
    RemoveGone(cage);
}

// A copper module whose PHY stops answering fails its carrier's poll every
// cycle; the carriers after it are still polled: a module inserted in a
// later cage is found, and the silent one's removal is seen.
TEST_F(XcvrService, SilencedPhyHoldsUpNoOtherCarrier)
{
    constexpr uint32_t silenced = 9;
    constexpr uint32_t later = 10;
    InsertFound(silenced, COPPER);
    ASSERT_TRUE(BoardPageCageLinesSet(BoardPageAttach(), silenced, BOARD_CAGE_PHY_SILENT, 0));
    std::this_thread::sleep_for(milliseconds(300));
    InsertFound(later, COPPER);
    EXPECT_TRUE(XcvrTestValid(silenced)) << "still held while its PHY is silent";
    ASSERT_TRUE(BoardPageCageLinesSet(BoardPageAttach(), later, BOARD_CAGE_TX_FAULT, 0));
    EXPECT_TRUE(TestPollUntil([] {
        BOOL fault = FALSE;
        return XcvrApiTxFaultGet(later, 1, &fault) == XCVR_STATUS_SUCCESS && fault;
    }));
    RemoveGone(silenced);
    RemoveGone(later);
}

// A carrier record unit information adds after the start-up (an expansion
// module's cage) becomes a carrier at its announcement and takes a module;
// the announcement makes none again of the carriers already held.
TEST_F(XcvrService, CarrierRecordAddedAfterStartUp)
{
    // A new id on each run of the test: the unit lives as long as the program.
    static uint32_t runs = 0;
    const uint32_t late = 30 + runs++;
    constexpr uint32_t cage = 8;
    BOOL valid = TRUE;
    ASSERT_EQ(XcvrApiDeviceValidGet(late, 1, &valid), XCVR_STATUS_NOT_AVAILABLE);
    uint8_t before[XCVR_LED_TABLE_SIZE];
    const uint32_t length = XcvrLedTableCopy(before);

    ASSERT_TRUE(XcvrTestCarriersAdd({{late, 2, cage, {}}}));
    ASSERT_TRUE(TestPollUntil(
        [&] { return XcvrApiDeviceValidGet(late, 1, &valid) == XCVR_STATUS_SUCCESS; }));
    EXPECT_EQ(valid, FALSE);
    EXPECT_EQ(XcvrTestLedEntry(late), (std::vector<uint8_t>{0x01, 0, 0, 0}));
    uint8_t after[XCVR_LED_TABLE_SIZE];
    EXPECT_EQ(XcvrLedTableCopy(after), length) << "below the highest id in use";
    before[late * XCVR_LED_ENTRY_SIZE] = XCVR_LED_CARRIER;
    EXPECT_EQ(0, std::memcmp(before, after, sizeof before)) << "only the new carrier's entry";
    std::vector<uint32_t> held;
    uint32_t carrierId = XCVR_NONE;
    for (xcvrCarrierT *carrier = nullptr;
         XcvrCarrierNext(&carrierId, &carrier) == XCVR_STATUS_SUCCESS;
         XcvrCarrierRelease(&carrier))
        held.push_back(carrierId);
    EXPECT_EQ(std::count(held.begin(), held.end(), cage), 1) << "not made twice";
    EXPECT_EQ(held.back(), late) << "made once, after the others";

    InsertFound(cage, FIBRE, late);
    uint8_t buffer[XCVR_SFP_ID_SIZE] = {};
    uint32_t size = 0;
    ASSERT_EQ(XcvrApiGetModuleSerialInfo(late, 128, buffer, &size), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(0, std::memcmp(buffer, FIBRE.data(), 128));
    EXPECT_EQ(XcvrTestLedEntry(late)[0], 0x03);
    RemoveGone(cage);
    EXPECT_TRUE(TestPollUntil([&] { return !XcvrTestValid(late); }));
}

// The failed insertions into each carrier over `span`: each one starts the
// carrier's skip of ten cycles again, which is seen as its count rising.
std::vector<uint32_t> InsertionAttempts(const std::vector<uint32_t> &carrierIds,
                                        milliseconds span)
{
    const auto skipLeft = [](uint32_t carrierId) {
        xcvrCarrierT *carrier = nullptr;
        if (XcvrCarrierLookup(carrierId, &carrier) != XCVR_STATUS_SUCCESS)
            return XCVR_NONE;
        const uint32_t left = carrier->cyclesTillNextPoll;
        XcvrCarrierRelease(&carrier);
        return left;
    };
    std::vector<uint32_t> attempts(carrierIds.size());
    std::vector<uint32_t> before;
    for (const uint32_t carrierId : carrierIds)
        before.push_back(skipLeft(carrierId));
    for (const auto end = clockT::now() + span; clockT::now() < end;) {
        std::this_thread::sleep_for(milliseconds(10));
        for (size_t at = 0; at < carrierIds.size(); ++at) {
            const uint32_t now = skipLeft(carrierIds[at]);
            if (now > before[at])
                ++attempts[at];
            before[at] = now;
        }
    }
    return attempts;
}

// A known copper module in a carrier without a PHY device, and any module
// in a carrier without TX disable, never become valid there and are tried
// again every eleventh cycle; the board's own carriers of those cages take
// them.
TEST_F(XcvrService, CarriersLackingAPartNeverAcceptAModule)
{
    InsertFound(XCVR_TEST_NO_PHY_CAGE, COPPER);
    InsertFound(XCVR_TEST_NO_TX_DISABLE_CAGE, FIBRE);
    // About three tries in 3.5 s at one every 1.1 s.
    const std::vector<uint32_t> carriers = {XCVR_TEST_NO_PHY, XCVR_TEST_NO_TX_DISABLE};
    const std::vector<uint32_t> attempts = InsertionAttempts(carriers, milliseconds(3500));
    for (size_t at = 0; at < carriers.size(); ++at) {
        SCOPED_TRACE(carriers[at]);
        EXPECT_GE(attempts[at], 2u);
        EXPECT_LE(attempts[at], 5u);
        EXPECT_FALSE(XcvrTestValid(carriers[at]));
    }
    EXPECT_EQ(XcvrApiSetTxRxEnabledState(XCVR_TEST_NO_TX_DISABLE, FALSE),
              XCVR_STATUS_NOT_SUPPORTED);
    RemoveGone(XCVR_TEST_NO_PHY_CAGE);
    RemoveGone(XCVR_TEST_NO_TX_DISABLE_CAGE);
}

// An XFP module's memory: lower page at 0 to 127, table 1 at 128 to 255.
std::vector<uint8_t> XfpMemory()
{
    std::vector<uint8_t> memory(XCVR_TEST_MEMORY_SIZE);
    for (uint32_t at = 0; at < memory.size(); ++at)
        memory[at] = static_cast<uint8_t>(at * 7 + 3);
    const auto text = [&](uint32_t at, const char *value, uint32_t size) {
        for (uint32_t i = 0; i < size; ++i)
            memory[at + i] = i < std::strlen(value) ? static_cast<uint8_t>(value[i]) : ' ';
    };
    text(20, "XFP LOWER PAGE", 16);  // what an SFP carrier would read as vendor
    text(148, "ACME XFP", 16);
    text(168, "XF-10G-LR", 16);
    text(196, "SN0042", 16);
    text(212, "26121801", 8);
    return memory;
}

TEST_F(XcvrService, XfpModuleRecordAndDisplay)
{
    const std::vector<uint8_t> memory = XfpMemory();
    InsertFound(XCVR_TEST_XFP_CAGE, memory, XCVR_TEST_XFP);

    uint8_t record[XCVR_XFP_ID_SIZE] = {};
    uint32_t length = 0;
    ASSERT_EQ(XcvrApiGetModuleSerialInfo(XCVR_TEST_XFP, 133, record, &length),
              XCVR_STATUS_SUCCESS);
    ASSERT_EQ(length, 133u);
    // (record offset, module byte, bytes) of some fields, and the NULs.
    const struct {
        uint32_t offset;
        uint32_t module;
        uint32_t size;
    } fields[] = {{0, 128, 3},   {3, 131, 8},  {11, 139, 9},  {20, 148, 16}, {37, 164, 4},
                  {41, 168, 16}, {58, 184, 2}, {61, 186, 10}, {71, 196, 16}, {88, 212, 8},
                  {97, 220, 36}};
    for (const auto &field : fields)
        EXPECT_EQ(0, std::memcmp(record + field.offset, memory.data() + field.module, field.size))
            << field.offset;
    for (const uint32_t nul : {36u, 57u, 60u, 87u, 96u})
        EXPECT_EQ(record[nul], 0) << nul;
    EXPECT_EQ(XcvrApiGetModuleSerialInfo(XCVR_TEST_XFP, 128, record, &length),
              XCVR_STATUS_INVALID);
    uint32_t connector = 0;
    EXPECT_EQ(XcvrApiSerialIdByteGet(XCVR_TEST_XFP, &connector), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(connector, memory[130]);
    BOOL flag = TRUE;
    EXPECT_EQ(XcvrApiMediaIsCopper(XCVR_TEST_XFP, &flag), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(flag, FALSE);

    XcvrTestPrintedTake();
    ASSERT_EQ(XcvrApiRegistersDisplay(XCVR_TEST_XFP, 16), XCVR_STATUS_SUCCESS);
    std::vector<std::string> lines;
    const std::string printed = XcvrTestPrintedTake();
    for (size_t at = 0; at < printed.size();) {
        const size_t end = printed.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(printed.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 66u) << printed;
    EXPECT_EQ(lines[0], "   XFP Control/Status Registers:");
    EXPECT_EQ(lines[3], "     Threshold Values used for Alarm and Warning Flags:");
    char hex[12];
    std::snprintf(hex, sizeof hex, "0x%02x", memory[0]);
    EXPECT_EQ(lines[1], "     [0] Identifier " + std::string(39, '.') + " " + hex);
    std::snprintf(hex, sizeof hex, "0x%02x%02x", memory[2], memory[3]);
    EXPECT_EQ(lines[4], "       [2] Temp High Alarm " + std::string(32, '.') + " " + hex);
    EXPECT_EQ(lines[32].rfind("     [58] Optional VPS Control Registers .", 0), 0u) << lines[32];
    std::snprintf(hex, sizeof hex, "0x%02x%02x%02x%02x", memory[119], memory[120], memory[121],
                  memory[122]);
    EXPECT_EQ(lines[63], "     [119] Password Change Entry Area " + std::string(21, '.') + " " +
                             hex);
    EXPECT_EQ(lines[65].rfind("     [127] Page Select Byte ", 0), 0u);
    for (size_t at = 1; at < lines.size(); ++at) {
        if (at == 3)
            continue;  // the thresholds' heading
        EXPECT_EQ(lines[at].find(" 0x"), 59u) << lines[at];
    }
    RemoveGone(XCVR_TEST_XFP_CAGE);
}

TEST_F(XcvrService, UnsupportedPrimitivesAndSizes)
{
    for (auto *request : {XcvrApiRequest19, XcvrApiRequest20, XcvrApiRequest21, XcvrApiRequest22})
        EXPECT_EQ(request(1), XCVR_STATUS_NOT_SUPPORTED);
    // Debug options by session key: 9, the key back, whatever the name
    // holds once the key is read.
    const struct {
        uint16_t primitive;
        std::string name;
    } debugCases[] = {{XCVR_PRIM_REQUEST_23, "POLLING"},
                      {XCVR_PRIM_REQUEST_24, "POLLING"},
                      {XCVR_PRIM_REQUEST_23, ""},
                      {XCVR_PRIM_REQUEST_24, std::string(300, 'N')}};
    for (const auto &entry : debugCases) {
        SCOPED_TRACE(entry.name.size());
        const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        uint8_t back[8] = {};
        svrCallT call;
        XcvrCallStart(&call);
        SvrCallAddStructure(&call, key, sizeof key);
        SvrCallAddValue(&call, static_cast<uint32_t>(entry.name.size()));
        SvrCallAddString(&call, entry.name.c_str());
        SvrCallRun(&call, entry.primitive);
        SvrCallTakeStructure(&call, back, sizeof back);
        EXPECT_EQ(SvrCallFinish(&call), XCVR_STATUS_NOT_SUPPORTED) << entry.primitive;
        EXPECT_EQ(0, std::memcmp(key, back, sizeof key));
    }
    // The identification data's size is checked before anything is taken.
    for (const uint32_t size : {0u, 5u, 200u, 0x7FFFFFFFu}) {
        uint8_t buffer[XCVR_XFP_ID_SIZE];
        uint32_t length = 77;
        EXPECT_EQ(XcvrApiGetModuleSerialInfo(1, size, buffer, &length), XCVR_STATUS_INVALID)
            << size;
        EXPECT_EQ(length, 0u);
    }
}

// Subscriptions stay open, each transaction once, until they end.
TEST_F(XcvrService, SubscriptionsAreKeptUntilTheyEnd)
{
    svrHandleT registration = 0;
    ASSERT_EQ(XcvrApiNotifyRegister16([](svrHandleT, uint32_t, void *) {}, &registration,
                                      nullptr),
              1u);
    EXPECT_TRUE(TestPollUntil([] { return XcvrSubscriptionCount(XCVR_SUBSCRIPTIONS_16) == 1; }));
    EXPECT_EQ(XcvrSubscriptionCount(XCVR_SUBSCRIPTIONS_17), 0u);
    // The same transaction again keeps one entry.
    svrHandleT request = 0;
    ASSERT_EQ(MsgCreate(&request), SVR_STATUS_SUCCESS);
    constexpr svrHandleT kept = 0x7777;
    EXPECT_EQ(XcvrSubscribe17(kept, request), TRUE);
    ASSERT_EQ(MsgCreate(&request), SVR_STATUS_SUCCESS);
    EXPECT_EQ(XcvrSubscribe17(kept, request), TRUE);
    EXPECT_EQ(XcvrSubscriptionCount(XCVR_SUBSCRIPTIONS_17), 1u);
    XcvrSubscriptionEnd17(kept);
    EXPECT_EQ(XcvrSubscriptionCount(XCVR_SUBSCRIPTIONS_17), 0u);

    EXPECT_EQ(XcvrApiNotifyCancel16(registration), SVR_STATUS_SUCCESS);
    EXPECT_TRUE(TestPollUntil([] { return XcvrSubscriptionCount(XCVR_SUBSCRIPTIONS_16) == 0; }));
}

// A carrier id the LED table cannot hold ends the start-up: reported,
// nothing registered (a request would go unanswered, so none is sent),
// the table as it was; the helper polls the carriers made before it.
void CarrierIdTooLargeScenario()
{
    ASSERT_TRUE(XcvrTestUnitBuild(271, {{200, 2, 1, {}}}, false));
    ASSERT_TRUE(TestWaitUntil([] {
        return XcvrTestPrinted().find("Failure in XcvrOnStartup\r\n") != std::string::npos;
    }));
    EXPECT_EQ(XcvrTestPrintedTake(),
              "XcvrCarrierMgmtCarrierRecordCreateAndActivateAll failed\r\n"
              "Failure in XcvrOnStartup\r\n");
    uint8_t table[XCVR_LED_TABLE_SIZE];
    EXPECT_EQ(XcvrLedTableCopy(table), 25u * 4);

    XcvrTestInsert(1, FIBRE);
    EXPECT_TRUE(TestWaitUntil([] { return !XcvrTestTxDisabled(1); })) << "the helper polls";
}

// A board without cages: no carriers, an empty LED table.
void NoCarriersScenario()
{
    ASSERT_TRUE(XcvrTestUnitBuild(255, {}));
    uint32_t table[4] = {1, 2, 3, 4};
    uint32_t length = 77;
    EXPECT_EQ(XcvrApiIdListGet(sizeof table, table, &length), XCVR_STATUS_SUCCESS);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(table[0], 1u);
    BOOL valid = FALSE;
    EXPECT_EQ(XcvrApiDeviceValidGet(1, 1, &valid), XCVR_STATUS_NOT_AVAILABLE);
}

TEST(XcvrStartup, CarrierIdTooLarge)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CarrierIdTooLargeScenario();
            TestDiscoveryBoardRemove();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(XcvrStartup, BoardWithoutCages)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NoCarriersScenario();
            TestDiscoveryBoardRemove();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
