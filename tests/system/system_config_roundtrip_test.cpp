// A configuration touching the modules that write one, typed at the
// console, written by CREATE CONFIG and booted into: the boot runs the
// script without one error and SHOW CONFIG DYNAMIC afterwards gives the
// same lines as before. Names carry blanks, "=", ",", "'" and '"', so
// every writer has to quote what the command line would otherwise split.
// One unit and one reboot for the whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_files.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 30s;
constexpr auto REBOOT_LIMIT = 60s;
constexpr char SCRIPT[] = "roundtrip.cfg";

// The set-up, module by module; every line must be taken without an error
// or a warning.
const std::vector<std::vector<const char *>> SETUP = {
    // System, console and command handler.
    {
        "set system name=rt-unit",
        "set system contact=\"ops desk, floor=2\"",
        "set system location=\"lab 'b' rack 3\"",
        "set asyn=0 page=off",
        "set asyn=1 speed=19200",
        "set asyn=1 databits=7 stop=2 par=even",
        "set asyn=1 flow=hard",
        "set asyn=1 echo=off hist=5",
        "set asyn=1 idletimeout=600",
        "set asyn=1 name=\"port one\"",
        "add alias=\"sh ip\" string=\"show ip interface\"",
        "add alias=sv string=\"show vlan\"",
        "set telnet insertnull=on",
        "set telnet maxsessions=3 idletimeout=600",
        "set telnet listenport=2323",
        "set telnet termtype=\"vt 100\"",
        "set user loginfail=4 lockoutpd=30",
    },
    // Users.
    {
        "add user=alice password=AlicePw1 privilege=user",
        "add user=bob password=BobPw123 privilege=manager",
        "add user=carol password=CarolPw1 privilege=user",
        "set user=alice telnet=no",
        "set user=alice description=\"Alice, ops = 'night'\"",
        "set user=bob description=\"Bob the 2nd\"",
        "set user=carol description=carol-s",
        "set user=manager telnet=yes desc=\"Manager Account\"",
    },
    // VLANs.
    {
        "create vlan=v-ten vid=10",
        "create vlan=v20 vid=20",
        "create vlan=v30 vid=30",
        "create vlan=v40 vid=40",
        "add vlan=10 port=1-2",
        "add vlan=20 port=3",
        "add vlan=30 port=4 frame=tagged",
        "add vlan=40 port=4 frame=tagged",
        "add vlan=10 port=5 frame=tagged",
        "add vlan=20 port=5 frame=tagged",
        "add vlan=30 port=6",
        "add vlan=40 port=7 frame=tagged",
    },
    // IP: interfaces, hosts, routes, prefix lists, route maps, filters.
    {
        "enable ip",
        "add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0",
        "add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0",
        "add ip interface=vlan30 ipaddress=198.18.30.1 mask=255.255.255.0",
        "add ip host=\"my host\" ipaddress=198.18.10.5",
        "add ip host=\"a=b,c'd\" ipaddress=198.18.10.6",
        "add ip host=plain ipaddress=198.18.10.7",
        "add ip host=say\"hi ipaddress=198.18.10.8",
        "add ip route=198.18.70.0 mask=255.255.255.0 interface=vlan10 nexthop=198.18.10.9",
        "add ip route=198.18.71.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.20.9",
        "add ip route template=\"my tmpl\" interface=vlan20 nexthop=198.18.20.9",
        "set ip route template=\"my tmpl\" metric1=3",
        "add ip prefixlist=\"my list\" entry=1 action=match prefix=198.18.0.0 masklength=16-24",
        "add ip prefixlist=\"my list\" entry=2 action=nomatch prefix=198.19.0.0 masklength=16",
        "add ip prefixlist=\"x=1,y'2\" entry=1 action=match masklength=8-16",
        "add ip prefixlist=p\"q entry=1 action=match prefix=198.18.64.0 masklength=18",
        "add ip routemap=map2 entry=1 match prefixlist=\"my list\"",
        "add ip routemap=map3 entry=1 match routesource=\"my list\"",
        "add ip routemap=map1 entry=1 action=exclude match tag=5",
        "add ip routemap=map1 entry=2 set localpref=200 med=remove",
        "add ip aspathlist=1 entry=2 include=\"^100 200+$\"",
        "add ip communitylist=1 entry=1 include=65000:100,noexport",
        "add ip filter=150 type=traffic source=198.18.10.10 entry=1 action=exclude protocol=icmp",
        "add ip filter=150 type=traffic source=0.0.0.0 entry=2 action=include",
        "set ip autonomous=65001",
        "enable ip dnsrelay",
        "enable ip igmp",
        "set ip igmp timeout=300",
        "set ip igmp queryinterval=60",
        "create ip igmp destination=239.1.1.1 interface=vlan10 port=1",
    },
    // RIP and OSPF.
    {
        "add ip rip interface=vlan20 send=rip2 receive=rip2",
        "add ip rip interface=vlan30 send=rip2 receive=rip2 authentication=pass password=a\"=b",
        "set ip riptimer update=5 invalid=15 holddown=10 flush=25",
        "set ospf routerid=198.18.0.1",
        "add ospf area=backbone",
        "add ospf area=0.0.0.1",
        "add ospf range=198.18.10.0 area=backbone mask=255.255.255.0",
        "add ospf range=198.18.30.0 area=0.0.0.1 mask=255.255.255.0",
        "add ospf interface=vlan10 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
        "add ospf interface=vlan30 area=0.0.0.1",
        "set ospf interface=vlan10 password=\"ab c=d,\"",
        "enable ospf",
    },
    // BGP.
    {
        "set bgp routerid=198.18.0.1",
        "add bgp peertemplate=1 holdtime=30 keepalive=10 description=\"edge peers, 'a'\"",
        "add bgp peer=198.18.20.2 remoteas=65002 holdtime=3 keepalive=1 description=\"far = end\"",
        "add bgp peer=198.18.30.2 remoteas=65003 policytemplate=1",
        "add bgp network=198.18.70.0/24",
        "add bgp aggregate=198.18.64.0/21",
        "create bgp damping parameterset=1 suppression=1500 reuse=750 halflife=1 maxhold=1 description=\"fast one\"",
        "set bgp peer=198.18.20.2 authentication=md5 password=\"bgp key 1\"",
        "set bgp peer=198.18.20.2 infilter=\"my list\" outfilter=\"x=1,y'2\"",
        "set bgp localpref=200",
    },
    // Spanning trees, GARP, LACP.
    {
        "create stp=blue-tree",
        "create stp=red",
        "add stp=blue-tree vlan=20",
        "add stp=red vlan=30",
        "set stp=default forwarddelay=4 hellotime=1 maxage=6",
        "set stp=blue-tree priority=4096",
        "enable stp=blue-tree",
        "set lacp priority=100",
        "set lacp port=7 priority=100 periodic=slow",
        "set stp=default port=2 portpriority=64 pathcost=100",
        "set lacp port=8 adminkey=2 mode=passive",
        "set lacp thrashaction=linkdown",
        "set lacp thrashtimeout=30",
        "set lacp port=9 adminkey=5 priority=200",
        "create zolt=ring1 mode=transit controlvlan=v40",
        "add zolt=ring1 datavlan=v30",
        "enable zolt=ring1",
        "enable portauth=8021x",
        "enable portauth=8021x port=6 type=authenticator",
        // GVRP and a ring exclude each other on a port: GVRP runs on the
        // tree whose ports (3 and 5) carry no ring.
        "enable garp=gvrp stp=blue-tree",
        "set garp=gvrp timer jointime=10 leavetime=30 leavealltime=240 stp=default",
    },
    // Classifiers and QoS.
    {
        "create classifier=1 ipdscp=46",
        "create classifier=5 tcpdport=80",
        "create classifier=10 ipda=198.18.1.0/24",
        "create classifier=11 udpdport=5000",
        "create classifier=12 tcpdport=1000-1100",
        "create classifier=13 vlanpriority=5",
        "create classifier=15 macsa=02-00-00-00-00-01 macsm=ff-ff-ff-00-00-00",
        "create classifier=17 ethformat=ethii-untagged protocol=0806",
        "create classifier=14 icmptype=8",
        "create qos flowgroup=1 description=\"voice, 'gold'\"",
        "add qos flowgroup=1 classifier=1",
        "create qos trafficclass=1 maxbandwidth=10000kbps description=\"tc a=b\"",
        "add qos trafficclass=1 flowgroup=1",
        "create qos policy=1 description=\"main policy\"",
        "create qos policy=2 description=p\"2",
        "add qos policy=1 trafficclass=1",
        "set qos port=1 policy=1",
        "create qos portgroup=1 port=3-4 description=\"edge ports\"",
    },
    // Services: DHCP, BOOTP relay, VRRP, ping polls, triggers, scripts, DNS.
    {
        "create dhcp policy=\"base pol\" leasetime=7200",
        "add dhcp policy=\"base pol\" subnetmask=255.255.255.0",
        "add dhcp policy=\"base pol\" router=198.18.30.1",
        "create dhcp range=\"lan one\" policy=\"base pol\" ip=198.18.30.100 number=8",
        "enable dhcp",
        "set bootp relay maxhops=8",
        "set bootp relay option82 port=1 trusted=yes subscriberid=\"Desk 1, floor 2\"",
        "enable vrrp",
        "create vrrp=7 over=vlan10 ipaddress=198.18.10.254 priority=200",
        "set vrrp=7 authentication=plaintext password=\"vr p=w\"",
        "add vrrp=7 monitoredinterface=vlan20 newpriority=20",
        "add ping poll=1 ipaddress=198.18.10.9 description=\"gw, near = side\"",
        "add ping poll=2 ipaddress=198.18.20.9 description=\"far 'b'\"",
        "add script=up.scp text=\"show ip interface\"",
        "create trigger=1 module=vrrp event=upmaster vrid=7 script=up.scp",
        "create trigger=2 module=ping event=devicedown poll=1 script=up.scp name=\"gw down, 'near' = 1\"",
        "create trigger=3 module=ping event=deviceup poll=2 script=up.scp name=\"far up\"",
        "create trigger=4 module=vrrp event=downmaster vrid=7 script=up.scp name=plain",
        "enable trigger",
        "add ip dns primary=198.18.10.53",
        "add ip dns domain=\"my dom\" primary=198.18.10.54",
        "set ping ipaddress=\"my host\" number=3",
        "set trace ipaddress=\"a=b,c'd\" maxttl=20",
        "cre rsvp prox=\"my proxy\" ty=PATH sess=UDP,239.1.1.1/5000 path=198.18.20.2 tspec=[t,1000,2000,1000,64,1500]",
        "cre rsvp prox=r1 ty=RESV sess=TCP,198.18.20.2 int=vlan20 style=FF flow=[cl,1000000,2000,3000,64,1500]",
    },
    // SNMP, NTP, logging, TACACS+, RADIUS, SSH, mail, HTTP.
    {
        "enable snmp",
        "create snmp community=public",
        "add snmp community=public manager=198.18.10.2",
        "create snmp community=private access=write",
        "add snmp community=private manager=198.18.10.3",
        "add snmp community=public traphost=198.18.10.4",
        "enable snmp community=public trap",
        "add snmp view=some oid=1.3.6.1.2.1 type=include",
        "add snmp view=some oid=1.3.6.1.2.1.4 type=exclude",
        "add snmp view=all oid=1.3.6.1 type=include",
        "add snmp group=netops securitylevel=authpriv readview=all writeview=all notifyview=all",
        "add ntp peer=198.18.10.123",
        "enable ntp",
        "set ntp utcoffset=+01:00",
        "add tacplus server=198.18.10.49 key=\"tac key 1\"",
        "add tacplus server=198.18.10.50 key=plain-key port=4949 timeout=3",
        "add tacplus server=198.18.10.52 key=\"k=1,it's\"",
        "set tacplus key=\"global key, a=b\"",
        "add radius server=198.18.10.18 secret=\"unit secret 1\"",
        "add radius server=198.18.10.17 secret=\"it's = secret\"",
        "set radius retransmitcount=4 timeout=5",
        "add ssh user=alice password=AlicePw1",
        "add ssh user=bob password=BobPw123",
        "set ssh user=bob ipaddress=198.18.20.0 mask=255.255.255.0",
        "set ssh user=alice ipaddress=198.18.10.11 mask=255.255.255.255",
        "set mail hostname=\"mail unit\"",
        "set mail smtpserver=198.18.10.25",
    },
    // Switch ports, MSTP settings, ring domains, multicast routing, RSVP,
    // encryption, S/Key, logging and the HTTP server.
    {
        "set switch port=3 description=\"uplink, 'north' = a\"",
        "set switch port=4 description=desk\"4",
        "set switch ageingtimer=600",
        "set switch hwlearndelay=10",
        "set switch dlflimit=150",
        "set switch cputxpriorityoverride=5",
        "set switch port=5 description=\"trunk, 5\"",
        "set switch port=6 description=desk-6",
        "set switch mirror=8",
        "enable interface=port1 linktrap",
        "set interface=port2 traplimit=5",
        "enable interface=vlan10 linktrap",
        "set mstp configname=region-1 revisionlevel=1",
        "create mstp msti=1 priority=4096",
        "create mstp msti=2",
        "set mstp hellotime=1 forwarddelay=4 maxage=6",
        "add ip egp=198.18.20.10",
        "enable ip egp",
        "add pim interface=vlan20 drpriority=65535 electby=ipaddress",
        "set pim jpinterval=30",
        "add pim rpcandidate group=239.0.0.0 mask=255.0.0.0 priority=3 interface=vlan20",
        "add dvmrp interface=vlan30",
        "enable dvmrp",
        "enable rsvp",
        "create enco key=1 type=rsa length=768 description=\"host key, 'one'\"",
        "set skey method=otp encryption=md5",
        "create log output=2 destination=syslog server=198.18.10.51",
        "create log output=3 destination=syslog server=198.18.20.51 facility=local3",
        "add log output=2 filter=1 severity=>3",
        "set log output=2 messages=50",
        "add log output=3 msgtext=\"link down, port=1\"",
        "add log output=3 msgtext=li\"nk",
        "create log output=5 destination=email to=\"ops desk@example.com\" format=full messages=5",
        "set http server port=8080",
        "set http server homepage=index.htm",
    },
};

