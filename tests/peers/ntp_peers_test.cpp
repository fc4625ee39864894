// NTP of a booted board-255 unit against chrony and ntpdig in host
// namespaces: vlan10 198.18.1.1/24 with h1 198.18.1.2 (front port 1), where
// chronyd serves its host's clock as stratum 8, and h2 198.18.1.3 (front
// port 2), which asks the unit. chronyd runs in the foreground with its own
// configuration, pid and drift files in the test's directory and is ended
// by its pid. In phases on one boot: the commands' messages and the UTC
// offset; ENABLE NTP sending its first request at once (tcpdump: version
// 3, client, port 123 to 123) and the first accepted reply setting the
// clock, which the new board's chip held no time for (NTP's start sets
// 10:10:10.10 on 10 October 1999, so the delta is years); ntpdig and
// chronyd -Q on h2 taking the unit for a stratum 9 server within a second
// of their clock, with no dynamic peer left behind; then DISABLE and PURGE
// NTP. One unit, as root with chrony and ntpdig; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
const char *const HOST_ADDRESS[] = {"198.18.1.2", "198.18.1.3"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }

const char CHRONYD[] = "/usr/sbin/chronyd";
const char NTPDIG[] = "/usr/bin/ntpdig";
const char UNIT[] = "198.18.1.1";
// The first exchange goes at ENABLE NTP, the next 64 s later.
constexpr auto UPDATE_LIMIT = 75s;
// Seconds from 10 October 1999 10:10:10 to 2020: a delta beyond it comes
// from NTP's default time.
constexpr double YEARS_DELTA = 638000000;

// A time of the unit's display, "hh:mm:ss on dd-Mon-yyyy", as seconds since 1970 (UTC).
double unitTime_f(const std::string &time, const std::string &date)
{
    std::tm tm{};
    std::istringstream in(time + " " + date);
    in >> std::get_time(&tm, "%H:%M:%S %d-%b-%Y");
    return in.fail() ? 0 : static_cast<double>(timegm(&tm));
}

class NtpPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ChronydStop();
        FrontHostsUnitEnd(unit_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Boots the unit with h1 and h2 on vlan10, starts chronyd in h1 and
    // checks that it serves: empty when done, else why not.
    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "nt", 2, address_f); !why.empty())
            return why;
        const std::string configured = FrontHostsUnitConfigure(
            unit_, {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "enable ip",
                    "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0"});
        if (!configured.empty())
            return configured;
        dir_ = FrontHostsTempDir("nt-ntp-");
        if (dir_.empty())
            return "no chrony directory";
        std::ofstream(dir_ + "/chrony.conf") << "local stratum 8\nallow 198.18.0.0/15\ncmdport 0\nbindcmdaddress /\n"
                                             << "pidfile " << dir_ << "/chronyd.pid\n"
                                             << "driftfile " << dir_ << "/chrony.drift\n";
        chronyd_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"sh", "-c",
                                     std::string("exec ") + CHRONYD + " -u root -d -x -f " + dir_ +
                                         "/chrony.conf >" + dir_ + "/chronyd.log 2>&1"},
            &Host(H1));
        std::string out;
        if (!Wait([&] { return Host(H2).Run({NTPDIG, "-t", "2", HOST_ADDRESS[H1]}, &out, 10s) && has(out, " s8 "); },
                  20s))
            return "chronyd does not serve: " + out + Read(dir_ + "/chronyd.log");
        // Both hosts are known to the unit before it sends.
        for (uint32_t h : {H1, H2})
            if (!Host(h).Run({"ping", "-c", "1", "-W", "2", UNIT}, &out))
                return "no ping to the unit from h" + std::to_string(h + 1) + ": " + out;
        return "";
    }

    // Ends chronyd by the pid it wrote, then its process record.
    void ChronydStop()
    {
        if (chronyd_ == nullptr)
            return;
        std::ifstream in(dir_ + "/chronyd.pid");
        long pid = 0;
        if (in >> pid && pid > 1)
            kill(static_cast<pid_t>(pid), SIGTERM);
        int status = -1;
        chronyd_->Wait(5s, &status);
        chronyd_.reset();
    }

    static std::string Read(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    template <typename F> static bool Wait(F done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(500ms);  // the poll's step
        }
        return true;
    }

    void Commands();
    void ClockFromChrony();
    void AnswersToHosts();
    void DisableAndPurge();

    frontHostsUnitT unit_;
    std::string dir_;
    std::unique_ptr<TestProcess> chronyd_;
};

