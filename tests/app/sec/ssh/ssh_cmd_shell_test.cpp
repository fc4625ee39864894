// The SSH commands through the real command processor: the refusals of
// lines whose parameters do not go together, the user records the user
// commands leave, the configuration lines and their replay (a password user
// by its digest), the SHOW SSH displays, DELETE SSH SESSION's choice of
// slots and the debug flags.
#include <gtest/gtest.h>

#include <openssl/md5.h>

#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "ip.h"
#include "ipv6.h"
#include "sec_test_setup.h"
#include "ssh.h"
#include "sshcmd.h"
#include "sshint.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint16_t CONSOLE = 16;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string Md5Hex(const std::string &text)
{
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const uint8_t *>(text.data()), text.size(), digest);
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

std::string DigestHex(const sshUserT *user)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : user->digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

class sshCmdShellTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        // The pool and utilities once per program, whichever fixture is first.
        secTestUtilitiesReady();
        sshInitialise();
        saved_f = sshServer_g;
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ipEnabledSet(1);
        ipv6Enabled_g = 1;
        RemoveUsers();
    }
    void TearDown() override
    {
        RemoveUsers();
        for (uint32_t slot = 0; slot < SSH_SESSION_SLOTS; ++slot)
            if (sshServer_g.sessions[slot] == &sessions_f[slot])
                sshServer_g.sessions[slot] = nullptr;
        // The settings the tests changed by hand go back to the start-up ones.
        sshServer_g.enabled = saved_f.enabled;
        sshServer_g.maxSessions = saved_f.maxSessions;
        sshServer_g.debugFlags = saved_f.debugFlags;
        sshServer_g.debugHandle = saved_f.debugHandle;
        sshServer_g.hostKeyId = saved_f.hostKeyId;
        sshServer_g.serverKeyId = saved_f.serverKeyId;
        sshServer_g.keyLifetime = saved_f.keyLifetime;
        sshServer_g.loginTimeout = saved_f.loginTimeout;
        sshServer_g.idleTimeout = saved_f.idleTimeout;
        sshServer_g.clientLoginTimeout = saved_f.clientLoginTimeout;
        sshServer_g.clientIdleTimeout = saved_f.clientIdleTimeout;
        sshServer_g.ciphersMask = saved_f.ciphersMask;
        sshServer_g.counters = saved_f.counters;
        sshScpServiceSet(1);
        sshScpPreserveSet(1);
        ipEnabledSet(0);
        ipv6Enabled_g = 0;
    }
    static void RemoveUsers()
    {
        while (sshUserT *user = sshUserNext(nullptr))
            sshUserRemove(user);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string ConfigLines()
    {
        cmdDriverCollect();
        sshConfigWrite(CONSOLE, 1);
        std::string text = cmdDriverCollect().text(CONSOLE);
        // Only the module's lines, without the writer's heading.
        const size_t first = text.find("\r\n");
        std::string lines;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            if (!line.empty() && line[0] != '#')
                lines += line + "\n";
            at = end + 2;
        }
        (void)first;
        return lines;
    }
    // A session record in a slot of the table, as the session layer would
    // have made it.
    static sshSessionT *Session(uint32_t slot, uint32_t mode, uint32_t state, const char *user, uint32_t last)
    {
        sshSessionT *session = &sessions_f[slot];
        std::memset(session, 0, sizeof *session);
        session->tag = SSH_SESSION_TAG;
        session->number = slot;
        session->listener = slot < SSH_SLOT_FIRST ? 1 : 0;
        session->serverRole = 1;
        session->rxEnabled = 1;
        session->serviceMode = mode;
        session->protocolState = state;
        std::strcpy(session->userName, user);
        session->family = SSH_FAMILY_IPV4;
        const uint8_t address[4] = {198, 18, 0, static_cast<uint8_t>(last)};
        std::memcpy(session->address, address, sizeof address);
        sshServer_g.sessions[slot] = session;
        return session;
    }
    static sshServerT saved_f;
    static sshSessionT sessions_f[SSH_SESSION_SLOTS];
};

sshServerT sshCmdShellTest::saved_f;
sshSessionT sshCmdShellTest::sessions_f[SSH_SESSION_SLOTS];

