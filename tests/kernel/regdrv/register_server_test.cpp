// The register driver on its own framework thread beside the real unit
// information service, its registers added by the test as components of
// classes 15 and 16, over a small byte device mapped on the board bus and
// I/O expanders behind a stand-in I2C service.
// Immediate operations are called directly from the test's thread; the
// deferred writes go through the client library, so that their timer runs
// on the driver's thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "board_model.h"
#include "i2c_interface.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_context.h"
#include "test_unit.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_memory.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t LOGICAL_CLASS = 15;
constexpr uint32_t PHYSICAL_CLASS = 16;
constexpr uint32_t ALL_ONES = 0xFFFFFFFF;

// ---------------------------------------------------------------- the device

// Sixteen bytes of the board-logic window, counting reads and writes by
// offset. Half-words and words are big-endian, as the bus sees them.
constexpr uint32_t DEVICE_FIRST = 0xFF0000E0;
constexpr uint32_t DEVICE_SIZE = 16;
struct deviceT {
    std::array<std::atomic<uint8_t>, DEVICE_SIZE> bytes{};
    std::array<std::atomic<uint32_t>, DEVICE_SIZE> reads{};
    std::array<std::atomic<uint32_t>, DEVICE_SIZE> writes{};
};
deviceT device_g;

uint32_t DeviceRead(void *, uint32_t offset, uint32_t width)
{
    ++device_g.reads[offset];
    uint32_t value = 0;
    for (uint32_t at = 0; at < width; ++at)
        value = (value << 8) | device_g.bytes[offset + at];
    return value;
}

void DeviceWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    ++device_g.writes[offset];
    for (uint32_t at = width; at-- > 0; value >>= 8)
        device_g.bytes[offset + at] = static_cast<uint8_t>(value);
}

// ---------------------------------------------------------------- the records

struct physicalT {
    uint32_t kind;
    uint32_t address;
    uint32_t accessWidth;
    uint32_t initial;
    uint32_t i2cIndex;  // device parameter word 3
    uint32_t configuration = 0;
};

struct logicalT {
    uint32_t access;
    uint32_t physical;
    uint32_t holdTime;
    uint32_t width;
    uint32_t shift;
    uint32_t invert;
};

constexpr uint32_t RO = 0, WO = 1, RW = 2;

// Physical registers by instance.
enum : uint32_t {
    P_BYTE, P_HALF, P_WORD, P_WINDOW_EDGE, P_BAD_WIDTH, P_EXPANDER, P_DEFERRED, P_NONE, P_HELD,
    P_EXPANDER16, P_SILENT,
};
// The I2C devices of the expanders.
constexpr uint32_t I2C_EXPANDER8 = 9;
constexpr uint32_t I2C_EXPANDER16 = 10;
constexpr uint32_t I2C_SILENT = 11;
const physicalT physicals_g[] = {
    {1, DEVICE_FIRST + 0, 8, 0x81, 0},   // P_BYTE, as the device holds it
    {1, DEVICE_FIRST + 2, 16, 0, 0},     // P_HALF
    {1, DEVICE_FIRST + 4, 32, 0, 0},     // P_WORD
    {1, 0xFF000000, 8, 0, 0},            // P_WINDOW_EDGE: outside the window
    {1, DEVICE_FIRST + 8, 12, 0, 0},     // P_BAD_WIDTH
    {3, 0, 0, 0, I2C_EXPANDER8},         // P_EXPANDER: 8-bit
    {1, DEVICE_FIRST + 10, 8, 0, 0},     // P_DEFERRED
    {0, 0, 0, 0, 0},                     // P_NONE
    {1, DEVICE_FIRST + 12, 8, 0, 0},     // P_HELD
    {2, 0, 0, 0x1234, I2C_EXPANDER16, 0x00F0},  // P_EXPANDER16: direction 0x00F0
    {3, 0, 0, 0, I2C_SILENT},            // P_SILENT: silenced once loaded
};

