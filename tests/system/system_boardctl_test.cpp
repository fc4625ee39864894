// The board's control socket driven as a user drives it, through boardctl:
// the status of a running unit, a reset that boots the unit again with the
// boot key given before, a power-off that ends the launcher cleanly, the
// module bays, and bad requests that get an error and leave the launcher
// serving.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system_boardctl.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto LAUNCHER_END_LIMIT = 15s;
constexpr time_t REPLY_LIMIT_S = 5;
constexpr size_t BOOT_KEY_OFFSET = 0x16C;

std::string Contents(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The first word of the scratch area as stored.
std::string ScratchReason(const std::string &board)
{
    std::ifstream file(board + "/scratch.bin", std::ios::binary);
    std::string word(4, '?');
    file.read(word.data(), 4);
    return word;
}

// Sends raw bytes on the control socket, ends the request and returns the
// reply (empty when none came).
std::string ControlExchange(const std::string &board, const std::string &bytes)
{
    const std::string path = board + "/control.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        timeval timeout{REPLY_LIMIT_S, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char chunk[512];
        for (ssize_t got; (got = recv(fd, chunk, sizeof chunk, 0)) > 0;)
            reply.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return reply;
}

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The suite's unit, on a board with one module bay, serves the tests that
// leave it running as they found it (the bays empty again at each test's
// end); a reset, a power-off and a log made before the boot need a unit of
// their own (Launch).
class SystemBoardctlTest : public SystemSuiteUnitTest<SystemBoardctlTest, SystemLaunchTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--app", QUILLON_PATH},
                                         {{"board.json", "{\"module_bays\": 1}\n"}}));
    }

protected:
    // The board of the test's own unit.
    const std::string &OwnBoard() const { return launcher_.boardDirectory; }
    // boardctl on the test's own unit.
    boardctlRunT Command(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--board", OwnBoard()});
        return Boardctl(arguments);
    }
    // boardctl on the suite's unit.
    static boardctlRunT Shared(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--board", Board()});
        return Boardctl(arguments);
    }
};

