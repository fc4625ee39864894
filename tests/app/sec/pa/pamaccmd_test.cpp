// The PORTAUTH=MACBASED commands, displays and configuration lines through
// the command processor over the in-process switch: the refusals (each
// changing nothing), the settings the ports and supplicants take and keep,
// the supplicant limit, the displays' lines, and the configuration read
// back to the same lines.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "if_table.h"
#include "pacmd_fixture.h"
#include "shell_cmd_debug.h"
#include "pa.h"
#include "pamacint.h"
#include "userradint.h"

namespace {

constexpr uint8_t MAC_A_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x03};
constexpr uint8_t MAC_B_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x04};

bool Shows(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
// A display's labelled line: the label, `dots` dots, a blank and the value.
std::string Line(const std::string &label, size_t dots, const std::string &value)
{
    return label + std::string(dots, '.') + " " + value + "\r\n";
}

class pamacCmdTest : public paCmdFixture {
protected:
    void SetUp() override
    {
        paCmdFixture::SetUp();
        radiusAMInit();
    }
    void TearDown() override
    {
        for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
            pamacPortSuppRemoveAll(port);
        radiusRequestsPurge();
        while (radiusServerT *server = radiusServerListNext(nullptr))
            radiusServerFree(server);
        paCmdFixture::TearDown();
    }
    // A RADIUS server the requests go to.
    static void ServerAdd()
    {
        radiusServerT *server = radiusServerNew();
        ASSERT_NE(server, nullptr);
        server->address = 0xC6120902;  // 198.18.9.2
        server->authPort = RADIUS_AUTH_PORT_DEFAULT;
        server->acctPort = RADIUS_ACCT_PORT_DEFAULT;
        std::strcpy(server->secret, "testing123");
        utlQueueAppend(&radiusServers_g, &server->links);
    }
    // A supplicant learned on front port d from its traffic, then the
    // server's answer to its request.
    static pamacSuppT *Learned(uint32_t display, const uint8_t *mac, uint32_t answer)
    {
        pamacSuppT *supp = pamacSuppFindOrLearn(IfIndexOf(display), mac);
        EXPECT_NE(supp, nullptr);
        if (supp == nullptr || supp->sessionId == PA_SESSION_NONE)
            return supp;
        pamacRadiusResult(supp->sessionId, answer, nullptr);
        return supp;
    }
    static uint32_t IfIndexOf(uint32_t display)
    {
        uint32_t ifIndex = 0;
        EXPECT_NE(switchPortGetIfIndex(Port(display), &ifIndex), 0u);
        return ifIndex;
    }
    static void SystemOn()
    {
        const std::string text = Run("enable portauth=macbased");
        ASSERT_TRUE(Shows(text, "MAC Based Authentication has been enabled")) << text;
    }
    static void LinkUp(uint32_t display) { ifOperStatusSet(IfIndexOf(display), IF_STATUS_UP); }
    // The text of the one port record (message 314, subtype MACB) among logs.
    static std::string PortLog(const std::vector<logRecordedT> &logs)
    {
        std::string text;
        for (const logRecordedT &record : logs) {
            if (record.module == PA_MODULE_ID && record.subtype == PAMAC_LOG_SUBTYPE &&
                record.text.find("MAC Based Authentication : ") == 0)
                text += text.empty() ? record.text : "|" + record.text;
        }
        return text;
    }
    static pamacPortT *MacPort(uint32_t display) { return pamacPortFind(IfIndexOf(display)); }
    static pamacSuppT *Supp(uint32_t display, const uint8_t *mac) { return pamacSuppFind(MacPort(display), mac); }
    static std::string Config()
    {
        cmdDriverDiscard();
        paConfigWrite(PA_TEST_CONSOLE, 0);
        return cmdDriverCollect().text(PA_TEST_CONSOLE);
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
    // What a refused line must leave alone: the ports' MAC-based and 802.1X
    // state, the system's and the supplicant count.
    static std::string Snapshot()
    {
        std::string state = std::to_string(pamacModule_g.systemAuthControl) + "/" +
                            std::to_string(pamacModule_g.suppCount);
        for (uint32_t display = 1; display <= 4; ++display) {
            const pamacPortT *port = MacPort(display);
            state += " " + std::to_string(port->enabled) + "," + std::to_string(port->quietPeriod) + "," +
                     std::to_string(port->portControl) + "," + std::to_string(Rec(display)->role);
        }
        return state;
    }
};

TEST_F(pamacCmdTest, RefusalsPrintTheirMessageAndChangeNothing)
{
    Ok("enable portauth=8021x port=2 type=authenticator");
    Ok("enable portauth=macbased port=3");
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        // 802.1X-only parameters are refused before any port is looked at.
        {"enable portauth=macbased port=2 maxreq=3", "Incorrect parameter combination"},
        {"enable portauth=macbased port=1 type=authenticator", "Incorrect parameter combination"},
        {"enable portauth=macbased port=2", "802.1X and MAC Based Authentication cannot be enabled on\r\nthe same port"},
        {"enable portauth=8021x port=3 type=authenticator",
         "802.1X and MAC Based Authentication cannot be enabled on\r\nthe same port"},
        {"enable portauth=macbased port=3", "MAC Based Authentication PAE already exists. \r\nPlease use the SET"},
        {"enable portauth=macbased port=1,3", "MAC Based Authentication PAE already exists."},
        {"enable portauth=macbased debug=packet port=3", "Parameter DEBUG is not specified"},
        {"disable portauth=macbased", "MAC Based Authentication is already disabled"},
        {"activate portauth=macbased port=3 reauthenticate", "MAC Based Authentication is not enabled"},
        {"set portauth=macbased port=1 quietperiod=5", "No PORT currently available or configured"},
        {"set portauth=macbased port=3 default quietperiod=5", "Incorrect parameter combination"},
        {"set portauth=macbased port=3 type=authenticator", "Incorrect parameter combination"},
        {"set portauth=macbased port=3 supplicantmac=00-00-0c-01-02-03 txperiod=5", "Incorrect parameter combination"},
        {"set portauth=macbased port=3 supplicantmac=00-00-0c-01-02-03 default",
         "Parameter SUPPLICANTMAC is not specified"},
        {"set portauth=macbased port=3 supplicantmac=01-80-c2-00-00-03 quietperiod=5",
         "Parameter SUPPLICANTMAC is not specified"},
        {"set portauth=macbased port=3 supplicantmac=ff-ff-ff-ff-ff-ff quietperiod=5",
         "Parameter SUPPLICANTMAC is not specified"},
        {"set portauth=macbased port=3 supplicantmac=00-00-00-00-00-00 quietperiod=5",
         "Parameter SUPPLICANTMAC is not specified"},
        {"set portauth=macbased username=abc password=abcdefg",
         "USERNAME is not a valid parameter for MAC Based Authentication"},
        {"reset portauth=macbased port=3", "No matching port authentication instances were found"},
        {"reset portauth=macbased port=3 multimib supplicantmac=00-00-0c-01-02-03", "Incorrect parameter combination"},
        {"disable portauth=macbased port=1", "The specified port(s) is already disabled"},
        {"purge portauth=macbased port=1", "No PORT currently available or configured"},
        {"show portauth=macbased counter port=3", "COUNTER is not a valid parameter for MAC Based Authentication"},
        {"show portauth=macbased timer port=1", "No MAC Based Authentication ports currently available"},
        {"show portauth=macbased port=1", "No MAC Based Authentication ports currently available"},
        {"show portauth port=2 supplicantmac=00-00-0c-01-02-03", "Incorrect parameter combination"},
    };
    for (const caseT &c : cases) {
        const std::string before = Snapshot();
        const std::string text = Run(c.line);
        EXPECT_TRUE(Shows(text, c.message)) << c.line << "\n" << text;
        EXPECT_FALSE(Shows(text, PA_TEST_OK)) << c.line;
        EXPECT_EQ(Snapshot(), before) << c.line;
    }
}

// A configured supplicant owns the settings it was given; the port's later
// settings reach only the rest. DISABLE waits until DEFAULT dropped it.
TEST_F(pamacCmdTest, SupplicantKeepsItsOwnSettingsUntilDefault)
{
    const std::vector<logRecordedT> enableLogs =
        cmdDriverRun("enable portauth=macbased port=1 quietperiod=7 trap=both").logs;
    const pamacPortT *port = MacPort(1);
    EXPECT_EQ(port->enabled, 1u);
    EXPECT_EQ(port->quietPeriod, 7u);
    EXPECT_EQ(port->trap, PA_TRAP_BOTH);
    EXPECT_EQ(port->configuredControl, PA_CONTROL_AUTO);
    EXPECT_EQ(port->portControl, PA_CONTROL_FORCE_AUTH) << "everything passes while the system is disabled";

    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 reauthenabled=false quietperiod=9");
    const pamacSuppT *supp = Supp(1, MAC_A_f);
    ASSERT_NE(supp, nullptr);
    EXPECT_EQ(supp->configured, 1u);
    EXPECT_EQ(pamacModule_g.suppCount, 1u);
    Ok("set portauth=macbased port=1 quietperiod=20 trap=failure reauthperiod=99");
    EXPECT_EQ(supp->quietPeriod, 9u) << "its own setting";
    EXPECT_EQ(supp->reAuthEnabled, PA_FALSE);
    EXPECT_EQ(supp->trap, PA_TRAP_FAILURE) << "the port's, followed";
    EXPECT_EQ(supp->reAuthPeriod, 99u);
    EXPECT_EQ(port->quietPeriod, 20u);

    std::string text = Run("disable portauth=macbased port=1");
    EXPECT_TRUE(Shows(text, "MAC Based Authentication supplicants defined for this port.\r\n"
                            "Please use command \"SET PORTAUTH PORT DEFAULT\" to remove.\r\n"))
        << text;
    EXPECT_EQ(port->enabled, 1u);

    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 default");
    EXPECT_EQ(Supp(1, MAC_A_f), nullptr) << "not authenticated: removed";
    EXPECT_EQ(pamacModule_g.suppCount, 0u);
    const std::string name = ifRecordGet(IfIndexOf(1))->ifName;
    EXPECT_EQ(PortLog(cmdDriverRun("disable portauth=macbased port=1").logs),
              "MAC Based Authentication : " + name + " disabled");
    EXPECT_EQ(port->enabled, 0u);
    EXPECT_EQ(port->quietPeriod, 60u);
    EXPECT_EQ(port->trap, PA_TRAP_NONE);
    EXPECT_EQ(PortLog(enableLogs), "MAC Based Authentication : " + name + " enabled");
}

// With the system enabled a forced control reaches every supplicant that
// has none of its own: learned ones with MIB reset go first, a configured
// one follows into FORCEAUTH, one with its own control keeps it.
TEST_F(pamacCmdTest, PortControlReachesSupplicantsWithoutTheirOwn)
{
    SystemOn();
    LinkUp(1);
    Ok("enable portauth=macbased port=1");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 quietperiod=5");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-04 control=unauthorised");
    const uint8_t learnedMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x09};
    ASSERT_NE(pamacSuppCreate(MacPort(1), learnedMac, 0), nullptr);
    ASSERT_EQ(pamacModule_g.suppCount, 3u);

    Ok("set portauth=macbased port=1 control=authorised");
    EXPECT_EQ(Supp(1, learnedMac), nullptr);
    EXPECT_EQ(pamacModule_g.suppCount, 2u);
    const pamacSuppT *follows = Supp(1, MAC_A_f);
    const pamacSuppT *own = Supp(1, MAC_B_f);
    ASSERT_NE(follows, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(follows->portControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(follows->authPaeState, PAMAC_AUTH_FORCEAUTH);
    EXPECT_EQ(follows->authPortStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(own->portControl, PA_CONTROL_FORCE_UNAUTH);
    EXPECT_EQ(own->authPaeState, PAMAC_AUTH_FORCEUNAUTH);
    EXPECT_EQ(MacPort(1)->authorisedCount, 1u);

    // Configured supplicants keep the port from being disabled; PURGE takes all.
    const std::string text = Run("disable portauth=macbased port=1");
    EXPECT_FALSE(Shows(text, PA_TEST_OK)) << text;
    Ok("purge portauth=macbased port=1");
    EXPECT_EQ(pamacModule_g.suppCount, 0u);
    EXPECT_EQ(MacPort(1)->enabled, 0u);
}

// Configured supplicants count against the device's 480 with the learned:
// a MAC new on two ports with 479 present is refused for both.
TEST_F(pamacCmdTest, SupplicantLimitCountsEveryPortOfTheLine)
{
    Ok("enable portauth=macbased port=1-3");
    pamacPortT *port = MacPort(1);
    for (uint32_t n = 0; n < PAMAC_SUPP_MAX - 1; ++n) {
        const uint8_t mac[6] = {0x02, 0x00, 0x00, 0x00, uint8_t(n >> 8), uint8_t(n)};
        ASSERT_NE(pamacSuppCreate(port, mac, 0), nullptr) << n;
    }
    ASSERT_EQ(pamacModule_g.suppCount, PAMAC_SUPP_MAX - 1);
    const std::string text = Run("set portauth=macbased port=2-3 supplicantmac=00-00-0c-01-02-03 quietperiod=5");
    EXPECT_TRUE(Shows(text, "Maximum number of MAC Based supplicants that can be attached\r\nto this device is 480"))
        << text;
    EXPECT_EQ(Supp(2, MAC_A_f), nullptr);
    EXPECT_EQ(Supp(3, MAC_A_f), nullptr);
    Ok("set portauth=macbased port=2 supplicantmac=00-00-0c-01-02-03 quietperiod=5");
    EXPECT_EQ(pamacModule_g.suppCount, PAMAC_SUPP_MAX);
    // A MAC present already takes nothing more.
    Ok("set portauth=macbased port=2 supplicantmac=00-00-0c-01-02-03 quietperiod=6");
    EXPECT_EQ(Supp(2, MAC_A_f)->quietPeriod, 6u);
    Ok("purge portauth=macbased port=1-3");
    EXPECT_EQ(pamacModule_g.suppCount, 0u);
}

// PURGE ... PORT=ALL gives back only the interfaces MAC-based
// authentication claimed: an 802.1X port keeps its owner.
TEST_F(pamacCmdTest, PurgeAllLeavesTheClaimsOf8021XPorts)
{
    Ok("enable portauth=8021x port=2 type=authenticator");
    Ok("enable portauth=macbased port=3");
    const ifRecordT *dot1x = ifRecordGet(IfIndexOf(2));
    const ifRecordT *macBased = ifRecordGet(IfIndexOf(3));
    ASSERT_EQ(dot1x->claimCount, 1u);
    ASSERT_EQ(macBased->claimCount, 1u);
    Ok("purge portauth=macbased port=all");
    EXPECT_EQ(dot1x->claimCount, 1u);
    EXPECT_EQ(dot1x->ownerModule, PA_MODULE_ID);
    EXPECT_EQ(macBased->claimCount, 0u);
    EXPECT_EQ(MacPort(3)->enabled, 0u);
}

// Supplicants the server answered: an authenticated one keeps the port
// from being disabled, is asked about again by ACTIVATE and stays through
// SET ... DEFAULT (now following the port); a rejected one waits out its
// quiet period, which the timers display counts down, and goes by DEFAULT.
TEST_F(pamacCmdTest, AnsweredSupplicantsUnderTheCommands)
{
    ServerAdd();
    SystemOn();
    LinkUp(1);
    Ok("enable portauth=macbased port=1 quietperiod=30 vlanassignment=disabled");
    pamacSuppT *accepted = Learned(1, MAC_A_f, PAMAC_RADIUS_ACCEPT);
    pamacSuppT *rejected = Learned(1, MAC_B_f, PAMAC_RADIUS_REJECT);
    ASSERT_NE(accepted, nullptr);
    ASSERT_NE(rejected, nullptr);
    ASSERT_EQ(accepted->authPaeState, PAMAC_AUTH_AUTHENTICATED);
    ASSERT_EQ(rejected->authPaeState, PAMAC_AUTH_HELD);

    std::string text = Run("disable portauth=macbased port=1");
    EXPECT_TRUE(Shows(text, "Authenticated supplicants must be removed.\r\n"
                            "Please use the \"SET PORTAUTH=MAC PORT\" command first with\r\n"
                            "\"CONTROL=UNAUTHORISED\" parameter to allow removal of currently\r\n"
                            "authenticated supplicants.\r\n"))
        << text;
    EXPECT_EQ(MacPort(1)->enabled, 1u);

    text = Run("show portauth=macbased timer port=1");
    EXPECT_TRUE(Shows(text, "  00-00-0c-01-02-04      00030             00000\r\n")) << text;

    text = Run("activate portauth=macbased port=1 reauthenticate supplicantmac=00-00-0c-01-02-04");
    EXPECT_TRUE(Shows(text, "A specified instance is either not authenticated")) << text;
    const uint32_t first = accepted->sessionId;
    Ok("activate portauth=macbased port=1 reauthenticate supplicantmac=00-00-0c-01-02-03");
    EXPECT_EQ(accepted->authPaeState, PAMAC_AUTH_AUTHENTICATING);
    EXPECT_NE(accepted->sessionId, PA_SESSION_NONE);
    EXPECT_NE(accepted->sessionId, first);
    EXPECT_EQ(rejected->authPaeState, PAMAC_AUTH_HELD) << "not named";
    pamacRadiusResult(accepted->sessionId, PAMAC_RADIUS_ACCEPT, nullptr);
    ASSERT_EQ(accepted->authPaeState, PAMAC_AUTH_AUTHENTICATED);

    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 quietperiod=9");
    EXPECT_EQ(accepted->configured, 1u);
    Ok("set portauth=macbased port=1 default");
    EXPECT_EQ(Supp(1, MAC_B_f), nullptr);
    ASSERT_EQ(Supp(1, MAC_A_f), accepted);
    EXPECT_EQ(accepted->configured, 0u);
    EXPECT_EQ(accepted->quietPeriod, 30u) << "the port's again";
    EXPECT_EQ(accepted->authPaeState, PAMAC_AUTH_AUTHENTICATED);
    EXPECT_EQ(pamacModule_g.suppCount, 1u);

    // RESET starts it again from the beginning: no longer authorised.
    Ok("reset portauth=macbased port=1");
    EXPECT_EQ(MacPort(1)->authorisedCount, 0u);
    FastTicks(2);
    Ok("disable portauth=macbased port=1");
    EXPECT_EQ(pamacModule_g.suppCount, 0u);
}

// DEBUG=STATE sends the state changes of the port's supplicants to the
// terminal that asked; SHOW DEBUG lists the port, DISABLE DEBUG clears it.
TEST_F(pamacCmdTest, StateDebugGoesToTheTerminalThatAsked)
{
    LinkUp(1);
    Ok("enable portauth=macbased port=1");
    Ok("enable portauth=macbased debug=state port=1");
    EXPECT_EQ(MacPort(1)->debugFlags, uint32_t{PA_DEBUG_STATE});
    EXPECT_EQ(pamacModule_g.debugHandle, PA_TEST_CONSOLE);
    const std::string text = Run("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 quietperiod=5");
    EXPECT_TRUE(Shows(text, ":00-00-0c-01-02-03 Authenticator Pae State Change\r\n")) << text;
    const pamacSuppT *supp = Supp(1, MAC_A_f);
    ASSERT_NE(supp, nullptr);
    EXPECT_EQ(supp->debugFlags, uint32_t{PA_DEBUG_STATE});

    cmdDriverCollect();
    shellDebugShow(PA_TEST_CONSOLE, PA_MODULE_ID);
    const std::string shown = cmdDriverCollect().text();
    EXPECT_TRUE(Shows(shown, "MAC Based Interface")) << shown;
    EXPECT_FALSE(Shows(shown, "8021X Interface")) << shown;
    paDebugDisableAll();
    EXPECT_EQ(MacPort(1)->debugFlags, 0u);
    EXPECT_EQ(supp->debugFlags, 0u);
    EXPECT_EQ(paDebugShow(PA_TEST_CONSOLE), 0u);
}

TEST_F(pamacCmdTest, DisplaysShowPortsAndSupplicants)
{
    Ok("enable portauth=macbased port=2 quietperiod=7 trap=success mibreset=disabled");
    Ok("set portauth=macbased port=2 supplicantmac=00-00-0c-01-02-03 reauthenabled=true");
    std::string text = Run("show portauth=macbased");
    EXPECT_TRUE(Shows(text, "\r\nMAC Based Authentication System\r\n" + std::string(80, '-') +
                                "\r\n" + Line("  SystemAuthControl", 12, "DISABLED") +
                                Line("  Number of Supplicants", 8, "1   (limit 480)") + "\n\n\r  Port                PAE Status\r\n  " + std::string(30, '-') + "\r\n"))
        << text;
    // Every Ethernet interface, enabled or not.
    EXPECT_TRUE(Shows(text, "\r\n  1                   Disabled\r\n")) << text;
    EXPECT_TRUE(Shows(text, "\r\n  2                   Enabled\r\n")) << text;
    EXPECT_TRUE(Shows(text, "\r\n  24                  Disabled\r\n")) << text;

    text = Run("show portauth=macbased port=1-2");
    const std::string expected = "Interface: 2       \r\n" + Line("  PAE Status", 15, "Enabled") +
                                 Line("  Number of Supplicants", 4, "1") + "  Default Settings\r\n" +
                                 Line("        AuthControlPortControl", 8, "forceAuthorised  ") +
                                 Line("        quietPeriod", 19, "7") + Line("        reAuthPeriod", 18, "3600") +
                                 Line("        reAuthEnabled", 17, "False") + Line("        secureVlan", 20, "On") +
                                 Line("        trap", 26, "Success") + Line("        mibReset", 22, "Disabled") +
                                 Line("        vlanAssignment", 16, "Enabled") + "\r\n  Attached Supplicant(s)\r\n" +
                                 Line("    MAC Address", 20, "00-00-0c-01-02-03") +
                                 Line("        Authenticator PAE State", 7, "INITIALISE") +
                                 Line("        Port Status", 19, "unauthorised") +
                                 Line("        Backend Authenticator State", 3, "INITIALISE") +
                                 Line("        AuthControlPortControl", 8, "forceAuthorised") +
                                 Line("        quietPeriod", 19, "7");
    EXPECT_TRUE(Shows(text, "\r\nMAC Based Authentication Configuration\r\n" + std::string(80, '-') + "\r\n" +
                                expected))
        << text;
    EXPECT_TRUE(Shows(text, Line("        reAuthEnabled", 17, "True"))) << "the supplicant's own";
    EXPECT_FALSE(Shows(text, "Interface: 1 ")) << "not enabled";

    // Only the named supplicant; a port without it is not shown.
    text = Run("show portauth=macbased port=2 supplicantmac=00-00-0c-01-02-04");
    EXPECT_TRUE(Shows(text, "No MAC Based Authentication ports currently available")) << text;

    text = Run("show portauth=macbased timer port=1-2");
    EXPECT_TRUE(Shows(text, "MAC Based Authentication Timers\r\n" + std::string(80, '-') +
                                "\r\nInterface: 2       \r\n\r\n"
                                "  Supplicant             quietWhile        reAuthWhen\r\n  " +
                                std::string(51, '-') + "\r\n  00-00-0c-01-02-03      00000             00000\r\n\r\n"))
        << text;
}

// The whole configuration written, the module started afresh, the lines
// run again: the same configuration. A control is written as the operator
// gave it, never the one the disabled system puts in force.
TEST_F(pamacCmdTest, ConfigurationReadsBackToTheSameLines)
{
    Ok("enable portauth=macbased port=1");
    Ok("enable portauth=macbased port=2 quietperiod=5 reauthenabled=true reauthperiod=99 control=authorised "
       "securevlan=off mibreset=disabled trap=both vlanassignment=disabled");
    Ok("set portauth=macbased port=2 supplicantmac=00-00-0c-01-02-03 reauthenabled=false trap=failure");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-04 control=unauthorised securevlan=on");
    const std::string written = Config();
    // Ports in ifIndex order, every port's line before the supplicants'.
    std::vector<std::string> enables = {
        "enable portauth=macbased port=1",
        "enable portauth=macbased port=2 reauthenabled=true reauthperiod=99 quietperiod=5 control=authorised "
        "securevlan=off mibreset=disabled trap=both vlanassignment=disabled",
    };
    std::vector<std::string> sets = {
        "set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-04 control=unauthorised securevlan=on",
        "set portauth=macbased port=2 supplicantmac=00-00-0c-01-02-03 reauthenabled=false trap=failure",
    };
    if (IfIndexOf(2) < IfIndexOf(1)) {
        std::swap(enables[0], enables[1]);
        std::swap(sets[0], sets[1]);
    }
    std::vector<std::string> expected = enables;
    expected.insert(expected.end(), sets.begin(), sets.end());
    std::vector<std::string> macLines;
    for (const std::string &line : Commands(written)) {
        if (Shows(line, "macbased"))
            macLines.push_back(line);
    }
    EXPECT_EQ(macLines, expected) << written;
    EXPECT_TRUE(Shows(written, "\r\n# MAC Based Auth configuration\r\n")) << written;

    SystemOn();
    const std::string enabled = Config();
    EXPECT_TRUE(Shows(enabled, "\r\nenable portauth=macbased\r\n" + enables[0] + "\r\n")) << enabled;

    TearDown();
    SetUp();
    cmdDriverLineT script;
    script.fromScript = true;
    for (const std::string &line : Commands(enabled)) {
        const std::string text = cmdDriverRun(line, script).text(PA_TEST_CONSOLE);
        EXPECT_FALSE(Shows(text, "Error")) << line << "\n" << text;
    }
    EXPECT_EQ(Config(), enabled);
}

}  // namespace
