// The log of a booted unit across a power cycle: the PERMANENT ring is a
// block on the NVS volume (read back with mtools from the exported view),
// its records come back after the restart, and the definitions a saved
// configuration holds are made again by the next start.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "event_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 20s;
constexpr char STARTED[] = " Switch startup complete";
constexpr char STARTUP_RECORD[] = "Switch startup, ver";
// The PERMANENT ring's block: a 36-byte header and 20 slots of 268 bytes.
constexpr uintmax_t PERMANENT_BLOCK_SIZE = 36 + 268 * 20;

// The far end of serial port 1 as a terminal program: socat copies what
// the unit writes on the port's pty into a file, until the reader ends.
struct portReaderT {
    pid_t pid = -1;
    std::string path;
    ~portReaderT()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool PortReaderStart(portReaderT *reader, const std::string &board)
{
    std::error_code error;
    const std::filesystem::path pty = std::filesystem::read_symlink(board + "/uart1", error);
    if (error)
        return false;
    reader->path = board + "/uart1.txt";
    std::string source = "OPEN:" + pty.string() + ",raw,echo=0";
    std::string sink = "CREATE:" + reader->path;
    char program[] = "socat";
    char oneWay[] = "-u";
    char *const argv[] = {program, oneWay, source.data(), sink.data(), nullptr};
    return posix_spawnp(&reader->pid, program, nullptr, nullptr, argv, environ) == 0;
}

// Waits, bounded, until what the reader copied holds the text; all of it.
std::string PortReaderWait(const portReaderT &reader, const std::string &text)
{
    std::string copied;
    TestWaitUntil(
        [&] {
            std::ifstream in(reader.path, std::ios::binary);
            copied.assign(std::istreambuf_iterator<char>(in), {});
            return copied.find(text) != std::string::npos;
        },
        COMMAND_LIMIT, 20ms);
    return copied;
}

// The board's clock chip keeps the host's time, marked valid, so that
// records carry their time (a new board's chip holds none).
const std::string CLOCK_CHIP = "{\"offset\": 0, \"registers\": \"0000000101010000\", \"ram\": \"3133303255" +
                               std::string(52, '0') + "\", \"writeProtect\": 0}\n";

// The suite's unit, on a board whose clock chip keeps the time and with
// its manager logged in, serves the tests that need no fresh one; they
// destroy the log outputs they create. A power cycle, a block changed
// while the unit is off, and a UTC offset (which the log keeps until its
// next start) need a unit of their own (Boot).
class SystemLogTest : public SystemSuiteUnitTest<SystemLogTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}, {{"rtc.json", CLOCK_CHIP}}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
    }

