// The core device models through the bus: DUART channel 0, the PCI
// configuration window with the host bridge, the I2C bus release, the L2
// error registers and the interrupt controller's vectors.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "board_model.h"
#include "stderr_capture.h"

namespace {

class BoardDevices : public testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {8};
        ASSERT_TRUE(BoardModelInitialise(&config));
    }
};

// ---------------------------------------------------------------- DUART

constexpr uint32_t DUART_THR = BOARD_DUART0_BASE + 0;
constexpr uint32_t DUART_IER = BOARD_DUART0_BASE + 1;
constexpr uint32_t DUART_FCR = BOARD_DUART0_BASE + 2;
constexpr uint32_t DUART_LCR = BOARD_DUART0_BASE + 3;
constexpr uint32_t DUART_MCR = BOARD_DUART0_BASE + 4;
constexpr uint32_t DUART_LSR = BOARD_DUART0_BASE + 5;

void DuartSend(const std::string &text)
{
    for (const char character : text)
        BoardBusWrite8(DUART_THR, static_cast<uint8_t>(character));
}

TEST_F(BoardDevices, DuartKeepsRegistersAndTheDivisorLatch)
{
    BoardBusWrite8(DUART_IER, 0x05);
    BoardBusWrite8(DUART_LCR, 0x83);
    BoardBusWrite8(DUART_THR, 0xC8);
    BoardBusWrite8(DUART_IER, 0x06);
    EXPECT_EQ(BoardBusRead8(DUART_THR), 0xC8);
    EXPECT_EQ(BoardBusRead8(DUART_IER), 0x06);
    BoardBusWrite8(DUART_LCR, 0x03);
    EXPECT_EQ(BoardBusRead8(DUART_LCR), 0x03);
    EXPECT_EQ(BoardBusRead8(DUART_IER), 0x05) << "DLAB off shows IER again";
    BoardBusWrite8(DUART_MCR, 0x0F);
    EXPECT_EQ(BoardBusRead8(DUART_MCR), 0x0F);
    EXPECT_EQ(BoardBusRead8(DUART_LSR), 0x60);
    BoardBusWrite8(DUART_FCR, 0x81);
    EXPECT_EQ(BoardBusRead8(DUART_FCR), 0xC1) << "IIR: FIFOs on, nothing pending";
    EXPECT_EQ(BoardBusRead32(BOARD_DUART0_BASE), 0xFFFFFFFFu) << "byte registers only";
    BoardBusWrite8(DUART_IER, 0);
}

TEST_F(BoardDevices, DuartTransmitReachesTheConsole)
{
    StderrCapture capture;
    BoardBusWrite8(DUART_LCR, 0x03);
    DuartSend("polled\n");
    EXPECT_TRUE(capture.WaitFor("polled\n"));

    BoardModelConsoleRunBegin();
    DuartSend("one ");
    BoardModelConsoleRunBegin();
    DuartSend("run");
    BoardModelConsoleRunEnd();
    EXPECT_EQ(capture.Text().find("one"), std::string::npos) << "held until the run ends";
    DuartSend("\n");
    BoardModelConsoleRunEnd();
    EXPECT_TRUE(capture.WaitFor("polled\none run\n"));
    BoardModelConsoleRunEnd();  // an end without a run changes nothing
}

TEST_F(BoardDevices, DuartRunIsOneConsoleWrite)
{
    StderrCapture capture;
    BoardBusWrite8(DUART_LCR, 0x03);
    BoardBusTraceStart(DUART_THR, DUART_THR);
    const std::string line(300, 'x');
    BoardModelConsoleRunBegin();
    DuartSend(line);
    BoardModelConsoleRunEnd();
    BoardBusTraceStop();
    EXPECT_TRUE(capture.WaitFor(line));
    boardBusAccessT kept[400];
    EXPECT_EQ(BoardBusTraceGet(kept, 400), line.size()) << "every byte is a traced THR write";
}

TEST_F(BoardDevices, DuartRunsOfTwoThreadsDoNotInterleave)
{
    StderrCapture capture;
    BoardBusWrite8(DUART_LCR, 0x03);
    const std::string first(500, 'a');
    const std::string second(500, 'b');
    auto writer = [](const std::string &line) {
        for (int round = 0; round < 4; round++) {
            BoardModelConsoleRunBegin();
            DuartSend(line + "\n");
            BoardModelConsoleRunEnd();
        }
    };
    std::thread other(writer, second);
    writer(first);
    other.join();
    const std::string text = capture.Text();
    EXPECT_EQ(text.size(), 8 * 501u);
    for (size_t start = 0; start + 501 <= text.size(); start += 501) {
        const std::string line = text.substr(start, 501);
        EXPECT_TRUE(line == first + "\n" || line == second + "\n") << line;
    }
}