TEST_F(sshCmdShellTest, LinesWhoseParametersDoNotGoTogetherAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(Has(Run("ADD SSH USER=alice PASSWORD=secret"), "Operation successful"));
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"ADD SSH USER=\"al ice\" PASSWORD=x", "Bad username entered"},
        {"ADD SSH USER=bob", "Authentication required"},
        {"ADD SSH USER=bob PASSWORD", "Password required"},
        {"ADD SSH USER=bob KEYID", "Key ID required"},
        {"ADD SSH USER=bob PASSWORD=x KEYID=3", "Mutually exclusive parameters on same line"},
        {"ADD SSH USER=bob KEYID=3 PASSWORD=x", "Mutually exclusive parameters on same line"},
        {"ADD SSH USER=bob PASSWORD=x MASK=255.0.0.0", "Parameter not seen. IPADDRESS must precede MASK"},
        {"ADD SSH USER=bob PASSWORD=x IPADDRESS=198.18.0.0 MASK=255.0.255.0",
         "Parameter MASK, invalid IP address or netmask \"255.0.255.0\""},
        {"ADD SSH USER=bob PASSWORD=x USER=carol", "Parameter USER was incorrectly entered twice"},
        {"ADD SSH USER=bob PASSWORD=x IPADDRESS=198.18.0.1 IPADDRESS=198.18.0.2",
         "Parameter IPADDRESS was incorrectly entered twice"},
        {"ADD SSH USER=bob PASSWORD=0123456789abcdef0123456789abcdeg", "Bad password entered"},
        {"ADD SSH USER=alice PASSWORD=other", "User already exists"},
        {"ADD SSH USER=Alice2 PASSWORD=x IPADDRESS=nowhere", "The hostname or IP address is invalid"},
        {"SET SSH USER=nobody PASSWORD=x", "Bad username entered"},
        {"SET SSH USER=ALICE PASSWORD=x", "Bad username entered"},
        {"SET SSH USER=alice PASSWORD", "Password required"},
        {"SET SSH USER=alice HOSTKEY=1", "not recognised as a parameter"},
        {"DELETE SSH USER=nobody", "Bad username entered"},
        {"ENABLE SSH USER=nobody", "Bad username entered"},
        {"DISABLE SSH USER=nobody", "Bad username entered"},
        {"SHOW SSH USER=nobody", "Bad username entered"},
        {"SET SSH", "One or more parameters may be missing"},
        {"ENABLE SSH", "One or more parameters may be missing"},
        {"DISABLE SSH", "One or more parameters may be missing"},
        {"ENABLE SSH SERVER HOSTKEY=1", "Key ID required"},
        {"ENABLE SSH SERVER SERVERKEY=2 IDLETIMEOUT=5", "not recognised as a parameter"},
        {"ENABLE SSH USER=alice DEBUG", "not recognised as a parameter"},
        {"SET SSH CLIENT MAXSESSIONS=2", "not recognised as a parameter"},
        {"SET SSH SERVER LOGINTIMEOUT=0", "LOGINTIMEOUT"},
        {"SET SSH SERVER EXPIRYTIME=169", "EXPIRYTIME"},
    };
    const sshUserT *alice = sshUserFind("alice");
    ASSERT_NE(alice, nullptr);
    const std::string digest = DigestHex(alice);
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
        EXPECT_FALSE(Has(out, "Operation successful")) << c.line;
        EXPECT_EQ(sshUserFind("bob"), nullptr) << c.line;
        EXPECT_EQ(sshUserNext(sshUserNext(nullptr)), nullptr) << c.line << ": one user only";
        EXPECT_EQ(DigestHex(alice), digest) << c.line;
        EXPECT_EQ(alice->status, 1u) << c.line;
    }
    EXPECT_EQ(sshServer_g.enabled, 0u);
}

TEST_F(sshCmdShellTest, TheServersOwnRefusalsPrintTheModulesTexts)
{
    // As at start-up, before any SSH command has printed a message.
    utlMsgModuleTableSet(SSH_MODULE_ID, utlMsgTableT());
    const std::string out = Run("ENABLE SSH SERVER HOSTKEY=41 SERVERKEY=42");
    EXPECT_TRUE(Has(out, "Host key is not valid")) << out;
    EXPECT_FALSE(Has(out, "Internal error")) << out;
    EXPECT_EQ(sshServer_g.enabled, 0u);

    // A refused line on a running server leaves its SCP service off.
    sshServer_g.enabled = 1;
    sshScpServiceSet(0);
    for (const char *line : {"ENABLE SSH SERVER HOSTKEY=41 SERVERKEY=42", "SET SSH SERVER HOSTKEY=41 SERVERKEY=42"}) {
        EXPECT_TRUE(Has(Run(line), "Host key is not valid")) << line;
        EXPECT_EQ(sshScpServiceGet(), 0u) << line;
    }
}

