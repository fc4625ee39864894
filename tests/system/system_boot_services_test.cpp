// The kernel-space services of a booted unit, reached from another process
// of the unit through their client libraries: files land in the FAT volume
// of the board's flash image, the clock and events answer, and the
// serial ports beyond the console are ptys named in the board directory.
#include <cstdio>
#include <filesystem>

#include "event_interface.h"
#include "file_interface.h"
#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "time_interface.h"
#include "tms_api.h"
#include "uart_interface.h"
#include "utl_trap.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;
constexpr char PROBE_TEXT[] = "written through the file server\r\n";
constexpr uint32_t FILE_MODE_WRITE_CREATE = 2 | 8;

// One unit for the suite; each test looks at what came after its own start.
class SystemBootServicesTest : public SystemSuiteUnitTest<SystemBootServicesTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--app", QUILLON_PATH}));
    }
};

// A file of the flash's FAT volume (the file-system area starts the image)
// as mtools reads it; empty when it cannot.
std::string FlashFileRead(const std::filesystem::path &image, const char *name)
{
    const std::string command =
        "MTOOLS_SKIP_CHECK=1 mtype -i '" + image.string() + "' ::" + name + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, got);
    pclose(pipe);
    return text;
}

TEST_F(SystemBootServicesTest, ClientsOfAnotherProcessReachTheKernelServices)
{
    const std::filesystem::path board = Board();
    const size_t events = SystemOutputCount(Launcher(), "diagnostic event from a client");
    const size_t lines = SystemOutputCount(Launcher(), "written on serial port 0");
    const int result = SystemClientRun(
        UnitId(),
        [] {
            ASSERT_TRUE(FileInterfaceInitialise());
            uint32_t error = 99;
            const fileHandleT handle =
                FileIfaceOpen("flash:/Probe.TXT", FILE_MODE_WRITE_CREATE, &error);
            ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << error;
            EXPECT_EQ(FileIfaceWrite(handle, PROBE_TEXT, sizeof PROBE_TEXT - 1, &error),
                      sizeof PROBE_TEXT - 1);
            EXPECT_TRUE(FileIfaceClose(handle, &error));

            ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
            // A new board's clock chip holds no time until it is set.
            utlCalendarTimeT set{};
            set.year = 2024;
            set.month = 3;
            set.day = 1;
            set.hour = 12;
            ASSERT_EQ(TimeIfaceSystemTimeSet(&set), TIME_SUCCESS);
            utlCalendarTimeT local{};
            EXPECT_EQ(TimeIfaceLocalTimeGet(&local), TIME_SUCCESS);
            EXPECT_GE(local.year, 2024u);

            // The thread monitor stamps the exception with the service's local time.
            ASSERT_TRUE(TmsApiAuxInitialise());
            UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
            tmsExceptionRecordT record{};
            tmsStatusT status = TMS_STATUS_SUCCESS;
            TestWaitUntil(
                [&] {
                    status = TmsLastExceptionGet(&record);
                    return status != TMS_STATUS_SUCCESS || record.localTime.year != 0;
                },
                2s, 20ms);
            ASSERT_EQ(status, TMS_STATUS_SUCCESS);
            EXPECT_EQ(record.localTime.year, local.year);

            ASSERT_TRUE(EventApiAuxInitialise());
            EXPECT_TRUE(EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, "system test", 1, 0, 0,
                                          "diagnostic event from %s\r\n", "a client"));

            ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
            uartPortHandleT port{};
            EXPECT_EQ(UartIfacePortOpen(0, 1, &port), UART_STATUS_SUCCESS);
            const char line[] = "written on serial port 0\r\n";
            EXPECT_EQ(UartIfaceDataWrite(&port, line, sizeof line - 1), UART_STATUS_SUCCESS);
            EXPECT_EQ(UartIfaceOutputDrainWait(&port), UART_STATUS_SUCCESS);
            EXPECT_EQ(UartIfacePortClose(&port), UART_STATUS_SUCCESS);
        },
        CLIENT_LIMIT);
    ASSERT_EQ(result, 0);

    // The closed file has reached the flash; names are found without case.
    EXPECT_EQ(FlashFileRead(board / "flash.bin", "probe.txt"), PROBE_TEXT);
    EXPECT_TRUE(std::filesystem::is_symlink(board / "uart1"));
    // The diagnostic console and port 0 are the unit's console.
    EXPECT_TRUE(SystemOutputWait(Launcher(), "diagnostic event from a client", 5000ms, events + 1))
        << SystemOutputGet(Launcher());
    EXPECT_TRUE(SystemOutputWait(Launcher(), "written on serial port 0", 5000ms, lines + 1));
}

// What is typed on the launcher's terminal arrives on serial port 0.
TEST_F(SystemBootServicesTest, LauncherInputReachesSerialPortZero)
{
    // The application's console session owns port 0: once logged in, what
    // the launcher types there is echoed and runs as a command.
    ASSERT_TRUE(ConsoleLogin(Launcher()));
    const size_t echoes = SystemOutputCount(Launcher(), "show time");
    const size_t answers = SystemOutputCount(Launcher(), "System time is");
    ASSERT_TRUE(SystemInputWrite(Launcher(), "show time\r"));
    EXPECT_TRUE(SystemOutputWait(Launcher(), "show time", CLIENT_LIMIT, echoes + 1))
        << SystemOutputGet(Launcher());
    EXPECT_TRUE(SystemOutputWait(Launcher(), "System time is", CLIENT_LIMIT, answers + 1))
        << SystemOutputGet(Launcher());
}

}  // namespace
