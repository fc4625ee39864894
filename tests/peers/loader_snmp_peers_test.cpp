// The loader's private MIB on the wire with Debian's net-snmp from the host
// on the unit's eth0: row 1 shows the defaults SET LOADER gave; a SET of
// row 2's server and file with the action 6 loads that file from tftpd-hpa
// (the defaults' delay first, the action reading Waiting), the action then
// reads Complete once and Idle after, and row 2's values were for that load
// only; a delay above 120 and the destination 1 are wrongValue; the action
// 7 aborts a waiting load and a running one (Aborted once, then Idle, no
// file) and is wrongValue while Idle; row 3 is no such instance. One unit for the file
// (loader_peers.h), as root with tftpd-hpa and net-snmp; skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loader_peers.h"
#include "test_netsnmp_state.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

const std::string LOADER = ".1.3.6.1.4.1.32473.8.4.4.4.48";
const std::string ACTION = LOADER + ".2.0";
constexpr uint32_t DEFAULT_DELAY = 6;

const std::vector<std::string> SETUP = {
    "enable snmp",
    "create snmp community=w access=write",
    "add snmp community=w manager=198.18.255.2",
    "set loader server=198.18.255.2 destination=flash file=snmp1.cfg delay=6",
};

std::unique_ptr<TestProcess> tftpd_f;

std::string Column(uint32_t column, uint32_t row)
{
    return LOADER + ".1.1." + std::to_string(column) + "." + std::to_string(row);
}

class LoaderSnmpPeersTest : public LoaderSuiteT {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    static void SetUpTestSuite()
    {
        UnitStart("lsn");
        if (!unit_->booted || !unit_->why.empty())
            return;
        for (const std::string &line : SETUP)
            setupShown_ += line + "\n" + LoaderCommand(*unit_, line);
        tftpd_f = LoaderTftpdStart(*unit_->host, unit_->served);
    }

    static void TearDownTestSuite()
    {
        tftpd_f.reset();
        LoaderSuiteT::TearDownTestSuite();
    }

    std::string PeersMissing() const override
    {
        return std::filesystem::exists("/usr/bin/snmpget") ? "" : "net-snmp's tools are not installed";
    }

    void SetUp() override
    {
        LoaderSuiteT::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(tftpd_f != nullptr);
    }

    // A net-snmp tool run in the host's namespace with numeric OIDs; its
    // output (errors too) whatever its exit status.
    static std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", "w", "-t", "3", "-r", "1", LOADER_UNIT_ADDRESS};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        unit_->host->Run(argv, &output, 30s);
        return output;
    }

    // The action object's value as read now; -1 when it gave none.
    static int Action()
    {
        const std::string shown = Snmp("snmpget", {ACTION});
        const std::string tag = ACTION + " = INTEGER: ";
        const size_t at = shown.find(tag);
        return at == std::string::npos ? -1 : std::atoi(shown.c_str() + at + tag.size());
    }

    // Reads the action until it leaves Waiting (2) and Loading (3); the
    // first value after them, and every value read in *seen. A read that
    // gave no value (-1, a time-out under load) is read again.
    static int ActionAfterTransfer(std::string *seen)
    {
        int value = -1;
        TestWaitUntil(
            [&] {
                value = Action();
                *seen += std::to_string(value) + " ";
                return value != 2 && value != 3 && value != -1;
            },
            60s, 300ms);
        return value;
    }

    static inline std::string setupShown_;
};

TEST_F(LoaderSnmpPeersTest, RowOneShowsTheDefaultsAndRowThreeIsNoInstance)
{
    const std::string shown = Snmp("snmpget", {Column(1, 1), Column(2, 1), Column(3, 1), Column(4, 1), Column(5, 1)});
    EXPECT_TRUE(LoaderHas(shown, Column(1, 1) + " = INTEGER: 1")) << shown << setupShown_;
    EXPECT_TRUE(LoaderHas(shown, Column(2, 1) + " = IpAddress: 198.18.255.2")) << shown;
    EXPECT_TRUE(LoaderHas(shown, Column(3, 1) + " = INTEGER: 3")) << shown;
    EXPECT_TRUE(LoaderHas(shown, Column(4, 1) + " = STRING: \"snmp1.cfg\"")) << shown;
    EXPECT_TRUE(LoaderHas(shown, Column(5, 1) + " = INTEGER: " + std::to_string(DEFAULT_DELAY))) << shown;
    const std::string row3 = Snmp("snmpget", {Column(4, 3)});
    EXPECT_TRUE(LoaderHas(row3, Column(4, 3) + " = No Such Instance")) << row3;
    EXPECT_EQ(Action(), 1);
}