// Logical registers by instance (= logical index).
enum : uint32_t {
    L_BIT3, L_BIT3_INVERTED, L_BITS45, L_BITS567, L_BIT0_RO, L_HALF_WO, L_WORD, L_WINDOW_EDGE,
    L_BAD_WIDTH, L_EXPANDER, L_NONE, L_DEFERRED0, L_DEFERRED1, L_NO_PHYSICAL, L_OVERFLOW,
    L_HELD, L_EXP16_LOW, L_EXP16_HIGH, L_SILENT, L_LOADED_COUNT,
};
constexpr uint32_t HOLD_US = 50000;
const logicalT logicals_g[] = {
    {RW, P_BYTE, 0, 1, 3, 0},          // L_BIT3
    {RW, P_BYTE, 0, 1, 3, 1},          // L_BIT3_INVERTED
    {RW, P_BYTE, 0, 2, 4, 0},          // L_BITS45
    {RW, P_BYTE, 0, 3, 5, 0},          // L_BITS567
    {RO, P_BYTE, 0, 1, 0, 0},          // L_BIT0_RO
    {WO, P_HALF, 0, 16, 0, 0},         // L_HALF_WO
    {RW, P_WORD, 0, 32, 0, 0},         // L_WORD
    {RW, P_WINDOW_EDGE, 0, 8, 0, 0},   // L_WINDOW_EDGE
    {RW, P_BAD_WIDTH, 0, 8, 0, 0},     // L_BAD_WIDTH
    {RW, P_EXPANDER, 0, 8, 0, 0},      // L_EXPANDER
    {RW, P_NONE, 0, 8, 0, 0},          // L_NONE
    {RW, P_DEFERRED, HOLD_US, 1, 0, 0},  // L_DEFERRED0
    {RW, P_DEFERRED, HOLD_US, 1, 1, 0},  // L_DEFERRED1
    {RW, 99, 0, 1, 0, 0},              // L_NO_PHYSICAL
    {RW, P_BYTE, 0, 4, 30, 0},         // L_OVERFLOW: the field leaves the word
    {RW, P_HELD, 100000, 8, 0, 0},     // L_HELD: 100 ms
    {RW, P_EXPANDER16, 0, 8, 0, 0},    // L_EXP16_LOW
    {RW, P_EXPANDER16, 0, 8, 8, 0},    // L_EXP16_HIGH
    {RW, P_SILENT, 0, 8, 0, 0},        // L_SILENT
};
static_assert(std::size(logicals_g) == L_LOADED_COUNT);

// A component record: length, class-specific word, instance, class, name.
std::vector<uint8_t> RecordStart(uint32_t length, uint32_t word1, uint32_t instance,
                                 uint32_t componentClass)
{
    std::vector<uint8_t> record(length);
    UtlWirePutU32(record.data(), length);
    UtlWirePutU32(record.data() + 4, word1);
    UtlWirePutU32(record.data() + 8, instance);
    UtlWirePutU32(record.data() + 12, componentClass);
    record[28] = 'R';
    return record;
}

BOOL PhysicalAdd(uint32_t instance, const physicalT &physical)
{
    std::vector<uint8_t> record = RecordStart(164, physical.kind, instance, PHYSICAL_CLASS);
    UtlWirePutU32(record.data() + 80 + 2 * 4, physical.i2cIndex);
    UtlWirePutU32(record.data() + 148, physical.address);
    UtlWirePutU32(record.data() + 152, physical.accessWidth);
    UtlWirePutU32(record.data() + 156, physical.configuration);
    UtlWirePutU32(record.data() + 160, physical.initial);
    return UisOp34(PHYSICAL_CLASS, instance, record.data(), 164) == UIS_STATUS_SUCCESS;
}

BOOL LogicalAdd(uint32_t instance, const logicalT &logical)
{
    std::vector<uint8_t> record = RecordStart(168, 0, instance, LOGICAL_CLASS);
    UtlWirePutU32(record.data() + 80, logical.access);
    UtlWirePutU32(record.data() + 92, logical.physical);
    UtlWirePutU32(record.data() + 152, logical.holdTime);
    UtlWirePutU32(record.data() + 156, logical.width);
    UtlWirePutU32(record.data() + 160, logical.shift);
    UtlWirePutU32(record.data() + 164, logical.invert);
    return UisOp34(LOGICAL_CLASS, instance, record.data(), 168) == UIS_STATUS_SUCCESS;
}

