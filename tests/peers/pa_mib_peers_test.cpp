// Port authentication's MIBs on the wire with Debian's net-snmp: a booted
// unit with 802.1X on and port 1 an authenticator without a supplicant,
// plain hosts h1 on port 1 and h2 on port 2, and the management host hm on
// the unit's eth0 (198.18.255.2; the unit 198.18.255.1). A walk of the PAE
// MIB lists every port record and port 1's authenticator and statistics
// rows as SHOW PORTAUTH PORT=1 and its COUNTER display give them; a set of
// its port control to force-authorised opens the port to h1 as the command
// does, auto closes it again; values the command would refuse are refused
// and change nothing. A supplicant on port 2 authorised by MAC-based
// authentication (a configured MAC with CONTROL=AUTHORISED) sends the
// MAC-based notification to snmptrapd in hm, named and bound as the
// private MIB has it. One unit for the file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "pa_unit_peers.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = frontHostsUnitT::COMMAND_LIMIT;
constexpr char UNIT[] = "198.18.255.1";
const std::string PAE = ".1.0.8802.1.1.1.1";
const std::string OWN = ".1.3.6.1.4.1.32473.8.4.4.4.118.1.1";

const std::vector<std::string> SETUP = {
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=w access=write",
    "add snmp community=w manager=198.18.255.2",
    "add snmp community=w v2ctraphost=198.18.255.2",
    "enable snmp community=w trap",
    "enable portauth=8021x",
    "enable portauth=8021x port=1 type=authenticator",
    // No Request/Identity after the first: the counters hold still.
    "set portauth=8021x port=1 type=authenticator txperiod=65535",
};

frontHostsUnitT *unit_f = nullptr;

bool Has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}

class PaMibPeersTest : public ::testing::Test {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.addressed = 2;
        setup.management = true;
        FrontHostsUnitStart(*unit_f, "pmib", setup);
        if (!unit_f->booted)
            return;
        for (const std::string &line : SETUP) {
            const std::string shown = SystemCommand(&unit_f->launcher, line, COMMAND_LIMIT);
            setupShown_ += line + "\n" + shown;
            setupFailed_ = setupFailed_ || Has(shown, "Error");
        }
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
        ASSERT_FALSE(setupFailed_) << setupShown_;
    }

    static std::string Command(const std::string &line)
    {
        return SystemPagedCommand(&unit_f->launcher, line, COMMAND_LIMIT);
    }

    // A net-snmp tool run in hm with numeric OIDs; its output (errors too)
    // whatever its exit status.
    static std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", "w", "-t", "3", "-r", "1", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        unit_f->management->Run(argv, &output, 60s);
        return output;
    }

    // Port 1's ifIndex: the only port row of the private supplicant table.
    static std::string PortIndex()
    {
        const std::string walk = Snmp("snmpwalk", {OWN + ".1.2.1.6"});
        const std::vector<std::string> rows = FrontHostsLinesWith(walk, OWN + ".1.2.1.6.");
        EXPECT_EQ(rows.size(), 1u) << walk;
        std::smatch m;
        if (rows.empty() || !std::regex_search(rows[0], m, std::regex("\\.1\\.2\\.1\\.6\\.([0-9]+)\\.0\\.0\\.0\\.0\\.0\\.0 ")))
            return "0";
        return m[1];
    }

    // The number a walk gives for the object's instance; -1 when absent.
    static int64_t Value(const std::string &walk, const std::string &instance)
    {
        std::smatch m;
        if (!std::regex_search(walk, m, std::regex(std::regex_replace(instance, std::regex("\\."), "\\.") +
                                                   " = [A-Za-z0-9]+: ([0-9]+)")))
            return -1;
        return std::stoll(m[1]);
    }

    static inline std::string setupShown_;
    static inline bool setupFailed_ = false;
};

