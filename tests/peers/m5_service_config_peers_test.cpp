// The whole service point's configuration on booted board-255 units, and
// its round trip. U1 carries all of it at once: IP interfaces on VLANs 10
// to 50 (a host on each port, so every interface is up) and a static
// route; OSPF on vlan10 and vlan20; IGMP with snooping settings and a
// static association; PIM sparse mode on vlan10 and vlan20 with a
// candidate RP and BSR, PIM dense mode on vlan30, DVMRP on vlan40; the
// DHCP server with two policies, a range and a static entry; its own DHCP
// client on vlan50; two VRRP virtual routers with authentication,
// preemption, a monitored interface and a trigger; RSVP on vlan10 and
// vlan20 with a proxy session; and the QoS classifiers, flow groups,
// traffic classes with a policer, policies and port settings. The relay
// cannot share a unit with the DHCP server (both listen on port 67), so
// U2 carries the BOOTP relay with option 82. Every display of all of it
// is read; CREATE CONFIG writes each unit's file, SET CONFIG makes it the
// boot script, and after a `boardctl reset` of both, the file replays
// without one error, every display reads the same, and a second CREATE
// CONFIG writes the same file. One boot for the file, as root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pim_peers.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t U1_HOSTS = 5;
constexpr uint32_t U2_HOSTS = 2;
constexpr char CONFIG[] = "m5cfg.cfg";
constexpr char AGAIN[] = "m5cfg2.cfg";

std::string U1Host(uint32_t h) { return "198.18.11" + std::to_string(h) + ".2"; }
std::string U2Host(uint32_t h) { return "198.18.16" + std::to_string(h + 1) + ".2"; }

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// U1's lines beyond its VLANs, interfaces and route.
const std::vector<std::string> U1_SERVICES = {
    // OSPF on the two sparse-mode VLANs.
    "set ospf routerid=198.18.110.1",
    "add ospf area=backbone",
    "add ospf range=198.18.110.0 area=backbone mask=255.255.254.0",
    "add ospf interface=vlan10 area=backbone hellointerval=1 deadinterval=10 rxmtinterval=1",
    "add ospf interface=vlan20 area=backbone passive=on",
    "enable ospf",
    // IGMP and snooping, with a static association on port 1.
    "enable ip igmp",
    "enable ip igmp interface=vlan10",
    "enable ip igmp interface=vlan20",
    "set ip igmp queryinterval=60",
    "set igmpsnooping fastleave=on interface=vlan10",
    "set igmpsnooping routermode=ip",
    "add igmpsnooping routeraddress=224.0.0.22",
    "create ip igmp destination=239.1.1.1 interface=vlan10 port=1",
    // PIM sparse mode with U1 its own candidate RP and BSR, dense mode on
    // vlan30, DVMRP on vlan40.
    "add pim interface=vlan10 hellointerval=10",
    "add pim interface=vlan20 drpriority=7 hellointerval=20",
    "add pim interface=vlan30 mode=dense",
    PIM_TIMERS_LINE,
    // Enabled first, the candidate BSR is pending for a few seconds, not
    // the bootstrap timeout.
    "enable pim",
    "add pim rpcandidate group=224.0.0.0 mask=240.0.0.0 interface=vlan10",
    "set pim rpcandidate group=224.0.0.0 mask=240.0.0.0 priority=4",
    "add pim bsrcandidate interface=vlan20",
    "set pim bsrcandidate preference=9 hashmasklength=26",
    "add dvmrp interface=vlan40 metric=5",
    "enable dvmrp",
    // The DHCP server: two policies, a range in vlan10 and a static entry.
    "create dhcp policy=base leasetime=3600",
    "add dhcp policy=base router=198.18.110.1 subnetmask=255.255.255.0 dnsserver=198.18.110.53 "
    "domainname=example.test",
    "create dhcp policy=fixed leasetime=7200 inherit=base",
    "create dhcp range=r10 policy=base ip=198.18.110.100 number=4 probe=arp",
    "add dhcp range=r10 ip=198.18.110.103 address=00-11-22-aa-bb-cc policy=fixed",
    "enable dhcp",
    // The unit's own client on vlan50.
    "add ip interface=vlan50 ipaddress=dhcp",
    // VRRP: vr 1 on vlan10 authenticated, preempting, monitoring vlan20;
    // vr 2 on vlan20 without preemption; a trigger on vr 1's upmaster.
    "create vrrp=1 over=vlan10 ipaddress=198.18.110.254",
    "set vrrp=1 adint=1 preempt=on delay=2 priority=200 authentication=plaintext password=secret1",
    "set vrrp=1 portmonitoring=on stepvalue=30",
    "add vrrp=1 monitoredinterface=vlan20 newpriority=50",
    "create vrrp=2 over=vlan20 ipaddress=198.18.111.254",
    "set vrrp=2 adint=3 preempt=off priority=120",
    "enable vrrp",
    "create trigger=11 module=vrrp event=upmaster vrid=1 script=up.scp",
    // RSVP on vlan10 and vlan20, with a PATH proxy session.
    "enable rsvp",
    "enable rsvp interface=vlan10",
    "enable rsvp interface=vlan20",
    "set rsvp interface=vlan20 encapsulation=udp maxbandwidth=50",
    "enable rsvp proxy",
    "create rsvp proxy=pp type=path session=udp,198.18.111.2/5000 path=198.18.110.2 "
    "tspec=[t,1000,2000,1000,64,1500] timeout=1800",
    // QoS: classifiers, flow groups, traffic classes (one policed, one marking),
    // policies, the maps and port 4's queues.
    "create classifier=1 ipdscp=46",
    "create classifier=2 ipdscp=0",
    "create classifier=3 mactype=l2bcast",
    "create qos flowgroup=1-3",
    "add qos flowgroup=1 classifier=1",
    "add qos flowgroup=2 classifier=2",
    "add qos flowgroup=3 classifier=3",
    "create qos trafficclass=1 maxbandwidth=10000kbps remarking=usedscpmap",
    "create qos trafficclass=2 premarking=usedscp",
    "create qos trafficclass=3",
    "set qos trafficclass=3 premarking=usemarkvalue markvalue=10",
    "add qos trafficclass=1 flowgroup=1",
    "add qos trafficclass=2 flowgroup=2",
    "add qos trafficclass=3 flowgroup=3",
    "create qos policy=1",
    "add qos policy=1 trafficclass=1-2",
    "create qos policy=2",
    "add qos policy=2 trafficclass=3",
    "set qos dscpmap=remarking dscp=46 bwclass=3 newdscp=10",
    "set qos dscpmap=premarking dscp=0 newqueue=1",
    "set qos port=4 egressqueue=1,3 scheduler=wrr1",
    "set qos port=4 egressqueue=3 wrrweight=30",
    "set qos port=1,2 policy=1",
    "set qos port=3 policy=2",
};

