// The storage tools around a running unit: the launcher provisions a new
// board's flash before the first boot, `boardctl flash ...` puts faults on
// the board-state page the kernel's flash model reads, `boardctl export
// nvs` writes the NVS's FAT view, and `quillon-files` refuses to touch the
// media while the unit runs and works once it is powered off.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "system_boardctl.h"
#include "system_launch.h"
#include "test_unit.h"

namespace {

constexpr uint32_t FALLBACK_START = 0x01F80000;
constexpr uint32_t DATABASE_START = 0x01FA0000;
constexpr uint32_t NVS_VIEW_SIZE = 1019 * 512;

std::string FileBytes(const std::string &path, uint32_t offset, uint32_t length)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(offset);
    std::string bytes(length, '\0');
    file.read(bytes.data(), length);
    return file ? bytes : std::string();
}

// Runs a shell command; its exit status (-1 when it did not exit).
int Shell(const std::string &command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SystemStorageToolsTest : public SystemLaunchTest {
protected:
    std::string Board() const { return launcher_.boardDirectory; }
    boardctlRunT Run(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"--board", Board()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }
    std::string Files(const std::string &arguments) const
    {
        return std::string(QUILLON_FILES_PATH) + " --board " + Board() + " " + arguments;
    }
};

TEST_F(SystemStorageToolsTest, ANewBoardIsProvisionedAndTheFlashCommandsReachTheBoardPage)
{
    Launch();
    const std::string flash = Board() + "/flash.bin";
    EXPECT_EQ(FileBytes(flash, FALLBACK_START, 4), "FBAS");
    EXPECT_EQ(FileBytes(flash, DATABASE_START - 4, 4), "EABF");
    EXPECT_EQ(FileBytes(flash, DATABASE_START + 0x1C, 16), "BoardPersonality");

    boardctlRunT run = Run({"flash", "fail", "erase", "block=5"});
    EXPECT_EQ(run.status, 0) << run.reply;
    run = Run({"flash", "fail", "program", "block=255"});
    EXPECT_EQ(run.status, 0) << run.reply;
    run = Run({"status"});
    EXPECT_NE(run.reply.find("\"flash_faults\":{\"erase\":[5],\"program\":[255]}"),
              std::string::npos)
        << run.reply;
    for (const std::vector<std::string> &bad :
         {std::vector<std::string>{"flash", "fail", "erase", "block=256"},
          std::vector<std::string>{"flash", "fail", "erase"},
          std::vector<std::string>{"flash", "break"}}) {
        run = Run(bad);
        EXPECT_EQ(run.status, 1) << run.reply;
        EXPECT_EQ(run.reply.rfind("{\"error\":", 0), 0u) << run.reply;
    }
    // A reset keeps the board's faults; "flash ok" clears them.
    run = Run({"reset"});
    ASSERT_EQ(run.status, 0) << run.reply;
    run = Run({"status"});
    EXPECT_NE(run.reply.find("\"erase\":[5]"), std::string::npos) << run.reply;
    run = Run({"flash", "ok"});
    EXPECT_EQ(run.reply, "{\"ok\":\"flash ok\"}\n");
    run = Run({"status"});
    EXPECT_NE(run.reply.find("\"flash_faults\":{\"erase\":[],\"program\":[]}"), std::string::npos)
        << run.reply;
}

TEST_F(SystemStorageToolsTest, NvsExportAndTheFileToolAroundARunningUnit)
{
    Launch();
    const std::string view = Board() + "/nvs-view.img";
    boardctlRunT run = Run({"export", "nvs", view});
    EXPECT_EQ(run.reply, "{\"ok\":\"export nvs\"}\n");
    EXPECT_EQ(std::filesystem::file_size(view), NVS_VIEW_SIZE);
    run = Run({"export", "nvs", Board() + "/no-such-directory/view.img"});
    EXPECT_EQ(run.status, 1) << run.reply;

    // The unit holds its media while it runs.
    const std::string refusal = Board() + "/refusal.txt";
    EXPECT_EQ(Shell(Files("ls flash: 2>" + refusal)), 1);
    std::ifstream reason(refusal);
    const std::string text{std::istreambuf_iterator<char>(reason), {}};
    EXPECT_NE(text.find("is running; power it off first"), std::string::npos) << text;

    run = Run({"power-off"});
    ASSERT_EQ(run.status, 0) << run.reply;
    // The launcher removes its socket as it ends.
    TestWaitUntil([this] { return !std::filesystem::exists(Board() + "/control.sock"); },
                  std::chrono::seconds(10), std::chrono::milliseconds(20));
    ASSERT_FALSE(std::filesystem::exists(Board() + "/control.sock"));
    const std::string host = Board() + "/no_diag_console.txt";
    std::ofstream(host) << "diagnostics off\n";
    EXPECT_EQ(Shell(Files("format flash QUILLON")), 0);
    EXPECT_EQ(Shell(Files("put flash:/no_diag_console.txt " + host)), 0);
    EXPECT_EQ(Shell(Files("get FLASH:/NO_DIAG_CONSOLE.TXT " + Board() + "/back.txt")), 0);
    EXPECT_EQ(Shell("cmp -s " + host + " " + Board() + "/back.txt"), 0);
    EXPECT_EQ(Shell("MTOOLS_SKIP_CHECK=1 mtype -i " + Board() +
                    "/flash.bin ::/no_diag_console.txt | grep -q 'diagnostics off'"),
              0);
    EXPECT_EQ(Shell("fsck.fat -n " + Board() + "/flash.bin >/dev/null"), 0);
    EXPECT_EQ(Shell(Files("put card:/x " + host + " 2>/dev/null")), 2);
}

}  // namespace
