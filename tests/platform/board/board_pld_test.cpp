// The board logic's register file through the bus: constant and read-only
// registers, 8-, 16- and 32-bit accesses over consecutive bytes, the lines
// handed to the card slot, the supplies and the module bays (with a
// module's ready-after time), the 1-Wire line's bit timing left out of the
// trace, the launcher's view of the registers matching the bus, and the
// reset registers' ring in the board-state page with model times.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "board_model.h"
#include "board_model_bay_irq.h"
#include "board_model_module.h"
#include "board_model_pld.h"
#include "board_model_sensors.h"
#include "board_model_slot.h"
#include "board_page.h"
#include "board_page_led.h"
#include "board_page_pld.h"

namespace {

constexpr uint64_t MS = 1000;

std::vector<boardPldWriteT> Traced(uint32_t first = BOARD_PLD_FIRST,
                                   uint32_t last = BOARD_PLD_LAST)
{
    std::array<boardPldWriteT, 64> writes{};
    const uint32_t count = BoardModelPldTraceGet(first, last, writes.data(), writes.size());
    return {writes.begin(), writes.begin() + count};
}

std::vector<boardPageResetWriteT> ResetRing()
{
    std::array<boardPageResetWriteT, BOARD_PAGE_RESET_TRACE> writes{};
    const uint32_t count = BoardPageResetTraceGet(BoardPageAttach(), writes.data(), writes.size());
    return {writes.begin(), writes.begin() + count};
}

class BoardPld : public testing::Test {
protected:
    void SetUp() override
    {
        // Bay 1 wired, as the module bays' own tests wire it.
        ASSERT_TRUE(BoardModelModuleBaysAttach(1));
        ASSERT_TRUE(BoardModelPldAttach()) << "a second attach changes nothing";
        BoardPageReset(page_);
        BoardModelModuleRemove(0);
        BoardPageModuleReadyAfterSet(page_, 0, 0);
        BoardPagePsuRemove(page_, 0);
        BoardPagePsuRemove(page_, 1);
        BoardModelSlotRemove();
        BoardModelSlotWriteProtectSet(FALSE);
        BoardModelPldTraceClear();
    }

    boardPageT *page_ = BoardPageAttach();
};

TEST_F(BoardPld, ConstantAndReadOnlyRegistersIgnoreWritesWhichAreStillTraced)
{
    struct caseT {
        uint32_t address;
        uint8_t value;
    };
    const caseT fixed[] = {
        {BOARD_PLD_VERSION_1, BOARD_PLD_VERSION_1_VALUE},
        {BOARD_PLD_VERSION_2, BOARD_PLD_VERSION_2_VALUE},
        {BOARD_PLD_DIP_SWITCHES, 0},
        {BOARD_PLD_STATUS_MISC, 0},
        {BOARD_PLD_PSU_STATUS, 0},
    };
    for (const caseT &c : fixed) {
        BoardBusWrite8(c.address, 0x5A);
        EXPECT_EQ(BoardBusRead8(c.address), c.value) << std::hex << c.address;
    }
    EXPECT_EQ(Traced().size(), std::size(fixed));
    // A register of the board's own reads what was last written.
    BoardBusWrite8(BOARD_PLD_LED_SYSTEM, 0x03);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_LED_SYSTEM), 0x03);
    EXPECT_EQ(page_->pld[BOARD_PLD_LED_SYSTEM & 0xFF].load(), 0x03);
}