bool Loaded(uint32_t componentClass, uint32_t instance)
{
    return UisComptValueIs(componentClass, instance, UIS_STATE_LOADED) == TRUE;
}

// ---------------------------------------------------------------- the I2C devices

// A stand-in "I2cService" whose devices work as the I2C service's simple
// ones do: the first byte written sets the address pointer, further bytes
// are stored from there, a read gives the bytes from the pointer on. Once
// silenced, the silent device fails every transfer, and they are counted.
struct i2cDeviceT {
    std::array<uint8_t, 256> bytes{};
    uint8_t pointer = 0;
};
std::mutex i2cLock_g;
std::map<uint32_t, i2cDeviceT> i2cDevices_g;
bool silenced_g = false;
uint32_t silentTransfers_g = 0;
const svrApiV2T *i2cApi_g = nullptr;
constexpr uint32_t I2C_FAILED = 3;

void I2cTransferHandle(svrHandleT transaction, svrHandleT message)
{
    const svrMsgBlockV2T &messages = i2cApi_g->messages;
    valueT index = 0, writeLength = 0, readLength = 0;
    std::array<uint8_t, 256> written{};
    messages.MsgRemoveValue(message, &index);
    messages.MsgRemoveValue(message, &writeLength);
    if (writeLength != 0)
        messages.MsgRemoveStructure(message, written.data(), writeLength);
    messages.MsgRemoveValue(message, &readLength);
    std::array<uint8_t, 256> read{};
    uint32_t status = 0;
    {
        std::lock_guard guard(i2cLock_g);
        const auto found = i2cDevices_g.find(index);
        if (index == I2C_SILENT && silenced_g) {
            ++silentTransfers_g;
            status = I2C_FAILED;
        } else if (found == i2cDevices_g.end()) {
            status = I2C_FAILED;
        } else {
            i2cDeviceT &device = found->second;
            for (uint32_t at = 0; at < writeLength; ++at) {
                if (at == 0)
                    device.pointer = written[0];
                else
                    device.bytes[device.pointer++] = written[at];
            }
            for (uint32_t at = 0; at < readLength; ++at)
                read[at] = device.bytes[device.pointer++];
        }
    }
    messages.MsgClear(message);
    messages.MsgAddValue(message, status);
    const uint32_t count = status == 0 ? readLength : 0;
    messages.MsgAddValue(message, count);
    if (count != 0)
        messages.MsgAddStructure(message, read.data(), count);
    i2cApi_g->MsgSend(transaction, message);
    i2cApi_g->transactions.TransactionStop(transaction);
}

void I2cStandInStartup(const void *serverApi);
const svrRequiredInterfaceT i2cStandIn_g = {I2cStandInStartup, nullptr, nullptr, nullptr,
                                            nullptr};
void I2cStandInStartup(const void *serverApi)
{
    i2cApi_g = static_cast<const svrApiV2T *>(serverApi);
    i2cApi_g->transactions.TransactionRegisterTwoWay(
        SvrComponentHandleOfInterface(&i2cStandIn_g), I2C_PRIM_TRANSFER, I2cTransferHandle);
}

// The 8-bit expander reads 0x66 wherever its pointer is; the 16-bit one's
// input port (command 0) holds 0x5AA5, its output and direction ports
// (2 and 6) what the driver writes.
void I2cDevicesSet()
{
    std::lock_guard guard(i2cLock_g);
    i2cDevices_g[I2C_EXPANDER8].bytes.fill(0x66);
    i2cDevices_g[I2C_EXPANDER16].bytes[0] = 0xA5;
    i2cDevices_g[I2C_EXPANDER16].bytes[1] = 0x5A;
    i2cDevices_g[I2C_SILENT] = {};
}