TEST_F(PaMibPeersTest, TheWalkGivesPort1AsTheDisplaysShowIt)
{
    const std::string port = PortIndex();
    // Every port record has a row of the port table, port 1 as an authenticator.
    const std::string capabilities = Snmp("snmpwalk", {PAE + ".1.2.1.3"});
    EXPECT_GE(FrontHostsLinesWith(capabilities, PAE + ".1.2.1.3.").size(), 24u) << capabilities;
    EXPECT_TRUE(Has(capabilities, PAE + ".1.2.1.3." + port + " = Hex-STRING: 01")) << capabilities;
    const std::string system = Snmp("snmpget", {PAE + ".1.1.0"});
    EXPECT_TRUE(Has(system, PAE + ".1.1.0 = INTEGER: 1")) << system;

    const std::string config = Snmp("snmpwalk", {PAE + ".2.1.1"});
    const std::string shown = Command("show portauth=8021x port=1");
    const std::vector<std::string> states = {"", "INITIALISE", "DISCONNECTED", "CONNECTING", "AUTHENTICATING",
                                             "AUTHENTICATED", "ABORTING", "HELD", "FORCEAUTH", "FORCEUNAUTH"};
    const int64_t state = Value(config, PAE + ".2.1.1.1." + port);
    ASSERT_GT(state, 0) << config;
    ASSERT_LT(state, int64_t(states.size())) << config;
    EXPECT_EQ(PaShown(shown, "Authenticator PAE State"), states[size_t(state)]) << shown << config;
    EXPECT_EQ(Value(config, PAE + ".2.1.1.5." + port), 2) << config;
    EXPECT_EQ(PaShown(shown, "Port Status"), "unauthorised") << shown;
    EXPECT_EQ(Value(config, PAE + ".2.1.1.8." + port), 65535) << config;
    EXPECT_EQ(Value(config, PAE + ".2.1.1.7." + port), std::stoll(PaShown(shown, "quietPeriod"))) << shown << config;

    // The statistics row against the counters display, column by column.
    const std::string stats = Snmp("snmpwalk", {PAE + ".2.2.1"});
    const std::string counters = Command("show portauth=8021x counter port=1");
    const std::vector<std::pair<uint32_t, std::string>> columns = {
        {1, "EAPOL Frames"},        {3, "EAPOL Start Frames"}, {4, "EAPOL Logoff Frames"},
        {5, "EAP Resp/Id Frames"},  {6, "EAP Response Frames"}, {7, "EAP Req/Id Frames"},
        {8, "EAP Request Frames"},  {9, "Invalid EAPOL Frames"}, {10, "EAP Length Error Frames"},
    };
    for (const auto &[column, label] : columns)
        EXPECT_EQ(Value(stats, PAE + ".2.2.1." + std::to_string(column) + "." + port), PaCounter(counters, label))
            << label << "\n" << counters << stats;
    // The unit has sent its Request/Identity and nothing has come back.
    EXPECT_GE(Value(stats, PAE + ".2.2.1.7." + port), 1) << stats;
    EXPECT_EQ(Value(stats, PAE + ".2.2.1.1." + port), 0) << stats;
}

TEST_F(PaMibPeersTest, ForceAuthorisedBySnmpOpensThePortAsTheCommandDoes)
{
    const std::string port = PortIndex();
    const std::string h1ToH2 = FrontHostsAddress(1);
    const TestNetns &h1 = *unit_f->hosts[0];
    EXPECT_TRUE(PaPingFails(h1, h1ToH2));

    const std::string control = PAE + ".2.1.1.6." + port;
    EXPECT_TRUE(Has(Snmp("snmpset", {control, "i", "3"}), control + " = INTEGER: 3"));
    EXPECT_TRUE(PaPingWithin(h1, h1ToH2)) << Command("show portauth=8021x port=1");
    EXPECT_EQ(PaShown(Command("show portauth=8021x port=1"), "Port Status"), "authorised");

    // What the command would refuse is refused, the standard and the
    // private object alike, and the port keeps its value.
    EXPECT_TRUE(Has(Snmp("snmpset", {PAE + ".2.1.1.8." + port, "u", "0"}), "wrongValue"));
    EXPECT_TRUE(Has(Snmp("snmpset", {OWN + ".2.1.1.9." + port + ".0.0.0.0.0.0", "u", "61"}), "wrongValue"));
    EXPECT_TRUE(Has(Snmp("snmpset", {OWN + ".2.1.1.20." + port + ".0.0.0.0.0.0", "s", "no-such-vlan"}),
                    "wrongValue"));
    EXPECT_TRUE(Has(Snmp("snmpset", {PAE + ".2.1.1.14." + port, "i", "1"}), "notWritable"));
    const std::string shown = Command("show portauth=8021x port=1");
    EXPECT_EQ(PaShown(shown, "txPeriod"), "65535") << shown;
    EXPECT_EQ(PaShown(shown, "suppTimeout"), "30") << shown;

    EXPECT_TRUE(Has(Snmp("snmpset", {control, "i", "2"}), control + " = INTEGER: 2"));
    EXPECT_TRUE(TestWaitUntil([&] { return PaShown(Command("show portauth=8021x port=1"), "Port Status") == "unauthorised"; },
                              10s, 300ms));
    EXPECT_TRUE(PaPingFails(h1, h1ToH2));
}

