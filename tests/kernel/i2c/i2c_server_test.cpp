// The I2C service through its primitives, beside the real unit information
// service and register driver, on the board model's I2C buses. The test's
// board: the on-chip controller and the communication processor's, a
// handful of memories behind multiplexer settings made by board-logic
// fields (a byte device the test maps on the board bus) or by an 8-bit
// expander's output. The kernel's records and the bus model's placement are
// built from the same tables.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board_model.h"
#include "board_model_i2c_bus.h"
#include "board_model_spi.h"
#include "board_page.h"
#include "board_services.h"
#include "char_session.h"
#include "i2c_interface.h"
#include "i2c_interface_int.h"
#include "i2c_server.h"
#include "i2c_server_int.h"
#include "i2c_test_records.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_context.h"
#include "test_unit.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_format.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t LOGICAL_CLASS = 15;
constexpr uint32_t PHYSICAL_CLASS = 16;

// ---------------------------------------------------------------- the multiplexer byte

// The board-logic byte whose bits switch the multiplexers, with every value
// written to it in order. It is kept where the register file keeps its
// plain registers, in the board-state page, where the bus model reads it.
constexpr uint32_t MUX_BYTE = 0xFF0000E0;
std::atomic<uint8_t> muxByte_g{0};
std::mutex muxLock_g;
std::vector<uint8_t> muxWrites_g;

uint32_t MuxRead(void *, uint32_t, uint32_t) { return muxByte_g; }

void MuxWrite(void *, uint32_t, uint32_t, uint32_t value)
{
    std::lock_guard guard(muxLock_g);
    muxByte_g = static_cast<uint8_t>(value);
    BoardPageAttach()->pld[MUX_BYTE % BOARD_PAGE_PLD_REGISTERS].store(static_cast<uint8_t>(value));
    muxWrites_g.push_back(static_cast<uint8_t>(value));
}

std::vector<uint8_t> MuxWritesTake()
{
    std::lock_guard guard(muxLock_g);
    std::vector<uint8_t> writes;
    writes.swap(muxWrites_g);
    return writes;
}

// ---------------------------------------------------------------- the board

// Logical registers by instance: the multiplexer bits 0 to 2 of the byte,
// bit 0 of the expander's output, then multiplexer bits 3 and 4 (loaded
// late or never: the unit information service walks instances below its
// count, so they come last).
enum : uint32_t { L_MUX1, L_MUX2, L_MUX3, L_EXP, L_MUX4, L_MUX5 };
// I2C devices by logical index.
enum : uint32_t {
    EXPANDER,
    DEV_A,
    DEV_B,
    DEV_C,
    DEV_D,
    DEV_ROOT,
    DEV_FAST,
    DEV_Z,
    DEV_FAST_BEHIND_EXPANDER,  // on the fast controller, routed by the slow one's expander
    DEVICE_COUNT
};
// Known to the kernel only: a device on a controller the unit lacks, and
// one added but never announced.
constexpr uint32_t DEV_NO_CONTROLLER = DEVICE_COUNT;
constexpr uint32_t DEV_PENDING = DEVICE_COUNT + 1;

constexpr uint32_t EXPANDER_ADDRESS = 0x20;

const boardLayoutRouteStepT S1{1, "REG_LOG_LIDX_MUX1", 1, 0};
const boardLayoutRouteStepT S2{2, "REG_LOG_LIDX_MUX2", 1, 0};
const boardLayoutRouteStepT S3{3, "REG_LOG_LIDX_MUX3", 1, 0};
const boardLayoutRouteStepT S4{4, "REG_LOG_LIDX_MUX4", 1, 0};
const boardLayoutRouteStepT S5{5, "REG_LOG_LIDX_MUX5", 1, 0};
const boardLayoutRouteStepT E1{6, "REG_LOG_LIDX_EXP", 1, 0};