// U2's relay lines beyond its VLANs and interfaces.
const std::vector<std::string> U2_SERVICES = {
    "add bootp relay=198.18.162.2",
    "set bootp relay maxhops=8",
    "enable bootp relay",
    "enable bootp relay option82",
    "set bootp relay option82 port=1 trusted=yes subscriberid=\"lab 1\"",
    "set bootp relay option82 check=no policy=drop",
};

// The displays of everything each unit was given.
const std::vector<std::string> U1_SHOWS = {
    "show ip interface",
    "show ip route",
    "show vlan",
    "show ospf",
    "show ospf area",
    "show ospf range",
    "show ospf interface",
    "show ip igmp",
    "show igmpsnooping",
    "show igmpsnooping routeraddress",
    "show igmpsnooping vlan=10",
    "show pim",
    "show pim interface",
    "show pim rpcandidate",
    "show pim bsrcandidate",
    "show dvmrp",
    "show dvmrp interface",
    "show dhcp",
    "show dhcp policy",
    "show dhcp range",
    "show vrrp",
    "show trigger",
    "show rsvp",
    "show rsvp interface",
    "show rsvp proxy",
    "show classifier",
    "show qos flowgroup",
    "show qos trafficclass",
    "show qos policy",
    "show qos dscpmap",
    "show qos port=4",
    "show qos port=1",
};
const std::vector<std::string> U2_SHOWS = {
    "show ip interface",
    "show vlan",
    "show bootp relay",
    "show bootp relay port",
};