TEST_F(BoardPld, WideAccessesCoverConsecutiveRegistersMostSignificantFirst)
{
    BoardBusWrite32(BOARD_PLD_LED_SYSTEM, 0x01020304);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_LED_SYSTEM), 0x01);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_LED_PORTS), 0x04);
    EXPECT_EQ(BoardBusRead16(BOARD_PLD_LED_CARD), 0x0304);
    BoardBusWrite16(BOARD_PLD_LED_CARD, 0xAABB);
    EXPECT_EQ(BoardBusRead32(BOARD_PLD_LED_SYSTEM), 0x0102AABBu);
    // Each byte is a write of its own in the trace.
    const std::vector<boardPldWriteT> writes = Traced();
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0].address, BOARD_PLD_LED_SYSTEM);
    EXPECT_EQ(writes[0].value, 0x01);
    EXPECT_EQ(writes[5].address, BOARD_PLD_LED_PORTS);
    EXPECT_EQ(writes[5].value, 0xBB);
    // A 32-bit read mixes stored and constant registers.
    EXPECT_EQ(BoardBusRead32(BOARD_PLD_VERSION_2), 0xFFFFFFFFu) << "misaligned";
    EXPECT_EQ(BoardBusRead16(BOARD_PLD_VERSION_1 + 1), 0x0700u)
        << "version 2, then the register at 3";
    // The window ends where it began: 0xFF000000 is not one of its registers.
    EXPECT_EQ(BoardBusRead32(BOARD_PLD_FIRST - 1), 0xFFFFFFFFu);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_FIRST - 1), 0xFF);
    BoardBusWrite16(BOARD_PLD_LAST - 1, 0x1234);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_LAST), 0x34);
}

TEST_F(BoardPld, CardLinesAreTheSlotsLines)
{
    constexpr uint32_t PRESENT = BOARD_PLD_CARD_PRESENT_BIT;
    constexpr uint32_t PROTECTED = BOARD_PLD_CARD_WRITE_PROTECTED_BIT;
    constexpr uint32_t CHANGED = BOARD_PLD_CARD_CHANGED_BIT;
    constexpr uint32_t RESET = BOARD_PLD_CARD_CHANGED_RESET_BIT;
    BoardBusWrite8(BOARD_PLD_CARD, RESET);
    BoardBusWrite8(BOARD_PLD_CARD, 0);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_CARD), 0);
    ASSERT_TRUE(BoardModelSlotInsert(nullptr));
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_CARD), PRESENT | CHANGED);
    BoardModelSlotWriteProtectSet(TRUE);
    // Only the latch's reset is driven; the inputs ignore writes.
    BoardBusWrite8(BOARD_PLD_CARD, RESET);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_CARD), PRESENT | PROTECTED | RESET);
    BoardBusWrite8(BOARD_PLD_CARD, 0);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_CARD), PRESENT | PROTECTED);
    BoardModelSlotRemove();
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_CARD), PROTECTED | CHANGED);
}

TEST_F(BoardPld, SupplyStatusShowsTheBaysSupplies)
{
    constexpr uint32_t PRESENT = BOARD_PLD_PSU_PRESENT_BIT;
    constexpr uint32_t POWER_GOOD = BOARD_PLD_PSU_POWER_GOOD_BIT;
    ASSERT_TRUE(BoardPagePsuInsert(page_, 1, BOARD_PAGE_PSU_POWER_GOOD));
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PSU_STATUS), (PRESENT | POWER_GOOD) << BoardPldPsuShift(1));
    ASSERT_TRUE(BoardPagePsuInsert(page_, 0, BOARD_PAGE_PSU_POWER_GOOD));
    page_->psu[0].lines.fetch_or(BOARD_PLD_PSU_FAN_FAIL_BIT);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PSU_STATUS),
              (PRESENT | BOARD_PLD_PSU_FAN_FAIL_BIT | POWER_GOOD) |
                  (PRESENT | POWER_GOOD) << BoardPldPsuShift(1));
    ASSERT_TRUE(BoardPagePsuRemove(page_, 1));
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PSU_STATUS), PRESENT | BOARD_PLD_PSU_FAN_FAIL_BIT | POWER_GOOD);
    EXPECT_FALSE(BoardPagePsuInsert(page_, BOARD_PAGE_PSU_BAYS, BOARD_PAGE_PSU_POWER_GOOD));
    // The masks and the control beside it are the board's own.
    BoardBusWrite8(BOARD_PLD_PSU_MASK, 0x0F);
    BoardBusWrite8(BOARD_PLD_PSU_CONTROL, 0x03);
    EXPECT_EQ(BoardBusRead16(BOARD_PLD_PSU_STATUS), 0x0B0F) << "the status, then the masks";
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PSU_CONTROL), 0x03);
}