// The 16-bit expander's bytes from `command` on.
std::vector<uint8_t> Expander16Bytes(uint8_t command, uint32_t length)
{
    std::lock_guard guard(i2cLock_g);
    const i2cDeviceT &device = i2cDevices_g[I2C_EXPANDER16];
    return {device.bytes.begin() + command, device.bytes.begin() + command + length};
}

void Silence()
{
    std::lock_guard guard(i2cLock_g);
    silenced_g = true;
}

uint32_t SilentTransfers()
{
    std::lock_guard guard(i2cLock_g);
    return silentTransfers_g;
}

uint32_t DeviceByte(uint32_t address) { return device_g.bytes[address - DEVICE_FIRST]; }
uint32_t DeviceWrites(uint32_t address) { return device_g.writes[address - DEVICE_FIRST]; }
uint32_t DeviceReads(uint32_t address) { return device_g.reads[address - DEVICE_FIRST]; }

// The driver starts with no registers in the information service: they
// come afterwards and are loaded on the added notification.
class RegisterServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        I2cDevicesSet();
        ASSERT_TRUE(TestFrameworkStart());
        const boardModelConfigT config{10};
        ASSERT_TRUE(BoardModelInitialise(&config));
        const boardModelDeviceT device = {"register test", DEVICE_FIRST,
                                          DEVICE_FIRST + DEVICE_SIZE - 1, DeviceRead, DeviceWrite,
                                          nullptr};
        ASSERT_TRUE(BoardBusDeviceAdd(&device));
        device_g.bytes[0] = 0x81;
        ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
        uint32_t i2cThread = 0;
        ASSERT_EQ(SvrThreadCreate("I2C_Driver", 140, 0x1000, 60, 20, 10, &i2cThread),
                  SVR_STATUS_SUCCESS);
        svrHandleT i2cComponent = 0;
        ASSERT_EQ(SvrComponentCreateV2(i2cThread, I2C_INTERFACE_NAME, I2C_INTERFACE_VERSION,
                                       &i2cStandIn_g, &i2cComponent),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(UisInterfaceInitialise());
        ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
        ASSERT_EQ(RegisterDriverInitialise(), REGISTER_STATUS_SUCCESS);

        for (uint32_t instance = 0; instance < std::size(physicals_g); ++instance)
            ASSERT_TRUE(PhysicalAdd(instance, physicals_g[instance]));
        for (uint32_t instance = 0; instance < std::size(logicals_g); ++instance)
            ASSERT_TRUE(LogicalAdd(instance, logicals_g[instance]));
        ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
        ASSERT_TRUE(TestWaitUntil([] {
            return Loaded(PHYSICAL_CLASS, std::size(physicals_g) - 1) &&
                   Loaded(LOGICAL_CLASS, L_LOADED_COUNT - 1);
        }));
        // A load pass looks for one more record after the last it loads; a
        // request the driver answers comes after that look, so a record a
        // test adds from now on is not picked up by the pass.
        uint32_t value = 0;
        ASSERT_EQ(RegisterIfaceRead(L_LOADED_COUNT + 50, 0, &value), REGISTER_STATUS_NO_REGISTER);
        Silence();
    }
};

TEST_F(RegisterServer, ComponentGetters)
{
    EXPECT_STREQ(RegisterGetName(), "RegisterDriver");
    EXPECT_EQ(RegisterGetVersion(), 1u);
    EXPECT_NE(RegisterGetRequiredInterface()->OnStartup, nullptr);
}