boardLayoutT LayoutMake()
{
    boardLayoutT layout{};
    layout.boardType = 255;
    layout.controllers = {{"I2CCTL_LIDX_SLOW", BOARD_I2C_CONTROLLER_ON_CHIP, 0x31, 27},
                          {"I2CCTL_LIDX_FAST", BOARD_I2C_CONTROLLER_CPM, 0x0B, 30}};
    using kind = boardI2cDeviceKindT;
    layout.i2cDevices = {
        {"I2CDEV_LIDX_EXPANDER", 0, EXPANDER_ADDRESS, kind::Expander8, {}},
        {"I2CDEV_LIDX_A", 0, 0x50, kind::Eeprom, {S1, S2}},
        {"I2CDEV_LIDX_B", 0, 0x51, kind::Eeprom, {S1, S3}},
        {"I2CDEV_LIDX_C", 0, 0x52, kind::Eeprom, {S1, S4}},
        {"I2CDEV_LIDX_D", 0, 0x53, kind::Eeprom, {E1}},
        {"I2CDEV_LIDX_ROOT", 0, 0x54, kind::Eeprom, {}},
        {"I2CDEV_LIDX_FAST", 1, 0x55, kind::Eeprom, {}},
        {"I2CDEV_LIDX_Z", 0, 0x56, kind::Eeprom, {S5}},
        {"I2CDEV_LIDX_FAST_BEHIND_EXPANDER", 1, 0x58, kind::Eeprom, {E1}},
    };
    layout.physical = {
        {"REG_PHYS_LIDX_MUX", BOARD_REGISTER_PLD, MUX_BYTE, 8, "", 0, 0},
        {"REG_PHYS_LIDX_EXP", BOARD_REGISTER_EXPANDER8, 0, 0, "I2CDEV_LIDX_EXPANDER", 0, 0},
    };
    const uint32_t RW = BOARD_REGISTER_READ_WRITE;
    layout.logical = {
        {"REG_LOG_LIDX_MUX1", "REG_PHYS_LIDX_MUX", RW, 0, 1, 0, 0},
        {"REG_LOG_LIDX_MUX2", "REG_PHYS_LIDX_MUX", RW, 0, 1, 1, 0},
        {"REG_LOG_LIDX_MUX3", "REG_PHYS_LIDX_MUX", RW, 0, 1, 2, 0},
        {"REG_LOG_LIDX_EXP", "REG_PHYS_LIDX_EXP", RW, 0, 1, 0, 0},
        {"REG_LOG_LIDX_MUX4", "REG_PHYS_LIDX_MUX", RW, 0, 1, 3, 0},
        {"REG_LOG_LIDX_MUX5", "REG_PHYS_LIDX_MUX", RW, 0, 1, 4, 0},
    };
    return layout;
}

const boardLayoutT layout_g = LayoutMake();

uint32_t LogicalIndex(const std::string &name)
{
    for (uint32_t index = 0; index < layout_g.logical.size(); ++index)
        if (layout_g.logical[index].name == name)
            return index;
    return UIS_INSTANCE_NONE;
}

BOOL ComponentAdd(uint32_t componentClass, uint32_t instance, const std::vector<uint8_t> &record)
{
    return UisOp34(componentClass, instance, record.data(),
                   static_cast<uint32_t>(record.size())) == UIS_STATUS_SUCCESS;
}

BOOL DeviceAdd(uint32_t index, const std::string &name, uint32_t controller, uint32_t address,
               const std::vector<boardLayoutRouteStepT> &route)
{
    std::vector<i2cTestStepT> steps;
    for (const boardLayoutRouteStepT &step : route)
        steps.push_back({step.switchId, LogicalIndex(step.reg), step.on, step.off});
    return ComponentAdd(11, index, I2cTestDeviceRecord(index, name, controller, address, steps));
}

BOOL PhysicalAdd(uint32_t instance)
{
    const boardLayoutPhysicalT &physical = layout_g.physical[instance];
    std::vector<uint8_t> record =
        I2cTestRecordStart(164, instance, PHYSICAL_CLASS, physical.name);
    UtlWirePutU32(record.data() + 4, physical.kind);
    UtlWirePutU32(record.data() + 80 + 2 * 4, EXPANDER);
    UtlWirePutU32(record.data() + 148, physical.address);
    UtlWirePutU32(record.data() + 152, physical.accessWidth);
    UtlWirePutU32(record.data() + 160, physical.initial);
    return ComponentAdd(PHYSICAL_CLASS, instance, record);
}