// The display with what moves on its own made steady: every number of a
// counter's line (PIM's in/out/bad counts, DVMRP's packet table, DHCP's
// message counts, VRRP's advertisements, master periods and trigger
// activations) and the age of each IP route.
std::string Steady(const std::string &shown)
{
    static const std::regex counter(
        "^(in|out|bad)[A-Za-z]+ \\.+ .*|^(Probe|Report|Prune|Graft|GraftAck|Total) +[0-9]+ +[0-9]+ +[0-9]+.*|"
        ".*(Messages|Advertisements Sent|Advertisements Received|Master Periods|Activations) \\.+ [0-9]+.*");
    static const std::regex route("^((?:[0-9.]+ +){3}[^ ]+ +)[0-9]+");
    static const std::regex digits("[0-9]+");
    std::istringstream lines(shown);
    std::string steady;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::regex_match(line, counter))
            line = std::regex_replace(line, digits, "#");
        else
            line = std::regex_replace(line, route, "$1#");
        steady += line + "\n";
    }
    return steady;
}

// Lines each unit's file must hold, one or more of every module's, so
// that the round trip covers all of it.
const std::vector<std::string> U1_WRITTEN = {
    "add ip int=vlan50 ip=dhcp",
    "add ip rou=198.18.120.0 mask=255.255.255.0 int=vlan10 next=198.18.110.2",
    "add ospf interface=vlan10 area=backbone",
    "set igmpsnooping fastleave=on interface=vlan10",
    "create ip igmp destination=239.1.1.1 interface=vlan10 port=1",
    "add pim interface=vlan30 mode=dense",
    "add pim bsrcandidate preference=9 hashmasklen=26 interface=vlan20",
    "add pim rpcandidate group=224.0.0.0 mask=240.0.0.0 priority=4 interface=vlan10",
    "add dvmrp interface=vlan40 metric=5",
    "create dhcp policy=\"fixed\" leasetime=7200 inherit=\"base\"",
    "add dhcp range=\"r10\" ip=198.18.110.103 address=00-11-22-aa-bb-cc policy=\"fixed\"",
    "set vrrp=1 portmonitoring=on stepvalue=30 authentication=plaintext password=\"secret1\"",
    "create trigger=11 module=vrrp event=upmaster vrid=1 script=up.scp",
    "enable rsvp proxy",
    "create class=1 prot=\"ip\" ipds=46 ",
    "set qos po=4 egr=3 sch=wrr1 wrr=30",
};
const std::vector<std::string> U2_WRITTEN = {
    "add bootp relay=198.18.162.2",
    "set bootp relay option82 port=1 trusted=yes subscriberid=\"lab 1\"",
};

class M5ServiceConfigPeersTest : public PimUnitsTest<M5ServiceConfigPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "m5k";
        pimUnitPlanT u1;
        u1.front.hosts = U1_HOSTS;
        u1.front.addressed = U1_HOSTS;
        u1.front.address = U1Host;
        u1.lines = Joined(Joined({DHCP_CLOCK}, PimIpLines({{10, "1", "198.18.110.1"},
                                                           {20, "2", "198.18.111.1"},
                                                           {30, "3", "198.18.112.1"},
                                                           {40, "4", "198.18.113.1"}},
                                                          {{"198.18.120.0", "198.18.110.2", 10}})),
                          Joined({"create vlan=v50 vid=50", "add vlan=50 port=5"}, U1_SERVICES));
        pimUnitPlanT u2;
        u2.front.hosts = U2_HOSTS;
        u2.front.addressed = U2_HOSTS;
        u2.front.address = U2Host;
        u2.lines = Joined(PimIpLines({{61, "1", "198.18.161.1"}, {62, "2", "198.18.162.1"}}, {}), U2_SERVICES);
        t.units = {u1, u2};
        return t;
    }

