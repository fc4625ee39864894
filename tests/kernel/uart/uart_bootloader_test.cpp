// The boot-loader console device on its own, as the character sessions and
// the UART service reach it: requested by name with the resource password,
// driven through the OS layer's device calls. Each test registers the device
// once in a process of its own, with routines of the test standing in for
// the boot loader's, or with none, so the board's console routines serve.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "board_model.h"
#include "os.h"
#include "stderr_capture.h"
#include "svr_config.h"
#include "uart_bootloader.h"

namespace {

using namespace std::string_literals;

// The stand-in boot loader: its console keeps what it was sent; it refuses
// bytes once `accepted` of them have come.
std::mutex sentLock_f;
std::string sent_f;
std::atomic<uint32_t> accepted_f{UINT32_MAX};
std::atomic<int> initialisations_f{0};

osErrorT TestPut(uint8_t byte)
{
    std::lock_guard<std::mutex> guard(sentLock_f);
    if (sent_f.size() >= accepted_f.load())
        return Failure;
    sent_f.push_back(static_cast<char>(byte));
    return Success;
}

osErrorT TestInitialise()
{
    initialisations_f += 1;
    return Success;
}

std::string Sent()
{
    std::lock_guard<std::mutex> guard(sentLock_f);
    return sent_f;
}

osObjectT DeviceRequest()
{
    osObjectT device = 0;
    EXPECT_EQ(OsResourceRequest(UART_BOOTLOADER_DEVICE_NAME, SvrResourcePasswordGet(), &device),
              Success);
    return device;
}

osErrorT Write(osObjectT device, uint32_t option, std::string text, uint32_t *transferred)
{
    osBufferT buffer{OS_BUFFER_COPY, text.data(), static_cast<uint32_t>(text.size()), 99};
    const osErrorT error = OsIoDeviceBufferWrite(device, 0, option, &buffer);
    *transferred = buffer.transferred;
    return error;
}

// Registration (once only) sets the flag to 1 and sets the console up
// once; kind 0 reads and writes the flag, kind 2 sets the console up again
// whatever the value, every other kind answers 1 and changes nothing. The
// flag does not gate output.
TEST(UartBootloader, StatusKinds)
{
    const uartBootloaderRoutinesT bootloader{TestPut, TestInitialise};
    ASSERT_EQ(UartBootloaderRegister(&bootloader), SVR_STATUS_SUCCESS);
    EXPECT_EQ(initialisations_f.load(), 1);
    EXPECT_EQ(UartBootloaderRegister(nullptr), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
    EXPECT_EQ(initialisations_f.load(), 1);
    const osObjectT device = DeviceRequest();

    uint32_t value = 99;
    ASSERT_EQ(OsIoDeviceRegisterRead(device, UART_BOOTLOADER_REG_IN_USE, &value), Success);
    EXPECT_EQ(value, UART_BOOTLOADER_IN_USE);
    for (const uint32_t kind : {1u, 2u, 3u, 0xFFFFFFFFu}) {
        value = 99;
        EXPECT_EQ(OsIoDeviceRegisterRead(device, kind, &value), Failure) << kind;
    }
    for (const uint32_t kind : {1u, 3u, 0x80000000u})
        EXPECT_EQ(OsIoDeviceRegisterWrite(device, kind, 0), Failure) << kind;
    EXPECT_EQ(initialisations_f.load(), 1);
    for (const uint32_t anyValue : {0u, 7u}) {
        EXPECT_EQ(OsIoDeviceRegisterWrite(device, UART_BOOTLOADER_REG_CONTROL, anyValue), Success);
    }
    EXPECT_EQ(initialisations_f.load(), 3);

    ASSERT_EQ(OsIoDeviceRegisterWrite(device, UART_BOOTLOADER_REG_IN_USE, UART_BOOTLOADER_RELEASED),
              Success);
    ASSERT_EQ(OsIoDeviceRegisterRead(device, UART_BOOTLOADER_REG_IN_USE, &value), Success);
    EXPECT_EQ(value, UART_BOOTLOADER_RELEASED);
    uint32_t transferred = 0;
    EXPECT_EQ(Write(device, 1, "after release", &transferred), Success);
    EXPECT_EQ(Sent(), "after release");

    uint8_t input[4];
    osBufferT buffer{OS_BUFFER_SUPPLIED, input, sizeof input, 0};
    EXPECT_NE(OsIoDeviceBufferRead(device, 0, 0, &buffer), Success);
}

// Only bit 0 of the option asks for output, so the character sessions'
// 0x81 is output; an option without it is refused with 0x95 and sends
// nothing. Bytes reach the console in order; a byte the console refuses
// ends the write with the console's failure and nothing after it is sent.
TEST(UartBootloader, WriteOptionAndBytes)
{
    const uartBootloaderRoutinesT bootloader{TestPut, TestInitialise};
    ASSERT_EQ(UartBootloaderRegister(&bootloader), SVR_STATUS_SUCCESS);
    const osObjectT device = DeviceRequest();

    struct caseT {
        uint32_t option;
        osErrorT status;
        uint32_t transferred;
    };
    for (const caseT &c : {caseT{1, Success, 3}, caseT{0x81, Success, 3},
                           caseT{0xFFFFFFFF, Success, 3}, caseT{0, UART_BOOTLOADER_ERROR_OPTION, 0},
                           caseT{2, UART_BOOTLOADER_ERROR_OPTION, 0},
                           caseT{0x80, UART_BOOTLOADER_ERROR_OPTION, 0}}) {
        const std::string before = Sent();
        uint32_t transferred = 99;
        EXPECT_EQ(Write(device, c.option, "a\0b"s, &transferred), c.status) << c.option;
        EXPECT_EQ(transferred, c.transferred) << c.option;
        EXPECT_EQ(Sent().size(), before.size() + c.transferred) << c.option;
    }
    EXPECT_EQ(Sent(), "a\0ba\0ba\0b"s);

    uint32_t transferred = 99;
    EXPECT_EQ(Write(device, 1, "", &transferred), Success);
    EXPECT_EQ(transferred, 0u);

    accepted_f = static_cast<uint32_t>(Sent().size()) + 4;
    EXPECT_EQ(Write(device, 0x81, "refused after four", &transferred), Failure);
    EXPECT_EQ(Sent().substr(9), "refu");
}

// Without the boot loader's routines the board's own serve: output reaches
// the console endpoint through the board's DUART; a routine the boot loader does offer is still used.
TEST(UartBootloader, MissingRoutinesAreTheBoards)
{
    StderrCapture console;
    const boardModelConfigT board{8};
    ASSERT_TRUE(BoardModelInitialise(&board));
    const uartBootloaderRoutinesT bootloader{nullptr, TestInitialise};
    ASSERT_EQ(UartBootloaderRegister(&bootloader), SVR_STATUS_SUCCESS);
    EXPECT_EQ(initialisations_f.load(), 1);
    const osObjectT device = DeviceRequest();
    uint32_t transferred = 0;
    EXPECT_EQ(Write(device, 0x81, "board console line\r\n", &transferred), Success);
    EXPECT_EQ(transferred, 20u);
    EXPECT_TRUE(console.WaitFor("board console line\r\n"));
    EXPECT_EQ(Sent(), "");
}

// With no routines at all (no valid boot information) the board's DUART
// serves: registration sets it up at 9600 baud 8N1 (divisor 0x06C8 at PLL
// ratio 8), a control write sets it up again, and the text goes out through
// the transmit holding register to the console.
TEST(UartBootloader, BoardConsoleIsTheDuartAt9600EightNoneOne)
{
    StderrCapture console;
    const boardModelConfigT board{8};
    ASSERT_TRUE(BoardModelInitialise(&board));
    BoardBusTraceStart(BOARD_DUART0_BASE, BOARD_DUART0_BASE + 7);
    ASSERT_EQ(UartBootloaderRegister(nullptr), SVR_STATUS_SUCCESS);
    const osObjectT device = DeviceRequest();
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, UART_BOOTLOADER_REG_CONTROL, 0), Success);
    uint32_t transferred = 0;
    EXPECT_EQ(Write(device, 0x81, "on the line\r\n", &transferred), Success);
    EXPECT_EQ(transferred, 13u);
    EXPECT_TRUE(console.WaitFor("on the line\r\n"));

    std::vector<boardBusAccessT> trace(256);
    trace.resize(BoardBusTraceGet(trace.data(), static_cast<uint32_t>(trace.size())));
    BoardBusTraceStop();
    // Register offset and value of every write: the set-up twice, then the text.
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    for (const boardBusAccessT &access : trace)
        if (access.write)
            writes.emplace_back(access.address - BOARD_DUART0_BASE, access.value);
    const std::vector<std::pair<uint32_t, uint32_t>> setUp = {
        {2, 0x86}, {3, 0x83}, {0, 0xC8}, {1, 0x06}, {3, 0x03}, {4, 0x0F}, {2, 0x81}};
    ASSERT_EQ(writes.size(), 2 * setUp.size() + 13);
    for (size_t i = 0; i < setUp.size(); ++i) {
        EXPECT_EQ(writes[i], setUp[i]) << i;
        EXPECT_EQ(writes[setUp.size() + i], setUp[i]) << i;
    }
    std::string sent;
    for (size_t i = 2 * setUp.size(); i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].first, 0u);
        sent.push_back(static_cast<char>(writes[i].second));
    }
    EXPECT_EQ(sent, "on the line\r\n");
}

}  // namespace
