// RIP against frr: a booted board-255 unit with vlan10 198.18.1.1/24 (host
// h1 198.18.1.10 on front port 1) and vlan20 198.18.2.1/24 (h4 198.18.2.20
// on front port 2); h4 forwards to h5 198.18.3.10 behind it (198.18.3.1)
// and runs frr's zebra and ripd (version 2, networks 198.18.2.0/24 and
// 198.18.3.0/24, timers 5 15 10), started by the test with their sockets in
// the test's own directory and stopped by pid. The unit takes short timers
// (update 2, so its updates are soon heard; invalid 13, two of frr's
// updates at their longest, 6 s with frr's jitter, and a second; holddown
// 3 and flush 18, five seconds at metric 16, so a route is learned again
// soon after it aged). In phases: the unit
// learns 198.18.3.0/24 and the chips route h1's pings to h5; ripd learns
// 198.18.1.0/24; the unit's updates go to 224.0.0.9 as version 2, split
// horizon leaving out what it learned there and poison reverse sending it at
// metric 16; receive mode BOTH drops frr's /25 that RIP2 learns; stopping
// ripd ages the routes out of the table and the chips; keyed MD5 and a
// password against frr's own, learned both ways with the right key and aged
// out with a wrong one, the password never printed; the saved configuration
// giving the same RIP after a reboot, and frr learning again. One unit, as
// root; skipped otherwise or without frr.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H4 = 1;
std::string address_f(uint32_t h) { return h == H1 ? "198.18.1.10" : "198.18.2.20"; }

const char FRR_DIR[] = "/usr/lib/frr";
const std::string FAR = "198.18.3.10";

// ripd's configuration: the test's networks and timers, with what a phase adds.
std::string ripdConfig(const std::string &extra, const std::string &interface = "")
{
    return extra + "interface eth0\n" + interface + "router rip\n version 2\n network 198.18.2.0/24\n"
           " network 198.18.3.0/24\n timers basic 5 15 10\n";
}

class RipFrrPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ripd_.reset();
        zebra_.reset();
        h5_.wire.reset();
        h5_.host.reset();
        FrontHostsUnitEnd(unit_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Boots the unit with h1 and h4, makes h5 behind h4 and the frr
    // directory: empty when done, else why not.
    std::string Start()
    {
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.addressed = 2;
        setup.address = address_f;
        FrontHostsUnitStart(unit_, "rf", setup);
        if (!unit_.missing.empty())
            return unit_.missing;
        if (!unit_.booted)
            return "no boot: " + SystemOutputGet(&unit_.launcher);
        if (!FrontHostsFarMake(Host(H4), "rfh5", FAR, h5_))
            return "no h5";
        if (!Host(H1).Run({"ip", "route", "add", "default", "via", "198.18.1.1"}))
            return "no far network";
        std::string pattern = std::filesystem::temp_directory_path().string() + "/rf-frr-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return "no frr directory";
        dir_ = pattern;
        const passwd *user = getpwnam("frr");
        const group *vty = getgrnam("frrvty");
        if (user == nullptr || chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0 ||
            chmod(dir_.c_str(), 0755) != 0)
            return "no frr user";
        frrUid_ = user->pw_uid;
        frrGid_ = vty != nullptr ? vty->gr_gid : user->pw_gid;
        return "";
    }

    // Writes a daemon's configuration file, readable by frr.
    bool Write(const std::string &name, const std::string &text)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return chown(path.c_str(), frrUid_, frrGid_) == 0;
    }
    // Starts one frr daemon in h4 with its sockets and pid file in the
    // test's directory; it runs in the foreground, so the process ends it.
    std::unique_ptr<TestProcess> Daemon(const std::string &name)
    {
        return std::make_unique<TestProcess>(
            std::vector<std::string>{std::string(FRR_DIR) + "/" + name, "-u", "frr", "-g", "frr", "-z",
                                     dir_ + "/zserv.api", "--vty_socket", dir_, "-i", dir_ + "/" + name + ".pid",
                                     "-f", dir_ + "/" + name + ".conf", "--log", "stdout"},
            &Host(H4));
    }
    // (Re)starts ripd with that configuration.
    bool Ripd(const std::string &config)
    {
        ripd_.reset();
        if (!Write("ripd.conf", config))
            return false;
        ripd_ = Daemon("ripd");
        return Wait([this] { return has(Vtysh("show ip rip status"), "Routing Protocol is \"rip\""); }, 10s);
    }
    std::string Vtysh(const std::string &line)
    {
        std::string out;
        Host(H4).Run({"vtysh", "--vty_socket", dir_, "-c", line}, &out, 10s);
        return out;
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    boardctlRunT Switch(const std::vector<std::string> &words)
    {
        std::vector<std::string> all = {"--board", unit_.board, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }
    // Whether `done` holds within `limit`, polled.
    template <typename F> static bool Wait(F done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(250ms);  // the poll's step
        }
        return true;
    }
    // The route to that destination as SHOW IP ROUTE lists it: its first
    // line's words (destination, mask, next hop, interface, age) and its
    // second's (type, policy, protocol, tag, metric, preference); empty
    // when there is none.
    std::vector<std::string> Route(const std::string &destination)
    {
        const std::string table = Command("show ip route");
        const size_t at = table.find("\n" + destination + " ");
        if (at == std::string::npos)
            return {};
        const size_t second = table.find('\n', at + 1);
        std::istringstream words(table.substr(at + 1, table.find('\n', second + 1) - at - 1));
        std::vector<std::string> route;
        for (std::string word; words >> word;)
            route.push_back(word);
        return route.size() == 11 ? route : std::vector<std::string>{};
    }
    // Whether that route is in the table with protocol RIP and that metric.
    bool RipRoute(const std::string &destination, const std::string &metric)
    {
        const std::vector<std::string> route = Route(destination);
        return !route.empty() && route[7] == "rip" && route[9] == metric;
    }
    // Whether ripd lists that network learned from the unit.
    bool FrrLearned(const std::string &network)
    {
        const std::string rip = Vtysh("show ip rip");
        for (const std::string &line : FrontHostsLinesWith(rip, network))
            if (line.rfind("R(n)", 0) == 0 && has(line, "198.18.2.1 "))
                return true;
        return false;
    }
    // The first neighbour's inDiscards in SHOW IP RIP COUNTER=DETAIL.
    uint64_t InDiscards()
    {
        const std::string text = Command("show ip rip counter=detail");
        const size_t at = text.find("inDiscards");
        const size_t digits = at == std::string::npos ? at : text.find_first_of("0123456789", at);
        return digits == std::string::npos ? 0 : std::strtoull(text.c_str() + digits, nullptr, 10);
    }
    // Whether a SET IP RIP succeeds; a SET may be given again, so a reply
    // cut into by trace lines still on their way is tried once more.
    bool Set(const std::string &line)
    {
        return Wait([&] { return has(Command(line), "successful"); }, 5s);
    }
    // Whether the unit's console shows that trace within `limit`.
    bool Traced(const std::string &text, std::chrono::seconds limit)
    {
        const size_t seen = SystemOutputCount(&unit_.launcher, text);
        return SystemOutputWait(&unit_.launcher, text, limit, seen + 1);
    }
    // A dotted address as the kit's call log prints it.
    static std::string Number(const std::string &dotted)
    {
        uint32_t value = 0;
        size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<uint32_t>(std::stoul(dotted.substr(at)));
            at = dotted.find('.', at) + 1;
        }
        return std::to_string(value);
    }
    // The unicast packets the CPU received on vlan10's interface.
    uint64_t CpuReceived()
    {
        const std::string text = Command("show interface=vlan10 counters");
        const size_t at = text.find("ifInUcastPkts");
        if (at == std::string::npos)
            return 0;
        const size_t digits = text.find_first_of("0123456789", at + 13);
        return digits == std::string::npos ? 0 : std::strtoull(text.c_str() + digits, nullptr, 10);
    }
    // What tcpdump in h4 decodes of the unit's RIP messages, until one
    // response has been heard whole (or `limit`).
    std::string Updates(std::chrono::seconds limit)
    {
        TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-v", "-l", "-p", "-c", "2",
                             "udp port 520 and src host 198.18.2.1"},
                            &Host(H4));
        std::string out;
        int status = -1;
        capture.Wait(limit, &status, &out);
        return out;
    }

    frontHostsUnitT unit_;
    frontHostsFarT h5_;  // behind h4
    std::string dir_;
    uid_t frrUid_ = 0;
    gid_t frrGid_ = 0;
    std::unique_ptr<TestProcess> zebra_;
    std::unique_ptr<TestProcess> ripd_;
};