BOOL LogicalAdd(uint32_t instance)
{
    const boardLayoutLogicalT &logical = layout_g.logical[instance];
    std::vector<uint8_t> record = I2cTestRecordStart(168, instance, LOGICAL_CLASS, logical.name);
    UtlWirePutU32(record.data() + 80, logical.access);
    UtlWirePutU32(record.data() + 92, logical.physical == "REG_PHYS_LIDX_MUX" ? 0 : 1);
    UtlWirePutU32(record.data() + 156, logical.width);
    UtlWirePutU32(record.data() + 160, logical.shift);
    return ComponentAdd(LOGICAL_CLASS, instance, record);
}

bool Loaded(uint32_t componentClass, uint32_t instance)
{
    return UisComptValueIs(componentClass, instance, UIS_STATE_LOADED) == TRUE;
}

// ---------------------------------------------------------------- what the service prints

std::mutex printLock_g;
std::string printed_g;

uint32_t PrintCapture(uint32_t, const char *format, va_list arguments)
{
    char text[CHAR_SESSION_PRINTF_BUFFER_SIZE + 1];
    const uint32_t length =
        UtlStringVprintf(text, CHAR_SESSION_PRINTF_BUFFER_SIZE, format, arguments);
    std::lock_guard guard(printLock_g);
    printed_g.append(text, length);
    return length;
}

std::string PrintedTake()
{
    std::lock_guard guard(printLock_g);
    std::string text;
    text.swap(printed_g);
    return text;
}

// ---------------------------------------------------------------- transfers and the bus

struct resultT {
    i2cStatusT status;
    std::vector<uint8_t> bytes;
};

resultT Transfer(uint32_t device, const std::vector<uint8_t> &written, uint32_t readLength)
{
    std::vector<uint8_t> bytes(readLength + 1, 0xEE);
    uint32_t count = 0;
    const i2cStatusT status = I2cIfaceTransferOnce(
        device, written.data(), static_cast<uint32_t>(written.size()), readLength, bytes.data(),
        &count);
    bytes.resize(count);
    return {status, bytes};
}

// Addressings of a 7-bit address for writing (one for each transfer that
// writes) in the log.
uint32_t Addressings(const std::vector<boardI2cFrameT> &log, uint32_t address)
{
    uint32_t count = 0;
    for (const boardI2cFrameT &frame : log)
        if (frame.what == boardI2cFrameWhatT::Address && frame.byte == address << 1)
            ++count;
    return count;
}

void NackSet(const char *device, uint32_t count)
{
    boardPageT *page = BoardPageAttach();
    snprintf(page->i2cNackDevice, sizeof(page->i2cNackDevice), "%s", device);
    page->i2cNackCount = count;
}