protected:
    // The lease files' dates need a clock.
    static constexpr char DHCP_CLOCK[] = "set time=12:00:00 date=02-jan-2027";

    static const std::vector<std::string> &Displays(size_t k) { return k == U1 ? U1_SHOWS : U2_SHOWS; }

    // U1 past what its protocols do alone once its links are up: vlan10's
    // OSPF DR, the elected BSR with its own candidate RP in the RP set,
    // both virtual routers Master and the range's reclaim pass stopped.
    static ::testing::AssertionResult Settled()
    {
        std::string shown;
        if (auto both = Until(
                U1, "show vrrp",
                [](const std::string &text) {
                    return FrontHostsLinesWith(text, "    State ....").size() == 2 && !FrontHostsHas(text, "BACKUP");
                },
                60s, &shown);
            !both)
            return both;
        // A candidate BSR whose interface was up when PIM came on waits
        // out the bootstrap timeout, 125 s.
        const struct {
            const char *command;
            std::string part;
            std::chrono::seconds limit = 60s;
        } waits[] = {
            {"show ospf interface", "vlan10   Enabled   Backbone         DR "},
            {"show pim bsrcandidate", "BSR State ........................... Elected BSR\r\n", 150s},
            {"show pim rpset", "RP Candidate address .............. 198.18.110.1\r\n"},
            {"show dhcp range=r10", "Reclaim status ............. Stopped"},
        };
        for (const auto &wait : waits)
            if (auto held = Shows(U1, wait.command, wait.part, wait.limit, &shown); !held)
                return held;
        return ::testing::AssertionSuccess();
    }

    // Every display of unit k, in order, made steady.
    static std::vector<std::string> Shown(size_t k)
    {
        std::vector<std::string> shown;
        for (const std::string &line : Displays(k))
            shown.push_back(Steady(SystemPagedCommand(&Unit(k).launcher, line, frontHostsUnitT::COMMAND_LIMIT)));
        return shown;
    }

    static std::string Text(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }

    // The file unit k's CREATE CONFIG wrote, line by line.
    static std::vector<std::string> Written(size_t k, const std::string &name)
    {
        EXPECT_TRUE(Takes(k, "create config=" + name));
        return SystemShownFileLines(SystemPagedCommand(&Unit(k).launcher, "show file=flash:" + name),
                                    "flash:" + name);
    }
};

TEST_F(M5ServiceConfigPeersTest, AfterCreateConfigAndAResetEveryDisplayReadsTheSameAndTheFileIsWrittenTheSame)
{
    std::vector<std::vector<std::string>> before;
    std::vector<std::vector<std::string>> written;
    ASSERT_TRUE(Settled());
    for (size_t k : {U1, U2}) {
        before.push_back(Shown(k));
        for (size_t s = 0; s < Displays(k).size(); s++)
            EXPECT_FALSE(PimRefused(before[k][s])) << "unit " << k + 1 << ": " << Displays(k)[s] << "\n" << before[k][s];
        written.push_back(Written(k, CONFIG));
        for (const std::string &line : k == U1 ? U1_WRITTEN : U2_WRITTEN)
            EXPECT_NE(std::find(written[k].begin(), written[k].end(), line), written[k].end())
                << "unit " << k + 1 << " wrote no " << line << ":\n" << Text(written[k]);
        ASSERT_TRUE(Takes(k, std::string("set config=") + CONFIG));
    }
    std::vector<size_t> from;
    for (size_t k : {U1, U2})
        from.push_back(SystemOutputGet(&Unit(k).launcher).size());
    for (size_t k : {U1, U2})
        ASSERT_TRUE(FrontHostsUnitReset(Unit(k))) << "unit " << k + 1;
    // The boot replayed the file without one error.
    for (size_t k : {U1, U2}) {
        const std::string boot = SystemOutputGet(&Unit(k).launcher).substr(from[k]);
        EXPECT_TRUE(FrontHostsHas(boot, std::string(" Executing configuration script <") + CONFIG + ">")) << boot;
        EXPECT_FALSE(FrontHostsHas(boot, "Error") || FrontHostsHas(boot, "was not recognised"))
            << "unit " << k + 1 << ":\n" << boot << "\nfrom the file:\n" << Text(written[k]);
    }
    ASSERT_TRUE(Settled());
    for (size_t k : {U1, U2}) {
        const std::vector<std::string> after = Shown(k);
        for (size_t s = 0; s < Displays(k).size(); s++)
            EXPECT_EQ(after[s], before[k][s]) << "unit " << k + 1 << ": " << Displays(k)[s];
        EXPECT_EQ(Written(k, AGAIN), written[k]) << "unit " << k + 1;
    }
}

}  // namespace