// The values of a line as the parser leaves them: a user and a password.
sshCmdParamsT PasswordLine(const char *password)
{
    sshCmdParamsT params{};
    params.given[SSH_PARAM_USER] = 1;
    params.valued[SSH_PARAM_USER] = 1;
    std::strcpy(params.user, "alice");
    params.given[SSH_PARAM_PASSWORD] = 1;
    params.valued[SSH_PARAM_PASSWORD] = 1;
    std::strcpy(params.password, password);
    params.mask = 0xFFFFFFFF;
    return params;
}

TEST_F(sshCmdShellTest, ThePasswordOfALineIsWipedOnceUsed)
{
    // ADD and SET SSH USER keep the digest only.
    for (const auto action : {sshCmdAdd, sshCmdSet}) {
        sshCmdParamsT params = PasswordLine("Wipe-Me-77");
        cmdContextT context{};
        context.handle = CONSOLE;
        context.privilege = 2;
        context.cmdFromScript = 1;
        context.valueArea = &params;
        EXPECT_EQ(action(&context, nullptr), 1) << cmdDriverCollect().text(CONSOLE);
        EXPECT_EQ(params.password[0], 0);
    }
    ASSERT_NE(sshUserFind("alice"), nullptr);
    EXPECT_EQ(DigestHex(sshUserFind("alice")), Md5Hex("Wipe-Me-77"));

    // The SSH command: a connection that cannot be made fails the command
    // and leaves no password either.
    sshCmdParamsT params = PasswordLine("Wipe-Me-77");
    params.family = SSH_FAMILY_IPV4;
    const uint8_t address[4] = {198, 18, 0, 1};
    std::memcpy(params.address, address, sizeof address);
    cmdContextT context{};
    context.handle = CONSOLE;
    context.valueArea = &params;
    ttyModuleInit();
    ASSERT_EQ(ttySessionAllocate(CONSOLE), CONSOLE);
    for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot)
        Session(slot, SSH_MODE_SHELL, SSH_STATE_OPEN, "bob", slot);
    EXPECT_EQ(sshCliCommand(&context, nullptr), 0);
    ttyReset();
    const std::string refusal = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(Has(refusal, "Failed to connect") || Has(refusal, "No free Secure Shell sessions")) << refusal;
    EXPECT_EQ(params.password[0], 0);
}

