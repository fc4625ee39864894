// The PCI driver's controller set-up, device probe and error report on the
// board model's controllers, fed by a stand-in for the unit information.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "board_model.h"
#include "board_model_pci.h"
#include "pci_config.h"
#include "pci_controller.h"
#include "utl_wire.h"

namespace {

using recordT = std::vector<uint8_t>;

// The components of classes 7 and 10 the stand-in delivers, by instance.
std::map<uint32_t, std::map<uint32_t, recordT>> components_g;

uisStatusT RecordRead(uint32_t type, uint32_t *index, void *buffer, uint32_t length)
{
    const auto &instances = components_g[type];
    const auto next =
        *index == UIS_INSTANCE_NONE ? instances.begin() : instances.upper_bound(*index);
    if (next == instances.end() || next->second.size() != length)
        return 3;
    *index = next->first;
    std::memcpy(buffer, next->second.data(), length);
    return 0;
}

void WordPut(recordT *record, uint32_t offset, uint32_t value)
{
    UtlWirePutU32(record->data() + offset, value);
}

// A type-0 controller as the board's unit information describes it: one
// outbound window of 512 MB, one inbound window of 256 MB.
recordT ControllerRecord(uint32_t controller)
{
    recordT record(PCI_CONTROLLER_RECORD_SIZE);
    WordPut(&record, 80, 0);
    WordPut(&record, 84, BoardPciBase(controller));
    WordPut(&record, 88, 0x80000000);
    WordPut(&record, 92, 28);
    WordPut(&record, 112, 0);
    WordPut(&record, 116, 27);
    return record;
}

recordT DeviceRecord(uint32_t controller, uint32_t deviceId, uint32_t vendorId, uint32_t device)
{
    recordT record(PCI_DEVICE_RECORD_SIZE);
    WordPut(&record, 88, controller);
    WordPut(&record, 148, deviceId);
    WordPut(&record, 152, vendorId);
    WordPut(&record, 164, device);
    return record;
}

uint32_t Register(uint32_t controller, uint32_t offset)
{
    return BoardBusRead32(BoardPciBase(controller) + offset);
}

uint16_t HostBridgeStatus()
{
    uint16_t status = 0;
    PciWindowRead16(BOARD_PCI_BASE, 0, 0, 0, BOARD_PCI_STATUS_AT, &status);
    return status;
}

class PciController : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
    }
    void SetUp() override
    {
        components_g.clear();
        driver_ = pciDriverT{};
    }
    pciDriverT driver_{};
};