// The bays' registers answer through the register file; a module reads
// ready only its ready-after time after the kernel switched its power on,
// whatever its buffers and reset do meanwhile, and each power-on starts
// that again.
TEST_F(BoardPld, ModuleReadyHonoursItsReadyAfterTime)
{
    constexpr uint32_t READY = BoardModuleStatusReadyBit(0);
    constexpr uint32_t BAY2_ABSENT = BoardModuleStatusAbsentBit(1);
    constexpr uint32_t POWER = BOARD_MODULE_CONTROL_POWER;
    constexpr uint32_t ON = POWER | BOARD_MODULE_CONTROL_BUFFER_ENABLE |
                            BOARD_MODULE_CONTROL_RESET_RELEASE;
    constexpr uint32_t READY_AFTER_MS = 60000;
    ASSERT_TRUE(BoardModelModuleInsert(0, 272, 1, "VUB1"));
    ASSERT_TRUE(BoardPageModuleReadyAfterSet(page_, 0, READY_AFTER_MS));
    EXPECT_FALSE(BoardPageModuleReadyAfterSet(page_, BOARD_PAGE_MODULE_BAYS, 1));
    BoardBusWrite8(BOARD_PLD_MODULE_CONTROL, POWER);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_STATUS), BAY2_ABSENT);
    BoardModelVirtualMicrosecondsAdvance(READY_AFTER_MS * MS / 2);
    BoardBusWrite8(BOARD_PLD_MODULE_CONTROL, ON | BOARD_MODULE_CONTROL_ID_ENABLE);
    BoardBusWrite8(BOARD_PLD_MODULE_CONTROL, ON & ~BOARD_MODULE_CONTROL_RESET_RELEASE);
    BoardModelVirtualMicrosecondsAdvance(READY_AFTER_MS * MS / 4);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_STATUS), BAY2_ABSENT);
    BoardModelVirtualMicrosecondsAdvance(READY_AFTER_MS * MS / 4);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_STATUS), BAY2_ABSENT | READY)
        << "buffers and reset changing under power do not start the time again";
    BoardBusWrite8(BOARD_PLD_MODULE_CONTROL, ON & ~POWER);
    BoardBusWrite8(BOARD_PLD_MODULE_CONTROL, ON);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_STATUS), BAY2_ABSENT) << "powered again";
    BoardModelVirtualMicrosecondsAdvance(READY_AFTER_MS * MS);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_STATUS), BAY2_ABSENT | READY);
    ASSERT_TRUE(BoardPageModuleReadyAfterSet(page_, 0, 0));
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_CONTROL), ON);
    EXPECT_EQ(page_->pld[BOARD_PLD_MODULE_CONTROL & 0xFF].load(), ON)
        << "the page shows the launcher the control bits";
}

// The select is traced like any other write; the drive and programming
// registers carry the line's bit timing and are not.
TEST_F(BoardPld, OneWireRegistersReachTheLineAndOnlyTheSelectIsTraced)
{
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_MAIN);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PPROM_SELECT), BOARD_PLD_PPROM_SELECT_MAIN);
    EXPECT_EQ(page_->pld[BOARD_PLD_PPROM_SELECT & 0xFF].load(), BOARD_PLD_PPROM_SELECT_MAIN);
    BoardBusWrite8(BOARD_PLD_ONEWIRE_DRIVE, 1);
    BoardBusWrite8(BOARD_PLD_ONEWIRE_DRIVE, 0);
    BoardBusWrite8(BOARD_PLD_ONEWIRE_PROGRAM, 1);
    BoardBusWrite8(BOARD_PLD_ONEWIRE_PROGRAM, 0);
    const std::vector<boardPldWriteT> writes = Traced();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].address, BOARD_PLD_PPROM_SELECT);
    EXPECT_EQ(writes[0].value, BOARD_PLD_PPROM_SELECT_MAIN);
}

