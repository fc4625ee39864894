// What the PIM sparse-mode tests of booted units share: a topology of
// units cabled front port to front port (and LANs of several units on a
// Linux bridge), booted once per file and set up at their consoles (VLANs,
// IP interfaces and static routes, IGMP on the receivers' VLANs, every
// VLAN a PIM interface with hellos every 10 s, the shortest timers, PIM
// enabled); hosts that join with sockets (igmp_peers.h) and bounded UDP
// streams; polls of the unit's displays that give up at once when a
// command is refused; tshark on a link decoding PIM; and frr's pimd on a
// host, started and ended by pid (ospf_frr_peers.h starts its zebra).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "igmp_peers.h"
#include "ospf_frr_peers.h"

// The addresses of the topologies: U1's VLAN 10 holds the source hosts,
// the units meet on VLAN 12 (and U1 and U3 on VLAN 13), the receivers sit
// on VLAN 20.
inline constexpr char PIM_U1_SOURCE_SIDE[] = "198.18.10.1";
inline constexpr char PIM_U1_LINK[] = "198.18.12.1";
inline constexpr char PIM_U2_LINK[] = "198.18.12.2";
inline constexpr char PIM_RECEIVER_SIDE[] = "198.18.20.1";

// Source host h of U1's VLAN 10 (hs is host 0).
inline std::string PimSourceAddress(uint32_t h) { return "198.18.10." + std::to_string(2 + h); }
// Receiver-side host h of VLAN 20 (hr1, hr2, hn are hosts 0 to 2).
inline std::string PimReceiverAddress(uint32_t h) { return "198.18.20." + std::to_string(11 + h); }

// The shortest timers the commands take: Join/Prune every 10 s, register
// probe 5 s and suppression 10 s (a Null-Register within 10 s of a
// Register-Stop), keepalive 30 s (the ten-second activity check restarts
// it while data flows, so it must exceed 10), bootstrap and C-RP-Adv
// every 10 s.
inline constexpr char PIM_TIMERS_LINE[] =
    "set pim jpinterval=10 probetime=5 suppressiontime=10 keepalivetime=30 bsminterval=10 advinterval=10";

// A VLAN of a unit: its ports, its IP interface's address (/24) and
// whether IGMP runs on it.
struct pimVlanT {
    uint32_t vid;
    std::string ports;
    std::string address;
    bool igmp = false;
};

// A static route: destination /24 through the next hop on the VLAN.
struct pimRouteT {
    std::string destination;
    std::string nexthop;
    uint32_t vid;
};

// A unit's console lines for its VLANs and IP interfaces, the routes and
// IGMP on the VLANs that ask for it.
inline std::vector<std::string> PimIpLines(const std::vector<pimVlanT> &vlans, const std::vector<pimRouteT> &routes)
{
    std::vector<std::string> lines;
    for (const pimVlanT &v : vlans) {
        const std::string vid = std::to_string(v.vid);
        lines.push_back("create vlan=v" + vid + " vid=" + vid);
        lines.push_back("add vlan=" + vid + " port=" + v.ports);
    }
    lines.push_back("enable ip");
    for (const pimVlanT &v : vlans)
        lines.push_back("add ip interface=vlan" + std::to_string(v.vid) + " ipaddress=" + v.address +
                        " mask=255.255.255.0");
    for (const pimRouteT &r : routes)
        lines.push_back("add ip route=" + r.destination + " mask=255.255.255.0 interface=vlan" +
                        std::to_string(r.vid) + " nexthop=" + r.nexthop);
    bool igmp = false;
    for (const pimVlanT &v : vlans)
        if (v.igmp) {
            if (!igmp)
                lines.push_back("enable ip igmp");
            igmp = true;
            lines.push_back("enable ip igmp interface=vlan" + std::to_string(v.vid));
        }
    return lines;
}

