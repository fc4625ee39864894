// CLEAR FLASH TOTALLY at the console: the parameter checks, the question,
// and the erase six ticks after a yes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "file_test_secure.h"
#include "file_test_unit.h"
#include "mono_app_main.h"
#include "shell_cmd_file_flash.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr char QUESTION[] =
    "\r\nWARNING: This will delete the operating system, patches,\r\n configurations and licence "
    "files.\r\nAre you sure you wish to proceed? (y/n) > ";
constexpr char STARTED[] = "\r\nFlash formatting started.  It may take several minutes.\r\n";
constexpr char COMPLETED[] = "\r\nFlash formatting successfully completed.\r\n";
constexpr char KEPT[] = "flash:/kept.cfg";

class fileFlashClearTest : public fileUnitTest {
protected:
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string Answer(const char *reply)
    {
        cmdConfirmAnswer(CONSOLE, reply);
        return cmdDriverCollect().text(CONSOLE);
    }
    // `count` ticks of 100 ms with every expiry delivered; what the console got.
    static std::string Ticks(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
        return cmdDriverCollect().text(CONSOLE);
    }
};

TEST_F(fileFlashClearTest, WithoutTotallyOrWithAWordTwiceNothingIsAsked)
{
    Make(KEPT, "kept");
    struct caseT {
        const char *line;
        std::string text;
    };
    const caseT cases[] = {
        {"clear flash",
         "Error (3031259): Invalid parameter combination. The correct command should be:\r\n"
         "CLEAR FL[ASH] TOTAL[LY]."},
        {"clear fl totally totally",
         "Error (3031000): Parameter TOTALLY was incorrectly entered twice on the command line."},
    };
    for (const caseT &c : cases) {
        const std::string shown = Run(c.line);
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.line << ": " << shown;
        EXPECT_EQ(shown.find("WARNING"), std::string::npos) << c.line << ": " << shown;
    }
    EXPECT_EQ(Ticks(10), "");
    EXPECT_EQ(Content(KEPT), "kept");
}

TEST_F(fileFlashClearTest, NoKeepsTheFlash)
{
    Make(KEPT, "kept");
    EXPECT_EQ(Run("clear flash totally"), QUESTION);
    EXPECT_EQ(Answer("n\r"), "");
    EXPECT_EQ(Ticks(10), "");
    EXPECT_EQ(Content(KEPT), "kept");
}

TEST_F(fileFlashClearTest, YesErasesTheFlashSixTicksLater)
{
    Make(KEPT, "kept");
    EXPECT_EQ(Run("clear fl total"), QUESTION);
    EXPECT_EQ(Answer("y\r"), STARTED);
    EXPECT_EQ(Ticks(FLASH_CLEAR_DELAY_TICKS - 1), "");
    EXPECT_EQ(Content(KEPT), "kept") << "erased before the delay ran out";
    EXPECT_EQ(Ticks(1), COMPLETED);
    EXPECT_FALSE(FileIfaceExists(KEPT, nullptr));
    // The erased volume is usable at once.
    Make(KEPT, "again");
    EXPECT_EQ(Content(KEPT), "again");
    EXPECT_EQ(Ticks(10), "") << "the timer is one-shot";
}

// In secure mode the erase is a security officer's alone, as the other
// commands that clear a device.
class fileFlashClearSecureTest : public fileFlashClearTest {
protected:
    void SetUp() override
    {
        fileFlashClearTest::SetUp();
        manager_ = fileTestSecureManagerLogin(CONSOLE);
        ASSERT_NE(manager_, nullptr);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        fileTestSecureManagerLogoff(CONSOLE);
    }
    userRecordT *manager_ = nullptr;
};

TEST_F(fileFlashClearSecureTest, OnlyASecurityOfficerIsAsked)
{
    const std::string refused = Run("clear flash totally");
    EXPECT_NE(refused.find("Error (3031064): Switch is in secure mode.\r\n"
                           " Command needs Security Officer privilege."),
              std::string::npos)
        << refused;
    EXPECT_EQ(refused.find("WARNING"), std::string::npos) << refused;
    // Refused before the parameters are judged.
    EXPECT_EQ(Run("clear flash").find("Invalid parameter combination"), std::string::npos);

    manager_->securityOfficer = 1;
    EXPECT_EQ(Run("clear flash totally"), QUESTION);
    EXPECT_EQ(Answer("n\r"), "");
}

}  // namespace