TEST_F(RipFrrPeersTest, LearnsAdvertisesAgesAndAuthenticatesAgainstFrr)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(std::string(FRR_DIR) + "/ripd") || getpwnam("frr") == nullptr)
        GTEST_SKIP() << "frr is not installed (tools/install-deps)";
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_TRUE(Write("zebra.conf", "hostname h4\n"));
    zebra_ = Daemon("zebra");
    ASSERT_TRUE(Wait([this] { return std::filesystem::exists(dir_ + "/zserv.api"); }, 10s));
    ASSERT_TRUE(Ripd(ripdConfig("")));

    std::string console;
    for (const char *line :
         {"create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=2",
          "enable ip", "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0",
          "set ip riptimer update=2 invalid=13 holddown=3 flush=18"})
        console += Command(line);
    EXPECT_FALSE(has(console, "Error")) << console;
    const std::string added = Command("add ip rip interface=vlan20 send=rip2 receive=rip2");
    EXPECT_TRUE(has(added, "RIP neighbour successfully added")) << added;

    // Learning: frr's 198.18.3.0/24 via h4 on vlan20, metric 2, preference 100.
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "2"); }, 15s)) << Command("show ip route");
    const std::vector<std::string> learned = Route("198.18.3.0");
    ASSERT_FALSE(learned.empty()) << Command("show ip route");
    EXPECT_EQ(learned[1], "255.255.255.0");
    EXPECT_EQ(learned[2], "198.18.2.20");
    EXPECT_EQ(learned[3], "vlan20");
    EXPECT_EQ(learned[10], "100");
    // Advertising: ripd learns 198.18.1.0/24 from the unit, so h5 answers h1.
    EXPECT_TRUE(Wait([this] { return FrrLearned("198.18.1.0/24"); }, 15s)) << Vtysh("show ip rip");
    std::string out;
    EXPECT_TRUE(Wait([&] { return Host(H1).Run({"ping", "-c", "1", "-W", "1", FAR}, &out, 5s); }, 15s)) << out;
    // The chips route it: vlan10's interface hardly sees the pings.
    EXPECT_TRUE(has(Switch({"calls", "ipv4PrefixBind"}).reply, "[0," + Number("198.18.3.0") + ",24,"));
    const uint64_t before = CpuReceived();
    out.clear();
    EXPECT_TRUE(Host(H1).Run({"ping", "-c", "20", "-i", "0.02", "-W", "2", FAR}, &out, 10s)) << out;
    EXPECT_TRUE(has(out, "ttl=62")) << out;
    EXPECT_LT(CpuReceived() - before, 10U);

    // The unit's updates: to 224.0.0.9 port 520 as version 2, split horizon
    // keeping 198.18.3.0 back; with poison reverse it goes at metric 16.
    std::string updates = Updates(15s);
    EXPECT_TRUE(has(updates, "198.18.2.1.520 > 224.0.0.9.520")) << updates;
    EXPECT_TRUE(has(updates, "RIPv2, Response")) << updates;
    EXPECT_TRUE(has(updates, "198.18.1.0/24, tag 0x0000, metric: 1")) << updates;
    EXPECT_FALSE(has(updates, "198.18.3.0/24")) << updates;
    EXPECT_TRUE(Set("set ip rip interface=vlan20 poisonreverse=on"));
    EXPECT_TRUE(Wait(
        [&] { return has(updates = Updates(15s), "198.18.3.0/24, tag 0x0000, metric: 16"); }, 20s))
        << updates;

    // Receive mode BOTH keeps natural masks only: frr's /25 from h4's
    // loopback is dropped with a trace, while RIP2 learns it.
    EXPECT_TRUE(Set("set ip rip interface=vlan20 receive=both"));
    Command("enable ip route debug=rip");
    ASSERT_TRUE(Host(H4).AddressAdd("lo", "198.18.4.1/25"));
    Host(H4).Run({"vtysh", "--vty_socket", dir_, "-c", "configure terminal", "-c", "router rip", "-c",
                  "redistribute connected"});
    EXPECT_TRUE(Traced("discard route with unnatural netMask: 198.18.4.0/255.255.255.128", 15s))
        << SystemOutputGet(&unit_.launcher);
    Command("disable ip route debug=rip");
    // (Trace lines still on their way may cut into a reply: polled.)
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "2") && Route("198.18.4.0").empty(); }, 5s))
        << Command("show ip route");
    EXPECT_TRUE(Set("set ip rip interface=vlan20 receive=rip2"));
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.4.0", "2"); }, 15s)) << Command("show ip route");
    const std::vector<std::string> narrow = Route("198.18.4.0");
    EXPECT_TRUE(!narrow.empty() && narrow[1] == "255.255.255.128");

    // Ageing: without ripd the routes go to metric 16 after INVALID, leave
    // after FLUSH, and the chips no longer route to h5.
    ripd_.reset();
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "16"); }, 25s)) << Command("show ip route");
    EXPECT_TRUE(Wait([this] { return Route("198.18.3.0").empty() && Route("198.18.4.0").empty(); }, 20s))
        << Command("show ip route");
    EXPECT_TRUE(has(Switch({"calls", "ipv4DelUcPrefix"}).reply, "[0," + Number("198.18.3.0") + ",24]"));
    out.clear();
    Host(H1).Run({"ping", "-c", "1", "-W", "2", FAR}, &out, 5s);
    EXPECT_TRUE(has(out, "From 198.18.1.1") && has(out, "Destination Net Unreachable")) << out;

    // Keyed MD5 against frr's (RFC 2082 trailer): learned both ways; the
    // password is never shown.
    ASSERT_TRUE(Ripd(ripdConfig("key chain kc\n key 1\n  key-string secret\n",
                                " ip rip authentication mode md5 auth-length rfc\n"
                                " ip rip authentication key-chain kc\n")));
    EXPECT_TRUE(Set("set ip rip interface=vlan20 authentication=md5 password=secret"));
    const std::string shown = Command("show ip rip");
    EXPECT_TRUE(has(shown, "********")) << shown;
    EXPECT_FALSE(has(shown, "secret")) << shown;
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "2"); }, 15s)) << Command("show ip route");
    EXPECT_TRUE(Wait([this] { return FrrLearned("198.18.1.0/24"); }, 15s)) << Vtysh("show ip rip");
    // Another key at frr: its updates are refused and the route ages out.
    const auto wrongKey = [this](const std::vector<std::string> &words, const char *what) {
        const uint64_t discards = InDiscards();
        Command("enable ip route debug=rip");
        std::vector<std::string> argv = {"vtysh", "--vty_socket", dir_, "-c", "configure terminal"};
        for (const std::string &word : words) {
            argv.push_back("-c");
            argv.push_back(word);
        }
        Host(H4).Run(argv);
        EXPECT_TRUE(Traced("~ response. rej, failed auth.", 15s)) << what;
        Command("disable ip route debug=rip");
        EXPECT_TRUE(Wait([&] { return InDiscards() > discards + 1; }, 15s)) << what << Command("show ip rip counter");
        EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "16"); }, 25s)) << what << Command("show ip route");
    };
    wrongKey({"key chain kc", "key 1", "key-string other"}, "md5");

    // A password against frr's authentication string: the same two cases.
    ASSERT_TRUE(Ripd(ripdConfig("", " ip rip authentication mode text\n ip rip authentication string secret\n")));
    EXPECT_TRUE(Set("set ip rip interface=vlan20 authentication=password password=secret"));
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "2"); }, 30s)) << Command("show ip route");
    EXPECT_TRUE(Wait([this] { return FrrLearned("198.18.1.0/24"); }, 15s)) << Vtysh("show ip rip");
    wrongKey({"interface eth0", "ip rip authentication string other"}, "password");

    // The saved configuration brings it all back after a reboot: the same
    // neighbour and timers, and a fresh ripd learns from the unit again.
    const std::string neighbour = Command("show ip rip");
    const std::string timers = Command("show ip riptimer");
    EXPECT_TRUE(has(Command("create config=rip.cfg"), "Operation successful"));
    // The file is listed once its write has finished.
    std::string saved;
    EXPECT_TRUE(Wait([&] { return has(saved = Command("set config=rip.cfg"), "Operation successful"); }, 10s))
        << saved;
    ripd_.reset();
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(&unit_.launcher, frontHostsUnitT::BOOT_LIMIT, &from));
    SystemCommand(&unit_.launcher, "set asyn=0 page=off", frontHostsUnitT::COMMAND_LIMIT);
    EXPECT_EQ(Command("show ip rip"), neighbour);
    EXPECT_EQ(Command("show ip riptimer"), timers);
    ASSERT_TRUE(Ripd(ripdConfig("", " ip rip authentication mode text\n ip rip authentication string secret\n")));
    EXPECT_TRUE(Wait([this] { return FrrLearned("198.18.1.0/24"); }, 15s)) << Vtysh("show ip rip");
    EXPECT_TRUE(Wait([this] { return RipRoute("198.18.3.0", "2"); }, 15s)) << Command("show ip route");
    // The password reached the console only in the commands typed: no
    // display, trace or log line printed it.
    for (const std::string &line : FrontHostsLinesWith(SystemOutputGet(&unit_.launcher), "secret"))
        EXPECT_TRUE(has(line, "password=secret")) << line;
}

}  // namespace
