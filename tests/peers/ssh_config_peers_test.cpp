// The SSH server in a saved configuration on a booted unit: with the host
// and server keys made in the key store, the server enabled with its
// timeouts, session limit and lifetime and the SCP service off (SET SSH
// SERVER without SCP having turned it on again), the client's login
// timeout, a password user restricted to host h1 and a disabled one, CREATE
// CONFIG writes the module's lines with the password as its MD5 digest
// (nothing of the password on the flash). In security mode, which keeps
// the key files through a restart, a `boardctl reset` replays the script
// without an error; SHOW SSH and SHOW SSH USER, typed by the security
// officer, give what they gave before, and the user logs in from h1 with
// PuTTY's plink with nothing retyped: the host key plink cached before the
// reset still matches, h2 and the disabled user are refused. One unit, as
// root with putty-tools; skipped otherwise.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ssh_peers.h"
#include "system_shell.h"
#include "system_shown_file.h"
#include "utlmd5.h"

namespace {

using namespace std::chrono_literals;

constexpr char ALICE_PASSWORD[] = "AlicePw1";
constexpr char CAROL_PASSWORD[] = "CarolPw2";
constexpr char OFFICER_PASSWORD[] = "Officer3";
constexpr char OFFICER_PROMPT[] = "\r\nSecOff > ";
constexpr char CONFIG[] = "sshsave.cfg";
// What plink's command shows (a manager's display in security mode too).
constexpr char SHOWN[] = "Installed Hardware";
constexpr auto LOGIN_LIMIT = 60s;  // two RSA jobs on a loaded machine

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string Md5Upper(const std::string &text)
{
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(reinterpret_cast<const uint8_t *>(text.data()), static_cast<uint32_t>(text.size()), digest);
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// The lines of a display that name SSH settings: the label, its dots and
// the value, as one text to compare before and after the reset.
std::string Settings(const std::string &display)
{
    std::string lines;
    const std::regex item("[A-Z][A-Za-z ()]*\\.{2,} [^\r\n]*");
    for (auto found = std::sregex_iterator(display.begin(), display.end(), item); found != std::sregex_iterator();
         ++found)
        if (!has(found->str(), "Current Sessions"))
            lines += found->str() + "\n";
    return lines;
}

// The rows of SHOW SSH USER's list, without the prompt after them.
std::string UserRows(const std::string &display)
{
    const size_t rule = display.find(std::string(76, '-'));
    if (rule == std::string::npos)
        return "";
    const size_t first = rule + 76 + 2;
    return display.substr(first, display.find("\r\n\r\n", first) - first);
}

sshPeersT *peers_f = nullptr;

class SshConfigPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peers_f = new sshPeersT;
        sshPeersSetupT setup;
        setup.settings = {std::string("add user=alice password=") + ALICE_PASSWORD + " privilege=manager",
                          std::string("add user=carol password=") + CAROL_PASSWORD + " privilege=manager",
                          std::string("add user=secoff password=") + OFFICER_PASSWORD + " privilege=securityOfficer"};
        SshPeersStart(*peers_f, "sc", setup);
    }
    static void TearDownTestSuite()
    {
        SshPeersEnd(*peers_f);
        delete peers_f;
        peers_f = nullptr;
    }
    void SetUp() override
    {
        if (!peers_f->missing.empty())
            GTEST_SKIP() << peers_f->missing;
        ASSERT_TRUE(peers_f->booted) << SystemOutputGet(&peers_f->unit.launcher);
    }
    static std::string Command(const std::string &line) { return SshPeersCommand(*peers_f, line); }
    // In security mode the SSH commands are the security officer's: the
    // console logs in as the officer, whose prompt ends each line.
    static ::testing::AssertionResult OfficerLogin()
    {
        systemProcessT *console = &peers_f->unit.launcher;
        const size_t passwords = SystemOutputCount(console, "Password: ");
        const size_t prompts = SystemOutputCount(console, OFFICER_PROMPT);
        if (!SystemInputWrite(console, "login secoff\r") ||
            !SystemOutputWait(console, "Password: ", frontHostsUnitT::COMMAND_LIMIT, passwords + 1) ||
            !SystemInputWrite(console, std::string(OFFICER_PASSWORD) + "\r") ||
            !SystemOutputWait(console, OFFICER_PROMPT, frontHostsUnitT::COMMAND_LIMIT, prompts + 1))
            return ::testing::AssertionFailure() << "no officer login:\n" << SystemOutputGet(console);
        return ::testing::AssertionSuccess();
    }
    static std::string OfficerCommand(const std::string &line)
    {
        systemProcessT *console = &peers_f->unit.launcher;
        const size_t prompts = SystemOutputCount(console, OFFICER_PROMPT);
        const size_t start = SystemOutputGet(console).size();
        std::string answer;
        const bool answered =
            SystemInputWrite(console, line + "\r") &&
            SystemAnswerWait(console, line, OFFICER_PROMPT, start, prompts,
                             std::chrono::steady_clock::now() + frontHostsUnitT::COMMAND_LIMIT, false, [] {}, &answer);
        EXPECT_TRUE(answered) << "no prompt after " << line << ":\n" << SystemOutputGet(console);
        return answer;
    }
    static std::string FlashFile(const std::string &name)
    {
        return Shell("MTOOLS_SKIP_CHECK=1 mtype -i " + peers_f->unit.board + "/flash.bin ::" + name).output;
    }
    // plink as `user` from host h running SHOW SYSTEM on the unit.
    static sshPeersRunT Login(uint32_t h, const std::string &user, const std::string &password)
    {
        return SshPeersPlink(*peers_f, h, "3des", user, password, "show system", "", LOGIN_LIMIT);
    }
};

