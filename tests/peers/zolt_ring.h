// The ring of three booted board-255 units of the ring protection checks:
// A, B and C, each with ports 1 and 2 tagged in the control VLAN 100
// ("ctl") and the data VLAN 10, out of the default VLAN, and a host
// untagged on port 3 in VLAN 10 (198.18.1.1 behind A, .2 behind B, .3
// behind C). Cabling A1-B2, B1-C2, C1-A2; the A1-B2 wire runs through a
// two-port Linux bridge in a middle namespace that, without learning,
// passes every frame and, with both its ports disabled, drops every frame
// while the veths keep their carrier: a break no link event reports. The
// middle bridge starts closed, so no loop exists before A's domain is
// enabled. A has a management host on its eth0. As root; `set.missing`
// says why not otherwise.
#pragma once

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_netsnmp_state.h"
#include "test_unit.h"

namespace zoltRing {

inline constexpr char SUCCESS[] = "Operation successful";
inline constexpr uint32_t A = 0;
inline constexpr uint32_t B = 1;
inline constexpr uint32_t C = 2;

inline constexpr auto STATE_LIMIT = std::chrono::seconds(15);

inline const std::vector<std::string> VLAN_SETUP = {
    "create vlan=ctl vid=100",           "create vlan=data vid=10",
    "add vlan=100 port=1-2 frame=tagged", "add vlan=10 port=1-2 frame=tagged",
    "delete vlan=1 port=1-2",            "add vlan=10 port=3"};

struct ringT {
    // Declared first, so that it goes after the processes the ring holds.
    TestNetSnmpState netSnmp;
    frontHostsUnitsT set;
    std::string tag = "zr";  // of every namespace and veth the ring makes
    const TestNetns *relay = nullptr;  // the middle namespace, ports "ra" (to A) and "rb" (to B)
    std::vector<const TestNetns *> hosts;
    std::unique_ptr<TestProcess> trapd;  // snmptrapd on A's management host, when started
    std::string trapLog;
    bool built = false;
};

// The ring the helpers act on.
inline ringT *ring_g = nullptr;

inline std::string Console(uint32_t unit, const std::string &command)
{
    return SystemCommand(&ring_g->set.units[unit]->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

// The command printed "Operation successful"; else what it printed.
inline ::testing::AssertionResult Ok(uint32_t unit, const std::string &command)
{
    const std::string out = Console(unit, command);
    if (FrontHostsHas(out, SUCCESS))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << ": " << command << "\n" << out;
}

inline std::string HostAddress(uint32_t unit)
{
    return "198.18.1." + std::to_string(unit + 1);
}

// The value SHOW ZOLT prints after the label's dot leader, without the
// blank some values end with.
inline std::string Field(const std::string &shown, const std::string &label)
{
    const std::regex pattern(label + " \\.+ ([^\\r\\n]*)");
    std::smatch match;
    if (!std::regex_search(shown, match, pattern))
        return "";
    std::string value = match[1].str();
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

inline std::string State(uint32_t unit)
{
    return Field(Console(unit, "show zolt=r1"), " State");
}

// Polls every 100 ms until `done` holds, at most `limit`.
template <typename Check> bool WaitFor(Check done, std::chrono::milliseconds limit)
{
    return TestWaitUntil(done, limit, std::chrono::milliseconds(100));
}

inline bool StateBecomes(uint32_t unit, const std::string &state, std::chrono::milliseconds limit = STATE_LIMIT)
{
    return WaitFor([&]() { return State(unit) == state; }, limit);
}

inline bool Ping(uint32_t from, uint32_t to, uint32_t count = 3)
{
    std::string out;
    return ring_g->hosts[from]->Run({"ping", "-c", std::to_string(count), "-i", "0.2", "-W", "1", HostAddress(to)},
                                    &out, std::chrono::seconds(20));
}

// The middle bridge passes every frame (ports forwarding) or none (disabled).
inline bool Relay(bool pass)
{
    const std::string state = pass ? "3" : "0";
    return ring_g->relay->Run({"bridge", "link", "set", "dev", "ra", "state", state}) &&
           ring_g->relay->Run({"bridge", "link", "set", "dev", "rb", "state", state});
}

// The B1-C2 cable: B's end down takes both links down.
inline bool CableBC(bool up)
{
    const frontHostsUnitT &b = *ring_g->set.units[B];
    return b.unitNs->Run({"ip", "link", "set", ring_g->tag + "c0a", up ? "up" : "down"});
}

// The A1-B2 link down or up: the middle namespace's two ports, so that both
// units lose or regain their carrier. The kernel reports a second carrier
// change within a second of the first only a second later, so B's end goes
// first: B's link event is the one the ring acts on (A learns of the cut
// from B's Link-Down frame, not from its own link).
inline bool CableAB(bool up)
{
    const std::string state = up ? "up" : "down";
    return ring_g->relay->Run({"ip", "link", "set", "rb", state}) &&
           ring_g->relay->Run({"ip", "link", "set", "ra", state});
}

// Opens the ring wherever it can be opened, after a storm.
inline void OpenRing()
{
    Relay(false);
    CableBC(false);
}

inline void RingBuild(ringT &r)
{
    std::vector<frontHostsSetupT> setups(3);
    for (frontHostsSetupT &setup : setups)
        setup.peerPorts = {{2, "h", "eth0"}};
    setups[A].peerPorts.push_back({0, "r", "ra"});
    setups[B].peerPorts.push_back({1, "r", "rb"});
    setups[A].management = true;
    FrontHostsUnitsStart(r.set, r.tag, setups, {{B, 0, C, 1}, {C, 0, A, 1}});
    if (!r.set.booted)
        return;
    for (uint32_t unit = A; unit <= C; ++unit) {
        r.hosts.push_back(FrontHostsPeerGet(*r.set.units[unit], "h"));
        if (!r.hosts.back()->AddressAdd("eth0", HostAddress(unit) + "/24"))
            return;
    }
    // B's end of the A1-B2 wire joins A's in the middle namespace, where a
    // bridge without learning joins them, both its ports disabled.
    r.relay = FrontHostsPeerGet(*r.set.units[A], "r");
    const TestNetns *bSide = FrontHostsPeerGet(*r.set.units[B], "r");
    r.built = bSide->Run({"ip", "link", "set", "rb", "netns", r.relay->Name()}) &&
              r.relay->Run({"ip", "link", "add", "br0", "type", "bridge", "ageing_time", "0"}) &&
              r.relay->Run({"ip", "link", "set", "ra", "master", "br0"}) &&
              r.relay->Run({"ip", "link", "set", "rb", "master", "br0"}) &&
              r.relay->Run({"ip", "link", "set", "rb", "up"}) && r.relay->Run({"ip", "link", "set", "br0", "up"});
    r.built = r.built && Relay(false);
}

}  // namespace zoltRing