protected:
    void ClockChipSeed() { std::ofstream(board_ + "/rtc.json") << CLOCK_CHIP; }

    // Runs boardctl on the suite's board.
    static boardctlRunT SharedControl(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--board", Board()});
        return Boardctl(arguments);
    }

    // Types the line at the console; what the console showed up to the
    // whole manager prompt after it (outputs are compared with the prompt
    // that ends them, which may come in two writes).
    static std::string Command(systemProcessT *launcher, const std::string &line)
    {
        return SystemPagedCommand(launcher, line, COMMAND_LIMIT);
    }

    // The bytes of the PERMANENT block copied out of the exported NVS view.
    std::string PermanentBlock()
    {
        const std::string view = board_ + "/nvs-view.img";
        const std::string copy = board_ + "/1020.71";
        if (Control({"export", "nvs", view}).status != 0)
            return "";
        const std::string command = "MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + view + "' ::/blocks/log/1020.71 '" +
                                    copy + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "";
        std::ifstream in(copy, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs quillon-files on the board; 0 when it succeeded.
    int Files(const std::string &arguments)
    {
        const std::string command =
            std::string(QUILLON_FILES_PATH) + " --board " + board_ + " " + arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(SystemLogTest, PermanentRingAndDefinitionsComeBackAfterAPowerCycle)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_NE(Command(launcher, "create log output=3 destination=syslog server=198.18.0.1")
                  .find("Info (1057265): Output definition successfully created."),
              std::string::npos);
    EXPECT_NE(Command(launcher, "add log output=3 filter=1 all").find("Info (1057273)"), std::string::npos);
    EXPECT_NE(Command(launcher, "add log receive=198.18.0.0 mask=255.255.0.0 protocol=syslog").find("Info (1057"),
              std::string::npos);
    const std::string receptions = Command(launcher, "show log receive");
    ASSERT_NE(receptions.find("198.18.0.0"), std::string::npos) << receptions;
    const std::string definitions = Command(launcher, "show log output");
    ASSERT_NE(definitions.find(" 3   SYSLOG    -    198.18.0.1"), std::string::npos) << definitions;
    EXPECT_NE(Command(launcher, "create config=flash:log.cfg set").find("Info (1049003)"), std::string::npos);

    // The ring on the volume: header {sequence, start, count, NVS maximum
    // 20, RAM maximum 20}, big-endian, then the slots.
    const std::string block = PermanentBlock();
    ASSERT_EQ(block.size(), PERMANENT_BLOCK_SIZE);
    EXPECT_EQ(block.substr(12, 8), std::string("\0\0\0\x14\0\0\0\x14", 8));
    EXPECT_NE(block.find(STARTUP_RECORD), std::string::npos);

    const boardctlRunT run = Control({"power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher));
    // The records of the first start are still there, oldest first, and the
    // second start's follow them.
    const std::string permanent = Command(launcher, "show log output=permanent tail=20");
    EXPECT_EQ(Count(permanent, STARTUP_RECORD), 2u) << permanent;
    EXPECT_EQ(Command(launcher, "show log output"), definitions);
    EXPECT_EQ(Command(launcher, "show log receive"), receptions);
    PowerOff(launcher);
}

// A UTC offset given to the log is the clock's too: SHOW TIME shows the
// time in it, and records made after it are stored in UTC.
TEST_F(SystemLogTest, TheLogsUtcOffsetIsTheClocksZone)
{
    ClockChipSeed();
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_NE(Command(launcher, "set log utcoffset=+09:30").find("Info (1057296): The UTC offset has been set."),
              std::string::npos);
    EXPECT_NE(Command(launcher, "show time").find("Time zone is ACST."), std::string::npos);
    EXPECT_NE(Command(launcher, "set log utcoffset=25:00").find("Error (3057284): Illegal time: 25:00."),
              std::string::npos);
    const std::string status = Command(launcher, "show log status");
    EXPECT_NE(status.find("Local Time Offset (from UTC) .......... +09:30:00 (ACST)"), std::string::npos) << status;
    // The refusal's record came after the offset: stored in UTC, so its
    // date line carries no LOCTIME, while the start-up's record keeps it.
    const std::string shown = Command(launcher, "show log full");
    EXPECT_NE(shown.find(" 3057284          \r\n             Illegal time: 25:00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("LOCTIME \r\n             Switch startup"), std::string::npos) << shown;
    PowerOff(launcher);
}

// A PERMANENT block whose header claims more slots than a ring may have
// (written into the powered-off unit's NVS with the host tool) is not
// adopted: the next start begins an empty ring of 20.
TEST_F(SystemLogTest, APermanentHeaderBeyondTheLimitsStartsAnEmptyRing)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    PowerOff(launcher);
    const std::string copy = board_ + "/1020.71";
    ASSERT_EQ(Files("get nvs:/blocks/log/1020.71 " + copy), 0);
    std::string block;
    {
        std::ifstream in(copy, std::ios::binary);
        block.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(block.size(), PERMANENT_BLOCK_SIZE);
    block.replace(12, 4, std::string("\0\0\x13\x89", 4));  // NVS maximum 5001
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << block;
    ASSERT_EQ(Files("put nvs:/blocks/log/1020.71 " + copy), 0);

    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string permanent = Command(launcher, "show log output=permanent tail=20");
    EXPECT_EQ(Count(permanent, STARTUP_RECORD), 1u) << permanent;
    PowerOff(launcher);
}

// A terminal definition on port 1 writes each new record in Full form to
// the port, which a terminal program at the far end reads; the port takes
// 9600 8N1, and a port in use is refused.
TEST_F(SystemLogTest, TerminalOutputWritesRecordsToItsSerialPort)
{
    systemProcessT *launcher = Launcher();
    portReaderT reader;
    ASSERT_TRUE(PortReaderStart(&reader, Board()));
    // Port 1 shows its login prompt: no user holds it.
    EXPECT_NE(Command(launcher, "create log output=2 destination=asyn asyn=1 format=full")
                  .find("Info (1057265)"),
              std::string::npos);
    EXPECT_NE(Command(launcher, "add log output=2 filter=1 all").find("Info (1057273)"), std::string::npos);
    // The command's own message is a record: its Full form, date line and
    // text line under the first.
    const std::string copied = PortReaderWait(reader, "Filter added successfully");
    EXPECT_NE(copied.find(" 2  0035 MSG   INFO  00016 Local            "), std::string::npos) << copied;
    EXPECT_NE(copied.find("1057273          LOCTIME \r\n             Filter added successfully\r\n"),
              std::string::npos)
        << copied;
    const boardctlRunT lines = SharedControl({"uart1", "lines"});
    EXPECT_NE(lines.reply.find("\"lcr\":3,"), std::string::npos) << lines.reply;
    EXPECT_NE(lines.reply.find("\"speed\":96"), std::string::npos) << lines.reply;

    EXPECT_NE(Command(launcher, "create log output=4 destination=asyn asyn=1")
                  .find("Error (3057294): Asyn 1 is already in use."),
              std::string::npos);
    // Port 0 is the console, where the manager is logged in.
    EXPECT_NE(Command(launcher, "create log output=5 destination=asyn asyn=0")
                  .find("Error (3057299): User 'manager' is currently logged in on asyn 0."),
              std::string::npos);
    EXPECT_NE(Command(launcher, "destroy log output=2").find("Info (1057"), std::string::npos);
}

// A failure report of a kernel-space service, sent through the event
// server, is logged by the application as a System message of type EXTSPACE.
TEST_F(SystemLogTest, KernelServiceEventsAreLoggedAsSystemMessages)
{
    systemProcessT *launcher = Launcher();
    EXPECT_EQ(SystemClientRun(
                  UnitId(),
                  [] {
                      ASSERT_TRUE(EventApiAuxInitialise());
                      EXPECT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "disk_probe.cpp", 42, 0, 3,
                                                    "%s", "card probe failed %s"));
                  },
                  COMMAND_LIMIT),
              0);
    std::string shown;
    TestWaitUntil(
        [&] {
            shown = Command(launcher, "show log full module=system tail=5");
            return shown.find("card probe failed %s") != std::string::npos;
        },
        10s, 200ms);
    EXPECT_NE(shown.find(" 3  SYST EXTSP       00000 Local            "), std::string::npos) << shown;
    EXPECT_NE(shown.find("disk_probe.cpp:42"), std::string::npos) << shown;
    EXPECT_NE(shown.find("             card probe failed %s"), std::string::npos) << shown;
}

}  // namespace