// A unit's console lines: the VLANs, IP interfaces, routes and IGMP, every
// VLAN a PIM interface (hello interval 10), then `pim` (RPs, candidates),
// the timers and ENABLE PIM.
inline std::vector<std::string> PimUnitLines(const std::vector<pimVlanT> &vlans, const std::vector<pimRouteT> &routes,
                                             const std::vector<std::string> &pim)
{
    std::vector<std::string> lines = PimIpLines(vlans, routes);
    for (const pimVlanT &v : vlans)
        lines.push_back("add pim interface=vlan" + std::to_string(v.vid) + " hellointerval=10");
    lines.insert(lines.end(), pim.begin(), pim.end());
    lines.push_back(PIM_TIMERS_LINE);
    lines.push_back("enable pim");
    return lines;
}

// One unit of a topology: its hosts and peers, its console lines, and the
// hosts that answer in IGMP version 2.
struct pimUnitPlanT {
    frontHostsSetupT front;
    std::vector<std::string> lines;
    std::vector<uint32_t> forcedV2;
};

// A file's topology: the namespaces' tag, the units, the cables between
// them and the LANs (every LAN host answers in IGMP version 2).
struct pimTopologyT {
    std::string tag;
    std::vector<pimUnitPlanT> units;
    std::vector<frontHostsCableT> cables;
    std::vector<frontHostsLanT> lans;
};

// Whether a console answer says the unit refused or did not know the
// command.
inline bool PimRefused(const std::string &answer)
{
    return FrontHostsHas(answer, "Error") || FrontHostsHas(answer, "was not recognised");
}

// Gives the unit its lines in turn, stopping at the first refused (so a
// missing command fails the file in seconds): empty when all were taken,
// else the line and its answer.
inline std::string PimConfigure(frontHostsUnitT &u, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        const std::string answer = SystemCommand(&u.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
        if (answer.empty()) {
            const std::string shown = SystemOutputGet(&u.launcher);
            return "no prompt after " + line + ":\n" + shown.substr(shown.size() > 3000 ? shown.size() - 3000 : 0) +
                   "\n";
        }
        if (PimRefused(answer))
            return "refused: " + answer + "\n";
    }
    return "";
}

// The display shows the neighbour in its sparse-mode table.
inline bool PimNeighbourListed(const std::string &shown, const std::string &address)
{
    const size_t table = shown.find("\r\nPIM4 Sparse mode Neighbour Table\r\n");
    return table != std::string::npos &&
           shown.find("  IP Address ..................... " + address + "\r\n", table) != std::string::npos;
}

