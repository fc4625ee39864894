// The displays of the kit's logical interface tables, printed to a captured
// output handle, against the kit model: the output LIF list's window, the
// internal table's layouts by device family and the failure of one read,
// and the external entries of a port.
#include <string>

#include "swmx_kit_unit.h"
#include "swmxint.h"
#include "swmxshow.h"
#include "switch_unit.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_ipv4.h"
#include "switchkit_lif.h"

namespace {

constexpr utlPrintHandleT HANDLE = 40;
const std::string RULE = std::string(79, '-');

class SwmxLifShow : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Configure(255);
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        SwmxKitDeviceMake(0);
        dyn_.cfgPt = switchDevConfigGet(0);
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(HANDLE);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        switchUnitTest::TearDown();
    }
    static std::string Shown() { return utlPrintCaptureTake(HANDLE); }
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    swmxDynT dyn_{};
};

// Without the kit's list: 1 and nothing shown. With it, the window of
// entries counted from 1; count 0 runs to the end.
TEST_F(SwmxLifShow, OutLifTableShowsTheWindowOfEntriesAskedFor)
{
    EXPECT_EQ(swmxShowOutLifTable(&dyn_, HANDLE, 1, 0), 1u);
    EXPECT_EQ(Shown(), "");
    ASSERT_EQ(coreLibraryInit(kitLibraryT::LogicalInterface, {}), GT_OK);
    for (uint32_t i = 1; i <= 5; ++i) {
        kitOutLifDescT lif{static_cast<uint16_t>(100 + i), 2, 0};
        lif.ifIndex = 1000 + i;
        lif.port = static_cast<uint8_t>(i);
        ASSERT_EQ(linkLayerLifCreate(uint32_t{20 + i}, lif), GT_OK);
    }
    const std::string head = "MX Link-Layer Output Logical Interface table (aggregated from software)\r\n" +
                             RULE + "\r\nindex ifIndex    Type NextHops Encap  vid  Vidx? vidx Trunk? Port# Dev# TrunkID\r\n";
    const auto line = [](uint32_t i) {
        return std::to_string(i) + "     100" + std::to_string(i) + "       2    0        0      10" +
               std::to_string(i) + "  0     0    0      " + std::to_string(i) + "     0    0     \r\n";
    };
    EXPECT_EQ(swmxShowOutLifTable(&dyn_, HANDLE, 3, 2), 0u);
    EXPECT_EQ(Shown(), head + line(3) + line(4));
    EXPECT_EQ(swmxShowOutLifTable(&dyn_, HANDLE, 3, 0), 0u);
    EXPECT_EQ(Shown(), head + line(3) + line(4) + line(5));
}

// A device of another family than 6: the Flow Templte layout, one entry per
// port from its LIF, and no external entries.
TEST_F(SwmxLifShow, InternalTableOfAPortsLifsInTheFlowTemplateLayout)
{
    ASSERT_EQ(swmxInLifInitialise(&dyn_), 0);
    swmxShowIntInterface(&dyn_, HANDLE);
    const std::string text = Shown();
    const std::string head = "Input Logical Interface table\r\n" + RULE +
                             "\r\nInternal InLif table: family 1 device 0\r\n"
                             "                                               Flow         Force  Trunk\r\n"
                             " Index Port Brg IPv4 IPv4MC IPv6 IPv6MC Clasfy Templte PCL  Clasfy Group\r\n";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    const std::string port0 = "     0     " + std::to_string(switchPortGetDisplayNum(
                                                  dyn_.cfgPt->ports[0]->absPort)) +
                              "Ena Ena  Dis    Dis  Dis    Dis    Dis        0 Dis    - \r\n"
                              "       Data 0x06400000: 00000000 00000000 00000000 00000008 \r\n\r\n";
    EXPECT_NE(text.find(port0), std::string::npos) << text;
    EXPECT_NE(text.find("       Data 0x064000b0: 00000000 0000000b 00000000 00000008 \r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "Data 0x"), 12u);
    EXPECT_NE(text.find("\r\nExternal InLif table\r\n    No entry in External InLif table.\r\n"),
              std::string::npos)
        << text;
}

// MinVid 10 and MaxVid 12: lines for VLANs 10 and 11, words high first.
TEST_F(SwmxLifShow, ExternalEntriesOfAPortRunFromMinVidBelowMaxVid)
{
    SwitchKitExtInLifSet(0, 2, 10, 12, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    swmxShowIntInterface(&dyn_, HANDLE);
    const std::string text = Shown();
    const std::string port = std::to_string(switchPortGetDisplayNum(dyn_.cfgPt->ports[2]->absPort));
    EXPECT_NE(text.find("\r\nExternal InLif table\r\n  Port " + port +
                        "\r\n      MinVid: 10\r\n      MaxVid: 12\r\n"
                        "          Line 10    00000004 00000003 00000002 00000001\r\n"
                        "          Line 11    00000008 00000007 00000006 00000005\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Line 12"), std::string::npos);
    EXPECT_EQ(text.find("No entry"), std::string::npos);
}

// A failed entry read: the failure line; family 6 goes on with the next
// port and the external table, another family ends the display.
TEST_F(SwmxLifShow, AFailedReadEndsTheFlowLayoutAndNotTheFamily6Layout)
{
    SwitchKitTableReadFailSet(0, 0x06400010);
    swmxShowIntInterface(&dyn_, HANDLE);
    std::string text = Shown();
    const std::string failed = "\r\nswmxShowIntInterface - internal inLif Data get failed! 06400010\r\n";
    EXPECT_EQ(text.size() - text.find(failed), failed.size()) << text;
    EXPECT_EQ(Count(text, "Data 0x"), 1u);

    // A 10-gigabit device: family 6, two ports here with the second failing.
    SwmxKitDeviceMake(2, 0x01D111AB);
    SwitchKitTableReadFailSet(2, 0x06400000);
    dyn_.devNum = 2;
    swmxShowIntInterface(&dyn_, HANDLE);
    text = Shown();
    EXPECT_NE(text.find("Internal InLif table: family 6 device 2\r\n"
                        "                                                            Force  Trunk\r\n"
                        " Index Port Brg IPv4 IPv4MC IPv6 IPv6MC Clasfy Profile PCL  Clasfy Group\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("failed! 06400000\r\n\r\nExternal InLif table\r\n    No entry"),
              std::string::npos)
        << text;
}

}  // namespace