TEST_F(SshConfigPeersTest, SavedServerAndUsersComeBackAfterAResetWithThePasswordNeverInTheClear)
{
    ASSERT_EQ(SshPeersServerEnable(*peers_f), "");
    // SET SSH SERVER without SCP turns the SCP service back on.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server scp=off"}), "");
    ASSERT_TRUE(std::regex_search(Command("show ssh"), std::regex("SCP Service\\.+ Disabled")));
    ASSERT_EQ(
        SshPeersConfigure(*peers_f, {"set ssh server idletimeout=600 maxsessions=4 logintimeout=30 expirytime=2"}), "");
    EXPECT_TRUE(std::regex_search(Command("show ssh"), std::regex("SCP Service\\.+ Enabled")));
    // Saved off, the service stays off through both server lines of the
    // script.
    ASSERT_EQ(SshPeersConfigure(*peers_f,
                                {"set ssh server scp=off",
                                 "set ssh client logintimeout=40",
                                 std::string("add ssh user=alice password=") + ALICE_PASSWORD + " ipaddress=" +
                                     SshPeersHostAddress(0),
                                 std::string("add ssh user=carol password=") + CAROL_PASSWORD,
                                 "disable ssh user=carol"}),
              "");
    ASSERT_TRUE(SshPeersHostKeyAccept(*peers_f, 0));
    const std::string hostKey = SshPeersHostKeyCached(*peers_f);
    ASSERT_TRUE(has(Login(0, "alice", ALICE_PASSWORD).output, SHOWN));
    const std::string before = Settings(Command("show ssh"));
    const std::string usersBefore = Command("show ssh user");
    ASSERT_TRUE(has(before, "Host Key Bits")) << before;

    ASSERT_TRUE(has(Command(std::string("create config=") + CONFIG), "Operation successful"));
    const std::string file = FlashFile(CONFIG);
    EXPECT_TRUE(has(file, "enable ssh server serverkey=2 hostkey=1 expirytime=2 logintimeout=30 scp=dis\r\n"))
        << file;
    EXPECT_TRUE(has(file, "set ssh server idletimeout=600 maxsessions=4 scp=dis\r\n")) << file;
    EXPECT_TRUE(has(file, "set ssh client logintimeout=40\r\n")) << file;
    EXPECT_TRUE(has(file, "add ssh user=alice password=" + Md5Upper(ALICE_PASSWORD) + " ipaddress=" +
                              SshPeersHostAddress(0) + " \r\n"))
        << file;
    EXPECT_TRUE(
        has(file, "add ssh user=carol password=" + Md5Upper(CAROL_PASSWORD) + " \r\ndisable ssh user=carol\r\n"))
        << file;
    const std::string flash = FileText(peers_f->unit.board + "/flash.bin");
    ASSERT_FALSE(flash.empty());
    for (const char *clear : {ALICE_PASSWORD, CAROL_PASSWORD})
        EXPECT_FALSE(has(file, clear) || has(flash, clear)) << clear << " on the flash:\n" << file;

    ASSERT_TRUE(has(Command(std::string("set config=") + CONFIG), "Operation successful"));
    // The key files outlive the restart only in security mode.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"enable system security_mode"}), "");
    const size_t from = SystemOutputGet(&peers_f->unit.launcher).size();
    ASSERT_TRUE(FrontHostsUnitReset(peers_f->unit));
    const std::string boot = SystemOutputGet(&peers_f->unit.launcher).substr(from);
    EXPECT_TRUE(has(boot, std::string(" Executing configuration script <") + CONFIG + ">")) << boot;
    EXPECT_FALSE(has(boot, "Error") || has(boot, "was not recognised")) << boot << "\nfrom the file:\n" << file;

    ASSERT_TRUE(OfficerLogin());
    EXPECT_EQ(Settings(OfficerCommand("show ssh")), before);
    EXPECT_EQ(UserRows(OfficerCommand("show ssh user")), UserRows(usersBefore));
    ASSERT_FALSE(UserRows(usersBefore).empty()) << usersBefore;
    // Nothing retyped: the same host key, the same password, the same
    // restriction and the disabled user still refused.
    const sshPeersRunT again = Login(0, "alice", ALICE_PASSWORD);
    EXPECT_TRUE(again.ended && has(again.output, SHOWN)) << again.output;
    EXPECT_EQ(SshPeersHostKeyCached(*peers_f), hostKey);
    const sshPeersRunT elsewhere = Login(1, "alice", ALICE_PASSWORD);
    EXPECT_TRUE(elsewhere.ended && elsewhere.status != 0 && !has(elsewhere.output, SHOWN))
        << elsewhere.output;
    const sshPeersRunT disabled = Login(0, "carol", CAROL_PASSWORD);
    EXPECT_TRUE(disabled.ended && disabled.status != 0 && !has(disabled.output, SHOWN)) << disabled.output;
}

}  // namespace
