// The 802.1X displays and configuration lines through the command
// processor over the in-process switch: each display's lines for a
// configured port, the password never shown, the refusals, the
// configuration lines with only the settings that differ from their
// defaults, and the configuration read back to the same lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "pa_fixture.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE_f = 16;
constexpr const char *OK_f = "Operation successful";
const uint8_t MAC_A_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x03};
const uint8_t MAC_B_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x04};

bool Shows(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class paShowTest : public paTest {
protected:
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE_f); }
    static void Ok(const std::string &line)
    {
        const std::string text = Run(line);
        EXPECT_TRUE(Shows(text, OK_f) || Shows(text, "has been enabled")) << line << "\n" << text;
    }
    static std::string Config()
    {
        cmdDriverDiscard();
        paConfigWrite(CONSOLE_f, 0);
        return cmdDriverCollect().text(CONSOLE_f);
    }
    // The command lines of configuration text, headings left out.
    static std::vector<std::string> Commands(const std::string &text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
            start = end == std::string::npos ? text.size() : end + 2;
        }
        return lines;
    }
};

TEST_F(paShowTest, SystemDisplayShowsTheSettingsButNeverAPassword)
{
    // While the credentials are the built-in default neither shows: the
    // default user name is the default password too.
    std::string text = Run("SHOW PORTAUTH");
    EXPECT_TRUE(Shows(text, "\r\n802.1X System\r\n" + std::string(80, '-') + "\r\n")) << text;
    EXPECT_TRUE(Shows(text, "  SystemAuthControl............ DISABLED\r\n")) << text;
    EXPECT_TRUE(Shows(text, "  Global Username.............. ********\r\n")) << text;
    EXPECT_FALSE(Shows(text, paSuppCredentialDefaultGet())) << text;

    Ok("ENABLE PORTAUTH=8021X");
    Ok("SET PORTAUTH=8021X USERNAME=alice PASSWORD=wonderland9");
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR");
    Ok("ENABLE PORTAUTH=8021X PORT=2 TYPE=AUTHENTICATOR MODE=MULTI");
    ASSERT_NE(paAttachedSuppCreate(PortOf(2)->ifIndex, MAC_A_f), nullptr);
    text = Run("SHOW PORTAUTH");
    EXPECT_TRUE(Shows(text, "  SystemAuthControl............ ENABLED\r\n")) << text;
    EXPECT_TRUE(Shows(text, "  Global Username.............. alice\r\n")) << text;
    EXPECT_TRUE(Shows(text, "  Global Password.............. ********\r\n")) << text;
    EXPECT_TRUE(Shows(text, "  Global Encryption Method..... Standard\r\n")) << text;
    EXPECT_TRUE(Shows(text, "  Number of Multi Supplicants.. 1   (limit 480)\r\n")) << text;
    EXPECT_FALSE(Shows(text, "wonderland9")) << text;
    EXPECT_TRUE(Shows(text, "\n\n\r  Port                    PAE Capabilities                    Protocol Version\r\n  " +
                              std::string(76, '-') + "\r\n"))
        << text;
    EXPECT_TRUE(Shows(text, "  1                   Authenticator (Single)                         1 \r\n")) << text;
    EXPECT_TRUE(Shows(text, "  2                   Authenticator (Multi)                          1 \r\n")) << text;
    EXPECT_TRUE(Shows(text, "  3                   None                                           1 \r\n")) << text;
}

