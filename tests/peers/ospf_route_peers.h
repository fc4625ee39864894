// OSPF routes against frr: a booted board-255 unit U (router ID
// 198.18.0.1) with vlan1 198.18.1.1/24 on front port 1 toward frr r1
// (198.18.1.2, router ID 198.18.0.2) and vlan2 198.18.2.1/24 on front port
// 2 toward frr r2 (198.18.2.2, router ID 198.18.0.3); host h1
// 198.18.31.10 behind r1 (198.18.31.1) and host h2 198.18.32.10 behind r2
// (198.18.32.1), both routers forwarding. The routers are namespaces on
// the far ends of the unit's front ports, so a router may take more than
// one port (r2's eth2 on front port 3, 198.18.3.2); further ports may end
// in a namespace of their own only to hold their links up. frr's SPF and
// LSA throttles are cut short so that every wait is bounded by the dead
// interval, 2 seconds and the unit's 2-second calculation delay. The
// unit's route table, its switch-chip tables and the CPU's receive count
// read back as words.
#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ospf_frr_peers.h"

inline const std::string OSPF_R2_ID = "198.18.0.3";
inline const std::string OSPF_H1 = "198.18.31.10";
inline const std::string OSPF_H2 = "198.18.32.10";

// The dead interval, 2 s and the unit's calculation delay: every wait for
// a route's arrival or departure.
inline constexpr std::chrono::seconds OSPF_ROUTE_WAIT{3 + 2 + 2};

// frr's SPF and LSA throttles cut short.
inline constexpr char OSPF_FRR_QUICK[] =
    " timers throttle spf 0 50 500\n timers throttle lsa all 0\n timers lsa min-arrival 0\n";

// r1's ospfd: eth0 in the backbone with further eth0 lines, eth1 (h1's
// network) passive in `hostArea`.
inline std::string OspfRouteR1Config(const std::string &router = "", const std::string &hostArea = "0",
                                     const std::string &eth0 = "")
{
    return OspfFrrConfig(OSPF_R1_ID, eth0,
                         " network 198.18.1.0/24 area 0\n network 198.18.31.0/24 area " + hostArea +
                             "\n" + OSPF_FRR_QUICK + router,
                         "interface eth1\n ip ospf passive\n");
}

// r2's ospfd: eth0 and eth1 (h2's network, passive) in `area`, with the
// area's kind and further router lines, and further eth0 lines.
inline std::string OspfRouteR2Config(const std::string &area = "0", const std::string &router = "",
                                     const std::string &eth0 = "")
{
    return OspfFrrConfig(OSPF_R2_ID, eth0,
                         " network 198.18.2.0/24 area " + area + "\n network 198.18.32.0/24 area " + area +
                             "\n" + OSPF_FRR_QUICK + router,
                         "interface eth1\n ip ospf passive\n");
}

// A host behind a router: namespace `name` on a veth from the router's
// eth1 (`gateway`/24, forwarding on) to its eth0 (`address`/24, default
// route through the gateway). False when a step failed.
inline bool OspfRouteHostMake(const TestNetns &router, const std::string &gateway, const std::string &name,
                              const std::string &address, frontHostsFarT &far)
{
    far.host = std::make_unique<TestNetns>(name);
    if (!far.host->Made() || !FrontHostsQuiet(*far.host))
        return false;
    far.wire = std::make_unique<TestVeth>(router, "eth1", *far.host, "eth0");
    return far.wire->Made() && router.AddressAdd("eth1", gateway + "/24") &&
           router.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) && far.host->AddressAdd("eth0", address + "/24") &&
           far.host->Run({"ip", "route", "add", "default", "via", gateway});
}

// A route as SHOW IP ROUTE lists it: its first line's words (destination,
// mask, next hop, interface, age) and its second's (type, policy,
// protocol, tag, metrics, preference).
struct ospfIpRouteT {
    std::string mask, nextHop, interface, protocol, tag, metrics, preference;
};

// Every route of the table to that destination.
inline std::vector<ospfIpRouteT> OspfIpRoutes(const std::string &table, const std::string &destination)
{
    std::vector<ospfIpRouteT> routes;
    for (size_t at = table.find("\n" + destination + " "); at != std::string::npos;
         at = table.find("\n" + destination + " ", at + 1)) {
        const size_t second = table.find('\n', at + 1);
        if (second == std::string::npos)
            break;
        std::istringstream words(table.substr(at + 1, table.find('\n', second + 1) - at - 1));
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() == 11)
            routes.push_back({w[1], w[2], w[3], w[7], w[8], w[9], w[10]});
    }
    return routes;
}

// The rows of SHOW SWITCH TABLE=IP for a prefix: from its MAC on, the
// next hop's words (MAC, encapsulation, device, port, VID, ...).
inline std::vector<std::vector<std::string>> OspfSwitchIpRows(const std::string &table, const std::string &prefix,
                                                              const std::string &length)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto &row : OspfRows(table))
        if (row.size() >= 4 && row[1] == prefix && row[2] == length)
            rows.emplace_back(row.begin() + 3, row.end());
    return rows;
}

// A MAC as the unit's displays print it (hyphens) from the kernel's form.
inline std::string OspfMacShown(std::string mac)
{
    mac = mac.substr(0, 17);
    for (char &c : mac)
        c = c == ':' ? '-' : c;
    return mac;
}

// The unit, r1 and r2 with their hosts, booted once per test; the routers'
// ospfd started by the test.
class OspfRoutePeersRig : public OspfPeersTest {
protected:
    void TearDown() override
    {
        hosts_[0] = {};
        hosts_[1] = {};
        OspfPeersTest::TearDown();
    }

