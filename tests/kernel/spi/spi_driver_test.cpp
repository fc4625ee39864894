// The SPI controller driver on the board's CPM SPI model: the clock
// dividers, chip selects and transfers as the register trace and an
// attached device see them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "board_model_spi.h"
#include "spi.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t INPUT_CLOCK_KHZ = 166666;
constexpr uint32_t PARAMETER_AREA = BOARD_CPM_DPRAM_BASE + 0x2000;
constexpr uint32_t TRACE_CAPACITY = 4096;

std::array<uint8_t, SPI_CONFIG_SIZE> Record(uint32_t type, uint32_t parameterArea)
{
    std::array<uint8_t, SPI_CONFIG_SIZE> record {};
    UtlWirePutU32(record.data() + SPI_CONFIG_REGISTER_BASE, BOARD_CCSR_BASE);
    UtlWirePutU32(record.data() + SPI_CONFIG_INPUT_CLOCK, INPUT_CLOCK_KHZ);
    UtlWirePutU32(record.data() + SPI_CONFIG_SLEEP_THRESHOLD, 1000);
    UtlWirePutU32(record.data() + SPI_CONFIG_TYPE, type);
    UtlWirePutU32(record.data() + SPI_CONFIG_PARAMETER_AREA, parameterArea);
    return record;
}

std::vector<boardBusAccessT> Trace()
{
    std::vector<boardBusAccessT> accesses(TRACE_CAPACITY);
    accesses.resize(BoardBusTraceGet(accesses.data(), TRACE_CAPACITY));
    return accesses;
}

std::vector<boardBusAccessT> Writes()
{
    std::vector<boardBusAccessT> writes;
    for (const boardBusAccessT &access : Trace())
        if (access.write)
            writes.push_back(access);
    return writes;
}

// A device that answers each byte with the byte it received before, so
// what one transfer sends the next one reads back.
struct LoopBack {
    uint8_t last = 0xA5;
    std::vector<BOOL> selects;
    uint32_t exchanged = 0;

    static void Select(void *context, BOOL selected)
    {
        static_cast<LoopBack *>(context)->selects.push_back(selected);
    }
    static uint8_t Exchange(void *context, uint8_t out)
    {
        auto *self = static_cast<LoopBack *>(context);
        const uint8_t in = self->last;
        self->last = out;
        self->exchanged++;
        return in;
    }
};

class SpiController : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardModelSpiInitialise());
        const boardModelSpiDeviceT device {&loop_, LoopBack::Select, LoopBack::Exchange};
        ASSERT_TRUE(BoardModelSpiDeviceAttach(0, &device));
        const auto record = Record(SPI_TYPE_CPM, PARAMETER_AREA);
        ASSERT_EQ(SpiControllerCreateFrom(0, record.data(), SPI_CONFIG_SIZE), SPI_OK);
        ASSERT_EQ(SpiControllerOpen(0), SPI_OK);
    }
    void TearDown() override
    {
        BoardBusTraceStop();
        SpiControllersStop();
        BoardModelSpiDeviceAttach(0, nullptr);
        BoardModelSpiTransmitErrorInject(0);
    }
    static void TraceAll() { BoardBusTraceStart(BOARD_CCSR_BASE, 0xFFFFFFFF); }
    static BOOL ChipSelectActive()
    {
        return (BoardBusRead32(BOARD_PORTD_DATA) & BOARD_PORTD_SPI_SELECT) == 0;
    }

    LoopBack loop_;
};

TEST_F(SpiController, OpenLeavesTheSlowClockInForceAndTheControllerEnabled)
{
    ASSERT_EQ(SpiControllerClose(0), SPI_OK);
    TraceAll();
    ASSERT_EQ(SpiControllerOpen(0), SPI_OK);
    // Open sets 400 kHz from 166,666 kHz: ceil(f / 400) is 417, so the
    // prescaler runs, d = 27, PM 6; the operating mode, written last, keeps
    // both.
    const auto writes = Writes();
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes.back().address, BOARD_SPI_MODE);
    EXPECT_EQ(writes.back().value, 0x3770u | BOARD_SPI_MODE_DIV16 | 6);
    EXPECT_EQ(writes[writes.size() - 2].address, BOARD_SPI_EVENT);
    EXPECT_EQ(writes[writes.size() - 3].address, BOARD_CPM_COMMAND);
    EXPECT_EQ(writes[writes.size() - 3].value, BOARD_CPM_COMMAND_SPI_INIT);
    EXPECT_EQ(BoardBusRead16(BOARD_SPI_PARAMETER_POINTER), PARAMETER_AREA - BOARD_CPM_DPRAM_BASE);
    EXPECT_EQ(BoardBusRead32(BOARD_PORTD_ASSIGNMENT) & 0xF000, 0xE000u);
    EXPECT_EQ(BoardBusRead32(BOARD_PORTD_DIRECTION) & 0xF000, 0x1000u);
    EXPECT_FALSE(ChipSelectActive());
}