// Names refused at entry, and what each command answers: a blank or a
// double quote where the command restricts its names' characters, and a
// double quote where the writer always quotes the value (a double quote
// cannot stand between double quotes).
struct refusedT {
    const char *line;
    const char *answer;
};
const std::vector<refusedT> REFUSED = {
    {"set system contact=ops\"desk", "imbedded double quote"},
    {"set asyn=1 name=p\"1", "imbedded double quote"},
    {"add alias=s\"w string=show\"switch", "imbedded double quote"},
    {"set user=carol description=c\"s", "imbedded double quote"},
    {"add bgp peer=198.18.10.2 remoteas=65004 description=near\"end", "Invalid characters found"},
    {"create bgp damping parameterset=2 suppression=1500 reuse=750 halflife=1 maxhold=1 description=d\"2",
     "Invalid characters found"},
    {"set bootp relay option82 port=2 trusted=yes subscriberid=desk\"2", "imbedded double quote"},
    {"add radius server=198.18.10.19 secret=r\"s", "imbedded double quote"},
    {"create vlan=\"v ten\" vid=11", "invalid character"},
    {"create stp=\"green tree\"", "invalid character"},
    {"create vlan=v\"50 vid=50", "invalid character"},
    {"create stp=g\"reen", "invalid character"},
    {"create zolt=r\"2 mode=transit controlvlan=v40", "invalid character"},
    {"add ip aspathlist=2 entry=1 include=^65\"", "Invalid characters found"},
    {"add user=\"j doe\" password=JdoePw12 privilege=user", "username is invalid"},
    {"create snmp community=\"my comm\"", "incorrect syntax"},
    {"add snmp view=\"all of it\" oid=1.3.6.1 type=include", "incorrect syntax"},
    {"set mstp configname=\"my region, 'a'\"", "is invalid"},
    {"add snmp group=\"net ops\" securitylevel=noauth readview=all", "incorrect syntax"},
    {"set portauth=8021x username=\"unit supp\" password=pw1", "invalid character"},
    {"set portauth=8021x username=unitsupp password=\"pw x=1\"", "invalid character"},
    {"add ssh user=\"s sh\" password=SshPw123", "Bad username"},
    {"add ospf md5key=\"k e=y\" id=1 interface=vlan30", "invalid character"},
};

