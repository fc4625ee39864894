// The I2C controller engines against the board's controller models: the
// type-1 byte steps as the bus sees them, its failures (no acknowledge, a
// busy bus, a transfer that never ends) and a type-2 round trip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "board_model.h"
#include "board_model_i2c_bus.h"
#include "board_model_spi.h"
#include "board_page.h"
#include "board_services.h"
#include "i2c_controller.h"
#include "svr_event.h"
#include "test_thread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using What = boardI2cFrameWhatT;

constexpr uint32_t SLOW = 0;
constexpr uint32_t FAST = 1;
constexpr uint32_t SLOW_VECTOR = 27;
constexpr uint32_t FAST_VECTOR = 30;
constexpr uint8_t SLOW_EXPANDER = 0x20;
constexpr uint8_t FAST_EXPANDER = 0x21;
constexpr uint8_t NOBODY = 0x77;

// One expander on each bus.
const boardLayoutT &Layout()
{
    static const boardLayoutT layout = [] {
        boardLayoutT l{};
        l.controllers = {{"I2CCTL_LIDX_SLOW", BOARD_I2C_CONTROLLER_ON_CHIP, 0x31, SLOW_VECTOR},
                         {"I2CCTL_LIDX_FAST", BOARD_I2C_CONTROLLER_CPM, 0x0B, FAST_VECTOR}};
        l.i2cDevices = {
            {"I2CDEV_LIDX_SLOW_EXP", SLOW, SLOW_EXPANDER, boardI2cDeviceKindT::Expander16, {}},
            {"I2CDEV_LIDX_FAST_EXP", FAST, FAST_EXPANDER, boardI2cDeviceKindT::Expander16, {}},
        };
        return l;
    }();
    return layout;
}

struct Completed {
    uint32_t status;
    std::vector<uint8_t> bytes;
    bool buffer;
    uintptr_t context;
};
std::vector<Completed> completed_g;

void Record(uint32_t status, uint8_t *readBuffer, uint32_t readCount, uintptr_t context,
            uintptr_t)
{
    completed_g.push_back({status,
                           readBuffer != nullptr
                               ? std::vector<uint8_t>(readBuffer, readBuffer + readCount)
                               : std::vector<uint8_t>{},
                           readBuffer != nullptr, context});
    std::free(readBuffer);
}

