// Security mode on a booted unit: ENABLE SYSTEM SECURITY_MODE needs a
// Security Officer and writes the marker that the next start reads; the
// protected files then survive a power cycle; DISABLE is a security
// command that only a Security Officer may run, asks before it deletes the
// marker and the protected files, and asks again for the password once the
// security window has closed.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "file_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_files.h"
#include "system_tty.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 40s;
constexpr char OFFICER_NAME[] = "secoff";
constexpr char OFFICER_PASSWORD[] = "hidden";
constexpr char OFFICER_PROMPT[] = "\r\nSecOff > ";
constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";
constexpr char MARKER_FILE[] = "flash:/enabled.sec";
constexpr char MARKER[] = "SECMODE1";
// The protected files: keys and data of the encryption engine.
constexpr const char *PROTECTED[] = {"flash:/keys.ddo", "flash:/host.ukf", "flash:/store.stk"};
constexpr char ENABLE[] = "enable system security_mode";
constexpr char DISABLE[] = "disable system security_mode";
constexpr char RESTART_QUESTION[] =
    "Do you wish to proceed with restart using specified config?(y/n)  ";
constexpr char QUESTION[] =
    "\r\nWarning: This command will disable security mode and delete all security files.\r\n"
    "Are you sure you wish to proceed?(y/n)  ";

class SystemSecModeTest : public SystemTtyTest {
protected:
    // Logs the user in at the login prompt that shows at or after `from`.
    ::testing::AssertionResult LoginAs(const std::string &name, const std::string &password,
                                       size_t from, const char *prompt = MANAGER_PROMPT)
    {
        if (auto shown = Shows("login: ", from); !shown)
            return shown;
        if (auto asked = Type(name + "\r", "Password: "); !asked)
            return asked;
        return Type(password + "\r", prompt);
    }

    // Checks, from a client of the unit, that the protected files exist or
    // not and what the marker file holds ("" for no file).
    ::testing::AssertionResult FilesAre(bool protectedKept, const std::string &marker)
    {
        const int status = SystemClientRun(
            unitId_,
            [protectedKept, &marker] {
                ASSERT_TRUE(FileInterfaceInitialise());
                for (const char *name : PROTECTED)
                    EXPECT_EQ(FileIfaceExists(name, nullptr) != FALSE, protectedKept) << name;
                std::string text;
                const fileHandleT handle = FileIfaceOpen(MARKER_FILE, FILE_MODE_READ, nullptr);
                if (!FileIfaceHandleIsInvalid(handle)) {
                    char bytes[32] = {};
                    FileIfaceRead(handle, bytes, sizeof bytes - 1, nullptr);
                    FileIfaceClose(handle, nullptr);
                    text = bytes;
                }
                EXPECT_EQ(text, marker);
            },
            CLIENT_LIMIT);
        if (status != 0)
            return ::testing::AssertionFailure() << "the client's checks failed (" << status << ")";
        return ::testing::AssertionSuccess();
    }

    // Runs a command line at the officer's prompt: what the console showed
    // from the command's echo to the next prompt ("" when none came).
    std::string RunAsOfficer(const std::string &command)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(&launcher_, command + "\r") || !Shows(command + "\r\n", from) ||
            !Shows(OFFICER_PROMPT, from + command.size()))
            return "";
        return Since(from);
    }

    void PowerCycle(size_t starts)
    {
        const boardctlRunT run = Boardctl({"--board", launcher_.boardDirectory, "power-cycle"});
        ASSERT_EQ(run.status, 0) << run.reply;
        StartupExpect(starts);
    }
};

TEST_F(SystemSecModeTest, WithoutASecurityOfficerNothingIsEnabled)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    EXPECT_NE(Run(ENABLE).find(
                  "Error (3034061): Can not enable system secure mode - SecOff user not found."),
              std::string::npos)
        << Visible(SystemOutputGet(&launcher_));
    EXPECT_TRUE(FilesAre(false, ""));
    EXPECT_NE(Run(DISABLE).find("Error (3034056): Security Mode already has been disabled."),
              std::string::npos);
}

TEST_F(SystemSecModeTest, EnabledModeKeepsTheFilesUntilAnOfficerDisablesIt)
{
    Launch({OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    std::vector<systemFileT> files;
    for (const char *name : PROTECTED)
        files.push_back({name, "secret"});
    ASSERT_TRUE(SystemFilesPut(unitId_, files));

    std::string shown = Run(ENABLE);
    EXPECT_NE(shown.find("Info (1034003): Operation successful."), std::string::npos)
        << Visible(shown);
    ASSERT_TRUE(FilesAre(true, MARKER));
    shown = Run(ENABLE);
    EXPECT_NE(shown.find("Info (1034057): Security Mode already has been enabled."),
              std::string::npos)
        << Visible(shown);
    EXPECT_NE(Run("show log").find("Security Mode enabled"), std::string::npos);

    // The next start finds the marker and keeps the protected files.
    size_t from = Mark();
    PowerCycle(2);
    ASSERT_TRUE(FilesAre(true, MARKER));

    // The manager is no Security Officer: refused, nothing deleted.
    ASSERT_TRUE(LoginAs("manager", "friend", from));
    shown = Run(DISABLE);
    EXPECT_NE(shown.find("Error (3034064): Switch is in secure mode."), std::string::npos)
        << Visible(shown);
    EXPECT_EQ(shown.find("(y/n)"), std::string::npos);
    ASSERT_TRUE(FilesAre(true, MARKER));

    from = Mark();
    ASSERT_TRUE(Type("logoff\r", "login: "));
    ASSERT_TRUE(LoginAs(OFFICER_NAME, OFFICER_PASSWORD, from, OFFICER_PROMPT));
    // A warm restart with a configuration waits for its answer; N keeps the
    // unit running, and the prompt comes back however long the answer took
    // (here well past the prompt's 0.2 s redraw after the question).
    ASSERT_TRUE(Type("restart router config=none\r", RESTART_QUESTION));
    ASSERT_TRUE(Type("x\r", RESTART_QUESTION));
    // The late answer is what is tested: it comes well after the redraw.
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(Type("n\r", OFFICER_PROMPT));

    // Once the security window has closed the officer gives the password
    // again; then the question, asked again until Y or N. The window, the
    // shortest the command takes, is waited out: its closing is what is
    // tested, and nothing shows it before the next security command.
    RunAsOfficer("set user securedelay=10");
    std::this_thread::sleep_for(11s);
    ASSERT_TRUE(Type(std::string(DISABLE) + "\r", "enter your password at the prompt"));
    ASSERT_TRUE(Type(std::string(OFFICER_PASSWORD) + "\r", QUESTION));
    ASSERT_TRUE(Type("x\r", QUESTION));
    // Again an answer given well after the question's redraw.
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(Type("n\r", OFFICER_PROMPT));
    ASSERT_TRUE(FilesAre(true, MARKER));
    ASSERT_TRUE(Type(std::string(DISABLE) + "\r", QUESTION));
    ASSERT_TRUE(Type("y\r", "Info (1034003): Operation successful."));
    EXPECT_TRUE(FilesAre(false, ""));
    EXPECT_NE(RunAsOfficer("show log").find("Security Mode disabled"), std::string::npos);
}

}  // namespace