// Everything runs once per test process: the board, the unit information
// service with the controllers, devices and registers, the register driver
// and the I2C service. The register MUX4 and MUX5 are left out: MUX4 comes
// when a test needs it, MUX5 never.
class I2cService : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        const boardModelDeviceT mux = {"multiplexer byte", MUX_BYTE, MUX_BYTE, MuxRead, MuxWrite,
                                       nullptr};
        ASSERT_TRUE(BoardBusDeviceAdd(&mux));
        ASSERT_TRUE(BoardModelSpiInitialise());  // the dual-port RAM of the fast controller
        ASSERT_TRUE(BoardModelI2cBusPlace(&layout_g, nullptr));
        ASSERT_TRUE(I2cDevicesRegister(2));
        CharSessionPrintRoutineSet(PrintCapture);

        ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_SUCCESS);
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("I2C_Driver", 140, 0x1000, 60, 20, 10, &thread),
                  SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        ASSERT_EQ(SvrComponentCreateV2(thread, I2C_COMPONENT_NAME, I2cGetVersion(),
                                       I2cGetRequiredInterface(), &component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(UisInterfaceInitialise());
        ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
        ASSERT_EQ(RegisterDriverInitialise(), REGISTER_STATUS_SUCCESS);

        // The controllers and devices first: the expander's register is
        // started over the I2C service.
        for (uint32_t index = 0; index < layout_g.controllers.size(); ++index) {
            const boardLayoutI2cControllerT &controller = layout_g.controllers[index];
            ASSERT_TRUE(ComponentAdd(8, index,
                                     I2cTestControllerRecord(index, controller.name,
                                                             controller.type,
                                                             controller.clockDivider,
                                                             controller.vector)));
        }
        for (uint32_t index = 0; index < DEVICE_COUNT; ++index) {
            const boardLayoutI2cDeviceT &device = layout_g.i2cDevices[index];
            ASSERT_TRUE(DeviceAdd(index, device.name, device.controller, device.address,
                                  device.route));
        }
        ASSERT_TRUE(DeviceAdd(DEV_NO_CONTROLLER, "I2CDEV_LIDX_ELSEWHERE", 5, 0x57, {}));
        ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
        ASSERT_TRUE(TestWaitUntil([] { return Loaded(11, DEV_NO_CONTROLLER); }));

        for (uint32_t instance = 0; instance < layout_g.physical.size(); ++instance)
            ASSERT_TRUE(PhysicalAdd(instance));
        for (const uint32_t instance : {L_MUX1, L_MUX2, L_MUX3, L_EXP})
            ASSERT_TRUE(LogicalAdd(instance));
        ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
        // The expander's register is loaded once its start-up write is done.
        ASSERT_TRUE(TestWaitUntil([] {
            return Loaded(LOGICAL_CLASS, L_EXP) &&
                   Loaded(PHYSICAL_CLASS, static_cast<uint32_t>(layout_g.physical.size() - 1));
        }));
    }

    void SetUp() override
    {
        MuxWritesTake();
        BoardModelI2cFrameLogClear();
    }
};

// ---------------------------------------------------------------- the tests

