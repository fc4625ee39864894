// The crossbar and fabric adapter counter displays, printed to a captured
// output handle, against the kit model's fabric records of generation 2
// (device 0) and 3 (device 1): each layout, the failure texts of kit calls
// and register reads in place of their values, and nothing for another
// generation.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "swmx_kit_unit.h"
#include "swmxshow.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_log.h"

namespace {

constexpr utlPrintHandleT HANDLE = 41;
const std::string RULE = std::string(79, '-');

class SwmxFabricShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        BoardMake(2, 3);
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(HANDLE);
    }
    static void BoardMake(uint32_t first, uint32_t second)
    {
        const std::array<switchKitDeviceOptionsT, 2> options{
            {{.fabricGeneration = first}, {.fabricGeneration = second}}};
        ASSERT_EQ(SwitchKitBoardCreate(255, options), GT_OK);
        SwmxKitDeviceMake(0);
        SwmxKitDeviceMake(1);
    }
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        utlPrintCaptureSet(false);
    }
    static std::string Shown() { return utlPrintCaptureTake(HANDLE); }
    static bool EndsWith(const std::string &text, const std::string &end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

const std::string ZERO = "          0";
const std::string XBAR_END = "    in4 |    0      0      0      0      0\r\n";
const std::string FA2_END = "    Drop on Dequeue |" + ZERO + ZERO + ZERO + ZERO + "\r\n";
const std::string XBAR3_END = "        txCellCounter |" + ZERO + ZERO + ZERO + ZERO + ZERO + "\r\n";

TEST_F(SwmxFabricShow, EachGenerationHasItsLayoutAndAnotherPrintsNothing)
{
    swmxCfgXbarCountersShow(HANDLE, 0);
    std::string text = Shown();
    EXPECT_EQ(text.rfind("\r\nCrossBar (2) Counters\r\n" + RULE + "\r\n"
                         "\r\n         Fabric Ports        port0      port1      port2      port3      port4\r\n" +
                             RULE + "\r\n      rxDiagCellCount |" + ZERO + ZERO + ZERO + ZERO + ZERO + "\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("         lockedBitmap |         00         00         00         00\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Cell Drop Matrix (CONTROL CELLS)\r\n          out0   out1   out2   out3   out4\r\n"),
              std::string::npos);
    EXPECT_TRUE(EndsWith(text, XBAR_END)) << text;

    swmxCfgXbarCountersShow(HANDLE, 1);
    text = Shown();
    EXPECT_EQ(text.rfind("\r\nCrossBar (3) Counters\r\n" + RULE + "\r\n  HyperG.Link Port Settings:\r\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("               FIFO 4 |        N/A        N/A        N/A        N/A" + ZERO + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(EndsWith(text, XBAR3_END)) << text;
    // XPort 4's fifth FIFO register.
    bool fifthFifoRead = false;
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        fifthFifoRead = fifthFifoRead || (call.name == "faRegFieldGet" && call.args.size() > 1 &&
                                          call.args[1] == 0x4210A098);
    EXPECT_TRUE(fifthFifoRead);

    swmxCfgFaCountersShow(HANDLE, 0);
    text = Shown();
    EXPECT_EQ(text.rfind("\r\nFabric Adaptor (2) Counters\r\n" + RULE + "\r\n\r\n  CRX Engine\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("    fport 4 FIFO is empty\r\n    multicast FIFO is empty\r\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(text, FA2_END)) << text;

    swmxCfgFaCountersShow(HANDLE, 1);
    text = Shown();
    EXPECT_EQ(text.rfind("\r\nFabric Adaptor (3) Counters\r\n" + RULE + "\r\n\r\n  CRX Engine:\r\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("    GoodRxTC 7 (0x4080021C) "), std::string::npos) << text;

    // Generation 1, or a device the kit does not have.
    BoardMake(1, 4);
    for (const uint32_t device : {0u, 1u, 9u}) {
        swmxCfgXbarCountersShow(HANDLE, device);
        swmxCfgFaCountersShow(HANDLE, device);
        EXPECT_EQ(Shown(), "") << device;
    }
}

// A failing kit call prints its own text where its values would be, a
// failing register read its ERROR column; the display goes on to its end.
TEST_F(SwmxFabricShow, FailuresShowInPlaceAndTheDisplayCompletes)
{
    const struct {
        const char *call;
        bool adaptor;
        uint32_t device;
        std::string shown;
        std::string end;
    } cases[] = {
        {"gtXbarGetRxCounters", false, 0, "      rxDiagCellCount |    ERROR with gtXbarGetRxCounters\r\n", XBAR_END},
        {"gtHgGetInitParams", false, 0, "     ERROR gtHgGetInitParams device 0\r\n", XBAR_END},
        {"gtHgSerdesStatus", false, 1, "    ERROR gtHgSerdesStatus() failed on device 1\r\n\r\n", XBAR3_END},
        {"gtXbarGetCellDropCounter", false, 0, "    ERROR with gtXbarGetCellDropCounter in=4 out=4\r\n", ""},
        {"faRegFieldGet", false, 1, "        txCellCounter |      ERROR      ERROR", ""},
        {"faRxGetGlobalCounters", true, 0, "\r\n  CRX Engine\r\nERROR: faRxGetGlobalCounters\r\n", FA2_END},
        {"faRegRead", true, 0, "    ErrorInCellCnt (0x41002020) " + std::string(12, '.') + " ERROR\r\n", FA2_END},
        {"faArbIsFportEmpty", true, 0, "ERROR: faArbIsFportEmpty (fport=3)\r\n", FA2_END},
        {"gtFaVoqGetStatViewCounters", true, 0, "ERROR: gtFaVoqGetStatViewCounters\r\n", ""},
        {"faRegFieldGet", true, 1, "    GoodRxTC 7 (0x4080021C) " + std::string(16, '.') + " ERROR\r\n", ""},
    };
    for (const auto &c : cases) {
        SwitchKitCallFaultSet(c.call, GT_FAIL);
        if (c.adaptor)
            swmxCfgFaCountersShow(HANDLE, c.device);
        else
            swmxCfgXbarCountersShow(HANDLE, c.device);
        const std::string text = Shown();
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.call << "\n" << text;
        if (!c.end.empty())
            EXPECT_TRUE(EndsWith(text, c.end)) << c.call << "\n" << text;
        SwitchKitCallFaultsClear();
    }
}

}  // namespace
