// Configuration accesses through the on-chip PCI controller's window, on
// the board model's host bridge and packet processors.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "board_model_module.h"
#include "board_model_pci.h"
#include "board_test_model.h"
#include "pci_config.h"

namespace {

using PciWindow = BoardModelTest;

// The host bridge's identity through each width, little-endian values from
// a big-endian bus; an absent device reads all ones.
TEST_F(PciWindow, ReadsAtEachWidth)
{
    struct caseT {
        uint32_t device, reg, width, value;
    };
    const caseT cases[] = {
        {0, 0x00, 4, 0x00081057}, {0, 0x02, 4, 0x00081057},  // the dword of the register
        {0, 0x00, 2, 0x1057},     {0, 0x02, 2, 0x0008},     {0, 0x03, 2, 0x0008},
        {0, 0x00, 1, 0x57},       {0, 0x01, 1, 0x10},       {0, 0x0B, 1, 0x0B},
        {0, 0x0A, 1, 0x20},       {3, 0x00, 4, 0xFFFFFFFF}, {3, 0x00, 2, 0xFFFF},
        {1, 0x00, 4, 0x00D111AB}, {2, 0x02, 2, 0x00D1},  // the packet processors
    };
    for (const caseT &c : cases) {
        uint32_t value = 0;
        uint32_t status = 99;
        if (c.width == 4) {
            status = PciWindowRead32(BOARD_PCI_BASE, 0, 0, c.device, c.reg, &value);
        } else if (c.width == 2) {
            uint16_t half = 0;
            status = PciWindowRead16(BOARD_PCI_BASE, 0, 0, c.device, c.reg, &half);
            value = half;
        } else {
            uint8_t byte = 0;
            status = PciWindowRead8(BOARD_PCI_BASE, 0, 0, c.device, c.reg, &byte);
            value = byte;
        }
        EXPECT_EQ(status, PCI_CONFIG_SUCCESS) << c.device << " " << c.reg << " " << c.width;
        EXPECT_EQ(value, c.value) << c.device << " " << c.reg << " " << c.width;
    }
}

TEST_F(PciWindow, WritesAtEachWidthAndTheAddressTheyUse)
{
    BoardBusTraceStart(BOARD_PCI_BASE, BOARD_PCI_BASE + 7);
    ASSERT_EQ(PciWindowWrite32(BOARD_PCI_BASE, 0, 0, 0, 0x10, 0x80000000), PCI_CONFIG_SUCCESS);
    const std::vector<boardBusAccessT> trace = BoardTraceTaken();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].address, BOARD_PCI_CONFIG_ADDRESS);
    EXPECT_EQ(trace[0].value, 0x80000010u);
    EXPECT_EQ(trace[1].address, BOARD_PCI_CONFIG_DATA);
    EXPECT_EQ(trace[1].value, 0x00000080u);  // byte-swapped onto the bus
    uint32_t bar = 0;
    ASSERT_EQ(PciWindowRead32(BOARD_PCI_BASE, 0, 0, 0, 0x10, &bar), PCI_CONFIG_SUCCESS);
    EXPECT_EQ(bar, 0x80000000u);

    ASSERT_EQ(PciWindowWrite16(BOARD_PCI_BASE, 0, 0, 0, 0x12, 0xC000), PCI_CONFIG_SUCCESS);
    ASSERT_EQ(PciWindowWrite8(BOARD_PCI_BASE, 0, 0, 0, 0x11, 0x12), PCI_CONFIG_SUCCESS);
    ASSERT_EQ(PciWindowRead32(BOARD_PCI_BASE, 0, 0, 0, 0x10, &bar), PCI_CONFIG_SUCCESS);
    EXPECT_EQ(bar, 0xC0001200u);
}

// Bus, device, function or register out of range: status 1, nothing on the
// bus, the result untouched.
TEST_F(PciWindow, MalformedAddressesAreRefused)
{
    struct caseT {
        uint32_t bus, function, device, reg;
    };
    const caseT cases[] = {{256, 0, 0, 0}, {0, 8, 0, 0}, {0, 0, 32, 0}, {0, 0, 0, 256}};
    for (const caseT &c : cases) {
        BoardBusTraceStart(BOARD_PCI_BASE, BOARD_PCI_BASE + 7);
        uint8_t byte = 0x5A;
        uint16_t half = 0x5A5A;
        uint32_t word = 0x5A5A5A5A;
        EXPECT_EQ(PciWindowRead8(BOARD_PCI_BASE, c.bus, c.function, c.device, c.reg, &byte), 1u);
        EXPECT_EQ(PciWindowRead16(BOARD_PCI_BASE, c.bus, c.function, c.device, c.reg, &half), 1u);
        EXPECT_EQ(PciWindowRead32(BOARD_PCI_BASE, c.bus, c.function, c.device, c.reg, &word), 1u);
        EXPECT_EQ(PciWindowWrite8(BOARD_PCI_BASE, c.bus, c.function, c.device, c.reg, 1), 1u);
        EXPECT_EQ(PciWindowWrite16(BOARD_PCI_BASE, c.bus, c.function, c.device, c.reg, 1), 1u);
        EXPECT_EQ(PciWindowWrite32(BOARD_PCI_BASE, c.bus, c.function, c.device, c.reg, 1), 1u);
        EXPECT_EQ(byte, 0x5A);
        EXPECT_EQ(half, 0x5A5A);
        EXPECT_EQ(word, 0x5A5A5A5Au);
        EXPECT_TRUE(BoardTraceTaken().empty()) << c.bus << c.function << c.device << c.reg;
    }
}