// Field arithmetic on a PLD byte that holds 0x81, in order: each step's
// status and the byte the device holds after it.
TEST_F(RegisterServer, WritesChangeTheirFieldOfTheShadow)
{
    const struct {
        uint32_t index;
        uint32_t value;
        registerStatusT status;
        uint32_t byte;
    } steps[] = {
        {L_BIT3, 1, REGISTER_STATUS_SUCCESS, 0x89},
        {L_BIT3, 0, REGISTER_STATUS_SUCCESS, 0x81},
        {L_BIT3_INVERTED, 1, REGISTER_STATUS_SUCCESS, 0x81},
        {L_BIT3_INVERTED, 0, REGISTER_STATUS_SUCCESS, 0x89},
        {L_BITS45, 4, REGISTER_STATUS_TOO_WIDE, 0x89},
        {L_BITS567, ALL_ONES, REGISTER_STATUS_SUCCESS, 0xE9},
        {L_BIT0_RO, 0, REGISTER_STATUS_READ_ONLY, 0xE9},
        {L_BITS45, 2, REGISTER_STATUS_SUCCESS, 0xE9},
        {L_BITS45, 1, REGISTER_STATUS_SUCCESS, 0xD9},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(::testing::Message() << "index " << step.index << " value " << step.value);
        const uint32_t writes = DeviceWrites(DEVICE_FIRST);
        EXPECT_EQ(RegisterWrite(step.index, 0, step.value), step.status);
        EXPECT_EQ(DeviceByte(DEVICE_FIRST), step.byte);
        EXPECT_EQ(DeviceWrites(DEVICE_FIRST), writes + (step.status == 0 ? 1 : 0));
    }
    // Reads of the same byte (0xD9): right-aligned, active-high.
    const struct {
        uint32_t index;
        uint32_t value;
    } reads[] = {{L_BIT3, 1}, {L_BIT3_INVERTED, 0}, {L_BITS45, 1}, {L_BITS567, 6}, {L_BIT0_RO, 1}};
    for (const auto &read : reads) {
        uint32_t value = 0xDEAD;
        EXPECT_EQ(RegisterRead(read.index, 0, &value), REGISTER_STATUS_SUCCESS) << read.index;
        EXPECT_EQ(value, read.value) << read.index;
    }
}

