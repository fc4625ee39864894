// The I2C client and its test command and the register driver client, from
// a client AddressSpace of a booted unit through the kernel's services, on
// the board's devices.
#include <array>
#include <chrono>
#include <cstdarg>
#include <string>

#include "char_session.h"
#include "i2c_interface.h"
#include "system_boardctl.h"
#include "register_interface.h"
#include "system_client.h"
#include "system_launch.h"
#include "utl_format.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;

std::string printed_g;

uint32_t PrintCapture(uint32_t, const char *format, va_list arguments)
{
    char text[CHAR_SESSION_PRINTF_BUFFER_SIZE + 1];
    const uint32_t length =
        UtlStringVprintf(text, CHAR_SESSION_PRINTF_BUFFER_SIZE, format, arguments);
    printed_g.append(text, length);
    return length;
}

// Runs the "I2C" test command and gives what it printed.
std::string I2cTest(int32_t expected, const char *test, const char *arg1 = "",
                    const char *arg2 = "", const char *arg3 = "")
{
    const uint32_t context[2] = {0, 3};
    printed_g.clear();
    EXPECT_EQ(I2cTestRun(context, test, arg1, arg2, arg3), expected) << test;
    return printed_g;
}

// One unit for the suite: each test's transfers and faults leave the
// devices as it found them (a NACK count used up, the bus given back). The
// suite is done long before the environment monitor's first status poll,
// 25 s after the start, which would take a NACK meant for a test.
class SystemI2cPciTest : public SystemSuiteUnitTest<SystemI2cPciTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--app", QUILLON_PATH}));
    }
};

// Devices 0 and 1 are the board's environment sensors (the LM81, then the
// LM85), registers behind a register pointer that the first byte written
// sets.
constexpr uint32_t LM81_INDEX = 0;
constexpr uint32_t LM85_INDEX = 1;
// Device 2, the first fabric adaptor, sits on the communication processor's
// controller; it keeps the set-up it was last written.
constexpr uint32_t FABRIC_ADAPTOR_INDEX = 2;

TEST_F(SystemI2cPciTest, TestCommandDrivesTheBoardsDevices)
{
    const int result = SystemClientRun(
        UnitId(),
        [] {
            ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
            CharSessionPrintRoutineSet(PrintCapture);
            EXPECT_EQ(I2cTest(-3, "x"),
                      "Test name \"x\" is not recognised.\r\n\r\n"
                      "Please enter test= one of BlkInt NonBlkInt Read TraceDisable TraceDump\r\n"
                      "                          TraceEnable Write WriteRead\r\n");
            EXPECT_EQ(I2cTest(0, "read", "0", ""),
                      " Read from device 0 succeeded, 1 bytes read... \r\n 00\r\n");
            EXPECT_EQ(I2cTest(0, "Write", "0", "abc"), " Write 0ABCh to device 0 succeeded.\r\n");
            EXPECT_EQ(I2cTest(0, "WriteRead", "0", "0A", ""),
                      " Write 0Ah and read from device 0 succeeded, 1 bytes read... \r\n BC\r\n");
            EXPECT_EQ(I2cTest(0, "Write", "0", std::string(513, '1').c_str()).rfind(
                          " Test arguments are bad.\r\n", 0),
                      0u);
            EXPECT_EQ(I2cTest(0, "Read", "99", "").rfind(
                          " Read from device 99 failed with I2C status 3, 0 bytes read... ", 0),
                      0u);
            const std::string blocking = I2cTest(0, "BlkInt");
            EXPECT_EQ(blocking.rfind("\r\nI2c blocking Request1: status=0\r\n rxDataLen=5 \r\n", 0),
                      0u)
                << blocking;
            EXPECT_NE(blocking.find("\r\nI2c blocking Request2: status=0\r\n rxDataLen=0 \r\n"),
                      std::string::npos);
            EXPECT_NE(blocking.find("\r\nI2c blocking Request3: status=0\r\n rxDataLen=128 \r\n"),
                      std::string::npos);

            std::array<uint8_t, 16> setup{};
            for (uint32_t at = 0; at < setup.size(); ++at)
                setup[at] = static_cast<uint8_t>(0xA0 + at);
            EXPECT_EQ(I2cIfaceTransfer(FABRIC_ADAPTOR_INDEX, setup.data(), setup.size(), 0, nullptr,
                                       nullptr),
                      0u);
            std::array<uint8_t, 16> back{};
            uint32_t count = 0;
            EXPECT_EQ(I2cIfaceTransfer(FABRIC_ADAPTOR_INDEX, nullptr, 0, back.size(), back.data(),
                                       &count),
                      0u);
            EXPECT_EQ(count, back.size());
            EXPECT_EQ(back, setup);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
}

// The board's faults reach the client as a failed transfer: a device that
// leaves its address unacknowledged once, and a bus another master holds.
TEST_F(SystemI2cPciTest, BoardFaultsFailTransfers)
{
    const auto board = [](std::vector<std::string> words) {
        words.insert(words.begin(), {"--board", Board()});
        const boardctlRunT run = Boardctl(words);
        ASSERT_EQ(run.status, 0) << run.reply;
    };
    board({"i2c", "nack", "dev=I2CDEV_LIDX_LM85_INST_1", "count=1"});
    EXPECT_EQ(SystemClientRun(
                  UnitId(),
                  [] {
                      ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
                      const uint8_t pointer = 0;
                      EXPECT_EQ(I2cIfaceTransfer(LM85_INDEX, &pointer, 1, 0, nullptr, nullptr), 3u);
                      EXPECT_EQ(I2cIfaceTransfer(LM85_INDEX, &pointer, 1, 0, nullptr, nullptr), 0u);
                  },
                  CLIENT_LIMIT),
              0);
    board({"i2c", "busy", "on"});
    EXPECT_EQ(SystemClientRun(
                  UnitId(),
                  [] {
                      ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
                      uint8_t byte = 0;
                      uint32_t count = 0;
                      EXPECT_EQ(I2cIfaceTransfer(LM81_INDEX, nullptr, 0, 1, &byte, &count), 3u);
                  },
                  CLIENT_LIMIT),
              0);
    board({"i2c", "busy", "off"});
    EXPECT_EQ(SystemClientRun(
                  UnitId(),
                  [] {
                      ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
                      uint8_t byte = 0xFF;
                      uint32_t count = 0;
                      EXPECT_EQ(I2cIfaceTransfer(LM81_INDEX, nullptr, 0, 1, &byte, &count), 0u);
                      EXPECT_EQ(count, 1u);
                  },
                  CLIENT_LIMIT),
              0);
}

TEST_F(SystemI2cPciTest, RegisterDriverRefusesAnUnknownRegister)
{
    const int result = SystemClientRun(
        UnitId(),
        [] {
            EXPECT_EQ(RegisterDriverInitialise(), REGISTER_STATUS_SUCCESS);
            uint32_t value = 0x77;
            EXPECT_EQ(RegisterIfaceRead(0xFFFF, 0, &value), REGISTER_STATUS_NO_REGISTER);
            EXPECT_EQ(value, 0x77u);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
}

}  // namespace
