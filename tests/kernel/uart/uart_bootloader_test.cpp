// The boot-loader console device on its own, as the character sessions and
// the UART service reach it: requested by name with the resource password,
// driven through the OS layer's device calls. Each test registers the device
// once in a process of its own, with routines of the test standing in for
// the boot loader's, or with none, so the board's console routines serve.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "os.h"
#include "stderr_capture.h"
#include "svr_config.h"
#include "uart_bootloader.h"

namespace {

using namespace std::chrono_literals;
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
// the console endpoint; a routine the boot loader does offer is still used.
TEST(UartBootloader, MissingRoutinesAreTheBoards)
{
    StderrCapture console;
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

// With no routines at all (no valid boot information) the console is a
// terminal here: the board sets its line to 9600 baud 8N1 at registration
// and again on a control write, and the text arrives on the line.
TEST(UartBootloader, BoardConsoleLineIs9600EightNoneOne)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios line{};
    ASSERT_EQ(tcgetattr(slave, &line), 0);
    cfmakeraw(&line);
    line.c_cflag = (line.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
    cfsetspeed(&line, B38400);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &line), 0);
    const int savedError = dup(STDERR_FILENO);
    ASSERT_EQ(dup2(slave, STDERR_FILENO), STDERR_FILENO);

    const svrStatusT registered = UartBootloaderRegister(nullptr);
    const auto lineIs9600EightNoneOne = [&] {
        termios now{};
        return tcgetattr(slave, &now) == 0 && cfgetospeed(&now) == B9600 &&
               cfgetispeed(&now) == B9600 && (now.c_cflag & CSIZE) == CS8 &&
               (now.c_cflag & (PARENB | CSTOPB)) == 0;
    };
    const bool setAtRegistration = lineIs9600EightNoneOne();
    cfsetspeed(&line, B38400);
    tcsetattr(slave, TCSANOW, &line);
    const osObjectT device = DeviceRequest();
    const osErrorT control = OsIoDeviceRegisterWrite(device, UART_BOOTLOADER_REG_CONTROL, 0);
    const bool setAgain = lineIs9600EightNoneOne();
    uint32_t transferred = 0;
    const osErrorT written = Write(device, 0x81, "on the line\r\n", &transferred);
    dup2(savedError, STDERR_FILENO);
    close(savedError);

    EXPECT_EQ(registered, SVR_STATUS_SUCCESS);
    EXPECT_TRUE(setAtRegistration);
    EXPECT_EQ(control, Success);
    EXPECT_TRUE(setAgain);
    EXPECT_EQ(written, Success);
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (received.size() < 13 && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{master, POLLIN, 0};
        char bytes[64];
        if (poll(&fd, 1, 10) > 0) {
            const ssize_t count = read(master, bytes, sizeof bytes);
            if (count > 0)
                received.append(bytes, static_cast<size_t>(count));
        }
    }
    EXPECT_EQ(received, "on the line\r\n");
    close(slave);
    close(master);
}

}  // namespace