// Runs first in a process of its own: no trace buffer exists yet.
TEST_F(I2cService, TraceIsKeptOnlyWhileSwitchedOn)
{
    EXPECT_EQ(I2cIfaceTraceDump(5), I2C_STATUS_FAILURE);
    EXPECT_EQ(PrintedTake(), "I2C tracing is not enabled in this build.\r\n");

    EXPECT_EQ(I2cIfaceTraceEnable(1), I2C_STATUS_SUCCESS);
    EXPECT_EQ(Transfer(DEV_ROOT, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_EQ(Transfer(99, {}, 1).status, I2C_STATUS_FAILURE);
    EXPECT_EQ(I2cIfaceTraceEnable(0), I2C_STATUS_SUCCESS);
    EXPECT_EQ(Transfer(DEV_ROOT, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_EQ(I2cIfaceTraceDump(5), I2C_STATUS_SUCCESS);
    EXPECT_EQ(PrintedTake(), "\r\nI2C trace: 4 entries\r\n"
                             " device 5: write 1, read 1\r\n"
                             " device 5: status 0, 1 bytes read\r\n"
                             " device 99: write 0, read 1\r\n"
                             " device 99: status 3, 0 bytes read\r\n");

    // Switched on again, the buffer starts empty.
    EXPECT_EQ(I2cIfaceTraceEnable(2), I2C_STATUS_SUCCESS);
    EXPECT_EQ(I2cIfaceTraceDump(5), I2C_STATUS_SUCCESS);
    EXPECT_EQ(PrintedTake(), "\r\nI2C trace: 0 entries\r\n");
}

TEST_F(I2cService, DiscoveryLoadsBothControllersAndTheDevices)
{
    for (uint32_t index = 0; index < 2; ++index) {
        EXPECT_TRUE(Loaded(8, index)) << index;
        EXPECT_EQ(i2cControllers_g[index].name, layout_g.controllers[index].name);
        EXPECT_EQ(i2cControllers_g[index].type, layout_g.controllers[index].type);
    }
    for (uint32_t index = 0; index <= DEV_NO_CONTROLLER; ++index)
        EXPECT_TRUE(Loaded(11, index)) << index;
}

// Write-only, then write and read, then read-only, on either controller.
TEST_F(I2cService, TransfersWriteAndReadOnBothControllers)
{
    for (const uint32_t device : {DEV_ROOT, DEV_FAST}) {
        SCOPED_TRACE(device);
        const resultT written = Transfer(device, {0x10, 0xA1, 0xA2, 0xA3}, 0);
        EXPECT_EQ(written.status, I2C_STATUS_SUCCESS);
        EXPECT_TRUE(written.bytes.empty());
        const resultT read = Transfer(device, {0x10}, 3);
        EXPECT_EQ(read.status, I2C_STATUS_SUCCESS);
        EXPECT_EQ(read.bytes, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
        ASSERT_EQ(Transfer(device, {0x11}, 0).status, I2C_STATUS_SUCCESS);
        const resultT readOnly = Transfer(device, {}, 2);
        EXPECT_EQ(readOnly.status, I2C_STATUS_SUCCESS);
        EXPECT_EQ(readOnly.bytes, (std::vector<uint8_t>{0xA2, 0xA3}));
    }
}

// Requests answered at once, without touching a bus or the queue.
TEST_F(I2cService, RefusedRequestsQueueNothing)
{
    const std::vector<uint8_t> pending =
        I2cTestDeviceRecord(DEV_PENDING, "I2CDEV_LIDX_PENDING", 0, 0x58, {});
    ASSERT_TRUE(ComponentAdd(11, DEV_PENDING, pending));  // not announced
    const uint32_t queued = i2cControllers_g[0].requestCounters.queued;
    const std::vector<uint8_t> tooLong(I2C_SERVICE_TRANSFER_MAX + 1, 0x5A);
    const struct {
        uint32_t device;
        std::vector<uint8_t> written;
        uint32_t readLength;
        i2cStatusT status;
    } cases[] = {
        {DEV_ROOT, tooLong, 0, I2C_STATUS_FAILURE},
        {DEV_ROOT, {0x00}, I2C_SERVICE_TRANSFER_MAX + 1, I2C_STATUS_FAILURE},
        {DEV_PENDING, {0x00}, 1, I2C_STATUS_BUS_BUSY},  // known, not loaded: 4
        {DEV_PENDING + 1, {0x00}, 1, I2C_STATUS_FAILURE},
        {DEV_NO_CONTROLLER, {0x00}, 1, I2C_STATUS_FAILURE},
    };
    for (const auto &entry : cases) {
        const resultT result = Transfer(entry.device, entry.written, entry.readLength);
        EXPECT_EQ(result.status, entry.status) << entry.device;
        EXPECT_TRUE(result.bytes.empty()) << entry.device;
    }
    // A write length without its bytes: the request does not read.
    svrCallT call;
    SvrCallStart(&call, i2cIfaceApiPt_g, i2cIfaceHandle_g, I2C_STATUS_BUS_BUSY);
    SvrCallAddValue(&call, DEV_ROOT);
    SvrCallAddValue(&call, 2);
    SvrCallAddValue(&call, 1);
    SvrCallRun(&call, I2C_PRIM_TRANSFER);
    EXPECT_EQ(SvrCallFinish(&call), 2u);
    // Fewer bytes than the write length says: malformed, never padded out.
    const uint8_t one = 0x7E;
    SvrCallStart(&call, i2cIfaceApiPt_g, i2cIfaceHandle_g, I2C_STATUS_BUS_BUSY);
    SvrCallAddValue(&call, DEV_ROOT);
    SvrCallAddValue(&call, 8);
    SvrCallAddStructure(&call, &one, 1);
    SvrCallAddValue(&call, 0);
    SvrCallRun(&call, I2C_PRIM_TRANSFER);
    EXPECT_EQ(SvrCallFinish(&call), 2u);

    EXPECT_EQ(i2cControllers_g[0].requestCounters.queued, queued);
    EXPECT_TRUE(BoardModelI2cFrameLogGet().empty());

    // The longest transfer goes through.
    const std::vector<uint8_t> longest(I2C_SERVICE_TRANSFER_MAX, 0);
    EXPECT_EQ(Transfer(DEV_ROOT, longest, 0).status, I2C_STATUS_SUCCESS);
}

// Board-logic routes: a route switched on stays on; from S1, S2 to S1, S3
// only S2 goes off and S3 on.
TEST_F(I2cService, RoutesSwitchOnlyTheSettingsThatChange)
{
    ASSERT_EQ(Transfer(DEV_A, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_EQ(muxByte_g & 0x07, 0x03);
    MuxWritesTake();
    EXPECT_EQ(Transfer(DEV_A, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_TRUE(MuxWritesTake().empty());

    EXPECT_EQ(Transfer(DEV_B, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_EQ(MuxWritesTake(), (std::vector<uint8_t>{0x01, 0x05}));
    EXPECT_EQ(i2cControllers_g[0].activeRouteDevice, DEV_B);
}

// An expander route: its frame goes to the expander ahead of the transfer,
// and only the first time.
TEST_F(I2cService, ExpanderRoutesSendTheirFrameOnlyWhenSwitching)
{
    ASSERT_EQ(Transfer(DEV_D, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    std::vector<boardI2cFrameT> log = BoardModelI2cFrameLogGet();
    EXPECT_EQ(Addressings(log, EXPANDER_ADDRESS), 1u);
    EXPECT_EQ(Addressings(log, 0x53), 1u);
    uint32_t output = 0;
    ASSERT_TRUE(BoardModelI2cExpanderOutputGet("I2CDEV_LIDX_EXPANDER", &output));
    EXPECT_EQ(output & 1, 1u);

    BoardModelI2cFrameLogClear();
    ASSERT_EQ(Transfer(DEV_D, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    log = BoardModelI2cFrameLogGet();
    EXPECT_EQ(Addressings(log, EXPANDER_ADDRESS), 0u);
    EXPECT_EQ(Addressings(log, 0x53), 1u);
}

// A route switch that fails leaves no route active, and the steps before
// the failed one stay on: the next switch turns them off (last first)
// before it switches the new route on wholly, so no two segments are ever
// on together. After a register that could not be written, and after an
// expander frame without acknowledge.
TEST_F(I2cService, AFailedRouteSwitchIsUndoneByTheNextSwitch)
{
    ASSERT_EQ(Transfer(DEV_A, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_EQ(Transfer(DEV_C, {0x00}, 1).status, I2C_STATUS_FAILURE);  // MUX4 not loaded
    EXPECT_EQ(i2cControllers_g[0].activeRouteDevice, I2C_NO_DEVICE);
    EXPECT_EQ(i2cControllers_g[0].staleRouteDevice, DEV_C);  // its S1 is on
    EXPECT_EQ(i2cControllers_g[0].staleRouteSteps, 1u);
    ASSERT_TRUE(LogicalAdd(L_MUX4));
    ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
    ASSERT_TRUE(TestWaitUntil([] { return Loaded(LOGICAL_CLASS, L_MUX4); }));
    MuxWritesTake();
    EXPECT_EQ(Transfer(DEV_C, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    // S1 off, then S1 on, S4 on.
    EXPECT_EQ(MuxWritesTake(), (std::vector<uint8_t>{0x00, 0x01, 0x09}));
    EXPECT_EQ(i2cControllers_g[0].activeRouteDevice, DEV_C);
    EXPECT_EQ(i2cControllers_g[0].staleRouteDevice, I2C_NO_DEVICE);

    NackSet("I2CDEV_LIDX_EXPANDER", 1);
    EXPECT_EQ(Transfer(DEV_D, {0x00}, 1).status, I2C_STATUS_FAILURE);
    EXPECT_EQ(i2cControllers_g[0].activeRouteDevice, I2C_NO_DEVICE);
    EXPECT_EQ(i2cControllers_g[0].staleRouteDevice, I2C_NO_DEVICE) << "nothing stayed on";
    EXPECT_EQ(muxByte_g & 0x1F, 0x00);
    BoardModelI2cFrameLogClear();
    EXPECT_EQ(Transfer(DEV_D, {0x00}, 1).status, I2C_STATUS_SUCCESS);
    EXPECT_EQ(Addressings(BoardModelI2cFrameLogGet(), EXPANDER_ADDRESS), 1u);
}

// A route step whose expander sits on another controller's bus fails: its
// frame is not sent to the requester's bus.
TEST_F(I2cService, ARouteThroughAnotherControllersExpanderFails)
{
    BoardModelI2cFrameLogClear();
    EXPECT_EQ(Transfer(DEV_FAST_BEHIND_EXPANDER, {0x00}, 1).status, I2C_STATUS_FAILURE);
    EXPECT_EQ(Addressings(BoardModelI2cFrameLogGet(), EXPANDER_ADDRESS), 0u);
    EXPECT_EQ(i2cControllers_g[1].activeRouteDevice, I2C_NO_DEVICE);
    EXPECT_EQ(Transfer(DEV_FAST, {0x00}, 1).status, I2C_STATUS_SUCCESS);
}

// Requests of other clients queued behind a transfer that never completes:
// the 500 ms timer ends it with 3, and the requests behind it, whose route
// cannot be switched, then fail one after the other without the scheduler
// nesting ever deeper.
TEST_F(I2cService, RequestsQueuedBehindAStuckTransferAllComplete)
{
    std::atomic<i2cStatusT> stuck{I2C_STATUS_SUCCESS};
    std::atomic<bool> stuckDone{false};
    const auto done = [](i2cStatusT status, const uint8_t *, uint32_t, void *data) {
        auto *seen = static_cast<std::pair<std::atomic<i2cStatusT> *, std::atomic<bool> *> *>(data);
        *seen->first = status;
        *seen->second = true;
    };
    std::pair<std::atomic<i2cStatusT> *, std::atomic<bool> *> stuckSeen{&stuck, &stuckDone};
    const i2cRequestCountersT before = i2cControllers_g[0].requestCounters;
    BoardModelI2cInterruptsSwallow(1);
    const uint8_t offset = 0;
    ASSERT_EQ(I2cIfaceTransferStart(DEV_ROOT, &offset, 1, 1, done, &stuckSeen),
              I2C_STATUS_SUCCESS);

    constexpr uint32_t behind = 5;
    std::atomic<uint32_t> failed{0};
    std::atomic<uint32_t> answered{0};
    std::vector<std::thread> clients;
    for (uint32_t client = 0; client < behind; ++client)
        clients.emplace_back([&failed, &answered] {
            ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
            if (Transfer(DEV_Z, {0x00}, 1).status == I2C_STATUS_FAILURE)
                ++failed;
            ++answered;
        });
    // All of them wait behind the stuck one.
    EXPECT_TRUE(TestWaitUntil([&] {
        return i2cControllers_g[0].requestCounters.queued == before.queued + behind + 1;
    }));
    EXPECT_EQ(i2cControllers_g[0].requestCounters.taken, before.taken);
    // A service that stopped leaves its clients waiting: they are left.
    const bool allAnswered = TestWaitUntil([&] { return answered == behind; });
    for (std::thread &client : clients)
        allAnswered ? client.join() : client.detach();
    ASSERT_TRUE(allAnswered);
    EXPECT_EQ(failed, behind);
    ASSERT_TRUE(TestPollUntil([&] { return stuckDone.load(); }));
    EXPECT_EQ(stuck, I2C_STATUS_FAILURE);
    EXPECT_EQ(Transfer(DEV_ROOT, {0x00}, 1).status, I2C_STATUS_SUCCESS);
}

}  // namespace