// The launcher's `pld read` reads the page as the bus does: the constants,
// the lines the page drives, the stored registers, and for the registers a
// model answers the value the bus last read.
TEST_F(BoardPld, LauncherViewMatchesTheBus)
{
    ASSERT_TRUE(BoardPagePsuInsert(page_, 0, BOARD_PAGE_PSU_POWER_GOOD));
    ASSERT_TRUE(BoardModelSlotInsert(nullptr));
    BoardBusWrite8(BOARD_PLD_LED_CARD, 0x02);
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_PSU_LEFT);
    for (const uint32_t address :
         {BOARD_PLD_VERSION_1, BOARD_PLD_VERSION_2, BOARD_PLD_DIP_SWITCHES, BOARD_PLD_PSU_STATUS,
          BOARD_PLD_CARD, BOARD_PLD_LED_CARD, BOARD_PLD_MODULE_STATUS, BOARD_PLD_PPROM_SELECT,
          BOARD_PLD_ONEWIRE_SAMPLE, BOARD_PLD_LAST}) {
        const uint8_t read = BoardBusRead8(address);
        EXPECT_EQ(BoardPagePldView(page_, address), read) << std::hex << address;
    }
}

// Writes to the reset registers go to the page's ring with their model
// time, oldest first; other writes do not. A reset of the board empties the
// ring and the registers, and a long run keeps the latest writes.
TEST_F(BoardPld, ResetRegistersWritesAreRingedWithTheirTimes)
{
    constexpr uint8_t ASSERTED = 0xFF;
    constexpr uint8_t BUFFERS_HELD = 0xCC;
    BoardBusWrite8(BOARD_PLD_RESETS_SWITCH, ASSERTED);
    BoardBusWrite8(BOARD_PLD_RESETS_PHY, ASSERTED);
    BoardBusWrite8(BOARD_PLD_LED_SYSTEM, 1);
    BoardModelVirtualMicrosecondsAdvance(100 * MS);
    BoardBusWrite8(BOARD_PLD_RESETS_SWITCH, BUFFERS_HELD);
    BoardBusWrite8(BOARD_PLD_RESETS_MISC, 0);
    std::vector<boardPageResetWriteT> ring = ResetRing();
    ASSERT_EQ(ring.size(), 4u);
    const uint32_t addresses[] = {BOARD_PLD_RESETS_SWITCH, BOARD_PLD_RESETS_PHY,
                                  BOARD_PLD_RESETS_SWITCH, BOARD_PLD_RESETS_MISC};
    const uint32_t values[] = {ASSERTED, ASSERTED, BUFFERS_HELD, 0};
    for (size_t index = 0; index < ring.size(); ++index) {
        EXPECT_EQ(ring[index].address, addresses[index]) << index;
        EXPECT_EQ(ring[index].value, values[index]) << index;
    }
    EXPECT_LE(ring[0].microseconds, ring[1].microseconds);
    EXPECT_GE(ring[2].microseconds - ring[1].microseconds, 100 * MS);
    const std::vector<boardPldWriteT> resets =
        Traced(BOARD_PLD_RESETS_FIRST, BOARD_PLD_RESETS_LAST);
    ASSERT_EQ(resets.size(), 4u);
    EXPECT_EQ(resets[2].microseconds, ring[2].microseconds);

    BoardPageReset(page_);
    EXPECT_TRUE(ResetRing().empty());
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_RESETS_SWITCH), 0);
    for (uint32_t write = 0; write < 3 * BOARD_PAGE_RESET_TRACE; ++write)
        BoardBusWrite8(BOARD_PLD_RESETS_PHY, static_cast<uint8_t>(write));
    ring = ResetRing();
    ASSERT_EQ(ring.size(), BOARD_PAGE_RESET_TRACE - 1);
    for (size_t index = 0; index < ring.size(); ++index)
        EXPECT_EQ(ring[index].value, 2 * BOARD_PAGE_RESET_TRACE + 1 + index) << index;
    boardPageResetWriteT one{};
    EXPECT_EQ(BoardPageResetTraceGet(page_, &one, 1), 1u);
    EXPECT_EQ(one.value, ring[0].value) << "the oldest first";
}