TEST_F(SpiController, ClockRule)
{
    struct Case {
        uint32_t kHz;
        spiStatusT status;
        uint32_t actual;
        uint16_t divider;  // DIV16 | PM written; 0xFFFF: the old mode kept
    };
    const std::array<Case, 5> cases {{
        {400, SPI_OK, 372, BOARD_SPI_MODE_DIV16 | 6},
        {25000, SPI_OK, 20833, 1},          // d = 7: PM 1, f / 8
        {166666, SPI_OK, 41666, 0},         // d = 1: the fastest, f / 4
        {1, SPI_FAILED, 0, 0xFFFF},         // f / 16 still 10,417 times too fast
        {0, SPI_FAILED, 0, 0xFFFF},
    }};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kHz);
        const uint16_t before = BoardBusRead16(BOARD_SPI_MODE);
        TraceAll();
        uint32_t actual = 12345;
        EXPECT_EQ(SpiControllerClockSet(0, c.kHz, &actual), c.status);
        EXPECT_EQ(actual, c.actual);
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].address, BOARD_SPI_MODE);
        EXPECT_EQ(writes[0].value, before & 0xFEFFu) << "disabled while the divider changes";
        const uint32_t expected = c.divider == 0xFFFF ? before : (before & 0xF7F0u) | c.divider;
        EXPECT_EQ(writes[1].value, expected);
        EXPECT_EQ(BoardBusRead16(BOARD_SPI_MODE), expected);
    }
}

TEST_F(SpiController, ChipSelectMasks)
{
    struct Case {
        uint32_t mask;
        spiStatusT status;
        BOOL acts;  // drives chip 0's select
    };
    const std::array<Case, 5> cases {{
        {1, SPI_OK, TRUE}, {0xFFFF, SPI_OK, TRUE}, {0, SPI_OK, FALSE}, {2, SPI_FAILED, FALSE},
        {3, SPI_FAILED, FALSE},
    }};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        TraceAll();
        EXPECT_EQ(SpiControllerSelect(0, c.mask), c.status);
        EXPECT_EQ(ChipSelectActive(), c.acts);
        EXPECT_EQ(SpiControllerDeselect(0, c.mask), c.status);
        EXPECT_FALSE(ChipSelectActive());
        const auto writes = Writes();
        EXPECT_EQ(writes.size(), c.acts ? 2u : 0u) << "a refused or empty mask writes nothing";
        for (const boardBusAccessT &write : writes)
            EXPECT_EQ(write.address, BOARD_PORTD_DATA);
    }
    EXPECT_EQ(loop_.selects, (std::vector<BOOL> {TRUE, FALSE, TRUE, FALSE}));
}

TEST_F(SpiController, OversizedTransferTouchesNoRegister)
{
    std::vector<uint8_t> data(SPI_TRANSFER_MAX + 1, 0x55);
    TraceAll();
    EXPECT_EQ(SpiControllerWrite(0, data.data(), SPI_TRANSFER_MAX + 1), SPI_FAILED);
    EXPECT_EQ(SpiControllerRead(0, data.data(), SPI_TRANSFER_MAX + 1), SPI_FAILED);
    EXPECT_EQ(SpiControllerWrite(0, nullptr, 1), SPI_FAILED);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(loop_.exchanged, 0u);
}