TEST_F(sshCmdShellTest, UserCommandsLeaveTheRecordsTheLoginChecks)
{
    const cmdDriverResultT added =
        cmdDriverRun("ADD SSH USER=alice PASSWORD=secret IPADDRESS=198.18.0.0 MASK=255.255.0.0");
    EXPECT_TRUE(Has(added.text(CONSOLE), "Operation successful"));
    bool logged = false;
    for (const logRecordedT &record : added.logs)
        if (record.module == SSH_MODULE_ID && record.type == SSH_LOG_TYPE && record.subtype == SSH_LOG_ADD &&
            record.source == "sshcmd" && record.text == "Secure Shell user alice added.")
            logged = true;
    EXPECT_TRUE(logged);
    const std::string hex = Md5Hex("0123456789");
    EXPECT_TRUE(Has(Run("ADD SSH USER=carol PASSWORD=" + hex), "Operation successful"));
    EXPECT_TRUE(Has(Run("ADD SSH USER=bob KEYID=3 IPADDRESS=2001:db8::7"), "Operation successful"));

    const sshUserT *alice = sshUserFind("alice");
    const sshUserT *bob = sshUserFind("bob");
    const sshUserT *carol = sshUserFind("carol");
    ASSERT_TRUE(alice != nullptr && bob != nullptr && carol != nullptr);
    EXPECT_EQ(sshUserNext(nullptr), bob) << "the newest user first";
    EXPECT_EQ(alice->method, SSH_AUTH_PASSWORD);
    EXPECT_EQ(DigestHex(alice), Md5Hex("secret"));
    EXPECT_EQ(alice->keyId, SSH_KEY_NONE);
    EXPECT_EQ(alice->address.family, SSH_FAMILY_IPV4);
    EXPECT_EQ(alice->address.address[0], 198);
    EXPECT_EQ(alice->address.address[1], 18);
    EXPECT_EQ(alice->mask, 0xFFFF0000u);
    EXPECT_EQ(alice->shell, 1u);
    EXPECT_EQ(alice->status, 1u);
    EXPECT_EQ(DigestHex(carol), hex) << "32 hexadecimal digits are the digest itself";
    EXPECT_EQ(bob->method, SSH_AUTH_RSA);
    EXPECT_EQ(bob->keyId, 3);
    EXPECT_EQ(bob->address.family, SSH_FAMILY_IPV6);
    EXPECT_EQ(bob->address.address[15], 7);
    EXPECT_EQ(bob->mask, 0xFFFFFFFFu);

    // SET enables without clearing the consecutive failures; ENABLE clears them.
    sshUserT *locked = sshUserFind("alice");
    locked->status = 0;
    locked->consecutiveFailures = 5;
    EXPECT_TRUE(Has(Run("SET SSH USER=alice KEYID=4"), "Operation successful"));
    EXPECT_EQ(locked->status, 1u);
    EXPECT_EQ(locked->consecutiveFailures, 5u);
    EXPECT_EQ(locked->method, SSH_AUTH_RSA);
    EXPECT_EQ(locked->keyId, 4);
    EXPECT_EQ(locked->address.family, SSH_FAMILY_IPV4) << "the restriction stays without IPADDRESS";
    EXPECT_TRUE(Has(Run("SET SSH USER=alice PASSWORD=other IPADDRESS=198.18.1.1"), "Operation successful"));
    EXPECT_EQ(locked->method, SSH_AUTH_PASSWORD);
    EXPECT_EQ(locked->keyId, 0);
    EXPECT_EQ(DigestHex(locked), Md5Hex("other"));
    EXPECT_EQ(locked->mask, 0xFFFFFFFFu);
    EXPECT_EQ(locked->address.address[3], 1);
    EXPECT_TRUE(Has(Run("DISABLE SSH USER=alice"), "Operation successful"));
    EXPECT_EQ(locked->status, 0u);
    EXPECT_TRUE(Has(Run("ENABLE SSH USER=alice"), "Operation successful"));
    EXPECT_EQ(locked->status, 1u);
    EXPECT_EQ(locked->consecutiveFailures, 0u);

    const cmdDriverResultT deleted = cmdDriverRun("DELETE SSH USER=carol");
    EXPECT_TRUE(Has(deleted.text(CONSOLE), "Operation successful"));
    EXPECT_EQ(sshUserFind("carol"), nullptr);
    bool deleteLogged = false;
    for (const logRecordedT &record : deleted.logs)
        if (record.subtype == SSH_LOG_DEL && record.text == "Secure Shell user carol deleted.")
            deleteLogged = true;
    EXPECT_TRUE(deleteLogged);
}

TEST_F(sshCmdShellTest, ConfigurationLinesReplayTheSameModuleWithoutAPassword)
{
    ASSERT_TRUE(Has(Run("ADD SSH USER=alice PASSWORD=secret IPADDRESS=198.18.0.0 MASK=255.255.0.0"), "successful"));
    ASSERT_TRUE(Has(Run("ADD SSH USER=bob KEYID=3 IPADDRESS=2001:db8::7"), "successful"));
    ASSERT_TRUE(Has(Run("ADD SSH USER=carol PASSWORD=" + Md5Hex("x")), "successful"));
    ASSERT_TRUE(Has(Run("DISABLE SSH USER=carol"), "successful"));
    ASSERT_TRUE(Has(Run("SET SSH CLIENT LOGINTIMEOUT=45 PRESERVEMTIME=OFF"), "successful"));
    // The server as a successful ENABLE SSH SERVER leaves it.
    sshServer_g.enabled = 1;
    sshServer_g.hostKeyId = 1;
    sshServer_g.serverKeyId = 2;
    sshServer_g.keyLifetime = 5400;
    sshServer_g.loginTimeout = 20;
    sshServer_g.idleTimeout = 300;
    sshScpServiceSet(0);

    // Oldest first: the replay links each at the front again.
    const std::string users = "add ssh user=alice password=" + Md5Hex("secret") +
                              " ipaddress=198.18.0.0 mask=255.255.0.0\n"
                              "add ssh user=bob keyid=3 ipaddress=2001:db8::7 \n"
                              "add ssh user=carol password=" +
                              Md5Hex("x") + " \n" + "disable ssh user=carol\n";
    const std::string expected = "enable ssh server serverkey=2 hostkey=1 expirytime=1 logintimeout=20 scp=dis\n"
                                 "set ssh server idletimeout=300 maxsessions=6 scp=dis\n"
                                 "set ssh client logintimeout=45 preservemtime=dis\n" +
                                 users;
    const std::string lines = ConfigLines();
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(Has(lines, "secret"));

    // The user lines typed again, as the script replays them, make the same
    // users in the same order: the password's digest is read back as it was
    // written.
    RemoveUsers();
    size_t at = 0;
    while (at < users.size()) {
        const size_t end = users.find('\n', at);
        const std::string line = users.substr(at, end - at);
        EXPECT_TRUE(Has(Run(line), "Operation successful")) << line;
        at = end + 1;
    }
    EXPECT_EQ(DigestHex(sshUserFind("alice")), Md5Hex("secret"));
    EXPECT_EQ(sshUserFind("carol")->status, 0u);
    EXPECT_EQ(ConfigLines(), expected);
}