void NtpPeersTest::Commands()
{
    EXPECT_TRUE(has(Command("add ntp peer=198.18.1.2"), "NTP is not enabled"));
    EXPECT_TRUE(has(Command("add ntp peer=198.18.1.9"), "Only one peer is allowed"));
    EXPECT_TRUE(has(Command("disable ntp"), "NTP module is already disabled"));
    struct offsetT {
        const char *value;
        const char *shown;
    };
    const offsetT offsets[] = {
        {"-05:00:00", "UTC offset     : EST/CDT\r\n"},
        {"none", "UTC offset     : Not set\r\n"},
        {"EST", "UTC offset     : EST/CDT\r\n"},
        {"+05:30:00", "UTC offset     : +05:30:00\r\n"},
        {"+00:00:00", "UTC offset     : UTC/GMT\r\n"},
    };
    for (const offsetT &offset : offsets) {
        const std::string set = Command(std::string("set ntp utcoffset=") + offset.value);
        EXPECT_TRUE(has(set, "NTP is not enabled")) << offset.value << ": " << set;
        const std::string shown = Command("show ntp");
        EXPECT_TRUE(has(shown, offset.shown)) << offset.value << ": " << shown;
    }
    EXPECT_TRUE(has(Command("set ntp utcoffset=25:00:00"), "Invalid zone or time for UTC offset"));
    const std::string shown = Command("show ntp");
    EXPECT_TRUE(has(shown, "Status         : DISABLED\r\n")) << shown;
    EXPECT_TRUE(has(shown, "\r\nConfigured Peer\r\n----------------\r\n198.18.1.2\r\n")) << shown;
}

void NtpPeersTest::ClockFromChrony()
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "-tt", "udp port 123"}, &Host(H1));
    ASSERT_TRUE(capture->WaitForOutput("listening on", 10s));
    const auto enabled = std::chrono::steady_clock::now();
    EXPECT_TRUE(has(Command("enable ntp"), "Operation successful"));
    EXPECT_TRUE(has(Command("enable ntp"), "NTP module is already enabled"));
    EXPECT_TRUE(capture->WaitForOutput("198.18.1.1.123 > 198.18.1.2.123: NTPv3, Client", 3s))
        << "no request at ENABLE NTP";
    const std::regex updated(R"(Last Updated   : ([0-9:]{8}) on ([0-9A-Za-z-]{11})\r\n)");
    std::smatch match;
    std::string shown;
    const bool set = Wait(
        [&] {
            shown = Command("show ntp");
            return std::regex_search(shown, match, updated) && unitTime_f(match[1], match[2]) > 1.5e9;
        },
        UPDATE_LIMIT);
    const auto took = std::chrono::steady_clock::now() - enabled;
    std::string captured;
    int status = -1;
    capture->Wait(1s, &status, &captured);
    ASSERT_TRUE(set) << shown << "\n" << captured << Read(dir_ + "/chronyd.log");
    EXPECT_LT(took, UPDATE_LIMIT);
    // Last Updated is the time the clock took from a reply of chrony's: the
    // host's time of one reply lies within 1 s of the second shown.
    const double last = unitTime_f(match[1], match[2]);
    const std::regex reply(R"(([0-9]+\.[0-9]+) IP 198\.18\.1\.2\.123 > 198\.18\.1\.1\.123: NTPv3, Server)");
    double nearest = 1e9;
    for (std::sregex_iterator it(captured.begin(), captured.end(), reply), end; it != end; ++it) {
        const double at = std::stod((*it)[1]);
        nearest = std::min(nearest, at < last ? last - at : at > last + 1 ? at - last - 1 : 0);
    }
    EXPECT_LE(nearest, 1.0) << shown << "\n" << captured;
    const std::regex delta(R"(Last Delta     : \+([0-9]+)\.([0-9]{2})\r\n)");
    ASSERT_TRUE(std::regex_search(shown, match, delta)) << shown;
    EXPECT_GT(std::stod(match[1]), YEARS_DELTA) << "the first update starts from 10 October 1999: " << shown;
    EXPECT_TRUE(has(shown, "Packets w/ head error : 0000000000\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Packets w/ data error : 0000000000\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Packets Sent          : 000000000")) << shown;
    EXPECT_FALSE(has(shown, "Packets Received      : 0000000000\r\n")) << shown;
}

