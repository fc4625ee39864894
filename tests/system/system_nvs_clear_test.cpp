// CLEAR NVS at the console of a running unit, checked on the NVS volume
// itself: the FAT view the board exports is read with mtools.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "file_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_tty.h"

namespace {

using namespace std::chrono_literals;

using SystemNvsClearTest = SystemTtyTest;

// The file names mdir lists on the exported NVS view ("" when it fails).
std::string NvsListing(const std::string &board)
{
    const std::string view = board + "/nvs-view.img";
    const boardctlRunT run = Boardctl({"--board", board, "export", "nvs", view});
    if (run.status != 0)
        return "";
    const std::string listing = board + "/nvs-listing.txt";
    const int status = std::system(("MTOOLS_SKIP_CHECK=1 mdir -b -i '" + view + "' :: >'" + listing + "' 2>&1").c_str());
    std::ifstream in(listing);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return WIFEXITED(status) ? text : "";
}

TEST_F(SystemNvsClearTest, ClearNvsTotallyEmptiesTheVolume)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    ASSERT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(FileInterfaceInitialise());
                      const fileHandleT file =
                          FileIfaceOpen("nvs:/keep.dat", FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
                      ASSERT_FALSE(FileIfaceHandleIsInvalid(file));
                      EXPECT_EQ(FileIfaceWrite(file, "kept", 4, nullptr), 4u);
                      EXPECT_TRUE(FileIfaceClose(file, nullptr));
                  },
                  30s),
              0);
    const std::string board = launcher_.boardDirectory;
    ASSERT_NE(NvsListing(board).find("::/keep.dat"), std::string::npos) << NvsListing(board);

    // Without TOTALLY nothing is erased.
    EXPECT_NE(Run("clear nvs").find("Error (3034007): One or more parameters may be missing."), std::string::npos);
    EXPECT_NE(NvsListing(board).find("::/keep.dat"), std::string::npos);

    EXPECT_NE(Run("clear nvs totally").find("Info (1034003): Operation successful."), std::string::npos);
    const std::string listing = NvsListing(board);
    EXPECT_EQ(listing.find("::/keep.dat"), std::string::npos) << listing;
}

}  // namespace