// The block of SHOW PIM ROUTE for the group: from its "Group" line to the
// next group's (or the dense-mode table); empty when the group is not shown.
inline std::string PimRouteGroup(const std::string &shown, const std::string &group)
{
    const size_t at = shown.find("Group ............................ " + group + "\r\n");
    if (at == std::string::npos)
        return "";
    size_t end = shown.find("\nGroup ............................ ", at + 1);
    const size_t dense = shown.find("PIM4 Dense Mode Tree Information Base", at);
    if (dense != std::string::npos && (end == std::string::npos || dense < end))
        end = dense;
    return shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The (S,G) part of a group's block: from its "Type ... (S,G)" line with
// the source to the next entry; empty when none.
inline std::string PimRouteSource(const std::string &group, const std::string &source)
{
    const std::string type = "  Type ........................... (S,G)\r\n    Source ....................... " + source;
    const size_t at = group.find(type);
    if (at == std::string::npos)
        return "";
    const size_t end = group.find("  Type ...", at + type.size());
    return group.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The downstream line under SHOW IP ROUTE MULTICAST's route of (source,
// group) with the owner ("PIMSM", "PIMDM", "DVMRP"); empty when there is no
// such route.
inline std::string PimRouteDownstream(const std::string &routes, const std::string &owner,
                                      const std::string &source, const std::string &group)
{
    for (const std::string &line : FrontHostsLinesWith(routes, owner))
        if (FrontHostsHas(line, source) && FrontHostsHas(line, group))
            return IgmpLineAfter(routes, line.substr(0, line.find(owner)));
    return "";
}

// A decoded PIM packet: tshark's fields by name, a repeated field's
// occurrences joined by commas.
using pimPacketT = std::map<std::string, std::string>;

inline const std::vector<std::string> &PimFields()
{
    static const std::vector<std::string> fields = {
        "frame.time_epoch", "ip.src", "ip.dst", "pim.type", "pim.cksum.status", "pim.upstream_neighbor",
        "pim.holdtime", "pim.group", "pim.mask_len", "pim.join_ip", "pim.prune_ip", "pim.source_addr.flags.s",
        "pim.source_addr.flags.w", "pim.source_addr.flags.r", "pim.register_flag.null_register", "pim.source",
        "pim.bsr", "pim.rp", "pim.rpt", "pim.dr_priority", "pim.bsr_priority"};
    return fields;
}

// The packets of the capture file that tshark decoded the `key` field of,
// in order, with the fields asked for.
inline std::vector<pimPacketT> PimDecodedPackets(const TestNetns &ns, const std::string &file,
                                                 const std::vector<std::string> &fields, const std::string &key)
{
    std::vector<pimPacketT> packets;
    for (const std::vector<std::string> &row : OspfDecoded(ns, file, fields)) {
        pimPacketT packet;
        for (size_t k = 0; k < fields.size(); k++)
            packet[fields[k]] = k < row.size() ? row[k] : "";
        if (!packet[key].empty())
            packets.push_back(packet);
    }
    return packets;
}

// The PIM packets of the capture file, in order.
inline std::vector<pimPacketT> PimPackets(const TestNetns &ns, const std::string &file)
{
    return PimDecodedPackets(ns, file, PimFields(), "pim.type");
}

// The comma-joined occurrences of a field, one each.
inline std::vector<std::string> PimList(const std::string &joined)
{
    std::vector<std::string> items;
    std::istringstream cells(joined);
    for (std::string cell; std::getline(cells, cell, ',');)
        items.push_back(cell);
    return items;
}

inline bool PimListHas(const std::string &joined, const std::string &item)
{
    for (const std::string &cell : PimList(joined))
        if (cell == item)
            return true;
    return false;
}

// Whether the packet is a Join/Prune that joins `source` in `group` with
// exactly the flags given (S always set; W and R as asked) toward the
// upstream neighbour, and prunes nothing (so the flags' occurrences line
// up with the joined sources), every mask /32.
inline bool PimJoins(const pimPacketT &p, const std::string &upstream, const std::string &group,
                     const std::string &source, bool wildcard, bool rpt)
{
    if (p.at("pim.type") != "3" || p.at("pim.upstream_neighbor") != upstream || !p.at("pim.prune_ip").empty() ||
        !PimListHas(p.at("pim.group"), group))
        return false;
    for (const std::string &length : PimList(p.at("pim.mask_len")))
        if (length != "32")
            return false;
    const std::vector<std::string> joined = PimList(p.at("pim.join_ip"));
    const std::vector<std::string> s = PimList(p.at("pim.source_addr.flags.s"));
    const std::vector<std::string> w = PimList(p.at("pim.source_addr.flags.w"));
    const std::vector<std::string> r = PimList(p.at("pim.source_addr.flags.r"));
    for (size_t k = 0; k < joined.size(); k++)
        if (joined[k] == source && k < s.size() && k < w.size() && k < r.size() && s[k] == "1" &&
            w[k] == (wildcard ? "1" : "0") && r[k] == (rpt ? "1" : "0"))
            return true;
    return false;
}

// The packets, one line each, for a failure's message.
inline std::string PimPacketsText(const std::vector<pimPacketT> &packets)
{
    std::string text;
    for (const pimPacketT &p : packets) {
        for (const auto &[field, value] : p)
            if (!value.empty())
                text += field + "=" + value + " ";
        text += "\n";
    }
    return text;
}

// tshark on a namespace's interface, PIM only unless another filter is
// given (at most `seconds`), into the file; PimCaptureEnd stops it and
// waits for the file.
inline std::unique_ptr<TestProcess> PimCaptureStart(const TestNetns &ns, const std::string &interface,
                                                    const std::string &file, uint32_t seconds = 120,
                                                    const std::string &filter = "ip proto 103")
{
    return OspfCaptureStart(ns, file, seconds, interface, filter);
}

inline void PimCaptureEnd(std::unique_ptr<TestProcess> &capture)
{
    if (capture == nullptr)
        return;
    capture->Signal(SIGINT);
    int status = -1;
    capture->Wait(std::chrono::seconds(10), &status);
    capture.reset();
}

// frr's pimd beside its zebra on a host whose eth0 faces the units. This
// kernel has no multicast routing (CONFIG_IP_MROUTE is not set): pimd logs
// its MRT_INIT failure and runs as a control-plane PIM router only, with
// Hellos, Join/Prunes and RP state, and forwards nothing.
struct pimFrrT {
    ospfFrrT frr;
    std::unique_ptr<TestProcess> pimd;
};

// Why frr's pimd cannot run here (beyond TestNetnsMissing); empty when it can.
inline std::string PimFrrMissing()
{
    const std::string missing = OspfFrrMissing();
    if (!missing.empty())
        return missing;
    if (!std::filesystem::exists(std::string(OSPF_FRR_DIR) + "/pimd"))
        return "frr's pimd is not installed (tools/install-deps)";
    return "";
}

// Starts zebra and pimd with that configuration in the namespace (the
// router's directory named after `name`) and waits until pimd runs PIM on
// eth0: empty when it does, else why not.
inline std::string PimFrrStart(pimFrrT &r, const TestNetns &ns, const std::string &name, const std::string &config)
{
    const std::string why = OspfFrrMake(r.frr, ns, name);
    if (!why.empty())
        return why;
    if (!OspfFrrWrite(r.frr, "pimd.conf", config))
        return "no pimd configuration for " + name;
    r.pimd = OspfFrrDaemon(r.frr, "pimd");
    if (!OspfWait([&] { return FrontHostsHas(OspfFrrVtysh(r.frr, "show ip pim interface"), "eth0"); },
                  std::chrono::seconds(15)))
        return "no pimd for " + name + ": " + OspfFrrVtysh(r.frr, "show ip pim interface");
    return "";
}

// Ends pimd and zebra by pid and removes the router's directory.
inline void PimFrrEnd(pimFrrT &r)
{
    r.pimd.reset();
    OspfFrrEnd(r.frr);
}

// The row of pimd's vtysh display whose first words are `first` (as many
// as given); empty when none.
inline std::vector<std::string> PimFrrRow(const pimFrrT &r, const std::string &display,
                                          const std::vector<std::string> &first)
{
    for (const auto &row : OspfRows(OspfFrrVtysh(r.frr, display)))
        if (row.size() >= first.size() && std::equal(first.begin(), first.end(), row.begin()))
            return row;
    return {};
}

// One topology booted for the tests of a suite, one suite a file:
// `Suite::Topology()` says what it is. Skipped where units cannot run;
// every test fails at once when a unit refused a line of its set-up.
template <typename Suite>
class PimUnitsTest : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds POLL{500};

    static void SetUpTestSuite()
    {
        set_ = new frontHostsUnitsT;
        topology_ = Suite::Topology();
        std::vector<frontHostsSetupT> setups;
        for (const pimUnitPlanT &u : topology_.units)
            setups.push_back(u.front);
        FrontHostsUnitsStart(*set_, topology_.tag, setups, topology_.cables, topology_.lans);
        if (!set_->booted)
            return;
        for (size_t k = 0; k < topology_.units.size() && failure_.empty(); k++) {
            const std::string why = PimConfigure(Unit(k), topology_.units[k].lines);
            if (!why.empty())
                failure_ = "unit " + std::to_string(k + 1) + " " + why;
            for (uint32_t h : topology_.units[k].forcedV2)
                if (!IgmpForceV2(Host(k, h)))
                    failure_ += Host(k, h).Name() + ": no force_igmp_version\n";
        }
        for (const frontHostsLanNsT &lan : set_->lans)
            for (const auto &host : lan.hosts)
                if (!IgmpForceV2(*host))
                    failure_ += host->Name() + ": no force_igmp_version\n";
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitsEnd(*set_);
        delete set_;
        set_ = nullptr;
    }

    void SetUp() override
    {
        if (!set_->missing.empty())
            GTEST_SKIP() << set_->missing;
        ASSERT_TRUE(set_->booted) << "the units did not boot";
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    static frontHostsUnitT &Unit(size_t k) { return *set_->units[k]; }
    static const TestNetns &Host(size_t k, uint32_t h) { return *Unit(k).hosts[h]; }
    static const TestNetns &LanHost(size_t lan, uint32_t h) { return *set_->lans[lan].hosts[h]; }
    static const TestNetns &Lan(size_t lan) { return *set_->lans[lan].bridge; }

    static std::string Command(size_t k, const std::string &line)
    {
        return SystemCheckedCommand(&Unit(k).launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }

    // Types the line and expects it taken ("Operation successful" or an
    // information message, no error).
    static ::testing::AssertionResult Takes(size_t k, const std::string &line)
    {
        const std::string answer = Command(k, line);
        if (!answer.empty() && !PimRefused(answer))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unit " << k + 1 << " refused " << line << ":\n" << answer;
    }

    // Polls unit k's display until `done` holds for it (what it last
    // showed in *shown); gives up at once when the command is refused.
    template <typename F>
    static ::testing::AssertionResult Until(size_t k, const std::string &command, F done,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        bool refused = false;
        const bool held = OspfWait(
            [&] {
                *shown = Command(k, command);
                refused = PimRefused(*shown);
                return refused || done(*shown);
            },
            limit, POLL);
        if (held && !refused)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unit " << k + 1 << ": " << command
                                             << (refused ? " was refused" : " never showed it") << ":\n"
                                             << *shown;
    }

    static ::testing::AssertionResult Shows(size_t k, const std::string &command, const std::string &part,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        return Until(
            k, command, [&](const std::string &text) { return FrontHostsHas(text, part); }, limit, shown);
    }

    // Unit k lists the neighbour in SHOW PIM NEIGHBOUR within the limit;
    // once a neighbour never came in this file, later waits look once, so
    // that a file whose units never meet fails in seconds per test.
    static ::testing::AssertionResult Neighbour(size_t k, const std::string &address,
                                                std::chrono::milliseconds limit)
    {
        std::string shown;
        const ::testing::AssertionResult listed = Until(
            k, "show pim neighbour", [&](const std::string &text) { return PimNeighbourListed(text, address); },
            neighbourMissed_ ? std::chrono::milliseconds(0) : limit, &shown);
        neighbourMissed_ = neighbourMissed_ || !listed;
        return listed;
    }

    // SHOW PIM ROUTE's block of the group on unit k once it shows
    // `part` (empty when it never did).
    static std::string RouteGroupUntil(size_t k, const std::string &group, const std::string &part,
                                       std::chrono::milliseconds limit)
    {
        std::string shown;
        std::string block;
        Until(
            k, "show pim route",
            [&](const std::string &text) {
                block = PimRouteGroup(text, group);
                return FrontHostsHas(block, part);
            },
            limit, &shown);
        return FrontHostsHas(block, part) ? block : "";
    }

    // tshark on both ends of cable c, PIM only unless another filter is
    // given (at most `seconds`), into files of the first unit's board
    // directory. A unit's own frames never show at its end of the veth (it
    // sends them past the kernel's taps), so each end shows what the other
    // unit sent, and the two ends together the whole link.
    struct cableCaptureT {
        std::unique_ptr<TestProcess> a;
        std::unique_ptr<TestProcess> b;
    };
    static cableCaptureT CableCapture(size_t c, const std::string &name, const std::string &filter = "ip proto 103",
                                      uint32_t seconds = 120)
    {
        const frontHostsCableT &cable = topology_.cables[c];
        const std::string end = topology_.tag + "c" + std::to_string(c);
        return {PimCaptureStart(*Unit(cable.a).unitNs, end + "a", CaptureFile(name + "-a"), seconds, filter),
                PimCaptureStart(*Unit(cable.b).unitNs, end + "b", CaptureFile(name + "-b"), seconds, filter)};
    }
    static void CableCaptureEnd(cableCaptureT &capture)
    {
        PimCaptureEnd(capture.a);
        PimCaptureEnd(capture.b);
    }
    // The packets both ends saw, in the order of their times: PIM's, or
    // those with the `key` field of the fields given.
    static std::vector<pimPacketT> CablePackets(size_t c, const std::string &name,
                                                const std::vector<std::string> &fields = PimFields(),
                                                const std::string &key = "pim.type")
    {
        const frontHostsCableT &cable = topology_.cables[c];
        std::vector<pimPacketT> packets =
            PimDecodedPackets(*Unit(cable.a).unitNs, CaptureFile(name + "-a"), fields, key);
        for (pimPacketT &p : PimDecodedPackets(*Unit(cable.b).unitNs, CaptureFile(name + "-b"), fields, key))
            packets.push_back(std::move(p));
        std::stable_sort(packets.begin(), packets.end(), [](const pimPacketT &x, const pimPacketT &y) {
            return std::strtod(x.at("frame.time_epoch").c_str(), nullptr) <
                   std::strtod(y.at("frame.time_epoch").c_str(), nullptr);
        });
        return packets;
    }
    // Polls the running capture of cable c until its packets (as
    // CablePackets gives them, the last of them in *packets) satisfy
    // `done`. tshark writes a packet to the file only a moment after it
    // crossed, and a capture ended before that loses it: a test that needs
    // a packet it has just waited for on a unit waits for it in the file,
    // and checks what it found there.
    template <typename F>
    static ::testing::AssertionResult CableShows(size_t c, const std::string &name,
                                                 const std::vector<std::string> &fields, const std::string &key,
                                                 F done, std::chrono::milliseconds limit,
                                                 std::vector<pimPacketT> *packets)
    {
        if (OspfWait([&] { return done(*packets = CablePackets(c, name, fields, key)); }, limit, POLL))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the capture " << name << " never showed it:\n"
                                             << PimPacketsText(*packets);
    }
    static std::string CaptureFile(const std::string &name) { return Unit(0).board + "/" + name + ".pcap"; }

    static inline frontHostsUnitsT *set_ = nullptr;
    static inline pimTopologyT topology_;
    static inline std::string failure_;  // why the units could not be set up
    static inline bool neighbourMissed_ = false;
};

// The two-unit topology of the shared-tree, register and bootstrap files:
// U1 (VLAN 10 on port 1 with `sources` source hosts, VLAN 12 on port 2)
// cabled to U2 (VLAN 20 on ports 1 to `receivers` with IGMP, VLAN 12 on the
// next port), each with a static route to the other's far VLAN; `u1Pim`
// and `u2Pim` are the PIM lines of each beyond the interfaces.
inline pimTopologyT PimTwoUnits(const std::string &tag, uint32_t sources, uint32_t receivers,
                                const std::vector<std::string> &u1Pim, const std::vector<std::string> &u2Pim)
{
    pimTopologyT t;
    t.tag = tag;
    pimUnitPlanT u1;
    u1.front.hosts = sources;
    u1.front.addressed = sources;
    u1.front.address = PimSourceAddress;
    u1.lines = PimUnitLines({{10, "1", PIM_U1_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}},
                            {{"198.18.20.0", PIM_U2_LINK, 12}}, u1Pim);
    pimUnitPlanT u2;
    u2.front.hosts = receivers;
    u2.front.addressed = receivers;
    u2.front.address = PimReceiverAddress;
    const std::string ports = receivers == 1 ? "1" : "1-" + std::to_string(receivers);
    u2.lines = PimUnitLines({{20, ports, PIM_RECEIVER_SIDE, true}, {12, std::to_string(receivers + 1), PIM_U2_LINK}},
                            {{"198.18.10.0", PIM_U1_LINK, 12}}, u2Pim);
    for (uint32_t h = 0; h < receivers; h++)
        u2.forcedV2.push_back(h);
    t.units = {u1, u2};
    t.cables = {{0, 1, 1, receivers}};
    return t;
}
