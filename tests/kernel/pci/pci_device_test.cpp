// Configuration access on the PCI driver's devices: the address word
// decoded, functions of the board directory's "pci.txt", the controller's
// window for the others, and the devices' register calls once the driver
// has taken them over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board_devices.h"
#include "board_model.h"
#include "board_model_pci.h"
#include "board_pci_device.h"
#include "board_services.h"
#include "pci_described.h"
#include "pci_device.h"
#include "pci_interface.h"
#include "pci_server.h"
#include "svr_config.h"

namespace {

class PciDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        board_ = std::filesystem::temp_directory_path() / ("pci-board-" + std::to_string(getpid()));
        std::filesystem::create_directories(board_);
        setenv("QUILLON_BOARD_DIR", board_.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code error;
        std::filesystem::remove_all(board_, error);
    }
    // Ends a death test's child, which runs no suite tear-down, without
    // leaving its board directory behind.
    [[noreturn]] static void ChildExit(int code)
    {
        TearDownTestSuite();
        _exit(code);
    }
    void SetUp() override { std::filesystem::remove(board_ / PCI_DESCRIBED_FILE); }
    static void Describe(const std::string &text)
    {
        std::ofstream(board_ / PCI_DESCRIBED_FILE) << text;
    }
    static uint32_t Read(uint32_t controller, uint32_t word)
    {
        uint32_t value = 0x5A5A5A5A;
        EXPECT_EQ(PciDeviceRegisterRead(controller, word, &value), Success) << std::hex << word;
        return value;
    }
    static inline std::filesystem::path board_;
};

TEST_F(PciDevice, DescribedFunctionsAnswerFromTheBoardFile)
{
    Describe("# controller bus device function, then offset:bytes\n"
             "0 1 2 3 00:86801010 40:3412\n"
             "0 1 2 4 40:zz\n"  // does not read: absent
             "1 0 5 0 10:78563412\n");
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 3, 0x40)), 0x1234u);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 3, 0x41)), 0x1234u);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 1, 2, 3, 0x00)), 0x10108086u);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_8, 1, 2, 3, 0x41)), 0x12u);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 1, 2, 3, 0x80)), 0u);
    EXPECT_EQ(Read(1, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 5, 0, 0x10)), 0x12345678u);
    // Not described: the controller's window answers (nothing there on bus
    // 1 of controller 0, nothing at all on controller 1).
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 4, 0x40)), 0xFFFFu);
    EXPECT_EQ(Read(1, PciConfigAddressWord(PCI_CONFIG_WIDTH_8, 1, 2, 3, 0x40)), 0xFFu);
    // A write to a described function changes nothing; the file is read
    // again on every access.
    EXPECT_EQ(PciDeviceRegisterWrite(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 3, 0x40),
                                     0xFFFF),
              Success);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 3, 0x40)), 0x1234u);
    Describe("0 1 2 3 40:CDAB\n");
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 3, 0x40)), 0xABCDu);
}

TEST_F(PciDevice, OtherFunctionsOfControllerZeroGoThroughItsWindow)
{
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 0, 0, 0, 0x00)), 0x1057u);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 3, 0, 0x00)), 0xFFFFFFFFu);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 2, 0, 0x00)),
              BOARD_PCI_PACKET_PROCESSOR_DEVICE << 16 | BOARD_PCI_PACKET_PROCESSOR_VENDOR);
    EXPECT_EQ(Read(1, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 0, 0, 0x00)), 0xFFFFFFFFu);
    EXPECT_EQ(PciDeviceRegisterWrite(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 0, 0, 0x10),
                                     0x80000000),
              Success);
    EXPECT_EQ(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 0, 0, 0x10)), 0x80000000u);
}

// Width 3, or any of bits 28-31: refused with 1 and nothing written (the
// host bridge's BAR 0 would take the write). Bits 26-27 are ignored.
TEST_F(PciDevice, MalformedAccessesAreRefused)
{
    uint32_t value = 7;
    const uint32_t bar0 = 0x10;
    for (const uint32_t word : {0x03000000u, 0x10000000u, 0x03000000u | bar0, 0x10000000u | bar0,
                                0x80000000u | bar0}) {
        EXPECT_EQ(PciDeviceRegisterRead(0, word, &value), Failure) << std::hex << word;
        EXPECT_EQ(PciDeviceRegisterWrite(0, word, 0x12345678), Failure) << std::hex << word;
    }
    EXPECT_EQ(PciDeviceRegisterRead(2, 0, &value), Failure);
    EXPECT_EQ(PciDeviceRegisterRead(0, 0, nullptr), Failure);
    EXPECT_EQ(value, 7u);
    EXPECT_NE(Read(0, PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 0, 0, bar0)), 0x12345678u);

    const uint32_t bar0Word = PciConfigAddressWord(PCI_CONFIG_WIDTH_32, 0, 0, 0, bar0);
    EXPECT_EQ(PciDeviceRegisterWrite(0, 0x0C000000u | bar0Word, 0x80000000), Success);
    EXPECT_EQ(Read(0, 0x04000000u | bar0Word), 0x80000000u);
}

TEST_F(PciDevice, PublishedDevicesServeAccessOnceTakenOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // As the board's start-up registers them and kernel main makes
            // them linkable.
            if (!PciDeviceSetup(2) || !PciResourcesPublish())
                ChildExit(99);
            Describe("1 1 2 3 40:3412\n");
            osObjectT devices[2] = {};
            int failures = 0;
            for (uint32_t at = 0; at < 2; ++at) {
                const std::string name = "pciIODevice" + std::to_string(at);
                failures += OsResourceRequest(name.c_str(), SvrResourcePasswordGet(),
                                              &devices[at]) != Success;
            }
            const uint32_t word = PciConfigAddressWord(PCI_CONFIG_WIDTH_16, 1, 2, 3, 0x40);
            uint32_t value = 0;
            failures += OsIoDeviceRegisterRead(devices[1], word, &value) != OperationNotSupported;
            PciDeviceAccessInstall();
            failures += OsIoDeviceRegisterRead(devices[1], word, &value) != Success;
            failures += value != 0x1234;
            failures += OsIoDeviceRegisterRead(devices[0], word, &value) != Success;
            failures += value != 0xFFFF;
            ChildExit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

// The error line: asserted while a detected error is enabled, it masks its
// vector when it signals the device; the vector stays enabled once the
// driver has cleared the error and enabled it again.
TEST_F(PciDevice, ErrorLineSignalsUntilServed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!PciDeviceSetup(2))
                ChildExit(99);
            const auto masked = [] {
                BOOL isMasked = FALSE;
                uint32_t priority = 0;
                BoardModelPicVectorGet(BOARD_VECTOR_PCI0, &isMasked, &priority);
                return isMasked;
            };
            int failures = masked() != FALSE;
            // Detected but not enabled: the line stays low.
            BoardModelPciErrorInject(0, 0x200);
            usleep(20000);
            failures += masked() != FALSE;
            BoardBusWrite32(BOARD_PCI_BASE + BOARD_PCI_ERROR_ENABLE, 0x7F8);
            for (int wait = 0; wait < 500 && !masked(); ++wait)
                usleep(1000);
            failures += masked() != TRUE;
            BoardBusWrite32(BOARD_PCI_BASE + BOARD_PCI_ERROR_DETECT, 0x200);
            BoardPciErrorLineEnable(0);
            usleep(20000);
            failures += masked() != FALSE;
            ChildExit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