// ---------------------------------------------------------------- PCI

constexpr uint32_t PCI_ENABLE = 0x80000000;

uint32_t PciAddress(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg)
{
    return PCI_ENABLE | bus << 16 | device << 11 | function << 8 | (reg & 0xFC);
}

TEST_F(BoardDevices, PciHostBridgeThroughTheWindow)
{
    BoardBusWrite32(BOARD_PCI_CONFIG_ADDRESS, PciAddress(0, 0, 0, 0x00));
    EXPECT_EQ(BoardBusRead32(BOARD_PCI_CONFIG_ADDRESS), PciAddress(0, 0, 0, 0));
    EXPECT_EQ(BoardBusRead32(BOARD_PCI_CONFIG_DATA), 0x57100800u) << "vendor/device byte-swapped";
    EXPECT_EQ(BoardBusRead16(BOARD_PCI_CONFIG_DATA + 2), 0x0800u);
    EXPECT_EQ(BoardBusRead8(BOARD_PCI_CONFIG_DATA + 0), 0x57);

    BoardBusWrite32(BOARD_PCI_CONFIG_ADDRESS, PciAddress(0, 0, 0, 0x08));
    EXPECT_EQ(BoardBusRead32(BOARD_PCI_CONFIG_DATA), 0x0000200Bu) << "class code 0x0B2000";

    // The latency timer (0x0D): byte access at data + (0x0D & 3).
    constexpr uint32_t latency = BOARD_PCI_CONFIG_DATA + (0x0D & 3);
    BoardBusWrite32(BOARD_PCI_CONFIG_ADDRESS, PciAddress(0, 0, 0, 0x0D));
    EXPECT_EQ(BoardBusRead8(BOARD_PCI_CONFIG_DATA + (0x0E & 3)), 0x00) << "header type 0";
    BoardBusWrite8(latency, 0x40);
    EXPECT_EQ(BoardBusRead8(latency), 0x40);
    BoardBusWrite8(latency - 1, 0x55);  // cache line size: read-only here
    EXPECT_EQ(BoardBusRead8(latency - 1), 0x00);
    BoardBusWrite8(latency, 0x00);

    // Vendor ID is read-only; BAR0 takes a whole dword.
    BoardBusWrite32(BOARD_PCI_CONFIG_ADDRESS, PciAddress(0, 0, 0, 0x00));
    BoardBusWrite8(BOARD_PCI_CONFIG_DATA, 0x00);
    EXPECT_EQ(BoardBusRead8(BOARD_PCI_CONFIG_DATA), 0x57);
    BoardBusWrite32(BOARD_PCI_CONFIG_ADDRESS, PciAddress(0, 0, 0, 0x10));
    BoardBusWrite32(BOARD_PCI_CONFIG_DATA, 0x0000F0FF);
    EXPECT_EQ(BoardBusRead32(BOARD_PCI_CONFIG_DATA), 0x0000F0FFu);
    EXPECT_EQ(BoardBusRead8(BOARD_PCI_CONFIG_DATA + 3), 0xFF) << "BAR0 byte 3 is config 0x13";
    BoardBusWrite32(BOARD_PCI_CONFIG_DATA, 0);
}

TEST_F(BoardDevices, PciAbsentFunctionsReadAllOnes)
{
    const uint32_t addresses[] = {
        PciAddress(0, 3, 0, 0), PciAddress(0, 0, 1, 0), PciAddress(1, 0, 0, 0),
        PciAddress(0, 31, 7, 0x0C), PciAddress(0, 0, 0, 0) & ~PCI_ENABLE,
    };
    for (const uint32_t address : addresses) {
        BoardBusWrite32(BOARD_PCI_CONFIG_ADDRESS, address);
        BoardBusWrite8(BOARD_PCI_CONFIG_DATA + 1, 0x12);
        EXPECT_EQ(BoardBusRead32(BOARD_PCI_CONFIG_DATA), 0xFFFFFFFFu) << std::hex << address;
        EXPECT_EQ(BoardBusRead8(BOARD_PCI_CONFIG_DATA + 1), 0xFF) << std::hex << address;
    }
}

// ---------------------------------------------------------------- I2C

