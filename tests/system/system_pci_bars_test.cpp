// The packet processors' PCI set-up on a booted unit: the application's
// start gives each its base addresses and command word, read back through
// the PCI client; a BAR that drops one write (`boardctl pci bar N once`) is
// taken at the second attempt without a message, one that drops every
// write (`always`) is reported and ends in the fatal assertion.
#include <chrono>
#include <string>

#include "pci_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;
constexpr auto REPORT_LIMIT = 20s;
constexpr char NOT_CONFIGURED[] = "could not be configured";

struct barsT {
    uint32_t device;  // on bus 0 of controller 0
    uint32_t bar0;
    uint32_t bar1;
};
// Switch indices 0 and 1: the first and second packet processor found.
constexpr barsT PACKET_PROCESSORS[] = {{1, 0x80008000, 0x88000000}, {2, 0x80004000, 0x84000000}};

class SystemPciBarsTest : public SystemLaunchTest {
protected:
    void Reset()
    {
        const boardctlRunT run = Boardctl({"--board", launcher_.boardDirectory, "reset"});
        ASSERT_EQ(run.status, 0) << run.reply;
    }
    void Fault(const char *bar, const char *mode)
    {
        const boardctlRunT run =
            Boardctl({"--board", launcher_.boardDirectory, "pci", "bar", bar, mode});
        ASSERT_EQ(run.status, 0) << run.reply;
    }
    // Both packet processors hold their BARs and the command bits.
    void BarsExpect()
    {
        const int result = SystemClientRun(
            unitId_,
            [] {
                ASSERT_EQ(PciDeviceChannelsOpen(), SVR_STATUS_SUCCESS);
                for (const barsT &expected : PACKET_PROCESSORS) {
                    uint32_t word = 0;
                    EXPECT_EQ(PciConfigRead32(0, 0, expected.device, 0, 0x10, &word), 1u);
                    EXPECT_EQ(word, expected.bar0) << expected.device;
                    EXPECT_EQ(PciConfigRead32(0, 0, expected.device, 0, 0x14, &word), 1u);
                    EXPECT_EQ(word, expected.bar1) << expected.device;
                    uint16_t command = 0;
                    EXPECT_EQ(PciConfigRead16(0, 0, expected.device, 0, 0x04, &command), 1u);
                    EXPECT_EQ(command, 0x0146) << expected.device;
                }
            },
            CLIENT_LIMIT);
        EXPECT_EQ(result, 0);
    }
};

TEST_F(SystemPciBarsTest, BarsAreSetRetriedOnceAndAFailureIsFatal)
{
    Launch();
    BarsExpect();

    Fault("0", "once");
    Reset();
    StartupExpect(2);
    BarsExpect();
    EXPECT_EQ(Position(NOT_CONFIGURED), std::string::npos) << SystemOutputGet(&launcher_);

    // BAR 1 of the first packet processor never sticks: it reads 0, as it
    // was at reset.
    Fault("1", "always");
    Reset();
    EXPECT_TRUE(SystemOutputWait(&launcher_,
                                 "PCI device 1 could not be configured (80008000, 00000000)\r\n",
                                 REPORT_LIMIT))
        << SystemOutputGet(&launcher_);
    EXPECT_TRUE(SystemOutputWait(&launcher_, "!file swmxinit line 229", REPORT_LIMIT))
        << SystemOutputGet(&launcher_);
}

}  // namespace