TEST_F(paShowTest, PortDisplayShowsEachRoleOfTheListedPorts)
{
    Ok("ENABLE PORTAUTH=8021X");
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR QUIETPERIOD=5 TRAP=BOTH");
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=SUPPLICANT USERNAME=bob PASSWORD=builder12 HELDPERIOD=10");
    paPortT *port = PortOf(1);
    port->authPaeState = PA_AUTH_PAE_AUTHENTICATED;
    port->portStatus = PA_STATUS_AUTHORISED;
    port->backendState = PA_BACKEND_IDLE;
    const std::string text = Run("SHOW PORTAUTH PORT=1-3");
    const std::string expected1 =
        "Interface: 1       \r\n"
        "  PAE Type............... Authenticator\r\n"
        "          Authenticator PAE State....... AUTHENTICATED    \r\n"
        "          Port Status................... authorised\r\n"
        "          Backend Authenticator State... IDLE             \r\n"
        "          AuthControlPortControl........ Auto             \r\n"
        "          quietPeriod................... 5\r\n"
        "          txPeriod...................... 30\r\n"
        "          suppTimeout................... 30\r\n"
        "          serverTimeout................. 30\r\n"
        "          maxReq........................ 2\r\n"
        "          reAuthMax..................... 2\r\n"
        "          reAuthPeriod.................. 3600\r\n"
        "          reAuthEnabled................. False\r\n"
        "          piggyBack..................... True\r\n"
        "          keyTransmissionEnabled........ False (not supported)\r\n"
        "          adminControlledDirections..... Both (not supported)\r\n"
        "          guestVlan..................... None (VLAN ID=0)\r\n"
        "          trap.......................... Both\r\n"
        "          vlanAssignment................ Enabled\r\n"
        "\r\n";
    EXPECT_TRUE(Shows(text, "\r\n802.1X Configuration\r\n" + std::string(80, '-') + "\r\n" + expected1)) << text;
    // Port 2 has no role: left out. Port 3's password is masked.
    EXPECT_FALSE(Shows(text, "Interface: 2 ")) << text;
    const std::string expected3 =
        "Interface: 3       \r\n"
        "  PAE Type............... Supplicant\r\n"
        "          heldPeriod.................... 10\r\n"
        "          authPeriod.................... 30\r\n"
        "          startPeriod................... 30\r\n"
        "          maxStart...................... 3\r\n"
        "          Encryption Method............. Standard\r\n"
        "          username...................... bob\r\n"
        "          password...................... ********\r\n"
        "          Supplicant PAE State.......... DISCONNECTED\r\n\n";
    EXPECT_TRUE(Shows(text, expected3)) << text;
    EXPECT_FALSE(Shows(text, "builder12")) << text;
}

TEST_F(paShowTest, DisplaysRefuseAMissingPortAndSayWhenNothingIsShown)
{
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR");
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=AUTHENTICATOR MODE=MULTI");
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"SHOW PORTAUTH=8021X PORT=2", "No 802.1X ports currently available or configured"},
        {"SHOW PORTAUTH=8021X COUNTER PORT=2", "No 802.1X ports currently available or configured"},
        // A multi-supplicant port counts nothing until a supplicant is attached.
        {"SHOW PORTAUTH=8021X COUNTER PORT=3", "No 802.1X ports currently available or configured"},
        {"SHOW PORTAUTH=8021X TIMER PORT=2", "No PORTAUTH ports currently available or configured"},
        {"SHOW PORTAUTH=8021X MULTISUPPLICANT PORT=1",
         "No 802.1X multi-supplicant ports currently available or configured"},
        {"SHOW PORTAUTH=8021X TIMER", "Parameter PORT is not specified or contains\r\nan invalid value"},
        {"SHOW PORTAUTH=8021X COUNTER", "Parameter PORT is not specified or contains\r\nan invalid value"},
        {"SHOW PORTAUTH=MACBASED COUNTER PORT=1", "COUNTER is not a valid parameter for MAC Based Authentication"},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Shows(text, c.message)) << c.line << "\n" << text;
        EXPECT_FALSE(Shows(text, "Interface:")) << c.line << "\n" << text;
    }
}

TEST_F(paShowTest, TimersShowTheSecondsLeftAndZerosWhenStopped)
{
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR");
    paPortT *port = PortOf(1);
    paPortTimersStop(port);
    utlTimerTimeoutSet(&port->quietWhile, 60);
    utlTimerStart(&port->quietWhile);
    const std::string text = Run("SHOW PORTAUTH=8021X TIMER PORT=1");
    EXPECT_TRUE(Shows(text, "802.1X Timers\r\n" + std::string(80, '-') + "\r\n"
                          "Interface: 1                           PAE Type............... Authenticator\r\n"
                          "      aWhile        quietWhile        reAuthWhen        txWhen\r\n"
                          "      00\t    00060             00000             00000\r\n\n"))
        << text;
}