TEST_F(PaMibPeersTest, AMacBasedAuthorisationReachesSnmptrapd)
{
    const std::filesystem::path conf =
        std::filesystem::temp_directory_path() / ("pmib-snmptrapd-" + std::to_string(getpid()) + ".conf");
    std::ofstream(conf) << "disableAuthorization yes\n";
    auto trapd = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "MIBS=", "snmptrapd", "-f", "-Lo", "-On", "-C", "-c", conf.string(), "-F",
                                 "TRAP %b|%v\\n", "udp:198.18.255.2:162"},
        unit_f->management.get());
    const bool listening = trapd->WaitForOutput("NET-SNMP version", 10s);
    std::filesystem::remove(conf);
    ASSERT_TRUE(listening);

    ASSERT_TRUE(Has(Command("enable portauth=macbased"), "MAC Based Authentication has been enabled"));
    ASSERT_TRUE(Has(Command("enable portauth=macbased port=2"), PA_OK));
    ASSERT_TRUE(Has(Command("set portauth=macbased port=2 supplicantmac=00-00-5e-00-53-07 control=authorised "
                            "trap=both"),
                    PA_OK));
    // The notification is branch.6.1 (authorised) with the supplicant's
    // index {ifIndex, MAC}; the reason is Forced Auth (12).
    const std::string index = ".0.0.94.0.83.7";
    const bool arrived = trapd->WaitForOutput(".1.3.6.1.6.3.1.1.4.1.0 = OID: " + OWN + ".6.1\t", 40s);
    // The supplicant's row of the status table, its control and state as set.
    const std::string control = Snmp("snmpwalk", {OWN + ".5.1.1.4"});
    const std::string state = Snmp("snmpwalk", {OWN + ".5.1.1.1"});
    Command("set portauth=macbased port=2 supplicantmac=00-00-5e-00-53-07 default");
    Command("disable portauth=macbased port=2");
    Command("disable portauth=macbased");
    int status = -1;
    std::string received;
    trapd->Wait(0ms, &status, &received);
    ASSERT_TRUE(arrived) << received << Command("show portauth=macbased port=2") << Command("show log");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(received, m, std::regex(std::regex_replace(OWN, std::regex("\\."), "\\.") +
                                                          "\\.4\\.1\\.1\\.1\\.([0-9]+)" +
                                                          std::regex_replace(index, std::regex("\\."), "\\.") +
                                                          " = INTEGER: ([0-9]+)")))
        << received;
    EXPECT_EQ(m[1], m[2]) << received;
    const std::string row = std::string(m[1]) + index;
    EXPECT_TRUE(Has(received, OWN + ".4.1.1.4." + row + " = Hex-STRING: 00 00 5E 00 53 07")) << received;
    EXPECT_TRUE(Has(received, OWN + ".5.1.1.10." + row + " = INTEGER: 12")) << received;
    EXPECT_TRUE(Has(received, OWN + ".5.1.1.9." + row + " = STRING: ")) << received;
    EXPECT_TRUE(Has(control, OWN + ".5.1.1.4." + m[1].str() + ".0.0.0.0.0.0 = INTEGER: 2")) << control;
    EXPECT_TRUE(Has(control, OWN + ".5.1.1.4." + row + " = INTEGER: 3")) << control;
    EXPECT_TRUE(Has(state, OWN + ".5.1.1.1." + row + " = INTEGER: 7")) << state;  // FORCEAUTH
}

}  // namespace