TEST_F(SpiController, TransferToLoopBackFillsTheReceiveBuffer)
{
    std::vector<uint8_t> sent(SPI_TRANSFER_MAX);
    for (uint32_t index = 0; index < sent.size(); index++)
        sent[index] = static_cast<uint8_t>(index * 7 + 1);
    ASSERT_EQ(SpiControllerSelect(0, SPI_CHIP_0), SPI_OK);
    ASSERT_EQ(SpiControllerWrite(0, sent.data(), SPI_TRANSFER_MAX), SPI_OK);
    // The first byte read is the last one written, then the 0xFF fill.
    std::vector<uint8_t> received(SPI_TRANSFER_MAX);
    ASSERT_EQ(SpiControllerRead(0, received.data(), 3), SPI_OK);
    EXPECT_EQ(received[0], sent.back());
    EXPECT_EQ(received[1], 0xFF);
    ASSERT_EQ(SpiControllerWrite(0, sent.data(), SPI_TRANSFER_MAX), SPI_OK);
    ASSERT_EQ(SpiControllerRead(0, received.data(), 1), SPI_OK);
    EXPECT_EQ(received[0], sent.back());
    EXPECT_EQ(loop_.exchanged, 2 * SPI_TRANSFER_MAX + 4);

    // Deselected, the device hears nothing and the line reads idle.
    ASSERT_EQ(SpiControllerDeselect(0, SPI_CHIP_0), SPI_OK);
    ASSERT_EQ(SpiControllerRead(0, received.data(), SPI_TRANSFER_MAX), SPI_OK);
    EXPECT_EQ(received, std::vector<uint8_t>(SPI_TRANSFER_MAX, 0xFF));
    EXPECT_EQ(loop_.exchanged, 2 * SPI_TRANSFER_MAX + 4);
}

TEST_F(SpiController, TransmitErrorFailsOnlyThatTransfer)
{
    const std::array<uint8_t, 4> data {1, 2, 3, 4};
    std::array<uint8_t, 4> received {};
    BoardModelSpiTransmitErrorInject(2);
    EXPECT_EQ(SpiControllerWrite(0, data.data(), data.size()), SPI_FAILED);
    EXPECT_EQ(SpiControllerRead(0, received.data(), received.size()), SPI_FAILED);
    EXPECT_EQ(SpiControllerWrite(0, data.data(), data.size()), SPI_OK);
}

TEST(SpiDeviceLayer, RefusesWhatItCannotDrive)
{
    ASSERT_TRUE(BoardModelSpiInitialise());
    const auto good = Record(SPI_TYPE_CPM, PARAMETER_AREA);
    std::array<uint8_t, 1> byte {};
    // Nothing created yet: every operation fails.
    EXPECT_EQ(SpiControllerOpen(0), SPI_FAILED);
    EXPECT_EQ(SpiControllerSelect(0, 1), SPI_FAILED);
    EXPECT_EQ(SpiControllerRead(0, byte.data(), 1), SPI_FAILED);
    EXPECT_EQ(SpiControllerDestroy(0), SPI_FAILED);
    // Records it cannot take.
    EXPECT_EQ(SpiControllerCreateFrom(1, good.data(), SPI_CONFIG_SIZE), SPI_FAILED);
    EXPECT_EQ(SpiControllerCreateFrom(0, good.data(), SPI_CONFIG_SIZE - 1), SPI_FAILED);
    for (const uint32_t type : {SPI_TYPE_NONE, SPI_TYPE_CPM + 1}) {
        const auto record = Record(type, PARAMETER_AREA);
        EXPECT_EQ(SpiControllerCreateFrom(0, record.data(), SPI_CONFIG_SIZE), SPI_FAILED) << type;
    }
    // A parameter area reaching past the dual-port RAM is not opened.
    const auto outside = Record(SPI_TYPE_CPM, BOARD_CPM_DPRAM_BASE + BOARD_CPM_DPRAM_SIZE - 0x100);
    ASSERT_EQ(SpiControllerCreateFrom(0, outside.data(), SPI_CONFIG_SIZE), SPI_OK);
    EXPECT_EQ(SpiControllerCreateFrom(0, good.data(), SPI_CONFIG_SIZE), SPI_FAILED) << "exists";
    EXPECT_EQ(SpiControllerOpen(0), SPI_FAILED);
    EXPECT_EQ(SpiControllerWrite(0, byte.data(), 1), SPI_FAILED) << "not open";
    EXPECT_EQ(SpiControllerOpen(1), SPI_FAILED);
    SpiControllersStop();
    EXPECT_EQ(SpiControllerClose(0), SPI_FAILED) << "stopped: destroyed";
    // Without the unit information service nothing is started.
    EXPECT_EQ(SpiControllerCreate(0), SPI_FAILED);
    EXPECT_FALSE(SpiControllersStart());
}

}  // namespace