TEST_F(paShowTest, CountersShowTheReceiveAndTransmitCells)
{
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR");
    paAuthStatsT &stats = PortOf(1)->authStats;
    stats = paAuthStatsT{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, {0x00, 0x00, 0x0c, 0x01, 0x02, 0x03}};
    const std::string text = Run("SHOW PORTAUTH=8021X COUNTER PORT=1");
    EXPECT_TRUE(Shows(text, "802.1X Counters\r\n" + std::string(80, '-') + "\r\n"
                          "  1       \r\n"
                          "  PAE Type.................... Authenticator\r\n"
                          "    Last EAPOL Frame Version.. 1\r\n"
                          "    Last EAPOL Frame Source... 00-00-0c-01-02-03\r\n\r\n"
                          "    Receive                              Transmit\r\n"
                          "    EAPOL Frames..................    1  EAPOL Frames...................    2\r\n"
                          "    EAPOL Start Frames............    3  EAP Req/Id Frames..............    7\r\n"
                          "    EAPOL Logoff Frames...........    4  EAP Request Frames.............    8\r\n"
                          "    EAP Resp/Id Frames............    5\r\n"
                          "    EAP Response Frames...........    6\r\n"
                          "    EAP Length Error Frames.......   10\r\n"
                          "    Invalid EAPOL Frames..........    9\r\n\n"))
        << text;

    // An attached supplicant's cells are indented further; the port gives its last source.
    paPortT *multi = MultiPort(2);
    paAttachedSuppT *attached = paAttachedSuppCreate(multi->ifIndex, MAC_B_f);
    ASSERT_NE(attached, nullptr);
    attached->authStats.eapolStartFramesRx = 12;
    attached->authStats.eapolReqIdFramesTx = 345;
    const std::string shown = Run("SHOW PORTAUTH=8021X COUNTER PORT=2");
    EXPECT_TRUE(Shows(shown, "  Authenticator - Attached Supplicant(s)\r\n"
                             "    Last EAPOL Frame Source... ff-ff-ff-ff-ff-ff\r\n\r\n"
                             "    MAC Address............... 00-00-0c-01-02-04\r\n"))
        << shown;
    EXPECT_TRUE(Shows(shown, "       Receive                              Transmit\r\n")) << shown;
    EXPECT_TRUE(Shows(shown, "       EAPOL Start Frames............   12  EAP Req/Id Frames..............  345\r\n"))
        << shown;
}