// Instances 0 and 1 are set up and handed on; instance 2 is not taken.
TEST_F(PciController, ControllersOfTheFirstTwoInstancesAreSetUp)
{
    components_g[PCI_CLASS_CONTROLLER] = {
        {0, ControllerRecord(0)}, {1, ControllerRecord(1)}, {2, ControllerRecord(0)}};
    static std::vector<uint32_t> enabled;
    enabled.clear();
    PciControllersTake(&driver_, RecordRead,
                       [](pciControllerT *controller) { enabled.push_back(controller->index); });
    EXPECT_EQ(enabled, (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(driver_.controllers[0].enabled);
    EXPECT_TRUE(driver_.controllers[1].enabled);
    EXPECT_EQ(driver_.controllers[1].base, BoardPciBase(1));

    // The set-up's writes, read back from controller 0's registers.
    const uint32_t outbound = BoardPciOutbound(1);
    EXPECT_EQ(Register(0, outbound + BOARD_PCI_OUTBOUND_TRANSLATION), 0x80000u);
    EXPECT_EQ(Register(0, outbound + BOARD_PCI_OUTBOUND_EXTENDED), 0u);
    EXPECT_EQ(Register(0, outbound + BOARD_PCI_OUTBOUND_BASE), 0x80000u);
    EXPECT_EQ(Register(0, outbound + BOARD_PCI_OUTBOUND_ATTRIBUTES), 0x80044000u | 27);
    EXPECT_EQ(Register(0, BoardPciOutbound(2) + BOARD_PCI_OUTBOUND_ATTRIBUTES), 0u)
        << "a window of size code 0 is left alone";
    EXPECT_EQ(Register(0, BOARD_PCI_INBOUND1 + BOARD_PCI_INBOUND_BASE), 0u);
    EXPECT_EQ(Register(0, BOARD_PCI_INBOUND1 + BOARD_PCI_INBOUND_ATTRIBUTES), 0xA0F55000u | 26);
    EXPECT_EQ(Register(0, BOARD_PCI_INBOUND2 + BOARD_PCI_INBOUND_ATTRIBUTES), 0u);
    EXPECT_EQ(Register(0, BOARD_PCI_ERROR_ENABLE), 0x7F8u);
    EXPECT_EQ(Register(1, BOARD_PCI_ERROR_ENABLE), 0x7F8u);
    uint32_t bar0 = 0;
    uint16_t command = 0;
    PciWindowRead32(BOARD_PCI_BASE, 0, 0, 0, 0x10, &bar0);
    PciWindowRead16(BOARD_PCI_BASE, 0, 0, 0, BOARD_PCI_COMMAND_AT, &command);
    EXPECT_EQ(bar0, 0xFF700000u);
    EXPECT_EQ(command & 0x0142, 0x0142);
}

// Devices with the same ids count up; each is probed on its controller:
// the packet processors answer, an empty place and a device whose
// controller is not enabled do not.
TEST_F(PciController, DevicesAreNumberedByTheirIdsAndProbed)
{
    const uint32_t vendor = BOARD_PCI_PACKET_PROCESSOR_VENDOR;
    const uint32_t device = BOARD_PCI_PACKET_PROCESSOR_DEVICE;
    components_g[PCI_CLASS_CONTROLLER] = {{0, ControllerRecord(0)}};
    components_g[PCI_CLASS_DEVICE] = {{0, DeviceRecord(0, device, vendor, 1)},
                                      {1, DeviceRecord(0, 0x0008, 0x1057, 0)},
                                      {2, DeviceRecord(0, device, vendor, 2)},
                                      {3, DeviceRecord(0, device, vendor, 5)},
                                      {4, DeviceRecord(1, device, vendor, 1)},
                                      {32, DeviceRecord(0, device, vendor, 1)}};
    PciControllersTake(&driver_, RecordRead, nullptr);
    PciDevicesTake(&driver_, RecordRead);
    struct expectedT {
        uint32_t index, instance;
        BOOL present;
    };
    const expectedT expected[] = {
        {0, 0, TRUE}, {1, 0, TRUE}, {2, 1, TRUE}, {3, 2, FALSE}, {4, 3, FALSE}};
    for (const expectedT &e : expected) {
        EXPECT_TRUE(driver_.deviceKnown[e.index]) << e.index;
        EXPECT_EQ(driver_.devices[e.index].instance, e.instance) << e.index;
        EXPECT_EQ(driver_.devices[e.index].present, e.present) << e.index;
    }
}

TEST_F(PciController, ProbeSkipsTheLastPlaceWithoutAnAccess)
{
    pciControllerT controller{};
    controller.base = BOARD_PCI_BASE;
    pciDeviceT device{};
    device.device = 0x1F;
    device.function = 7;
    device.deviceId = 0xFFFF;
    device.vendorId = 0xFFFF;  // what the empty place would read
    EXPECT_EQ(PciHostProbe(&controller, &device), 0u);
    device.function = 6;
    EXPECT_EQ(PciHostProbe(&controller, &device), 1u);
}

// The first reported error in the table's order gives the text; the detect
// register is cleared, and for master parity, master abort and target
// abort the host bridge's error flags too.
TEST_F(PciController, ErrorTextsAndClearing)
{
    pciControllerT controller{};
    controller.base = BOARD_PCI_BASE;
    BoardBusWrite32(BOARD_PCI_BASE + BOARD_PCI_ERROR_ENABLE, 0);
    struct caseT {
        uint32_t mask;
        uint32_t result;
        const char *text;
    };
    const caseT cases[] = {
        {0x240, 1, "PCI error: received SERR"},
        {0x600, 1, "PCI error: received SERR"},
        {0x480, 1, "PCI error: address parity error detected"},
        {0x180, 1, "PCI error: master parity error detected"},
        {0x0A0, 1, "PCI error: target parity error"},
        {0x060, 1, "PCI error: received target abort"},
        {0x050, 1, "PCI error: received master abort"},
        {0x018, 1, "PCI error: outbound write memory space violation"},
        {0x008, 1, "PCI error: outbound read memory space violation"},
        {0x001, 0, ""},
        {0x000, 0, ""},
    };
    for (const caseT &c : cases) {
        ASSERT_TRUE(BoardModelPciErrorInject(0, c.mask));
        char text[PCI_ERROR_TEXT_SIZE];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(PciHostErrorText(&controller, text, sizeof text), c.result) << c.mask;
        if (c.result != 0)
            EXPECT_STREQ(text, c.text) << c.mask;
        EXPECT_EQ(Register(0, BOARD_PCI_ERROR_DETECT), 0u) << c.mask;
        EXPECT_EQ(HostBridgeStatus() & 0xB000, 0) << c.mask;
    }
    // The flags are there until the report clears them.
    ASSERT_TRUE(BoardModelPciErrorInject(0, 0x240));
    EXPECT_EQ(HostBridgeStatus() & 0xB000, BOARD_PCI_STATUS_MASTER_ABORT);
    char text[PCI_ERROR_TEXT_SIZE];
    PciHostErrorText(&controller, text, sizeof text);
    EXPECT_EQ(HostBridgeStatus() & 0xB000, 0);
}

// A text longer than the buffer is cut and still terminated within it; a
// buffer of length 0 is not touched and the error is still reported.
TEST_F(PciController, ErrorTextStaysWithinItsBuffer)
{
    pciControllerT controller{};
    controller.base = BOARD_PCI_BASE;
    char text[24];
    std::memset(text, 'x', sizeof text);
    ASSERT_TRUE(BoardModelPciErrorInject(0, 0x200));
    EXPECT_EQ(PciHostErrorText(&controller, text, 20), 1u);
    EXPECT_EQ(std::string(text), "PCI error: received");
    EXPECT_EQ(std::string(text + 20, 4), "xxxx");
    ASSERT_TRUE(BoardModelPciErrorInject(0, 0x200));
    EXPECT_EQ(PciHostErrorText(&controller, text + 20, 0), 1u);
    EXPECT_EQ(std::string(text + 20, 4), "xxxx");
}

}  // namespace