// Controller 1's bus carries the module bays' packet processors: device
// n + 1 is the one of the 10-gigabit module in bay n, there while the
// module is; another module carries none. Controller 0 keeps its own.
TEST_F(PciWindow, ABaysTenGigabitModuleBringsItsPacketProcessor)
{
    ASSERT_TRUE(BoardModelModuleBaysAttach(2));
    struct caseT {
        uint32_t bay;
        uint16_t type;
        uint32_t id;
    };
    const caseT cases[] = {{0, 265, 0x01D111AB}, {1, 272, 0x015111AB}, {0, 60, 0xFFFFFFFF}};
    const auto read = [](uint32_t device) {
        uint32_t id = 0;
        EXPECT_EQ(PciWindowRead32(BoardPciBase(1), 0, 0, device, 0x00, &id), PCI_CONFIG_SUCCESS);
        return id;
    };
    for (const caseT &c : cases) {
        ASSERT_TRUE(BoardModelModuleInsert(c.bay, c.type, 1, "SN-PCI"));
        EXPECT_EQ(read(c.bay + 1), c.id) << c.type;
        EXPECT_EQ(read(2 - c.bay), 0xFFFFFFFFu) << c.type << ": the other bay is empty";
        ASSERT_TRUE(BoardModelModuleRemove(c.bay));
        EXPECT_EQ(read(c.bay + 1), 0xFFFFFFFFu) << c.type << " pulled";
    }
    uint32_t id = 0;
    ASSERT_EQ(PciWindowRead32(BOARD_PCI_BASE, 0, 0, 3, 0x00, &id), PCI_CONFIG_SUCCESS);
    EXPECT_EQ(id, 0xFFFFFFFFu);
}

// The kernel's last start-up step: the host bridge's latency timer, read,
// set to 8 with a byte write at its lane, read again.
TEST_F(PciWindow, HostBridgeLatencyStep)
{
    BoardBusTraceStart(BOARD_PCI_BASE, BOARD_PCI_BASE + 7);
    uint8_t before = 99;
    uint8_t after = 99;
    ASSERT_EQ(PciHostBridgeLatencySet(BOARD_PCI_BASE, &before, &after), PCI_CONFIG_SUCCESS);
    const std::vector<boardBusAccessT> trace = BoardTraceTaken();
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(after, 8u);
    ASSERT_EQ(trace.size(), 6u);
    for (size_t i = 0; i < trace.size(); i += 2) {
        EXPECT_EQ(trace[i].address, BOARD_PCI_CONFIG_ADDRESS);
        EXPECT_EQ(trace[i].value, 0x8000000Cu);
        EXPECT_EQ(trace[i + 1].address, BOARD_PCI_CONFIG_DATA + 1);
        EXPECT_EQ(trace[i + 1].width, 1u);
    }
    EXPECT_TRUE(trace[3].write);
    EXPECT_EQ(trace[3].value, 8u);
}

// Two threads read the ids of two functions through the same window at
// once; each access's address and data stay a pair, so every value read is
// the function's own.
TEST_F(PciWindow, ConcurrentAccessesKeepTheirAddress)
{
    constexpr int reads = 20000;
    const auto reader = [](uint32_t device, uint32_t expected, int *wrong) {
        for (int read = 0; read < reads; ++read) {
            uint32_t ids = 0;
            PciWindowRead32(BOARD_PCI_BASE, 0, 0, device, 0x00, &ids);
            *wrong += ids != expected;
        }
    };
    int hostBridgeWrong = 0;
    int processorWrong = 0;
    std::thread hostBridge(reader, 0, 0x00081057u, &hostBridgeWrong);
    std::thread processor(reader, BOARD_PCI_PACKET_PROCESSOR_NUMBERS[0],
                          BOARD_PCI_PACKET_PROCESSOR_DEVICE << 16 |
                              BOARD_PCI_PACKET_PROCESSOR_VENDOR,
                          &processorWrong);
    hostBridge.join();
    processor.join();
    EXPECT_EQ(hostBridgeWrong, 0);
    EXPECT_EQ(processorWrong, 0);
}

}  // namespace