TEST_F(SystemBoardctlTest, StatusOfARunningUnitNamesItsProcesses)
{
    const boardctlRunT run = Shared({"status"});
    ASSERT_EQ(run.status, 0) << run.reply;
    for (const std::string &part :
         {"{\"unit\":\"" + UnitId() + "\"", std::string("\"state\":\"running\""),
          std::string("\"resets\":0,"), std::string("\"reason\":\"0x00000000\""),
          std::string("\"watchdog\":{\"tcr\":\"0x")})
        EXPECT_TRUE(Holds(run.reply, part)) << part << " missing in " << run.reply;

    // Every process of the unit but the launcher itself: kernel, thread
    // monitor and application.
    std::vector<pid_t> unit = SystemUnitProcesses(UnitId());
    unit.erase(std::remove(unit.begin(), unit.end(), Launcher()->pid), unit.end());
    std::sort(unit.begin(), unit.end());
    EXPECT_EQ(unit.size(), 3u);
    EXPECT_EQ(StatusProcesses(run.reply), unit) << run.reply;

    // The console goes to the log as well, and the socket is the user's alone.
    EXPECT_TRUE(Holds(Contents(Board() + "/console.log"), "system: start-up complete"));
    EXPECT_EQ(std::filesystem::status(Board() + "/control.sock").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The key serves the one boot after it was given; the reset keeps the board
// directory and the console, and the state file counts the reset and keeps
// the reason word the unit left at the start of its scratch area, which the
// next start reports.
TEST_F(SystemBoardctlTest, ResetBootsAgainWithTheBootKeyGivenBefore)
{
    Launch();
    EXPECT_EQ(Contents(OwnBoard() + "/bootinfo.bin").at(BOOT_KEY_OFFSET), '\0');
    {
        std::fstream scratch(OwnBoard() + "/scratch.bin",
                             std::ios::in | std::ios::out | std::ios::binary);
        scratch.write("\xA2\x74\x3B\xFD", 4);
        ASSERT_TRUE(scratch.good());
    }
    boardctlRunT run = Command({"bootkey", "x"});
    ASSERT_EQ(run.status, 0) << run.reply;
    EXPECT_TRUE(Holds(Command({"status"}).reply, "\"boot_key\":120,"));

    run = Command({"reset"});
    ASSERT_EQ(run.status, 0) << run.reply;
    EXPECT_EQ(run.reply, "{\"ok\":\"reset\"}\n");
    StartupExpect(2);
    EXPECT_EQ(Contents(OwnBoard() + "/bootinfo.bin").at(BOOT_KEY_OFFSET), 'x');
    const std::string status = Command({"status"}).reply;
    EXPECT_TRUE(Holds(status, "\"resets\":1,")) << status;
    EXPECT_TRUE(Holds(status, "\"boot_key\":0,")) << status;
    EXPECT_TRUE(Holds(status, "\"reason\":\"0xA2743BFD\"")) << status;
    EXPECT_EQ(Contents(OwnBoard() + "/state.json"),
              "{\"resets\": 1, \"boot_key\": 0, \"reason\": 2725526525}\n");
    EXPECT_EQ(StatusProcesses(status).size(), 3u) << status;

    // The reason word survived the reset: the thread monitor reads it as the
    // restart cause and clears it. The power cycle clears the scratch area.
    EXPECT_TRUE(SystemOutputWait(&launcher_, "Unit was rebooted because of hardware watchdog timeout",
                                 std::chrono::seconds(10)))
        << SystemOutputGet(&launcher_);
    EXPECT_EQ(ScratchReason(OwnBoard()), std::string(4, '\0'));
    run = Command({"power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    StartupExpect(3);
    EXPECT_EQ(Contents(OwnBoard() + "/bootinfo.bin").at(BOOT_KEY_OFFSET), '\0');
    EXPECT_TRUE(Holds(Command({"status"}).reply, "\"resets\":2,"));
    EXPECT_EQ(ScratchReason(OwnBoard()), std::string(4, '\0'));
}

TEST_F(SystemBoardctlTest, PowerOffEndsTheLauncherCleanly)
{
    Launch();
    const boardctlRunT run = Command({"power-off"});
    ASSERT_EQ(run.status, 0) << run.reply;
    EXPECT_EQ(run.reply, "{\"ok\":\"power-off\"}\n");
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(&launcher_, 0, LAUNCHER_END_LIMIT, &status));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SystemUnitProcesses(unitId_).empty());
    EXPECT_FALSE(std::filesystem::exists(OwnBoard() + "/control.sock"));
    EXPECT_EQ(Boardctl({"--board", OwnBoard(), "status"}).status, 1);
}

// A log at its bound is set aside whole as "console.log.1" and the unit's
// output goes on in a fresh one.
TEST_F(SystemBoardctlTest, ConsoleLogIsBounded)
{
    constexpr size_t LOG_MAX = 1 << 20;
    std::string board = std::filesystem::temp_directory_path().string() + "/board-log-XXXXXX";
    ASSERT_NE(mkdtemp(board.data()), nullptr);
    // Full to the byte, so the first piece of output, however short, moves it.
    const std::string old(LOG_MAX, 'z');
    std::ofstream(board + "/console.log") << old;
    Launch({"QUILLON_BOARD_DIR=" + board});
    EXPECT_EQ(Contents(board + "/console.log.1"), old);
    const std::string log = Contents(board + "/console.log");
    EXPECT_TRUE(Holds(log, "system: start-up complete"));
    EXPECT_NE(log.rfind("zzzzzzzz", 0), 0u);
    SystemUnitKill(unitId_);
    SystemProcessEnd(&launcher_);
    std::filesystem::remove_all(board);
}

TEST_F(SystemBoardctlTest, BadRequestsGetAnErrorAndTheLauncherServesOn)
{
    const std::vector<std::vector<std::string>> refused = {
        {"frobnicate"}, {"status", "now"}, {"bootkey"}, {"bootkey", "xy"}, {"bootkey", " "},
        {"reset", "hard"}};
    for (const std::vector<std::string> &arguments : refused) {
        const boardctlRunT run = Shared(arguments);
        EXPECT_EQ(run.status, 1) << arguments[0];
        EXPECT_EQ(run.reply.rfind("{\"error\":\"", 0), 0u) << run.reply;
    }
    const struct {
        std::string bytes;
        const char *error;
    } raw[] = {
        {std::string(300, 'a') + "\n", "command line too long"},
        {std::string(100000, 's'), "command line too long"},
        // More than the socket holds at once: read to its end, then answered.
        {std::string(1 << 20, 'l') + "\n", "command line too long"},
        {"", "no command line"},
        {"\n", "no command line"},
        {std::string("sta\0tus\n", 8), "unknown command"},
        {"STATUS\n", "unknown command"},
    };
    for (const auto &request : raw)
        EXPECT_EQ(ControlExchange(Board(), request.bytes),
                  std::string("{\"error\":\"") + request.error + "\"}\n")
            << request.bytes.size();
    // A command without a newline at the end of the request still counts.
    EXPECT_TRUE(Holds(ControlExchange(Board(), "status"), "\"state\":\"running\""));

    EXPECT_EQ(Boardctl({"--board", Board() + "/none", "status"}).status, 1);
    unsetenv("QUILLON_BOARD_DIR");
    EXPECT_EQ(Boardctl({"status"}).status, 1);  // no board named at all
    EXPECT_EQ(Shared({"status"}).status, 0);
    EXPECT_EQ(SystemOutputCount(Launcher(), "system: start-up complete"), 1u);
}

// Modules in the bays the description wires: plugged and pulled through
// boardctl and shown by the status; a bay not wired, taken or empty, and
// words that name no module, are refused and change nothing.
TEST_F(SystemBoardctlTest, ModuleBaysTakeAndGiveModules)
{
    const std::string board = Board();
    const auto module = [&board](std::vector<std::string> words) {
        words.insert(words.begin(), {"--board", board, "module"});
        return Boardctl(words);
    };
    const auto modules = [&board] {
        const std::string status = Boardctl({"--board", board, "status"}).reply;
        const size_t open = status.find("\"modules\":[");
        return open == std::string::npos
                   ? status
                   : status.substr(open, status.find(']', open) - open + 1);
    };
    boardctlRunT run = module({"insert", "1", "60", "SN123"});
    EXPECT_EQ(run.reply, "{\"ok\":\"module insert\"}\n");
    const std::string plugged =
        "\"modules\":[{\"bay\":1,\"type\":60,\"revision\":0,\"serial\":\"SN123\",\"power\":";
    EXPECT_EQ(modules().rfind(plugged, 0), 0u) << modules();

    const struct {
        std::vector<std::string> words;
        const char *error;
    } refused[] = {
        {{"insert", "2", "60", "SN9"}, "bay 2 is not wired on this board"},
        {{"insert", "1", "61", "SN9"}, "bay 1 holds a module already"},
        {{"pull", "2"}, "bay 2 is not wired on this board"},
        {{"insert", "3", "60", "SN9"}, "BAY must be 1 or 2"},
        {{"insert", "1", "0", "SN9"}, "TYPE must be a board type code from 1 to 65535"},
        {{"insert", "1", "65536", "SN9"}, "TYPE must be a board type code from 1 to 65535"},
        {{"insert", "1", "60", std::string(20, 'S')},
         "SERIAL must be 1 to 19 printable characters without spaces"},
        {{"insert", "1", "60", "SN9", "65536"}, "REVISION must be a number from 0 to 65535"},
        {{"insert", "1", "60"}, "module takes: insert BAY TYPE SERIAL [REVISION], pull BAY"},
        {{"insert", "1", "60", "SN9", "1", "2"},
         "module takes: insert BAY TYPE SERIAL [REVISION], pull BAY"},
        {{"pull"}, "module takes: insert BAY TYPE SERIAL [REVISION], pull BAY"},
    };
    for (const auto &c : refused) {
        run = module(c.words);
        EXPECT_EQ(run.status, 1) << c.error;
        EXPECT_EQ(run.reply, std::string("{\"error\":\"") + c.error + "\"}\n");
    }
    EXPECT_EQ(modules().rfind(plugged, 0), 0u) << modules();

    EXPECT_EQ(module({"pull", "1"}).reply, "{\"ok\":\"module pull\"}\n");
    EXPECT_EQ(modules(), "\"modules\":[]");
    EXPECT_EQ(module({"pull", "1"}).reply, "{\"error\":\"bay 1 is empty\"}\n");
    // A serial number is the user's text, escaped in the status.
    EXPECT_EQ(module({"insert", "1", "7", "Q\"7\\", "513"}).status, 0);
    EXPECT_NE(modules().find("\"revision\":513,\"serial\":\"Q\\\"7\\\\\""),
              std::string::npos)
        << modules();
    EXPECT_EQ(module({"pull", "1"}).reply, "{\"ok\":\"module pull\"}\n");
}

// Boards in the bays with their identity memories' files: a supply's
// 1-Wire PPROM and a module's personality image, written by `bay` and by
// `module insert` alike and taken away with the board; the board logic's
// registers and the reset writes read from the launcher; bad requests are
// refused and change nothing.
TEST_F(SystemBoardctlTest, BaysRegistersAndTheResetTrace)
{
    const std::string board = Board();
    const auto command = [&board](const std::string &line) {
        std::vector<std::string> words = {"--board", board};
        std::istringstream split(line);
        for (std::string word; split >> word;)
            words.push_back(word);
        return Boardctl(words).reply;
    };
    const std::string pprom = board + "/pprom/";

    EXPECT_EQ(command("pld read 0xFF000001"), "{\"address\":\"0xFF000001\",\"value\":18}\n");
    EXPECT_EQ(command("pld read 4278190082"), "{\"address\":\"0xFF000002\",\"value\":7}\n");
    EXPECT_EQ(command("pld read 0xff000050"), "{\"address\":\"0xFF000050\",\"value\":0}\n");
    for (const char *address : {"0xFF000040", "0xFF000090"}) {
        SCOPED_TRACE(address);
        EXPECT_NE(command(std::string("pld read ") + address).find(",\"last_read\":true}"),
                  std::string::npos)
            << "a register a model answers shows the kernel's last access";
    }
    EXPECT_EQ(command("bay psu2 insert type=212"), "{\"ok\":\"bay insert\"}\n");
    EXPECT_EQ(std::filesystem::file_size(pprom + "psu-right.bin"), 136u);
    EXPECT_EQ(command("pld read 0xFF000050"), "{\"address\":\"0xFF000050\",\"value\":144}\n")
        << "present and power good in the right bay's lines";

    EXPECT_EQ(command("bay vub-left insert type=265 serial=SN-7 ready-after=200ms"),
              "{\"ok\":\"bay insert\"}\n");
    const std::string left = Contents(pprom + "vub-left.bin");
    EXPECT_EQ(left.size(), 256u);
    EXPECT_NE(left.find("SN-7"), std::string::npos);
    EXPECT_NE(Boardctl({"--board", board, "status"}).reply.find(
                  "{\"bay\":1,\"type\":265,\"revision\":0,\"serial\":\"SN-7\""),
              std::string::npos);
    EXPECT_EQ(command("bay vub-left remove"), "{\"ok\":\"bay remove\"}\n");
    EXPECT_FALSE(std::filesystem::exists(pprom + "vub-left.bin"));
    EXPECT_EQ(command("module insert 1 265 SN-7"), "{\"ok\":\"module insert\"}\n");
    EXPECT_EQ(Contents(pprom + "vub-left.bin"), left) << "both ways plug the same module";

    const struct {
        const char *line;
        const char *error;
    } refused[] = {
        {"bay psu2 insert type=212", "psu2 holds a board already"},
        {"bay vub-left insert type=265", "vub-left holds a board already"},
        {"bay psu1 remove", "psu1 is empty"},
        {"bay vub-right insert type=265", "vub-right is not wired on this board"},
        {"bay psu1 insert", "type must be a board type code from 1 to 65535"},
        {"bay psu1 insert type=65536", "type must be a board type code from 1 to 65535"},
        {"bay psu1 insert type=212 serial=12a", "serial of a supply must be 1 to 14 decimal digits"},
        {"bay psu3 insert type=212", nullptr},
        {"bay psu1 insert type=212 ready-after=5ms", nullptr},
        {"bay psu1 insert type=212 type=213", nullptr},
        {"bay psu1 pull", nullptr},
        {"pld read 0xFF000000", "ADDR must be a register from 0xFF000001 to 0xFF0000FF"},
        {"pld read 0xFF000100", "ADDR must be a register from 0xFF000001 to 0xFF0000FF"},
        {"pld read 0x1G", "ADDR must be a register from 0xFF000001 to 0xFF0000FF"},
        {"pld write 0xFF000020", "pld takes: read ADDR"},
        {"trace writes", "trace takes: resets"},
    };
    const std::string bayUsage =
        "bay takes: psu1|psu2 insert type=N [serial=S] [fans=ok|bad] [temp=ok|bad] "
        "[volt=ok|bad], psu1|psu2 set [fans=ok|bad] [temp=ok|bad] [volt=ok|bad], "
        "vub-left|vub-right insert type=N [serial=S] [ready-after=Nms], BAY remove";
    for (const auto &c : refused) {
        const std::string error = c.error != nullptr ? c.error : bayUsage;
        EXPECT_EQ(command(c.line), "{\"error\":\"" + error + "\"}\n") << c.line;
    }
    EXPECT_FALSE(std::filesystem::exists(pprom + "psu-left.bin"));
    EXPECT_EQ(command("bay psu2 remove"), "{\"ok\":\"bay remove\"}\n");
    EXPECT_FALSE(std::filesystem::exists(pprom + "psu-right.bin"));
    EXPECT_EQ(command("pld read 0xFF000050"), "{\"address\":\"0xFF000050\",\"value\":0}\n");

    const std::string resets = command("trace resets");
    EXPECT_EQ(resets.rfind("{\"resets\":[", 0), 0u) << resets;
    EXPECT_EQ(resets.substr(resets.size() - 3), "]}\n") << resets;
    EXPECT_EQ(command("bay vub-left remove"), "{\"ok\":\"bay remove\"}\n");
}

// A file in the board directory where the launcher's socket belongs stops
// it with the reason, and is left as it is. (A state.json the launcher did
// not write is set aside instead: system_board_files_test.cpp.)
TEST(SystemBoardFilesTest, ForeignFilesStopTheLauncherAndAreKept)
{
    const struct {
        const char *name;
        std::string text;
        const char *reason;
    } cases[] = {
        {"control.sock", "notes", "exists and is not a socket"},
    };
    for (const auto &file : cases) {
        std::string board =
            std::filesystem::temp_directory_path().string() + "/board-files-XXXXXX";
        ASSERT_NE(mkdtemp(board.data()), nullptr);
        std::ofstream(board + "/" + file.name) << file.text;
        const std::string unitId = SystemUnitIdMake();
        systemProcessT launcher;
        ASSERT_TRUE(SystemProcessStart(&launcher, {VORNAK_PATH, "--unit", unitId}, unitId,
                                       {"QUILLON_BOARD_DIR=" + board}));
        int status = -1;
        EXPECT_TRUE(SystemProcessSignalWait(&launcher, 0, LAUNCHER_END_LIMIT, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_FAILURE) << status;
        EXPECT_TRUE(SystemOutputWait(&launcher, std::string(file.name) + ": " + file.reason, 1s))
            << SystemOutputGet(&launcher);
        EXPECT_EQ(Contents(board + "/" + file.name), file.text);
        SystemUnitKill(unitId);
        SystemProcessEnd(&launcher);
        std::filesystem::remove_all(board);
    }
}

}  // namespace