TEST_F(sshCmdShellTest, TheDefaultClientAndADisabledServerWriteNothingButUsers)
{
    EXPECT_EQ(ConfigLines(), "");
    ASSERT_TRUE(Has(Run("SET SSH CLIENT IDLETIMEOUT=7"), "successful"));
    EXPECT_EQ(ConfigLines(), "set ssh client idletimeout=7\n");
}

TEST_F(sshCmdShellTest, ShowSshGivesTheSettingsInItsLayout)
{
    sshServer_g.ciphersMask = 0x0C;
    std::string out = Run("SHOW SSH");
    EXPECT_TRUE(Has(out, "\r\nSecure Shell Server Configuration\r\n" + std::string(60, '-') + "\r\n"));
    const auto item = [](const std::string &label, const std::string &value) {
        return "\r\n" + label + std::string(40 - label.size(), '.') + " " + value + "\r\n";
    };
    EXPECT_TRUE(Has(out, item("Version", "1.5")));
    EXPECT_TRUE(Has(out, item("SSH Server", "Disabled")));
    EXPECT_TRUE(Has(out, item("Maximum Sessions", "6")));
    EXPECT_TRUE(Has(out, item("Port", "22")));
    EXPECT_TRUE(Has(out, item("Login Timeout(secs)", "60")));
    EXPECT_TRUE(Has(out, item("Idle Timeout(secs)", "Off")));
    EXPECT_TRUE(Has(out, item("Authentication Available", "Password,RSA")));
    EXPECT_TRUE(Has(out, item("Ciphers Available", "DES,3DES")));
    EXPECT_TRUE(Has(out, item("Services Available", "Shell,Cmd,SCP")));
    EXPECT_TRUE(Has(out, item("Debug", "NONE")));
    EXPECT_TRUE(Has(out, "\r\nSecure Shell Client Configuration\r\n"));
    EXPECT_TRUE(Has(out, item("Login Timeout (secs)", "30")));
    EXPECT_TRUE(Has(out, item("Preserve File Modification Time (SCP)", "Enabled")));

    struct debugT {
        const char *line;
        const char *shown;
    };
    const debugT debugs[] = {
        {"ENABLE SSH DEBUG", "SSH"},
        {"ENABLE SSH DEBUG=SCP", "SSH,SCP"},
        {"DISABLE SSH DEBUG", "SCP"},
        {"ENABLE SSH DEBUG=ALL", "ALL"},
        {"DISABLE SSH DEBUG=ALL", "NONE"},
    };
    for (const debugT &d : debugs) {
        EXPECT_TRUE(Has(Run(d.line), "Operation successful")) << d.line;
        EXPECT_TRUE(Has(Run("SHOW SSH"), item("Debug", d.shown))) << d.line;
    }
}