// Names ending in "?". The console's line editor answers a "?" key with
// help, so these come from a script, where "? " is data; written bare at
// the end of a line, such a name would ask for help at boot instead.
constexpr char QUESTION_SCRIPT[] = "names.scp";
constexpr char QUESTION_LINES[] = "add user=dave? password=DavePw12 privilege=user\r\n"
                                  "disable user=dave? \r\n"
                                  "create snmp community=pub? \r\n"
                                  "disable snmp community=pub? \r\n"
                                  "add snmp view=mine? oid=1.3.6.1.2.1.1 type=include\r\n"
                                  "add snmp group=ops? securitylevel=noauth readview=mine? \r\n"
                                  "add snmp user=op? group=ops? \r\n";

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool Complains(const std::string &text)
{
    return text.find("Error") != std::string::npos || text.find("Warning") != std::string::npos ||
           text.find("ERR :") != std::string::npos;
}

// A command answered with an error or a warning, or not at all.
bool Refused(const std::string &answer) { return answer.empty() || Complains(answer); }

class SystemConfigRoundtripTest : public SystemBoardTest {
protected:
    // The running configuration as command lines: the answer to SHOW
    // CONFIG DYNAMIC without its echo and prompt.
    static std::vector<std::string> Dynamic(systemProcessT *launcher)
    {
        std::vector<std::string> lines = Lines(SystemCheckedCommand(launcher, "show config dynamic", COMMAND_LIMIT));
        // From the first module's header to the line before the prompt.
        const auto first = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string &line) { return line.rfind("# ", 0) == 0; });
        lines.erase(lines.begin(), first);
        if (!lines.empty())
            lines.pop_back();
        return lines;
    }
};

