#include <gtest/gtest.h>

#include <thread>

#include "adpt_pciconfig.h"
#include "char_session.h"
#include "os.h"
#include "shim_board_info.h"
#include "stderr_capture.h"
#include "test_exception.h"

TEST(BoardInfo, UnknownBaseBoardTypeIsAFatalAssertionOfTheBoardShim)
{
    ASSERT_TRUE(CharSessionInitialise());
    for (const uint32_t type : {7u, 281u, 0xFFFFu}) {
        OsExceptionHistoryClear();
        StderrCapture capture;
        boardInfoClear();
        std::thread([type] { boardInfoBaseMake({type, 0, 0, 1, "A12345678901234567"}); }).detach();
        ASSERT_TRUE(WaitForException(0x20003)) << type;
        ASSERT_TRUE(capture.WaitFor("!file shim_board_info line ")) << type;
        EXPECT_EQ(boardRecordGet(0), nullptr) << type;
    }
    EXPECT_STREQ(boardBaseNameGet(), "");
    EXPECT_NE(boardTypeNameGet(BOARD_TYPE_BASE_24), nullptr);
}

// One record per packet processor of the base board: two on board 255,
// switch indices 0 and 1.
TEST(PciConfig, BaseBoardListHoldsTwoHostBridgesAndItsPacketProcessors)
{
    pciDeviceListBuild(BOARD_TYPE_BASE_24);
    uint32_t count = 0;
    const pciDeviceT *devices = pciDeviceListGet(&count);
    ASSERT_EQ(count, 4u);
    for (uint32_t bridge = 0; bridge < 2; ++bridge) {
        EXPECT_EQ(devices[bridge].vendor, 0x1057);
        EXPECT_EQ(devices[bridge].device, 0x000A);
        EXPECT_EQ(devices[bridge].number, bridge);
    }
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(devices[2 + i].vendor, 0x11AB);
        EXPECT_EQ(devices[2 + i].device, 0x00D1);
        EXPECT_EQ(devices[2 + i].number, i);
        EXPECT_EQ(devices[2 + i].bay, PCI_BAY_BASE);
    }
    pciDeviceSweep();
    EXPECT_FALSE(devices[2].active) << "no PCI host answers a configuration read here";
    EXPECT_FALSE(devices[0].active) << "host bridges have no initialisation";

    pciDeviceListBuild(100);
    pciDeviceListGet(&count);
    EXPECT_EQ(count, 0u) << "other base boards list no devices";
}

TEST(PciConfig, ThirtyThirdPacketProcessorIsAFatalAssertion)
{
    ASSERT_TRUE(CharSessionInitialise());
    pciDeviceListBuild(BOARD_TYPE_BASE_24);
    for (uint32_t bay = 0; bay < PCI_SLOT_MAX - 2; ++bay)
        pciPacketProcessorAdd(bay);
    uint32_t count = 0;
    pciDeviceListGet(&count);
    EXPECT_EQ(count, 2u + PCI_SLOT_MAX);
    OsExceptionHistoryClear();
    StderrCapture capture;
    std::thread([] { pciPacketProcessorAdd(40); }).detach();
    ASSERT_TRUE(WaitForException(0x20003));
    EXPECT_TRUE(capture.WaitFor("!file adpt_pciconfig line "));
}