TEST_F(BoardDevices, I2cBusyUntilAStop)
{
    struct {
        uint8_t control;
        bool busyAfter;
    } const steps[] = {
        {0x00, true},  // module off
        {0x20, true},  // master, module off
        {0x00, true},  // master off with the module off: no STOP
        {0xA0, true},  // module on, master
        {0xB0, true},  // still master
        {0x80, false}, // master off, module on: STOP
    };
    BoardModelI2cBusBusySet(TRUE);
    EXPECT_EQ(BoardBusRead8(BOARD_I2C_STATUS) & BOARD_I2C_STATUS_BUS_BUSY,
              BOARD_I2C_STATUS_BUS_BUSY);
    for (const auto &step : steps) {
        BoardBusWrite8(BOARD_I2C_CONTROL, step.control);
        EXPECT_EQ(BoardBusRead8(BOARD_I2C_CONTROL), step.control);
        EXPECT_EQ((BoardBusRead8(BOARD_I2C_STATUS) & BOARD_I2C_STATUS_BUS_BUSY) != 0,
                  step.busyAfter)
            << std::hex << int(step.control);
    }
    BoardModelI2cBusBusySet(TRUE);
    BoardModelI2cBusBusySet(FALSE);
    EXPECT_EQ(BoardBusRead8(BOARD_I2C_STATUS) & BOARD_I2C_STATUS_BUS_BUSY, 0);
    BoardBusWrite8(BOARD_I2C_DATA, 0x5A);
    EXPECT_EQ(BoardBusRead8(BOARD_I2C_DATA), 0x5A);
    BoardBusWrite8(BOARD_I2C_CONTROL, 0x00);
}

// ---------------------------------------------------------------- L2

TEST_F(BoardDevices, L2ErrorRegistersClearOnWriteBack)
{
    BoardModelL2ErrorInject(0x0000000C, 0x00310011, 0x12345660);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_DETECT), 0x0000000Cu);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_ATTRIBUTE), 0x00310011u);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_ADDRESS), 0x12345660u);
    BoardBusWrite32(BOARD_L2_ERROR_DETECT, 0x00000004);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_DETECT), 0x00000008u) << "only the bits written";
    BoardBusWrite32(BOARD_L2_ERROR_DETECT, BoardBusRead32(BOARD_L2_ERROR_DETECT));
    BoardBusWrite32(BOARD_L2_ERROR_ATTRIBUTE, BoardBusRead32(BOARD_L2_ERROR_ATTRIBUTE));
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_DETECT), 0u);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_ATTRIBUTE), 0u);
    EXPECT_EQ(BoardBusRead32(BOARD_L2_ERROR_DETECT + 4), 0u) << "between the registers";
}

// ---------------------------------------------------------------- PIC

TEST_F(BoardDevices, PicVectorsResetMaskedAndKeepWrites)
{
    BOOL masked = FALSE;
    uint32_t priority = 99;
    ASSERT_TRUE(BoardModelPicVectorGet(200, &masked, &priority));
    EXPECT_TRUE(masked);
    EXPECT_EQ(priority, 0u);
    EXPECT_EQ(BoardBusRead32(BoardPicVectorRegister(200)), BOARD_PIC_MASK);

    BoardBusWrite32(BoardPicVectorRegister(255), 0x000A0000 | 42);
    BoardBusWrite32(BoardPicVectorRegister(255) + BOARD_PIC_DESTINATION_OFFSET, 1);
    ASSERT_TRUE(BoardModelPicVectorGet(255, &masked, &priority));
    EXPECT_FALSE(masked);
    EXPECT_EQ(priority, 10u);
    EXPECT_EQ(BoardBusRead32(BoardPicVectorRegister(255)), 0x000A0000u | 42);
    EXPECT_EQ(BoardBusRead32(BoardPicVectorRegister(255) + BOARD_PIC_DESTINATION_OFFSET), 1u);
    BoardBusWrite8(BoardPicVectorRegister(255), 0x80);
    ASSERT_TRUE(BoardModelPicVectorGet(255, &masked, &priority));
    EXPECT_TRUE(masked) << "a byte write sets the mask and keeps the rest";
    EXPECT_EQ(priority, 10u);

    EXPECT_FALSE(BoardModelPicVectorGet(BOARD_PIC_VECTOR_COUNT, &masked, &priority));
    EXPECT_FALSE(BoardModelPicVectorGet(0, nullptr, &priority));
    EXPECT_EQ(BoardBusRead32(BoardPicVectorRegister(BOARD_PIC_VECTOR_COUNT)), 0xFFFFFFFFu);
}

}  // namespace
