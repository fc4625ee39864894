// Power cuts at random moments while the unit writes its flash (a COPY of
// the release package, CREATE CONFIG, DELETE FILE at the console): SIGKILL
// of the launcher, SIGKILL of the kernel and "boardctl power-off" each
// leave an image that passes `fsck.fat -n` once an interrupted rewrite is
// completed (by quillon-files or the next boot), with every file saved
// before the cut as it was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "system_power_cut.h"

namespace {

class SystemPowerCutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/power-cut-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        board_.directory = pattern;
        board_.unitId = SystemUnitIdMake();
    }

    void TearDown() override
    {
        SystemUnitKill(board_.unitId);
        std::filesystem::remove_all(board_.directory);
    }

    powerCutBoardT board_;
};

TEST_F(SystemPowerCutTest, EveryKindOfCutLeavesASoundVolumeWithTheSavedFiles)
{
    std::mt19937 random(std::random_device{}());
    for (const powerCutT cut : {powerCutT::LauncherKilled, powerCutT::KernelKilled,
                                powerCutT::PowerOff, powerCutT::KernelKilled}) {
        SCOPED_TRACE(std::string("round ") + std::to_string(board_.round) + ": " +
                     PowerCutName(cut));
        const powerCutRoundT found = PowerCutRound(board_, cut, random);
        for (const std::string &problem : found.problems)
            ADD_FAILURE() << problem;
        EXPECT_TRUE(found.fsckClean);
        EXPECT_TRUE(found.lostFiles.empty());
        EXPECT_GE(found.filesChecked, 2u);
    }
}

}  // namespace