TEST_F(SystemConfigRoundtripTest, EveryModuleReplaysItsWrittenConfigurationAfterAReboot)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    for (const std::vector<const char *> &module : SETUP)
        for (const char *line : module) {
            const std::string answer = SystemCommand(launcher, line, COMMAND_LIMIT);
            EXPECT_FALSE(Refused(answer)) << line << ":\n" << answer;
        }
    for (const refusedT &refused : REFUSED) {
        const std::string answer = SystemCommand(launcher, refused.line, COMMAND_LIMIT);
        EXPECT_NE(answer.find(refused.answer), std::string::npos) << refused.line << ":\n" << answer;
    }
    ASSERT_TRUE(SystemFilesPut(unitId_, {{std::string("flash:/") + QUESTION_SCRIPT, QUESTION_LINES}}));
    const size_t ran = SystemOutputGet(launcher).size();
    const size_t completed = SystemOutputCount(launcher, "Script complete.");
    SystemInputWrite(launcher, std::string("activate script=") + QUESTION_SCRIPT + "\r");
    ASSERT_TRUE(SystemOutputWait(launcher, "Script complete.", COMMAND_LIMIT, completed + 1));
    const std::string script = SystemOutputGet(launcher).substr(ran);
    EXPECT_FALSE(Complains(script)) << script;
    const std::vector<std::string> before = Dynamic(launcher);
    for (const char *line : {"disable user=\"dave?\"", "disable snmp community=\"pub?\""})
        EXPECT_NE(std::find(before.begin(), before.end(), line), before.end()) << line;
    ASSERT_GT(before.size(), 100u);

    std::string shown = SystemCheckedCommand(launcher, std::string("create config=") + SCRIPT + " set", COMMAND_LIMIT);
    EXPECT_NE(shown.find("successfully written"), std::string::npos) << shown;
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(launcher, REBOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(launcher).substr(from);
    EXPECT_NE(boot.find(std::string(" Executing configuration script <") + SCRIPT + ">"), std::string::npos) << boot;
    for (const std::string &line : Lines(boot))
        EXPECT_FALSE(Complains(line)) << line;

    const std::vector<std::string> after = Dynamic(launcher);
    for (size_t i = 0; i < before.size() || i < after.size(); i++) {
        const std::string was = i < before.size() ? before[i] : "(none)";
        const std::string is = i < after.size() ? after[i] : "(none)";
        if (was != is) {
            ADD_FAILURE() << "line " << i + 1 << " before: " << was << "\n after: " << is;
            break;
        }
    }
    EXPECT_EQ(after.size(), before.size());
}

}  // namespace
