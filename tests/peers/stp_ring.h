// The ring of three of the spanning-tree peers checks: Linux bridge A
// (priority 4096, the root), Linux bridge B (priority 8192, its port to A
// at path cost 1 so that the blocked port does not depend on the speeds the
// ports report) and a third bridge of the kind given, its port 1 to A
// ("u1" on A) and its port 2 to B ("u2" on B), A to B ("ab" on A, "ba" on
// B), and a host behind each (198.18.1.1 behind A, .2 behind B, .3 behind
// the third). The third bridge is a booted board-255 unit (front ports 1
// and 2, its host on front port 3) or a Linux bridge at 32768; a further
// kind adds its own case to StpRingBuild. Every timer is short (forward
// delay 4, hello 1, max age 6); the A-B wire is down until the caller has
// spanning tree running everywhere, so no loop closes before. Namespaces
// start with the caller's tag and go with the ring, also on a failure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "front_hosts_unit.h"

enum class stpRingKindT { UNIT, LINUX_BRIDGE };

inline constexpr char STP_RING_A_MAC[] = "02:00:5e:00:0a:01";
inline constexpr char STP_RING_B_MAC[] = "02:00:5e:00:0b:01";
inline constexpr char STP_RING_C_MAC[] = "02:00:5e:00:0c:01";
inline constexpr char STP_RING_HOST_A[] = "198.18.1.1";
inline constexpr char STP_RING_HOST_B[] = "198.18.1.2";
inline constexpr char STP_RING_HOST_C[] = "198.18.1.3";

struct stpRingT {
    stpRingKindT kind = stpRingKindT::UNIT;
    frontHostsUnitT unit;  // the third bridge when it is a unit
    std::vector<std::unique_ptr<TestNetns>> own;  // namespaces the ring made itself
    const TestNetns *a = nullptr;
    const TestNetns *b = nullptr;
    const TestNetns *c = nullptr;  // the third bridge when it is a Linux bridge
    const TestNetns *hostA = nullptr;
    const TestNetns *hostB = nullptr;
    const TestNetns *hostC = nullptr;  // behind the third bridge
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::unique_ptr<TestVeth> linkAB;  // A's end "ab", B's end "ba"
    bool built = false;
};

// The bridge br0 in the namespace with the short timers, the given priority
// and MAC, over the named ports.
inline bool StpRingBridgeMake(const TestNetns &ns, const std::string &priority, const std::string &mac,
                              const std::vector<std::string> &ports)
{
    if (!ns.Run({"ip", "link", "add", "br0", "address", mac, "type", "bridge", "stp_state", "1", "priority",
                 priority, "forward_delay", "400", "hello_time", "100", "max_age", "600"}))
        return false;
    for (const std::string &port : ports)
        if (!ns.Run({"ip", "link", "set", port, "master", "br0"}))
            return false;
    return ns.Run({"ip", "link", "set", "br0", "up"});
}

// How many of the bridge's ports `bridge link show` gives in the state.
inline size_t StpRingBridgePortsIn(const TestNetns &ns, const std::string &state)
{
    std::string out;
    ns.Run({"bridge", "link", "show"}, &out);
    return FrontHostsLinesWith(out, "state " + state).size();
}

// A quiet namespace TAG + name owned by the ring (nullptr when not made).
inline const TestNetns *StpRingNamespace(stpRingT &r, const std::string &tag, const std::string &name)
{
    r.own.push_back(std::make_unique<TestNetns>(tag + name));
    const TestNetns *ns = r.own.back().get();
    return ns->Made() && FrontHostsQuiet(*ns) ? ns : nullptr;
}

// A veth between the namespaces, both ends with IPv6 off.
inline bool StpRingWire(stpRingT &r, const TestNetns &one, const std::string &oneName, const TestNetns &other,
                        const std::string &otherName)
{
    r.wires.push_back(std::make_unique<TestVeth>(one, oneName, other, otherName));
    if (!r.wires.back()->Made())
        return false;
    for (const auto &[ns, name] : {std::pair{&one, oneName}, std::pair{&other, otherName}})
        if (!ns->Run({"sysctl", "-qw", "net.ipv6.conf." + name + ".disable_ipv6=1"}))
            return false;
    return true;
}

