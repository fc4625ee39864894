// A unit's NVS damaged while it is powered off: a flipped header byte is
// mended at the next boot, a sector that no longer matches its checksum is
// said at that boot, and the files on NVS are kept; an nvs.bin cut short is
// said so at the console while SHOW FILE still lists the flash's files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

class SystemNvsDamageTest : public SystemBoardTest {
protected:
    std::string Nvs() const { return board_ + "/nvs.bin"; }

    // Runs quillon-files on the powered-off board; its exit status.
    int Files(const std::string &arguments)
    {
        const int status = std::system((std::string(QUILLON_FILES_PATH) + " --board '" + board_ +
                                        "' " + arguments + " >/dev/null 2>&1")
                                           .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void ByteFlip(uint32_t offset)
    {
        std::fstream file(Nvs(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(offset);
        const char byte = static_cast<char>(file.get() ^ 0x04);
        file.seekp(offset);
        file.put(byte);
        ASSERT_TRUE(file.good());
    }
};

TEST_F(SystemNvsDamageTest, FlippedHeaderByteKeepsTheFilesAndACutImageHidesNoVolume)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    PowerOff(launcher);
    const std::string local = board_ + "/kept.txt";
    std::ofstream(local, std::ios::binary) << "kept on NVS\r\n";
    ASSERT_EQ(Files("put nvs:/kept.txt '" + local + "'"), 0);
    ASSERT_EQ(Files("put flash:/onflash.cfg '" + local + "'"), 0);
    // A byte of the stored sector count, and one of the last sector's data.
    ByteFlip(27);
    ByteFlip(40 + 514 * 1018 + 10);

    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string boot = SystemOutputGet(launcher);
    EXPECT_NE(boot.find("[NVS] Header damaged (1 of 40 bytes differ): rebuilt from the board's "
                        "geometry, sectors kept"),
              std::string::npos)
        << boot;
    EXPECT_NE(boot.find("[NVS] 1 of 1019 sectors do not match their checksums (the first is "
                        "sector 1018): their reads fail, the other sectors are kept"),
              std::string::npos)
        << boot;
    EXPECT_EQ(boot.find("Formatting nvs"), std::string::npos) << boot;
    const std::string listed = SystemCommand(launcher, "show file=nvs:*.*");
    EXPECT_NE(listed.find("kept.txt"), std::string::npos) << listed;
    PowerOff(launcher);

    // Cut inside the volume's file allocation table.
    std::filesystem::resize_file(Nvs(), 2000);
    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string cut = SystemOutputGet(launcher);
    EXPECT_NE(cut.find("board: NVS image cut short (" + Nvs() + ": 2000 of 524288 bytes)"),
              std::string::npos)
        << cut;
    EXPECT_EQ(cut.find("Formatting nvs"), std::string::npos) << cut;
    const std::string all = SystemCommand(launcher, "show file");
    EXPECT_NE(all.find("onflash.cfg"), std::string::npos) << all;
    EXPECT_EQ(all.find("No files found"), std::string::npos) << all;
    PowerOff(launcher);
    EXPECT_EQ(std::filesystem::file_size(Nvs()), 524288u);
}

}  // namespace
