// Triggers at the console of a booted unit: the module switch, a time
// trigger that runs its script once in its minute, and the summary table.
#include <string>

#include "system_tty.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

class SystemTriggerTest : public SystemTtyTest {
protected:
    void SetUp() override
    {
        Launch();
        ASSERT_TRUE(ConsoleLogin(&launcher_));
    }
};

TEST_F(SystemTriggerTest, TimeTriggerRunsItsScriptOnceInItsMinute)
{
    EXPECT_NE(Run("enable trigger").find("Info (1053268): The trigger module has been enabled."),
              std::string::npos);
    EXPECT_NE(Run("enable trigger").find("Error (3053266): The trigger module is already enabled."),
              std::string::npos);
    ASSERT_NE(Run("add script=p text=\"add script=hits text=x\"").find("File : p.scp"), std::string::npos);
    Run("set time=07:04:56");
    EXPECT_NE(Run("create trigger=3 time=07:05 name=tape script=p.scp").find("Info (1053262): Trigger successfully added."),
              std::string::npos);

    // The poll runs every 5 s: early in the minute the script adds a line.
    std::string hits;
    TestWaitUntil([&] { return (hits = Run("show script=hits")).find("1:x\r\n") != std::string::npos; }, 15s,
                  500ms);
    // Nothing may happen at the next poll, still in the minute: one whole
    // poll period is waited out.
    std::this_thread::sleep_for(6s);
    hits = Run("show script=hits");
    EXPECT_NE(hits.find("1:x\r\n"), std::string::npos) << Visible(hits);
    EXPECT_EQ(hits.find("2:x"), std::string::npos) << "once in its minute:\n" << Visible(hits);

    const std::string table = Run("show trigger");
    EXPECT_NE(table.find(" TR# Type & Details                Name              En Te Rept #Scr Days/Date"),
              std::string::npos)
        << Visible(table);
    EXPECT_NE(table.find(" 003 Time (07:05)                  tape              Y  N  Yes   01  "), std::string::npos)
        << Visible(table);
    EXPECT_NE(Run("disable trigger").find("Info (1053269)"), std::string::npos);
}

}  // namespace