TEST_F(sshCmdShellTest, TracesGoToTheSessionThatEnabledThemWhileTheirFlagIsSet)
{
    constexpr uint16_t OTHER = 17;
    utlPrintCaptureSet(true);
    ASSERT_TRUE(Has(cmdDriverRun("ENABLE SSH DEBUG=SCP", {OTHER}).text(OTHER), "Operation successful"));
    EXPECT_EQ(sshServer_g.debugHandle, OTHER);
    EXPECT_EQ(sshDebugOn(SSH_DEBUG_SCP), 1u);
    EXPECT_EQ(sshDebugOn(SSH_DEBUG_SSH), 0u);
    sshDebugPrint(SSH_DEBUG_SSH, "ssh trace %u\r\n", 1u);
    sshDebugPrint(SSH_DEBUG_SCP, "scp trace %u\r\n", 2u);
    const cmdDriverResultT traces = cmdDriverCollect();
    EXPECT_EQ(traces.text(OTHER), "scp trace 2\r\n");
    EXPECT_EQ(traces.text(CONSOLE), "");
}

TEST_F(sshCmdShellTest, ShowSshUserListsAndDetailsWithoutTheDigest)
{
    ASSERT_TRUE(Has(Run("ADD SSH USER=alice PASSWORD=secret IPADDRESS=198.18.0.0 MASK=255.255.0.0"), "successful"));
    ASSERT_TRUE(Has(Run("ADD SSH USER=bob KEYID=3 IPADDRESS=2001:db8::7"), "successful"));
    ASSERT_TRUE(Has(Run("DISABLE SSH USER=bob"), "successful"));
    sshUserFind("alice")->totalFailures = 4;
    const std::string list = Run("SHOW SSH USER");
    EXPECT_TRUE(Has(list, "\r\nSecure Shell User List\r\n\r\nUser             IP Address"
                          "                               Auth KeyId Status\r\n" +
                              std::string(76, '-') + "\r\n"));
    const auto pad = [](const std::string &text, size_t width) { return text + std::string(width - text.size(), ' '); };
    EXPECT_TRUE(Has(list, pad("bob", 16) + " " + pad("2001:db8::7", 40) + " RSA      3 disabled\r\n")) << list;
    EXPECT_TRUE(Has(list, pad("alice", 16) + " " + pad("198.18.0.0", 40) + " Pass     0 enabled\r\n")) << list;
    EXPECT_LT(list.find("bob"), list.find("alice")) << "list order, newest first";
    const std::string details = Run("SHOW SSH USER=alice");
    EXPECT_TRUE(Has(details, "User...................... alice\r\n"
                             "Status.................... Enabled\r\n"
                             "Authentication method..... Password\r\n"
                             "Shell..................... Yes\r\n"
                             "IpAddress................. 198.18.0.0\r\n"
                             "Mask...................... 255.255.0.0\r\n"
                             "Failed Logins............. 4\r\n\r\n"))
        << details;
    const std::string key = Run("SHOW SSH USER=bob");
    EXPECT_TRUE(Has(key, "RSA key ID................ 3\r\n"));
    EXPECT_TRUE(Has(key, "IpAddress................. 2001:db8::7\r\nMask...................... -\r\n"));
    for (const std::string &out : {list, details, key}) {
        EXPECT_FALSE(Has(out, Md5Hex("secret")));
        EXPECT_FALSE(Has(out, "secret"));
    }
}

TEST_F(sshCmdShellTest, ShowSshCounterPutsEachCounterInItsField)
{
    sshServer_g.counters.inOctets = 1234;
    sshServer_g.counters.outOctets = 99;
    sshServer_g.counters.rxPktDataLengthInvalid = 7;
    const std::string out = Run("SHOW SSH COUNTER=SSH");
    const auto field = [](const std::string &label, const std::string &value) {
        std::string item = "  " + label + " ";
        item += std::string(37 - item.size() - value.size() - 1, '.');
        return item + " " + value;
    };
    EXPECT_TRUE(Has(out, "\r\nSecure Shell Counters:\r\n\r\n" + field("inOctets", "1234") + "    " +
                             field("outOctets", "99") + "\r\n"))
        << out;
    EXPECT_TRUE(Has(out, "\r\n" + field("rxPktDataLengthInvalid", "7") + "\r\n" + field("rxPktDataOverflow", "0") +
                             "\r\n\r\n\r\n"))
        << "each on a line of its own, the group ended";
    EXPECT_TRUE(Has(out, field("rxCMSGUser", "0") + "    " + field("txCMSGUser", "0") + "\r\n"));
    EXPECT_TRUE(Has(out, field("encoConfigured ", "0")));
    EXPECT_FALSE(Has(out, "SCP Counters"));
    const std::string scp = Run("SHOW SSH COUNTER=SCP");
    EXPECT_TRUE(Has(scp, "\r\nSCP Counters:\r\n\r\n" + field("uploadTotal", "0") + "    " +
                             field("downloadTotal", "0") + "\r\n"));
    EXPECT_FALSE(Has(scp, "Secure Shell Counters"));
    const std::string all = Run("SHOW SSH COUNTER");
    EXPECT_TRUE(Has(all, "Secure Shell Counters") && Has(all, "SCP Counters"));
}