void NtpPeersTest::AnswersToHosts()
{
    std::string out;
    EXPECT_TRUE(Host(H2).Run({NTPDIG, "-t", "3", UNIT}, &out, 15s)) << out;
    // "date time (+0000) +offset +/- error address s9 no-leap"
    const std::regex answer(R"(\(\+0000\) ([-+][0-9.]+) \+/- [0-9.]+ 198\.18\.1\.1 s([0-9]+) )");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(out, match, answer)) << out;
    EXPECT_EQ(match[2], "9") << out;
    EXPECT_LT(std::fabs(std::stod(match[1])), 1.0) << out;

    const std::string logs = dir_ + "/chrony-q";
    std::filesystem::create_directories(logs);
    EXPECT_TRUE(Host(H2).Run({CHRONYD, "-u", "root", "-Q", std::string("server ") + UNIT + " iburst",
                              "logdir " + logs, "log measurements", "pidfile " + logs + "/chronyd.pid"},
                             &out, 40s))
        << out;
    const std::regex wrong(R"(System clock wrong by ([-0-9.e]+) seconds)");
    ASSERT_TRUE(std::regex_search(out, match, wrong)) << out;
    EXPECT_LT(std::fabs(std::stod(match[1])), 1.0) << out;
    const std::string measured = Read(logs + "/measurements.log");
    const std::regex stratum(R"(198\.18\.1\.1 +N +([0-9]+) 111 111 1111 )");
    ASSERT_TRUE(std::regex_search(measured, match, stratum)) << measured;
    EXPECT_EQ(match[1], "9") << measured;

    const std::string shown = Command("show ntp");
    EXPECT_FALSE(has(shown, "Dynamic Peer(s)")) << shown;
    EXPECT_TRUE(has(shown, "Packets w/ data error : 0000000000\r\n")) << shown;
}

void NtpPeersTest::DisableAndPurge()
{
    std::string config = Command("show config dynamic=ntp");
    EXPECT_TRUE(has(config, "enable ntp")) << config;
    EXPECT_TRUE(has(config, "add ntp peer=198.18.1.2")) << config;
    EXPECT_TRUE(has(Command("disable ntp"), "Operation successful"));
    EXPECT_TRUE(has(Command("disable ntp"), "NTP module is already disabled"));
    EXPECT_TRUE(has(Command("purge ntp"), "Operation successful"));
    config = Command("show config dynamic=ntp");
    EXPECT_FALSE(has(config, "ntp peer")) << config;
    EXPECT_FALSE(has(config, "enable ntp")) << config;
    const std::string shown = Command("show ntp");
    EXPECT_TRUE(has(shown, "No peer is defined.\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Status         : DISABLED\r\n")) << shown;
}

TEST_F(NtpPeersTest, ChronySetsTheClockAndHostsTakeTheUnitForStratumNine)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(CHRONYD) || !std::filesystem::exists(NTPDIG))
        GTEST_SKIP() << "chrony or ntpsec-ntpdig is not installed (tools/install-deps)";
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;
    Commands();
    ClockFromChrony();
    if (HasFatalFailure())
        return;
    AnswersToHosts();
    DisableAndPurge();
}

}  // namespace