// Threads writing the LED registers at once each have every change of
// their LED in the page's history, in the order the register took them.
TEST_F(BoardPld, LedChangesFromManyThreadsAreAllKeptInOrder)
{
    const uint32_t registers[] = {BOARD_PLD_LED_SYSTEM, BOARD_PLD_LED_PSU, BOARD_PLD_LED_CARD};
    const uint32_t leds[] = {BoardLedFind("system_status"), BoardLedFind("psu_1_status"),
                             BoardLedFind("memory_card")};
    constexpr uint32_t WRITERS = std::size(registers);
    // Each writer's toggles end with its LED dark and all fit the ring.
    constexpr uint32_t TOGGLES = (BOARD_PAGE_LED_HISTORY - 1) / WRITERS / 2 * 2;
    constexpr uint32_t ROUNDS = 40;
    std::array<boardLedChangeT, BOARD_PAGE_LED_HISTORY> history{};
    for (uint32_t round = 0; round < ROUNDS; ++round) {
        const uint32_t before = page_->ledHistoryWrites.load();
        std::atomic<bool> go{false};
        std::vector<std::thread> writers;
        for (const uint32_t address : registers)
            writers.emplace_back([&go, address] {
                while (!go.load()) {
                }
                for (uint32_t toggle = 0; toggle < TOGGLES; ++toggle)
                    BoardBusWrite8(address, static_cast<uint8_t>(toggle % 2 == 0 ? 1 : 0));
            });
        go.store(true);
        for (std::thread &writer : writers)
            writer.join();
        ASSERT_EQ(page_->ledHistoryWrites.load() - before, WRITERS * TOGGLES) << round;
        const uint32_t count = BoardPageLedHistoryGet(page_, history.data(), history.size());
        ASSERT_GE(count, WRITERS * TOGGLES) << round;
        uint32_t seen[WRITERS] = {};
        for (uint32_t index = count - WRITERS * TOGGLES; index < count; ++index) {
            const boardLedChangeT &change = history[index];
            const uint32_t writer = static_cast<uint32_t>(
                std::find(std::begin(leds), std::end(leds), change.led) - std::begin(leds));
            ASSERT_LT(writer, WRITERS) << round << " " << index;
            EXPECT_EQ(change.element, 0u);
            EXPECT_EQ(change.lit, seen[writer] % 2 == 0 ? 1u : 0u) << round << " " << index;
            ++seen[writer];
        }
        for (const uint32_t changes : seen)
            EXPECT_EQ(changes, TOGGLES) << round;
    }
}

// The bays' status byte: per bay absent, fans good, temperature good and
// voltage failed, from the supply's lines.
TEST_F(BoardPld, BayStatusShowsEachSuppliesLines)
{
    constexpr uint32_t ABSENT = BOARD_PLD_BAY_ABSENT_BIT;
    constexpr uint32_t FANS = BOARD_PLD_BAY_FANS_GOOD_BIT;
    constexpr uint32_t TEMPERATURE = BOARD_PLD_BAY_TEMPERATURE_GOOD_BIT;
    constexpr uint32_t VOLTAGE_FAILED = BOARD_PLD_BAY_VOLTAGE_FAILED_BIT;
    const uint32_t right = BoardPldPsuShift(1);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_BAY_STATUS),
              (ABSENT | FANS | TEMPERATURE) | (ABSENT | FANS | TEMPERATURE) << right);
    ASSERT_TRUE(BoardPagePsuInsert(page_, 1, BOARD_PAGE_PSU_POWER_GOOD));
    struct caseT {
        uint32_t lines;
        uint32_t bay;
    };
    const caseT cases[] = {
        {BOARD_PAGE_PSU_POWER_GOOD, FANS | TEMPERATURE},
        {BOARD_PAGE_PSU_FAN_FAIL | BOARD_PAGE_PSU_POWER_GOOD, TEMPERATURE},
        {BOARD_PAGE_PSU_OVER_TEMP | BOARD_PAGE_PSU_POWER_GOOD, FANS},
        {0, FANS | TEMPERATURE | VOLTAGE_FAILED},
        {BOARD_PAGE_PSU_FAN_FAIL | BOARD_PAGE_PSU_OVER_TEMP, VOLTAGE_FAILED},
    };
    for (const caseT &entry : cases) {
        ASSERT_TRUE(BoardPagePsuLinesSet(page_, 1, entry.lines));
        EXPECT_EQ(BoardBusRead8(BOARD_PLD_BAY_STATUS),
                  (ABSENT | FANS | TEMPERATURE) | entry.bay << right)
            << entry.lines;
    }
    BoardBusWrite8(BOARD_PLD_BAY_STATUS, 0);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_BAY_STATUS) >> right, VOLTAGE_FAILED) << "read only";
}