TEST_F(sshCmdShellTest, ShowSshSessionListsListenersAndConnections)
{
    Session(0, SSH_MODE_LISTEN, SSH_STATE_INITIAL, "Unknown", 1);
    Session(3, SSH_MODE_SHELL, SSH_STATE_OPEN, "alice", 9);
    const std::string out = Run("SHOW SSH SESSION=SSH");
    EXPECT_TRUE(Has(out, "\r\nSecure Shell Sessions:\r\n\r\nID Type    Dir Peer Address"
                         "                            User           State\r\n" +
                             std::string(77, '-') + "\r\n"));
    const auto pad = [](const std::string &text, size_t width) { return text + std::string(width - text.size(), ' '); };
    EXPECT_TRUE(Has(out, " 0 " + pad("Listen", 8) + pad("In", 4) + pad("198.18.0.1", 40) + pad("Unknown", 15) +
                             pad("Initial", 8) + "\r\n"))
        << out;
    EXPECT_TRUE(Has(out, " 3 " + pad("Shell", 8) + pad("In", 4) + pad("198.18.0.9", 40) + pad("alice", 15) +
                             pad("Open", 8) + "\r\n"))
        << out;
    EXPECT_FALSE(Has(out, "SCP Sessions"));
    EXPECT_TRUE(Has(Run("SHOW SSH SESSION=SCP"), "\r\nSCP Sessions:\r\nNo sessions found\r\n"));

    // A transfer under way shows its share of the file.
    sshSessionT *copy = Session(4, SSH_MODE_SCP, SSH_STATE_OPEN, "bob", 8);
    scpInfoT scp{};
    scp.session = copy;
    scp.state = SCP_STATE_RXDATA;
    scp.direction = SCP_DOWNLOAD;
    scp.fileSize = 200;
    scp.bytesWritten = 50;
    std::strcpy(scp.fileName, "image.rez");
    copy->scp = &scp;
    const std::string scpOut = Run("SHOW SSH SESSION=SCP");
    const std::string header = "ID Type    Operation Filename                          Filesize  State\r\n";
    EXPECT_TRUE(Has(scpOut, "\r\nSCP Sessions:\r\n" + header + std::string(77, '-') + "\r\n 4 Server Download " +
                                pad("image.rez", 32) + pad("200", 9) + sshScpStateName(SCP_STATE_RXDATA) + "  25%\r\n"))
        << scpOut;
    EXPECT_TRUE(Has(Run("SHOW SSH SESSION"), " 4 " + pad("SCP", 8) + pad("In", 4)));
    copy->scp = nullptr;
    EXPECT_EQ(Run("SHOW SSH SESSION COUNTER"), "") << "the two displays together show nothing";
}

TEST_F(sshCmdShellTest, DeleteSshSessionRefusesWithoutDeletingAnything)
{
    sshSessionT *three = Session(3, SSH_MODE_SHELL, SSH_STATE_OPEN, "alice", 9);
    Session(4, SSH_MODE_CMD, SSH_STATE_OPEN, "bob", 8);
    Session(5, SSH_MODE_SHELL, SSH_STATE_REQUEST, "carol", 7);
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"DELETE SSH SESSION=1", "Cannot delete master SSH session"},
        {"DELETE SSH SESSION=3,0", "Cannot delete master SSH session"},
        {"DELETE SSH SESSION=3,6", "session not found"},
        {"DELETE SSH SESSION=9", "session not found"},
        {"DELETE SSH SESSION=6-7", "Sessions not found"},
        {"DELETE SSH SESSION=2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", "too many values specified; maximum is 16"},
        {"SET SSH SERVER MAXSESSIONS=2", "Cannot set MAXSESSIONS below the number of current sessions"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
        EXPECT_FALSE(Has(out, "Disconnecting SSH session")) << c.line;
        EXPECT_EQ(three->rxEnabled, 1u) << c.line << ": session 3 untouched";
        EXPECT_EQ(sshServer_g.maxSessions, 6u) << c.line;
    }
}

}  // namespace
