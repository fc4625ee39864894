// The SSH server of a booted unit seen from hosts on its eth0, before any
// login: enabled on RSA keys 1 (1024 bits) and 2 (768 bits) it answers on
// port 22 with its protocol 1.5 identification, SHOW SSH shows it with its
// keys and settings, and Telnet's port 23 is closed while it is enabled
// and open again once it is disabled; a host key that is not 128 bits
// larger than the server key is refused with nothing changed. The login
// timer ends a client that stops after the identification, six stalled
// clients fill the six connection slots (a seventh is refused and the
// unit's own SSH command finds no free session), and MAXSESSIONS=0 refuses
// every connection. One unit, as root with Debian's putty-tools; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ssh_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char IDENTIFICATION[] = "ident b'SSH-1.5-Server\\n'";

sshPeersT *peers_f = nullptr;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The value SHOW SSH gives the label: its dots run to column 40, then a
// blank and the value.
std::string Shown(const std::string &display, const std::string &label)
{
    std::smatch found;
    const std::regex line("\n" + label + "\\.+ ([^\r\n]*)\r");
    return std::regex_search(display, found, line) ? found[1].str() : "(no " + label + ")";
}

// "closed I T" lines of ssh_probe.py's stall: the seconds each connection
// lived, by connection.
std::vector<double> Lifetimes(const std::string &said, size_t count)
{
    std::vector<double> lived(count, -1);
    std::istringstream lines(said);
    for (std::string word; lines >> word;)
        if (word == "closed") {
            size_t i = 0;
            double seconds = 0;
            if (lines >> i >> seconds && i < count)
                lived[i] = seconds;
        }
    return lived;
}

class SshServerPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peers_f = new sshPeersT;
        SshPeersStart(*peers_f, "ss");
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
};

TEST_F(SshServerPeersTest, EnabledServerIdentifiesItselfShowsItsKeysAndClosesTelnetUntilDisabled)
{
    // Telnet answers before SSH is enabled.
    EXPECT_TRUE(has(SshPeersIdent(*peers_f, 0, 23), "ident ")) << SshPeersIdent(*peers_f, 0, 23);
    EXPECT_EQ(SshPeersIdent(*peers_f, 0), "refused");

    ASSERT_EQ(SshPeersServerEnable(*peers_f), "");
    const std::string shown = Command("show ssh");
    const std::pair<const char *, const char *> settings[] = {
        {"Version", "1.5"},
        {"SSH Server", "Enabled"},
        {"SCP Service", "Enabled"},
        {"Maximum Sessions", "6"},
        {"Current Sessions", "0"},
        {"Port", "22"},
        {"Host Key ID", "1"},
        {"Host Key Bits", "1024"},
        {"Server Key ID", "2"},
        {"Server Key Bits", "768"},
        {"Login Timeout\\(secs\\)", "60"},
        {"Idle Timeout\\(secs\\)", "Off"},
        {"Authentication Available", "Password,RSA"},
        {"Ciphers Available", "DES,3DES"},
    };
    for (const auto &[label, value] : settings)
        EXPECT_EQ(Shown(shown, label), value) << shown;

    // Both hosts get the identification line, and only it, first.
    EXPECT_EQ(SshPeersIdent(*peers_f, 0), IDENTIFICATION);
    EXPECT_EQ(SshPeersIdent(*peers_f, 1), IDENTIFICATION);
    EXPECT_EQ(SshPeersIdent(*peers_f, 0, 23), "refused");

    // Keys too close in size change nothing.
    const std::string refused = Command("enable ssh server hostkey=2 serverkey=1");
    EXPECT_TRUE(has(refused, "Host key must be 128 bits larger than server key")) << refused;
    const std::string after = Command("show ssh");
    EXPECT_EQ(Shown(after, "Host Key ID"), "1") << after;
    EXPECT_EQ(Shown(after, "Server Key ID"), "2") << after;
    EXPECT_EQ(SshPeersIdent(*peers_f, 0), IDENTIFICATION);

    // Disabled, port 22 closes and Telnet answers again; enabled, the other
    // way round.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"disable ssh server"}), "");
    EXPECT_EQ(Shown(Command("show ssh"), "SSH Server"), "Disabled");
    EXPECT_EQ(SshPeersIdent(*peers_f, 0), "refused");
    EXPECT_TRUE(has(SshPeersIdent(*peers_f, 1, 23), "ident ")) << SshPeersIdent(*peers_f, 1, 23);
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"enable ssh server hostkey=1 serverkey=2"}), "");
    EXPECT_EQ(SshPeersIdent(*peers_f, 1), IDENTIFICATION);
    EXPECT_EQ(SshPeersIdent(*peers_f, 1, 23), "refused");
}

TEST_F(SshServerPeersTest, LoginTimerEndsAStalledClientAndTheSixSlotsBoundTheConnections)
{
    if (Shown(Command("show ssh"), "SSH Server") != "Enabled") {
        ASSERT_EQ(SshPeersServerEnable(*peers_f), "");
    }

    // A client that stops after its identification is ended by the login
    // timer, no sooner than its 5 s (less a 100 ms tick).
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server logintimeout=5"}), "");
    const std::string stalled = SshPeersProbe(*peers_f, 0, {"stall", SSH_PEERS_UNIT_ADDRESS, "22", "1", "40"});
    ASSERT_TRUE(has(stalled, "held 1")) << stalled;
    const double lived = Lifetimes(stalled, 1)[0];
    EXPECT_GE(lived, 4.8) << stalled;
    EXPECT_LT(lived, 30) << stalled;

    // Six stalled clients take every slot: a seventh connection is closed
    // before any identification, the first six stay up, and the unit's own
    // client finds no free session. Each ends with its login timer.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server logintimeout=30"}), "");
    TestProcess six({"/usr/bin/python3", SSH_PROBE, "stall", SSH_PEERS_UNIT_ADDRESS, "22", "6", "60"},
                    peers_f->hosts[0].get());
    ASSERT_TRUE(six.WaitForOutput("held 6", 30s));
    EXPECT_EQ(Shown(Command("show ssh"), "Current Sessions"), "6");
    EXPECT_EQ(SshPeersIdent(*peers_f, 1), "closed");
    const std::string client = Command(std::string("ssh ") + SSH_PEERS_UNIT_ADDRESS + " user=alice password=nothing");
    EXPECT_TRUE(has(client, "No free Secure Shell sessions")) << client;
    int status = -1;
    std::string said;
    EXPECT_TRUE(six.Wait(60s, &status, &said)) << said;
    const std::vector<double> lives = Lifetimes(said, 6);
    for (size_t i = 0; i < lives.size(); i++)
        EXPECT_GE(lives[i], 20) << "connection " << i << " ended before its login timer:\n" << said;

    // No sessions allowed: every connection is refused, until allowed again.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server maxsessions=0"}), "");
    EXPECT_EQ(SshPeersIdent(*peers_f, 0), "closed");
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server maxsessions=6 logintimeout=60"}), "");
    EXPECT_EQ(SshPeersIdent(*peers_f, 0), IDENTIFICATION);
}

}  // namespace