std::atomic<int> bayCalls_f{0};
std::atomic<bool> bayAcknowledged_f{true};
std::atomic<uint32_t> bayStatusRead_f{0};

// The kernel's side of vector 71: reads the bays' status, then acknowledges
// (unless told not to).
void BayService(void *)
{
    bayStatusRead_f = BoardBusRead8(BOARD_PLD_BAY_STATUS);
    if (bayAcknowledged_f)
        BoardBusWrite8(BOARD_PLD_BAY_IRQ, 1);
    bayCalls_f++;
}

bool CallsReach(int calls)
{
    for (int round = 0; round < 500 && bayCalls_f < calls; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return bayCalls_f >= calls;
}

// Every change of the bays' status byte raises vector 71 once, and the line
// stays up until the kernel writes the acknowledge register; a change of
// the page's hardware that leaves the byte alone raises nothing, nor does
// the status found when the watch starts.
TEST_F(BoardPld, BayChangesRaiseVector71UntilAcknowledged)
{
    using namespace std::chrono_literals;
    const boardModelConfigT config{8};
    ASSERT_TRUE(BoardModelInitialise(&config));
    ASSERT_TRUE(BoardPagePsuInsert(page_, 1, BOARD_PAGE_PSU_POWER_GOOD));
    ASSERT_TRUE(BoardModelBayInterruptAttach());
    BoardBusWrite8(BOARD_PLD_BAY_IRQ, 0);
    bayCalls_f = 0;
    bayAcknowledged_f = true;
    BoardBusWrite32(BoardPicVectorRegister(BOARD_VECTOR_PSB), 5u << 16);
    ASSERT_TRUE(BoardInterruptConnect(BOARD_VECTOR_PSB, BayService, nullptr));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(bayCalls_f, 0);

    BoardSensorMilliSet(page_, 0, 2600);
    page_->sensorsSet.store(0);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(bayCalls_f, 0) << "the bays' status did not change";

    struct stepT {
        const char *what;
        bool (*change)(boardPageT *page);
    };
    const stepT steps[] = {
        {"insert",
         [](boardPageT *page) { return BoardPagePsuInsert(page, 0, BOARD_PAGE_PSU_POWER_GOOD); }},
        {"fans fail",
         [](boardPageT *page) {
             return BoardPagePsuLinesSet(page, 0,
                                         BOARD_PAGE_PSU_FAN_FAIL | BOARD_PAGE_PSU_POWER_GOOD);
         }},
        {"power fails", [](boardPageT *page) { return BoardPagePsuLinesSet(page, 1, 0); }},
        {"remove", [](boardPageT *page) { return BoardPagePsuRemove(page, 0); }},
    };
    int calls = 0;
    for (const stepT &step : steps) {
        ASSERT_TRUE(step.change(page_)) << step.what;
        ASSERT_TRUE(CallsReach(++calls)) << step.what;
        EXPECT_EQ(bayStatusRead_f, BoardPageBayStatus(page_)) << step.what;
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(bayCalls_f, calls) << "acknowledged, the line is down";

    // Unacknowledged, the handler is called again and again.
    bayAcknowledged_f = false;
    ASSERT_TRUE(BoardPagePsuInsert(page_, 0, BOARD_PAGE_PSU_POWER_GOOD));
    EXPECT_TRUE(CallsReach(calls + 3));
    BoardBusWrite8(BOARD_PLD_BAY_IRQ, 0x5A);
    std::this_thread::sleep_for(20ms);
    const int held = bayCalls_f;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(bayCalls_f, held) << "the acknowledge dropped the line";
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_BAY_IRQ), 0x5A) << "reads as stored";

    EXPECT_TRUE(BoardInterruptDisconnect(BOARD_VECTOR_PSB));
    BoardBusWrite32(BoardPicVectorRegister(BOARD_VECTOR_PSB), BOARD_PIC_MASK);
}

}  // namespace