    // Boots the unit with r1 on front port 1, r2 on front port 2 and the
    // further ports given, makes zebra run on both routers and h1, h2
    // behind them: empty when done, else why not.
    std::string Boot(const std::string &tag, const std::vector<frontHostsPeerPortT> &more = {})
    {
        frontHostsSetupT setup;
        setup.peerPorts = {{0, "r1", "eth0"}, {1, "r2", "eth0"}};
        setup.peerPorts.insert(setup.peerPorts.end(), more.begin(), more.end());
        FrontHostsUnitStart(unit_, tag, setup);
        if (!unit_.missing.empty())
            return unit_.missing;
        if (!unit_.booted)
            return "no boot: " + SystemOutputGet(&unit_.launcher);
        const TestNetns *r1 = FrontHostsPeerGet(unit_, "r1");
        const TestNetns *r2 = FrontHostsPeerGet(unit_, "r2");
        if (r1 == nullptr || r2 == nullptr || !r1->AddressAdd("eth0", "198.18.1.2/24") ||
            !r2->AddressAdd("eth0", "198.18.2.2/24"))
            return "no routers";
        if (!OspfRouteHostMake(*r1, "198.18.31.1", tag + "h1", OSPF_H1, hosts_[0]) ||
            !OspfRouteHostMake(*r2, "198.18.32.1", tag + "h2", OSPF_H2, hosts_[1]))
            return "no hosts behind the routers";
        for (const auto &[ns, name] : {std::pair{r1, "r1"}, std::pair{r2, "r2"}}) {
            routers_.push_back(std::make_unique<ospfFrrT>());
            const std::string made = OspfFrrMake(*routers_.back(), *ns, tag + name);
            if (!made.empty())
                return made;
        }
        return "";
    }

    const TestNetns &Peer(const std::string &name) const { return *FrontHostsPeerGet(unit_, name); }
    const TestNetns &H(uint32_t h) const { return *hosts_[h].host; }

    // Whether the unit lists both routers Full and each lists the unit Full.
    ::testing::AssertionResult BothFull()
    {
        if (Full(0, OSPF_R1_ID) && Full(1, OSPF_R2_ID))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Command("show ospf neighbour") << "r1:\n"
                                             << OspfFrrVtysh(Router(0), "show ip ospf neighbor") << "r2:\n"
                                             << OspfFrrVtysh(Router(1), "show ip ospf neighbor");
    }

    std::vector<ospfIpRouteT> Routes(const std::string &destination)
    {
        return OspfIpRoutes(Command("show ip route"), destination);
    }
    // The unit's OSPF routes to the destination (protocol "ospf-..."), by next hop.
    std::vector<ospfIpRouteT> OspfRoutes(const std::string &destination)
    {
        std::vector<ospfIpRouteT> ospf;
        for (const ospfIpRouteT &route : Routes(destination))
            if (route.protocol.rfind("ospf", 0) == 0)
                ospf.push_back(route);
        return ospf;
    }
    // Whether the unit has an OSPF route to the destination through that
    // next hop, of the protocol text given ("ospf-Intra", ...), which the
    // display's protocol column cuts to nine characters.
    bool OspfRoute(const std::string &destination, const std::string &nextHop, const std::string &protocol)
    {
        for (const ospfIpRouteT &route : OspfRoutes(destination))
            if (route.nextHop == nextHop && route.protocol == protocol.substr(0, 9))
                return true;
        return false;
    }
    // The rows of SHOW SWITCH TABLE=IP for the prefix.
    std::vector<std::vector<std::string>> SwitchIp(const std::string &prefix, const std::string &length = "24")
    {
        return OspfSwitchIpRows(Command("show switch table=ip"), prefix, length);
    }
    // Whether the chips route the prefix to the MAC (of the kernel's form)
    // out of that front port in that VLAN.
    bool SwitchRoutes(const std::string &prefix, const std::string &mac, uint32_t port, uint32_t vid)
    {
        for (const auto &row : SwitchIp(prefix))
            if (row.size() >= 6 && row[0] == OspfMacShown(mac) && row[3] == std::to_string(port) &&
                row[5] == std::to_string(vid))
                return true;
        return false;
    }
    // The kernel's MAC of a namespace's interface.
    static std::string Mac(const TestNetns &ns, const std::string &interface)
    {
        std::string mac;
        ns.Run({"cat", "/sys/class/net/" + interface + "/address"}, &mac);
        return mac.substr(0, 17);
    }
    // The next hops the chips hold (SHOW SWITCH TABLE=NH's rows of routed
    // entries).
    uint32_t SwitchNextHops()
    {
        uint32_t routed = 0;
        for (const auto &row : OspfRows(Command("show switch table=nh")))
            if (row.size() >= 3 && row[1] == "ROUT")
                routed++;
        return routed;
    }
    // The CPU's received packets of instance 0 (SHOW SWITCH COUNTER); -1
    // when the display has none.
    int64_t CpuReceived() { return FrontHostsCpuReceived(Command("show switch counter")); }
    // Pings from the namespace: whether all `count` came back.
    static bool Ping(const TestNetns &from, const std::string &to, uint32_t count = 3, std::string *out = nullptr)
    {
        std::string shown;
        const bool answered = from.Run({"ping", "-c", std::to_string(count), "-i", "0.2", "-W", "1", to}, &shown,
                                       std::chrono::seconds(5 + count));
        if (out != nullptr)
            *out = shown;
        return answered && FrontHostsHas(shown, " " + std::to_string(count) + " received");
    }
    // frr's route lines (`show ip route` or `show ip ospf route`) naming the prefix.
    static std::vector<std::string> FrrLines(const ospfFrrT &r, const std::string &display, const std::string &prefix)
    {
        return FrontHostsLinesWith(OspfFrrVtysh(r, display), prefix);
    }

    frontHostsFarT hosts_[2];  // h1 behind r1, h2 behind r2
};