uint8_t *Copy(const std::vector<uint8_t> &bytes)
{
    if (bytes.empty())
        return nullptr;
    auto *copy = static_cast<uint8_t *>(std::malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

uint32_t Start(i2cControllerT *controller, uint8_t address, const std::vector<uint8_t> &write,
               uint32_t readLength, uintptr_t context = 7)
{
    uint8_t *readBuffer = readLength > 0 ? static_cast<uint8_t *>(std::malloc(readLength)) : nullptr;
    return I2cHwTransactionStart(address, controller, readLength,
                                 static_cast<uint32_t>(write.size()), context, readBuffer,
                                 Copy(write), Record, 0);
}

// Runs the framework thread's events until a completion came.
bool AwaitCompletion(Clock::duration limit = 3s)
{
    const auto deadline = Clock::now() + limit;
    while (completed_g.empty()) {
        if (Clock::now() > deadline)
            return false;
        uint32_t handled = 0;
        SvrEventRunOne(FALSE, &handled);
        if (!handled)
            std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct Frame {
    What what;
    uint8_t byte;
    bool acknowledged;
    bool operator==(const Frame &other) const = default;
};

// The log of one bus, the START and STOP entries without byte or acknowledge.
std::vector<Frame> BusLog(uint32_t bus)
{
    std::vector<Frame> frames;
    for (const boardI2cFrameT &entry : BoardModelI2cFrameLogGet()) {
        if (entry.bus != bus)
            continue;
        const bool plain = entry.what == What::Start || entry.what == What::RepeatedStart ||
                           entry.what == What::Stop;
        frames.push_back({entry.what, plain ? uint8_t{0} : entry.byte,
                          !plain && entry.acknowledged != FALSE});
    }
    return frames;
}

std::vector<boardBusAccessT> Trace()
{
    std::vector<boardBusAccessT> accesses(4096);
    accesses.resize(BoardBusTraceGet(accesses.data(), static_cast<uint32_t>(accesses.size())));
    BoardBusTraceStop();
    return accesses;
}

class I2cEngine : public testing::Test {
protected:
    // Runs body on a framework thread with the board's buses and the
    // controller of the given type started as controller `index`.
    void Run(uint32_t index, uint32_t type, const std::function<void(i2cControllerT *)> &body)
    {
        RunOnFrameworkThread([&] {
            const boardModelConfigT config{8};
            ASSERT_TRUE(BoardModelInitialise(&config));
            ASSERT_TRUE(BoardModelSpiInitialise());
            ASSERT_TRUE(I2cDevicesRegister(2));
            ASSERT_TRUE(BoardModelI2cBusPlace(&Layout(), nullptr));
            BoardPageAttach()->i2cBusBusy.store(0);
            completed_g.clear();
            i2cControllerT *controller = &i2cControllers_g[index];
            *controller = i2cControllerT{};
            controller->index = index;
            controller->type = type;
            controller->clockDivider = Layout().controllers[index].clockDivider;
            controller->vector = Layout().controllers[index].vector;
            body(controller);
            BoardInterruptDisconnect(controller->vector);
            *controller = i2cControllerT{};
        });
    }
};

TEST_F(I2cEngine, Type1WriteThenReadGoesByteByByteWithARepeatedStart)
{
    Run(SLOW, 1, [](i2cControllerT *controller) {
        ASSERT_TRUE(I2cControllerStart(controller));
        BoardModelI2cFrameLogClear();
        BoardBusTraceStart(BOARD_I2C_BASE, BOARD_I2C_BASE + 0x17);
        ASSERT_EQ(Start(controller, SLOW_EXPANDER, {0x02, 0x34, 0x12}, 2), 0u);
        ASSERT_TRUE(AwaitCompletion());
        const std::vector<boardBusAccessT> trace = Trace();

        ASSERT_EQ(completed_g.size(), 1u);
        EXPECT_EQ(completed_g[0].status, I2C_HW_SUCCESS);
        EXPECT_EQ(completed_g[0].bytes, (std::vector<uint8_t>{0x34, 0x12}));
        EXPECT_EQ(completed_g[0].context, 7u);
        const std::vector<Frame> expected = {
            {What::Start, 0, false},         {What::Address, 0x40, true},
            {What::Write, 0x02, true},       {What::Write, 0x34, true},
            {What::Write, 0x12, true},       {What::RepeatedStart, 0, false},
            {What::Address, 0x41, true},     {What::Read, 0x34, true},
            {What::Read, 0x12, false},       {What::Stop, 0, false},
        };
        EXPECT_EQ(BusLog(SLOW), expected);

        // The STOP (master off) comes before the last read of the data register.
        int stop = -1;
        int lastDataRead = -1;
        for (int i = 0; i < static_cast<int>(trace.size()); ++i) {
            if (trace[i].write && trace[i].address == BOARD_I2C_CONTROL && (trace[i].value & 0x20) == 0)
                stop = i;
            if (!trace[i].write && trace[i].address == BOARD_I2C_DATA)
                lastDataRead = i;
        }
        EXPECT_GE(stop, 0);
        EXPECT_LT(stop, lastDataRead);
        EXPECT_EQ(controller->hardwareState, I2C_HW_IDLE);
        EXPECT_FALSE(controller->busy);
    });
}

TEST_F(I2cEngine, Type1OneByteReadAndAnAddressWithoutAcknowledge)
{
    Run(SLOW, 1, [](i2cControllerT *controller) {
        ASSERT_TRUE(I2cControllerStart(controller));

        // One byte: no acknowledge is set before the dummy read clocks it in.
        BoardModelI2cFrameLogClear();
        ASSERT_EQ(Start(controller, SLOW_EXPANDER, {}, 1), 0u);
        ASSERT_TRUE(AwaitCompletion());
        EXPECT_EQ(completed_g[0].status, I2C_HW_SUCCESS);
        EXPECT_EQ(completed_g[0].bytes, (std::vector<uint8_t>{0xFF}));
        const std::vector<Frame> oneByte = {{What::Start, 0, false},
                                            {What::Address, 0x41, true},
                                            {What::Read, 0xFF, false},
                                            {What::Stop, 0, false}};
        EXPECT_EQ(BusLog(SLOW), oneByte);

        // Nobody at the address: status 1 after the address's one step.
        completed_g.clear();
        BoardModelI2cFrameLogClear();
        ASSERT_EQ(Start(controller, NOBODY, {0x01}, 0), 0u);
        ASSERT_TRUE(AwaitCompletion());
        EXPECT_EQ(completed_g[0].status, I2C_HW_FAILED);
        EXPECT_FALSE(completed_g[0].buffer);
        const std::vector<Frame> unanswered = {
            {What::Start, 0, false}, {What::Address, NOBODY << 1, false}, {What::Stop, 0, false}};
        EXPECT_EQ(BusLog(SLOW), unanswered);
        EXPECT_EQ(controller->counters.missingAcknowledges, 1u);
        EXPECT_EQ(controller->counters.bytesSent, 2u) << "the two address bytes only";
    });
}

TEST_F(I2cEngine, Type1StartUpFreesAHeldBusWithStartDummyReadAndStop)
{
    Run(SLOW, 1, [](i2cControllerT *controller) {
        BoardModelI2cBusBusySet(TRUE);
        BoardModelI2cFrameLogClear();
        ASSERT_TRUE(I2cControllerStart(controller));
        const std::vector<Frame> recovery = {
            {What::Start, 0, false}, {What::Read, 0xFF, true}, {What::Stop, 0, false}};
        EXPECT_EQ(BusLog(SLOW), recovery);
        EXPECT_EQ(BoardBusRead8(BOARD_I2C_STATUS) & BOARD_I2C_STATUS_BUS_BUSY, 0);
    });
}

// Busy bus, controller not idle: status 2 at once, nothing on the bus, no
// completion, the controller re-initialised (which frees the bus).
TEST_F(I2cEngine, Type1BusyBusOutsideIdleFailsAtOnce)
{
    Run(SLOW, 1, [](i2cControllerT *controller) {
        ASSERT_TRUE(I2cControllerStart(controller));
        controller->hardwareState = I2C_HW_ADDRESS_SENT;
        BoardModelI2cBusBusySet(TRUE);
        BoardModelI2cFrameLogClear();
        EXPECT_EQ(Start(controller, SLOW_EXPANDER, {0x02, 0x01, 0x00}, 2), I2C_HW_BUS_BUSY);
        EXPECT_TRUE(completed_g.empty());
        const std::vector<Frame> recoveryOnly = {
            {What::Start, 0, false}, {What::Read, 0xFF, true}, {What::Stop, 0, false}};
        EXPECT_EQ(BusLog(SLOW), recoveryOnly);
        EXPECT_EQ(controller->counters.forcedCompletions, 1u);
        EXPECT_EQ(controller->current, nullptr);
        EXPECT_TRUE(controller->hardwareQueue.empty());
        EXPECT_FALSE(controller->busy);

        // The bus is free again: the next transaction goes through.
        ASSERT_EQ(Start(controller, SLOW_EXPANDER, {0x02, 0x01, 0x00}, 0), 0u);
        ASSERT_TRUE(AwaitCompletion());
        EXPECT_EQ(completed_g[0].status, I2C_HW_SUCCESS);
    });
}

TEST_F(I2cEngine, Type1TransferThatNeverCompletesEndsByTheTimer)
{
    Run(SLOW, 1, [](i2cControllerT *controller) {
        ASSERT_TRUE(I2cControllerStart(controller));
        BoardModelI2cInterruptsSwallow(1);
        ASSERT_EQ(Start(controller, SLOW_EXPANDER, {0x02}, 2), 0u);
        ASSERT_TRUE(AwaitCompletion());
        EXPECT_EQ(completed_g[0].status, I2C_HW_TIMED_OUT);
        EXPECT_FALSE(completed_g[0].buffer) << "nothing was read";
        EXPECT_EQ(controller->counters.timeouts, 1u);
        EXPECT_EQ(controller->counters.forcedCompletions, 1u);
        EXPECT_EQ(BoardBusRead8(BOARD_I2C_STATUS) & BOARD_I2C_STATUS_BUS_BUSY, 0)
            << "the re-initialisation freed the bus";
    });
}

// Another master holds the bus: the START loses the arbitration, and the
// bus stays busy through the ten completion attempts, the last one forced.
TEST_F(I2cEngine, Type1ArbitrationLostOnABusAnotherMasterHolds)
{
    Run(SLOW, 1, [](i2cControllerT *controller) {
        ASSERT_TRUE(I2cControllerStart(controller));
        BoardPageAttach()->i2cBusBusy.store(1);
        BoardModelI2cFrameLogClear();
        ASSERT_EQ(Start(controller, SLOW_EXPANDER, {0x02}, 0), 0u);
        ASSERT_TRUE(AwaitCompletion());
        BoardPageAttach()->i2cBusBusy.store(0);
        EXPECT_EQ(completed_g[0].status, I2C_HW_TIMED_OUT);
        EXPECT_GE(controller->counters.arbitrationLosses, 1u);
        EXPECT_EQ(controller->counters.forcedCompletions, 1u);
        EXPECT_TRUE(BusLog(SLOW).empty()) << "nothing reached the bus";

        // Once the other master lets go, the next transfer goes through.
        completed_g.clear();
        ASSERT_EQ(Start(controller, SLOW_EXPANDER, {0x02}, 0), 0u);
        ASSERT_TRUE(AwaitCompletion());
        EXPECT_EQ(completed_g[0].status, I2C_HW_SUCCESS);
    });
}

TEST_F(I2cEngine, Type2WriteFrameThenReadFrame)
{
    Run(FAST, 2, [](i2cControllerT *controller) {
        ASSERT_TRUE(I2cControllerStart(controller));
        BoardModelI2cFrameLogClear();
        ASSERT_EQ(Start(controller, FAST_EXPANDER, {0x02, 0x78, 0x56}, 2, 9), 0u);
        ASSERT_TRUE(AwaitCompletion());
        ASSERT_EQ(completed_g.size(), 1u);
        EXPECT_EQ(completed_g[0].status, I2C_HW_SUCCESS);
        EXPECT_EQ(completed_g[0].bytes, (std::vector<uint8_t>{0x78, 0x56}));
        EXPECT_EQ(completed_g[0].context, 9u);
        const std::vector<Frame> expected = {
            {What::Start, 0, false},     {What::Address, 0x42, true}, {What::Write, 0x02, true},
            {What::Write, 0x78, true},   {What::Write, 0x56, true},   {What::Stop, 0, false},
            {What::Start, 0, false},     {What::Address, 0x43, true}, {What::Read, 0x78, true},
            {What::Read, 0x56, false},   {What::Stop, 0, false},
        };
        EXPECT_EQ(BusLog(FAST), expected);
        EXPECT_EQ(controller->hardwareState, I2C_HW_IDLE);
        EXPECT_TRUE(controller->hardwareQueue.empty());

        // Nobody at the address: the transmit error fails it.
        completed_g.clear();
        ASSERT_EQ(Start(controller, NOBODY, {0x00}, 1), 0u);
        ASSERT_TRUE(AwaitCompletion());
        EXPECT_EQ(completed_g[0].status, I2C_HW_FAILED);
    });
}

}  // namespace