TEST_F(paShowTest, MultiSupplicantDisplayListsTheAttachedSupplicantsOrOne)
{
    Ok("ENABLE PORTAUTH=8021X");
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR MODE=MULTI SECUREVLAN=OFF");
    const uint32_t ifIndex = PortOf(1)->ifIndex;
    paAttachedSuppT *a = paAttachedSuppCreate(ifIndex, MAC_A_f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(paAttachedSuppCreate(ifIndex, MAC_B_f), nullptr);
    a->authPaeState = PA_AUTH_PAE_AUTHENTICATED;
    a->portStatus = PA_STATUS_AUTHORISED;

    const std::string macA = "      MAC Address....................... 00-00-0c-01-02-03\r\n";
    const std::string macB = "      MAC Address....................... 00-00-0c-01-02-04\r\n";
    std::string text = Run("SHOW PORTAUTH=8021X MULTISUPPLICANT PORT=1");
    EXPECT_TRUE(Shows(text, "802.1X Multi-Supplicant Configuration\r\n" + std::string(80, '-') + "\r\n"
                          "Interface: 1       \r\n"
                          "  Multi-Supplicant Authenticator\r\n"
                          "  Number of Multi Supplicants........... 2\r\n"
                          "    Default Settings\r\n"
                          "          AuthControlPortControl........ Auto             \r\n"))
        << text;
    EXPECT_TRUE(Shows(text, "          secureVlan.................... Off\r\n")) << text;
    EXPECT_TRUE(Shows(text, "    Attached Supplicant(s)\r\n" + macA +
                              "          Authenticator PAE State....... AUTHENTICATED    \r\n"
                              "          Port Status................... authorised\r\n"))
        << text;
    EXPECT_TRUE(Shows(text, macB)) << text;
    EXPECT_TRUE(Shows(text, "          adminControlledDirections..... Both (not supported)\r\n")) << text;
    EXPECT_FALSE(Shows(text, "operControlledDirections")) << text;

    text = Run("SHOW PORTAUTH=8021X MULTISUPPLICANT PORT=1 SUPPLICANTMAC=00-00-0c-01-02-04");
    EXPECT_TRUE(Shows(text, macB)) << text;
    EXPECT_FALSE(Shows(text, macA)) << text;
    text = Run("SHOW PORTAUTH=8021X MULTISUPPLICANT PORT=1 SUPPLICANTMAC=00-00-0c-01-02-05");
    EXPECT_TRUE(Shows(text, "No 802.1X multi-supplicant ports currently available or configured")) << text;

    // The port display gives the supplicants with its own MAC width and line.
    text = Run("SHOW PORTAUTH=8021X PORT=1");
    EXPECT_TRUE(Shows(text, "      MAC Address.................... 00-00-0c-01-02-03\r\n")) << text;
    EXPECT_TRUE(Shows(text, "          operControlledDirections...... False (not supported)\r\n")) << text;
}

TEST_F(paShowTest, ConfigurationWritesOnlyWhatDiffersFromTheDefaults)
{
    struct caseT {
        std::vector<std::string> lines;
        std::vector<std::string> written;
    };
    const caseT cases[] = {
        {{}, {}},
        {{"ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR"}, {"enable portauth=8021x port=1 type=authenticator"}},
        {{"ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR MODE=MULTI SECUREVLAN=OFF"},
         {"enable portauth=8021x port=1 type=authenticator mode=multi securevlan=off"}},
        {{"ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR CONTROL=AUTHORISED QUIETPERIOD=5 REAUTHENABLED=TRUE "
          "REAUTHPERIOD=10 SERVERTIMEOUT=5 PIGGYBACK=FALSE TRAP=SUCCESS VLANASSIGNMENT=DISABLED"},
         {"enable portauth=8021x port=1 type=authenticator control=authorised quietperiod=5 reauthperiod=10 "
          "reauthenabled=TRUE servertimeout=5 piggyback=false trap=success vlanassignment=disabled"}},
        {{"ENABLE PORTAUTH=8021X PORT=2 TYPE=SUPPLICANT USERNAME=bob PASSWORD=builder12 HELDPERIOD=10"},
         {"enable portauth=8021x port=2 type=supplicant username=bob password=builder12 heldperiod=10"}},
        {{"ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR MODE=MULTI",
          "SET PORTAUTH=8021X PORT=1 SUPPLICANTMAC=00-00-0c-01-02-03 TXPERIOD=7"},
         {"enable portauth=8021x port=1 type=authenticator mode=multi",
          "set portauth=8021x port=1 supplicantmac=00-00-0c-01-02-03 txperiod=7"}},
        {{"ENABLE PORTAUTH=8021X", "SET PORTAUTH=8021X USERNAME=alice PASSWORD=wonderland9"},
         {"enable portauth=8021x", "set portauth=8021x username=alice password=wonderland9 method=standard"}},
        // The default credentials with OTP: the method alone makes the line.
        {{std::string("SET PORTAUTH=8021X USERNAME=") + paSuppCredentialDefaultGet() + " PASSWORD=" +
          paSuppCredentialDefaultGet() + " METHOD=OTP ENCRYPTION=MD4"},
         {std::string("set portauth=8021x username=") + paSuppCredentialDefaultGet() + " password=" +
          paSuppCredentialDefaultGet() + " method=OTP encryption=MD4 "}},
    };
    for (const caseT &c : cases) {
        for (const std::string &line : c.lines)
            Ok(line);
        const std::string text = Config();
        EXPECT_TRUE(Shows(text, "\r\n# 802.1X configuration\r\n")) << text;
        EXPECT_EQ(Commands(text), c.written) << text;
        TearDown();
        SetUp();
    }
}

// The whole configuration written, the module started afresh, the lines
// run again: the same configuration and the same displays.
TEST_F(paShowTest, ConfigurationReadsBackToTheSameLines)
{
    Ok("ENABLE PORTAUTH=8021X");
    Ok("SET PORTAUTH=8021X USERNAME=alice PASSWORD=wonderland9");
    Ok("SET PORTAUTH=8021X IDTOGGLE=ON");
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR QUIETPERIOD=5 TXPERIOD=9 MAXREQ=3 TRAP=BOTH");
    Ok("ENABLE PORTAUTH=8021X PORT=2 TYPE=AUTHENTICATOR MODE=MULTI SECUREVLAN=OFF MIBRESET=DISABLED");
    Ok("SET PORTAUTH=8021X PORT=2 SUPPLICANTMAC=00-00-0c-01-02-03 TXPERIOD=7 CONTROL=AUTHORISED TRAP=FAILURE");
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=BOTH USERNAME=bob PASSWORD=builder12 STARTPERIOD=12 SUPPTIMEOUT=8");
    const std::string written = Config();
    const std::string shown = Run("SHOW PORTAUTH=8021X PORT=1-3");

    TearDown();
    SetUp();
    cmdDriverLineT script;
    script.fromScript = true;
    for (const std::string &line : Commands(written)) {
        const std::string text = cmdDriverRun(line, script).text(CONSOLE_f);
        EXPECT_FALSE(Shows(text, "Error")) << line << "\n" << text;
    }
    EXPECT_EQ(Config(), written);
    EXPECT_EQ(Run("SHOW PORTAUTH=8021X PORT=1-3"), shown);
}

}  // namespace