TEST_F(RegisterServer, WidthsAndWholeWords)
{
    EXPECT_EQ(RegisterWrite(L_WORD, 0, ALL_ONES), REGISTER_STATUS_SUCCESS);
    uint32_t value = 0;
    EXPECT_EQ(RegisterRead(L_WORD, 0, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, ALL_ONES);
    EXPECT_EQ(RegisterWrite(L_WORD, 0, 0x12345678), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(DeviceByte(DEVICE_FIRST + 4), 0x12u);
    EXPECT_EQ(DeviceByte(DEVICE_FIRST + 7), 0x78u);
    EXPECT_EQ(DeviceWrites(DEVICE_FIRST + 4), 2u);

    // Write-only: the half-word as written, whatever the device holds now.
    EXPECT_EQ(RegisterWrite(L_HALF_WO, 0, 0xBEEF), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(DeviceByte(DEVICE_FIRST + 2), 0xBEu);
    EXPECT_EQ(DeviceByte(DEVICE_FIRST + 3), 0xEFu);
    device_g.bytes[2] = 0x12;
    const uint32_t reads = DeviceReads(DEVICE_FIRST + 2);
    EXPECT_EQ(RegisterRead(L_HALF_WO, 0, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, 0xBEEFu);
    EXPECT_EQ(DeviceReads(DEVICE_FIRST + 2), reads);
}

// What cannot be reached: the status of a read and of a write.
TEST_F(RegisterServer, UnreachableRegistersAnswerTheirStatus)
{
    const struct {
        uint32_t index;
        registerStatusT status;
    } cases[] = {
        {L_WINDOW_EDGE, REGISTER_STATUS_HARDWARE},
        {L_BAD_WIDTH, REGISTER_STATUS_HARDWARE},
        {L_SILENT, REGISTER_STATUS_HARDWARE},  // never acknowledges: five tries
        {L_NONE, REGISTER_STATUS_NO_REGISTER},
        {L_NO_PHYSICAL, REGISTER_STATUS_NO_REGISTER},
        {L_OVERFLOW, REGISTER_STATUS_NO_REGISTER},
        {L_LOADED_COUNT + 50, REGISTER_STATUS_NO_REGISTER},
    };
    for (const auto &c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(RegisterRead(c.index, 0, &value), c.status) << c.index;
        EXPECT_EQ(RegisterWrite(c.index, 0, 1), c.status) << c.index;
    }
    EXPECT_EQ(RegisterRead(L_BIT3, 0, nullptr), REGISTER_STATUS_NO_REGISTER);
}

// The expanders over the I2C service: each started with its initial value
// (and the 16-bit one's direction word), read and written as whole ports;
// one that never acknowledges fails every try and reads all ones.
TEST_F(RegisterServer, ExpandersOverI2c)
{
    EXPECT_EQ(Expander16Bytes(0x02, 6), (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0xF0, 0x00}));
    const struct {
        uint32_t index;
        uint32_t value;
    } reads[] = {
        {L_EXP16_LOW, 0xA5},
        {L_EXP16_HIGH, 0x5A},
        {L_EXPANDER, 0x66},
    };
    for (const auto &r : reads) {
        uint32_t value = 0;
        EXPECT_EQ(RegisterRead(r.index, 0, &value), REGISTER_STATUS_SUCCESS) << r.index;
        EXPECT_EQ(value, r.value) << r.index;
    }

    // The shadow goes out whole: the low byte as started, the new high byte.
    EXPECT_EQ(RegisterWrite(L_EXP16_HIGH, 0, 0xBE), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(Expander16Bytes(0x02, 2), (std::vector<uint8_t>{0x34, 0xBE}));
    EXPECT_EQ(RegisterWrite(L_EXPANDER, 0, 0x5A), REGISTER_STATUS_SUCCESS);

    uint32_t value = 7;
    uint32_t tries = SilentTransfers();
    EXPECT_EQ(RegisterRead(L_SILENT, 0, &value), REGISTER_STATUS_HARDWARE);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(SilentTransfers(), tries + 5);
    tries = SilentTransfers();
    EXPECT_EQ(RegisterWrite(L_SILENT, 0, 1), REGISTER_STATUS_HARDWARE);
    EXPECT_EQ(SilentTransfers(), tries + 5);
}

// The I2C service's path: an expander's frame is handed back, a PLD
// register is written at once.
TEST_F(RegisterServer, PreparedWrites)
{
    uint32_t prepared = 7, deviceIndex = 0, length = 0;
    uint8_t *frame = nullptr;
    ASSERT_EQ(RegisterWritePrepared(L_EXPANDER, 0x5A, &prepared, &deviceIndex, &length, &frame),
              REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(prepared, 1u);
    EXPECT_EQ(deviceIndex, I2C_EXPANDER8);
    ASSERT_EQ(length, 1u);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[0], 0x5A);
    UtlFree(frame);

    frame = nullptr;
    EXPECT_EQ(RegisterWritePrepared(L_WORD, 0xCAFE0000, &prepared, &deviceIndex, &length, &frame),
              REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(prepared, 0u);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(DeviceByte(DEVICE_FIRST + 4), 0xCAu);
    EXPECT_EQ(RegisterWritePrepared(L_BIT0_RO, 1, &prepared, &deviceIndex, &length, &frame),
              REGISTER_STATUS_READ_ONLY);
}

// Two deferred writes to fields of one register reach the hardware as one
// write after the hold time; an immediate write cancels a pending one.
TEST_F(RegisterServer, DeferredWritesGoTogetherAfterTheHoldTime)
{
    const uint32_t address = DEVICE_FIRST + 10;
    const uint32_t writes = DeviceWrites(address);
    EXPECT_EQ(RegisterIfaceWrite(L_DEFERRED0, 1, 1), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(RegisterIfaceWrite(L_DEFERRED1, 1, 1), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(DeviceWrites(address), writes);
    ASSERT_TRUE(TestWaitUntil([&] { return DeviceWrites(address) != writes; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(DeviceWrites(address), writes + 1);
    EXPECT_EQ(DeviceByte(address), 0x03u);

    EXPECT_EQ(RegisterIfaceWrite(L_DEFERRED0, 1, 0), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(RegisterIfaceWrite(L_DEFERRED1, 0, 0), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(DeviceWrites(address), writes + 2);
    EXPECT_EQ(DeviceByte(address), 0x00u);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(DeviceWrites(address), writes + 2);

    uint32_t value = 9;
    EXPECT_EQ(RegisterIfaceRead(L_DEFERRED1, 0, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(RegisterIfaceWrite(L_BIT0_RO, 0, 1), REGISTER_STATUS_READ_ONLY);
}

// A read that accepts a held value skips the hardware for the hold time.
TEST_F(RegisterServer, HeldReadsWithinTheHoldTime)
{
    const uint32_t address = DEVICE_FIRST + 12;
    device_g.bytes[12] = 0x11;
    uint32_t value = 0;
    ASSERT_EQ(RegisterRead(L_HELD, 0, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, 0x11u);
    const uint32_t reads = DeviceReads(address);
    device_g.bytes[12] = 0x22;
    EXPECT_EQ(RegisterRead(L_HELD, 1, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, 0x11u);
    EXPECT_EQ(DeviceReads(address), reads);
    EXPECT_EQ(RegisterRead(L_HELD, 0, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, 0x22u);
    device_g.bytes[12] = 0x33;
    std::this_thread::sleep_for(std::chrono::milliseconds(130));
    EXPECT_EQ(RegisterRead(L_HELD, 1, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, 0x33u);
}

// An index below the number of logical components that is not loaded yet
// answers 2; once the components are announced it is served.
TEST_F(RegisterServer, IndexKnownButNotLoadedAnswersTwo)
{
    const uint32_t late = L_LOADED_COUNT;
    ASSERT_TRUE(LogicalAdd(late, {RW, P_BYTE, 0, 1, 7, 0}));
    uint32_t value = 0;
    EXPECT_EQ(RegisterRead(late, 0, &value), REGISTER_STATUS_NOT_READY);
    EXPECT_EQ(RegisterWrite(late, 0, 1), REGISTER_STATUS_NOT_READY);
    EXPECT_EQ(RegisterRead(late + 1, 0, &value), REGISTER_STATUS_NO_REGISTER);
    ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
    // The client asks again while the driver answers 2.
    EXPECT_EQ(RegisterIfaceRead(late, 0, &value), REGISTER_STATUS_SUCCESS);
    EXPECT_EQ(value, DeviceByte(DEVICE_FIRST) >> 7);
    EXPECT_TRUE(Loaded(LOGICAL_CLASS, late));
}

// An expander that does not answer its start-up stays not loaded without
// keeping the registers after it from loading, and is started on the next
// pass once it answers.
TEST_F(RegisterServer, AFailedStartupLeavesTheRegistersAfterItLoaded)
{
    constexpr uint32_t dead = std::size(physicals_g);
    constexpr uint32_t after = dead + 1;
    constexpr uint32_t i2cLate = 12;
    ASSERT_TRUE(PhysicalAdd(dead, {3, 0, 0, 0x5C, i2cLate}));  // initial value 0x5C
    ASSERT_TRUE(PhysicalAdd(after, {1, DEVICE_FIRST + 14, 8, 0, 0}));
    ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
    EXPECT_TRUE(TestWaitUntil([] { return Loaded(PHYSICAL_CLASS, after); }));
    EXPECT_FALSE(Loaded(PHYSICAL_CLASS, dead));

    // The next announcement of the class (a further register) is the next pass.
    {
        std::lock_guard guard(i2cLock_g);
        i2cDevices_g[i2cLate] = {};
    }
    ASSERT_TRUE(PhysicalAdd(after + 1, {1, DEVICE_FIRST + 15, 8, 0, 0}));
    ASSERT_TRUE(UisOp36(UIS_NOTIFY_ADDED));
    EXPECT_TRUE(TestWaitUntil(
        [] { return Loaded(PHYSICAL_CLASS, dead) && Loaded(PHYSICAL_CLASS, after + 1); }));
    std::lock_guard guard(i2cLock_g);
    EXPECT_EQ(i2cDevices_g[i2cLate].pointer, 0x5C) << "the 8-bit expander took its initial value";
}

}  // namespace