// Makes the third bridge of the kind and bridges A and B around it; for a
// unit it is booted and logged in (r.unit.missing says why it cannot run).
inline void StpRingBuild(stpRingT &r, const std::string &tag, stpRingKindT kind)
{
    r.kind = kind;
    if (kind == stpRingKindT::UNIT) {
        frontHostsSetupT setup;
        setup.peerPorts = {{0, "a", "u1"}, {1, "b", "u2"}, {2, "h", "eth0"}};
        FrontHostsUnitStart(r.unit, tag, setup);
        if (!r.unit.booted)
            return;
        r.a = FrontHostsPeerGet(r.unit, "a");
        r.b = FrontHostsPeerGet(r.unit, "b");
        r.hostC = FrontHostsPeerGet(r.unit, "h");
    } else {
        r.unit.missing = TestNetnsMissing();
        if (!r.unit.missing.empty())
            return;
        r.a = StpRingNamespace(r, tag, "a");
        r.b = StpRingNamespace(r, tag, "b");
        r.c = StpRingNamespace(r, tag, "c");
        r.hostC = StpRingNamespace(r, tag, "h");
        if (r.a == nullptr || r.b == nullptr || r.c == nullptr || r.hostC == nullptr ||
            !StpRingWire(r, *r.c, "ca", *r.a, "u1") || !StpRingWire(r, *r.c, "cb", *r.b, "u2") ||
            !StpRingWire(r, *r.c, "hc", *r.hostC, "eth0") ||
            !StpRingBridgeMake(*r.c, "32768", STP_RING_C_MAC, {"ca", "cb", "hc"}))
            return;
    }
    r.hostA = StpRingNamespace(r, tag, "ha");
    r.hostB = StpRingNamespace(r, tag, "hb");
    if (r.a == nullptr || r.b == nullptr || r.hostC == nullptr || r.hostA == nullptr || r.hostB == nullptr)
        return;
    r.wires.push_back(std::make_unique<TestVeth>(*r.a, "ha", *r.hostA, "eth0"));
    r.wires.push_back(std::make_unique<TestVeth>(*r.b, "hb", *r.hostB, "eth0"));
    for (const auto &wire : r.wires)
        if (!wire->Made())
            return;
    r.linkAB = std::make_unique<TestVeth>(*r.a, "ab", *r.b, "ba");
    r.built = r.linkAB->Made() && StpRingBridgeMake(*r.a, "4096", STP_RING_A_MAC, {"u1", "ha", "ab"}) &&
              r.a->Run({"ip", "link", "set", "ab", "down"}) &&
              StpRingBridgeMake(*r.b, "8192", STP_RING_B_MAC, {"u2", "hb", "ba"}) &&
              r.b->Run({"bridge", "link", "set", "dev", "ba", "cost", "1"}) &&
              r.hostC->AddressAdd("eth0", std::string(STP_RING_HOST_C) + "/24") &&
              r.hostA->AddressAdd("eth0", std::string(STP_RING_HOST_A) + "/24") &&
              r.hostB->AddressAdd("eth0", std::string(STP_RING_HOST_B) + "/24");
}

// What the ring holds now, for a failure's message: for a unit SHOW STP and
// SHOW STP PORT of its ring ports and the tail of its console, and each
// Linux bridge's `bridge link show`.
inline std::string StpRingDiagnostics(stpRingT &r)
{
    constexpr size_t CONSOLE_TAIL = 3000;
    std::string text;
    if (r.kind == stpRingKindT::UNIT && r.unit.booted) {
        const auto command = [&](const std::string &line) {
            return SystemCommand(&r.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
        };
        text += "\n--- unit:\n" + command("show stp=default") + command("show stp=default port=1,2");
    }
    const std::pair<const char *, const TestNetns *> bridges[] = {{"A", r.a}, {"B", r.b}, {"C", r.c}};
    for (const auto &[name, ns] : bridges) {
        if (ns == nullptr)
            continue;
        std::string links;
        ns->Run({"bridge", "link", "show"}, &links);
        text += std::string("\n--- bridge ") + name + ":\n" + links;
    }
    if (r.kind == stpRingKindT::UNIT && r.unit.booted) {
        std::string tail = SystemOutputGet(&r.unit.launcher);
        if (tail.size() > CONSOLE_TAIL)
            tail = tail.substr(tail.size() - CONSOLE_TAIL);
        text += "\n--- console tail:\n" + tail;
    }
    return text;
}

// Opens the ring, then removes everything StpRingBuild made.
inline void StpRingEnd(stpRingT &r)
{
    if (r.linkAB && r.a != nullptr)
        r.a->Run({"ip", "link", "set", "ab", "down"});
    r.linkAB.reset();
    r.wires.clear();
    r.own.clear();
    if (r.kind == stpRingKindT::UNIT)
        FrontHostsUnitEnd(r.unit);
}
