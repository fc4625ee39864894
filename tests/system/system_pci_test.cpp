// The PCI driver on a booted unit: a client AddressSpace links to the
// driver's devices and reads configuration space as the kernel left it,
// and an error the board's controller detects reaches the event log.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "event_interface.h"
#include "pci_interface.h"
#include "svr_context.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;
constexpr uint32_t PACKET_PROCESSOR_IDS = 0x00D111AB;  // device 0x00D1, vendor 0x11AB

// One unit for the suite; a test that changes configuration space or the
// board's PCI functions puts them back.
class SystemPciTest : public SystemSuiteUnitTest<SystemPciTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit) { ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--app", QUILLON_PATH})); }

protected:
    static std::filesystem::path BoardFile(const char *name) { return std::filesystem::path(Board()) / name; }
};

TEST_F(SystemPciTest, ClientReadsConfigurationSpaceThroughTheDevices)
{
    std::ofstream(BoardFile("pci.txt")) << "# controller bus device function offset:bytes\n"
                                           "0 1 2 3 40:3412\n";
    const int result = SystemClientRun(
        UnitId(),
        [] {
            ASSERT_EQ(PciDeviceChannelsOpen(), SVR_STATUS_SUCCESS);
            // The packet processors, functions 0 of devices 1 and 2.
            uint32_t word = 0;
            EXPECT_EQ(PciConfigRead32(0, 0, 1, 0, 0x00, &word), 1u);
            EXPECT_EQ(word, PACKET_PROCESSOR_IDS);
            EXPECT_EQ(PciConfigRead32(0, 0, 2, 0, 0x00, &word), 1u);
            EXPECT_EQ(word, PACKET_PROCESSOR_IDS);
            uint16_t half = 0;
            EXPECT_EQ(PciConfigRead16(0, 0, 0, 0, 0x00, &half), 1u);
            EXPECT_EQ(half, 0x1057);  // the host bridge's vendor
            // Kernel main set the latency timer; the driver's set-up BAR 0
            // and the command bits.
            uint8_t byte = 0;
            EXPECT_EQ(PciConfigRead8(0, 0, 0, 0, 0x0D, &byte), 1u);
            EXPECT_EQ(byte, 8);
            EXPECT_EQ(PciConfigRead32(0, 0, 0, 0, 0x10, &word), 1u);
            EXPECT_EQ(word, 0xFF700000u);
            EXPECT_EQ(PciConfigRead16(0, 0, 0, 0, 0x04, &half), 1u);
            EXPECT_EQ(half & 0x0142, 0x0142);
            // A function of the board directory's "pci.txt".
            EXPECT_EQ(PciConfigRead16(0, 1, 2, 3, 0x40, &half), 1u);
            EXPECT_EQ(half, 0x1234);
            // Device 32 is device 0: the host bridge's BAR 0.
            EXPECT_EQ(PciConfigWrite32(0, 0, 32, 0, 0x10, 0xFFF00000), 1u);
            EXPECT_EQ(PciConfigRead32(0, 0, 0, 0, 0x10, &word), 1u);
            EXPECT_EQ(word, 0xFFF00000u);
            // The second controller carries nothing.
            EXPECT_EQ(PciConfigRead8(1, 1, 2, 3, 0x40, &byte), 1u);
            EXPECT_EQ(byte, 0xFF);
            EXPECT_EQ(PciConfigWrite32(0, 0, 0, 0, 0x10, 0xFF700000u), 1u) << "BAR 0 as the driver set it";
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
    std::filesystem::remove(BoardFile("pci.txt"));
}

std::atomic<bool> serrLogged_g{false};
std::atomic<bool> targetAbortLogged_g{false};

void LogSeen(svrHandleT, const eventDataT *event)
{
    if (event->type != EVENT_TYPE_LOG || event->firstValue != 3 || event->secondValue != 6)
        return;
    const std::string text = event->text;
    if (text == "PCI error: received SERR")
        serrLogged_g = true;
    else if (text == "PCI error: received target abort")
        targetAbortLogged_g = true;
}

// `boardctl pci error 0x240`: a received SERR and a master abort. The
// driver logs the first in order and clears the host bridge's flags. A
// second error is logged too: the line is served again after the first.
TEST_F(SystemPciTest, DetectedErrorIsLoggedAndCleared)
{
    const std::string board = Board();
    const int result = SystemClientRun(
        UnitId(),
        [&board] {
            std::thread([&board] {
                ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
                ASSERT_TRUE(EventApiAuxInitialise());
                svrHandleT registration = 0;
                ASSERT_TRUE(EventApiNotifyLogEnable(LogSeen, &registration));
                const boardctlRunT run = Boardctl({"--board", board, "pci", "error", "0x240"});
                ASSERT_EQ(run.status, 0) << run.reply;
                EXPECT_TRUE(TestPollUntil([] { return serrLogged_g.load(); }));
                ASSERT_EQ(PciDeviceChannelsOpen(), SVR_STATUS_SUCCESS);
                uint16_t status = 0xFFFF;
                EXPECT_EQ(PciConfigRead16(0, 0, 0, 0, 0x06, &status), 1u);
                EXPECT_EQ(status & 0xB000, 0);

                const boardctlRunT second = Boardctl({"--board", board, "pci", "error", "0x020"});
                ASSERT_EQ(second.status, 0) << second.reply;
                EXPECT_TRUE(TestPollUntil([] { return targetAbortLogged_g.load(); }));
            }).join();
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
}

}  // namespace