TEST_F(LoaderSnmpPeersTest, RowTwoAndActionSixLoadAFileThatCompletesOnce)
{
    const std::string text = "# loaded as SNMP asked\r\nset system name=bysnmp\r\n";
    ASSERT_TRUE(LoaderFilePut(unit_->served + "/snmp2.cfg", text));
    const std::string set = Snmp("snmpset", {Column(2, 2), "a", LOADER_SERVER_ADDRESS, Column(4, 2), "s",
                                             "snmp2.cfg", ACTION, "i", "6"});
    ASSERT_TRUE(LoaderHas(set, ACTION + " = INTEGER: 6")) << set;
    // The defaults' delay holds the load back first.
    EXPECT_EQ(Action(), 2);
    std::string seen;
    EXPECT_EQ(ActionAfterTransfer(&seen), 4) << seen;
    EXPECT_EQ(Action(), 1) << "Complete is read once";
    std::string stored;
    EXPECT_TRUE(LoaderVolumeFile(*unit_, "flash", "snmp2.cfg", &stored));
    EXPECT_EQ(stored, text);
    const std::string show = LoaderCommand(*unit_, "show loader");
    EXPECT_EQ(LoaderShown(show, "Last Load:", "Last Message"), "File transfer successfully completed") << show;
    // Row 2's values were for that load; the defaults are as they were.
    const std::string row1 = Snmp("snmpget", {Column(4, 1)});
    EXPECT_TRUE(LoaderHas(row1, Column(4, 1) + " = STRING: \"snmp1.cfg\"")) << row1;
}

TEST_F(LoaderSnmpPeersTest, ADelayAboveTwoMinutesAndDestinationNoneAreWrongValues)
{
    const std::string delay = Snmp("snmpset", {Column(5, 1), "i", "121"});
    EXPECT_TRUE(LoaderHas(delay, "wrongValue")) << delay;
    const std::string destination = Snmp("snmpset", {Column(3, 1), "i", "1"});
    EXPECT_TRUE(LoaderHas(destination, "wrongValue")) << destination;
    const std::string limit = Snmp("snmpset", {Column(5, 1), "i", "120"});
    EXPECT_TRUE(LoaderHas(limit, Column(5, 1) + " = INTEGER: 120")) << limit;
    const std::string back = Snmp("snmpset", {Column(5, 1), "i", std::to_string(DEFAULT_DELAY)});
    EXPECT_TRUE(LoaderHas(back, Column(5, 1) + " = INTEGER: " + std::to_string(DEFAULT_DELAY))) << back;
    const std::string kept = Snmp("snmpget", {Column(3, 1)});
    EXPECT_TRUE(LoaderHas(kept, Column(3, 1) + " = INTEGER: 3")) << kept;
}

TEST_F(LoaderSnmpPeersTest, ActionSevenAbortsAWaitingLoadAndIsRefusedWhileIdle)
{
    const std::string idle = Snmp("snmpset", {ACTION, "i", "7"});
    EXPECT_TRUE(LoaderHas(idle, "wrongValue")) << idle;
    ASSERT_TRUE(LoaderFilePut(unit_->served + "/snmp3.cfg", "set system name=never\r\n"));
    const std::string start = Snmp("snmpset", {Column(4, 2), "s", "snmp3.cfg", ACTION, "i", "6"});
    ASSERT_TRUE(LoaderHas(start, ACTION + " = INTEGER: 6")) << start;
    EXPECT_EQ(Action(), 2);
    const std::string abort = Snmp("snmpset", {ACTION, "i", "7"});
    EXPECT_TRUE(LoaderHas(abort, ACTION + " = INTEGER: 7")) << abort;
    EXPECT_EQ(Action(), 5);
    EXPECT_EQ(Action(), 1) << "Aborted is read once";
    const std::string show = LoaderCommand(*unit_, "show loader");
    EXPECT_EQ(LoaderShown(show, "Last Load:", "Last Message"), "Loader module reset, active transfers aborted")
        << show;
    // Nothing is loaded once the delay has passed (an absence: waited out).
    std::this_thread::sleep_for(std::chrono::seconds(DEFAULT_DELAY + 1));
    EXPECT_FALSE(LoaderFileListed(*unit_, "snmp3.cfg"));
}

TEST_F(LoaderSnmpPeersTest, ActionSevenAbortsARunningLoadAndLeavesNoFile)
{
    std::string bytes(1000000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(LoaderFilePut(unit_->served + "/snmp4.zip", bytes));
    // The server is held while the load is looked at, so that it is caught
    // with some of the file received; it goes on again whatever is seen.
    tftpd_f->Signal(SIGSTOP);
    const std::string start =
        Snmp("snmpset", {Column(4, 2), "s", "snmp4.zip", Column(5, 2), "i", "0", ACTION, "i", "6"});
    if (!LoaderHas(start, ACTION + " = INTEGER: 6"))
        tftpd_f->Signal(SIGCONT);
    ASSERT_TRUE(LoaderHas(start, ACTION + " = INTEGER: 6")) << start;
    uint64_t shown = 0;
    ASSERT_TRUE(LoaderShownWhileLoading(*unit_, *tftpd_f, bytes.size(), &shown));
    const int during = Action();
    const std::string abort = Snmp("snmpset", {ACTION, "i", "7"});
    const int aborted = Action();
    const int after = Action();
    tftpd_f->Signal(SIGCONT);
    EXPECT_EQ(during, 3) << "Loading, " << shown << " bytes shown";
    EXPECT_TRUE(LoaderHas(abort, ACTION + " = INTEGER: 7")) << abort;
    EXPECT_EQ(aborted, 5);
    EXPECT_EQ(after, 1) << "Aborted is read once";
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "snmp4.zip"));
}

}  // namespace
