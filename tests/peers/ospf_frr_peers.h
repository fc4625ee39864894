// OSPF against frr: a booted unit (front_hosts_unit.h) whose hosts run
// frr's zebra and ospfd, each started by the test with its sockets, pid
// files, configuration and log in a directory of the test's own owned by
// user frr, read through vtysh and ended by pid (SIGKILL, as a crashed
// router). The unit's OSPF displays read back as words, the unit's log,
// and tshark captures of protocol 89 on a host's eth0 decoded field by
// field, with tshark's verdict on each packet's checksum. Every wait is
// bounded. As root with frr, tshark and scapy; the fixture skips its
// tests otherwise.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

inline constexpr char OSPF_FRR_DIR[] = "/usr/lib/frr";

// One frr router: zebra and ospfd in a host's namespace.
struct ospfFrrT {
    const TestNetns *ns = nullptr;
    std::string dir;  // sockets, pid files, configuration and logs
    uid_t uid = 0;
    gid_t gid = 0;
    std::unique_ptr<TestProcess> zebra;
    std::unique_ptr<TestProcess> ospfd;
};

// Why these tests cannot run here (beyond TestNetnsMissing); empty when they can.
inline std::string OspfFrrMissing()
{
    if (!std::filesystem::exists(std::string(OSPF_FRR_DIR) + "/ospfd") || getpwnam("frr") == nullptr)
        return "frr is not installed (tools/install-deps)";
    for (const char *program : {"/usr/bin/tshark", "/usr/bin/python3", "/usr/bin/vtysh"})
        if (!std::filesystem::exists(program))
            return std::string(program) + " is not installed (tools/install-deps)";
    return "";
}

// Whether `done` holds within `limit`, polled every `step`.
template <typename F>
inline bool OspfWait(F done, std::chrono::milliseconds limit,
                     std::chrono::milliseconds step = std::chrono::milliseconds(250))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);  // the poll's step
    }
    return true;
}

// ospfd's configuration: `before` (key chains, interfaces other than
// eth0), eth0 with the shortest timers and the `interface` lines, then
// router ospf with its router ID and the `router` lines.
inline std::string OspfFrrConfig(const std::string &routerId, const std::string &interface,
                                 const std::string &router, const std::string &before = "")
{
    return before + "interface eth0\n ip ospf hello-interval 1\n ip ospf dead-interval 3\n"
                    " ip ospf retransmit-interval 1\n" +
           interface + "router ospf\n ospf router-id " + routerId + "\n" + router;
}

// Writes a file of the router's directory, readable by frr.
inline bool OspfFrrWrite(const ospfFrrT &r, const std::string &name, const std::string &text)
{
    const std::string path = r.dir + "/" + name;
    std::ofstream(path) << text;
    return chown(path.c_str(), r.uid, r.gid) == 0;
}

// One frr daemon in the router's namespace, in the foreground (the
// process's end ends it), logging to its file in the directory.
inline std::unique_ptr<TestProcess> OspfFrrDaemon(const ospfFrrT &r, const std::string &name)
{
    return std::make_unique<TestProcess>(
        std::vector<std::string>{std::string(OSPF_FRR_DIR) + "/" + name, "-u", "frr", "-g", "frr", "-z",
                                 r.dir + "/zserv.api", "--vty_socket", r.dir, "-i", r.dir + "/" + name + ".pid",
                                 "-f", r.dir + "/" + name + ".conf", "--log", "file:" + r.dir + "/" + name + ".log"},
        r.ns);
}

inline std::string OspfFrrVtysh(const ospfFrrT &r, const std::string &line)
{
    std::string out;
    r.ns->Run({"vtysh", "--vty_socket", r.dir, "-c", line}, &out, std::chrono::seconds(10));
    return out;
}

// Gives ospfd configuration lines after "configure terminal", in one vtysh run.
inline bool OspfFrrConfigure(const ospfFrrT &r, std::initializer_list<std::string> lines)
{
    std::vector<std::string> argv = {"vtysh", "--vty_socket", r.dir, "-c", "configure terminal"};
    for (const std::string &line : lines) {
        argv.push_back("-c");
        argv.push_back(line);
    }
    return r.ns->Run(argv, nullptr, std::chrono::seconds(10));
}

// Makes the router's directory in the namespace and starts zebra: empty
// when done, else why not.
inline std::string OspfFrrMake(ospfFrrT &r, const TestNetns &ns, const std::string &name)
{
    r.ns = &ns;
    r.dir = FrontHostsTempDir(name + "-frr-");
    const passwd *user = getpwnam("frr");
    const group *vty = getgrnam("frrvty");
    if (r.dir.empty() || user == nullptr || chown(r.dir.c_str(), user->pw_uid, user->pw_gid) != 0 ||
        chmod(r.dir.c_str(), 0755) != 0)
        return "no frr directory for " + name;
    r.uid = user->pw_uid;
    r.gid = vty != nullptr ? vty->gr_gid : user->pw_gid;
    if (!OspfFrrWrite(r, "zebra.conf", "hostname " + name + "\n"))
        return "no zebra configuration for " + name;
    r.zebra = OspfFrrDaemon(r, "zebra");
    if (!OspfWait([&] { return std::filesystem::exists(r.dir + "/zserv.api"); }, std::chrono::seconds(10)))
        return "no zebra for " + name;
    return "";
}

// (Re)starts ospfd with that configuration; whether it answers.
inline bool OspfFrrStart(ospfFrrT &r, const std::string &config)
{
    r.ospfd.reset();
    if (!OspfFrrWrite(r, "ospfd.conf", config))
        return false;
    r.ospfd = OspfFrrDaemon(r, "ospfd");
    return OspfWait([&] { return FrontHostsHas(OspfFrrVtysh(r, "show ip ospf"), "OSPF Routing Process"); },
                    std::chrono::seconds(10));
}

// Ends ospfd at once (SIGKILL: no goodbye Hello, no flushed LSAs).
inline void OspfFrrKill(ospfFrrT &r) { r.ospfd.reset(); }

// What ospfd logged.
inline std::string OspfFrrLog(const ospfFrrT &r)
{
    std::ifstream file(r.dir + "/ospfd.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void OspfFrrEnd(ospfFrrT &r)
{
    r.ospfd.reset();
    r.zebra.reset();
    if (!r.dir.empty())
        std::filesystem::remove_all(r.dir);
    r.dir.clear();
}

// The words of each line of the text.
inline std::vector<std::vector<std::string>> OspfRows(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;)
            row.push_back(word);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// The LSAs of an frr database display, one text each (from "LS age:" on).
inline std::vector<std::string> OspfFrrLsas(const std::string &display)
{
    std::vector<std::string> lsas;
    for (size_t at = display.find("LS age:"); at != std::string::npos;) {
        const size_t next = display.find("LS age:", at + 1);
        lsas.push_back(display.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    return lsas;
}

// The LSA of the frr database display for that Link State ID from that
// advertising router, not yet aged out; empty when none.
inline std::string OspfFrrLsa(const std::string &display, const std::string &id, const std::string &router)
{
    for (const std::string &lsa : OspfFrrLsas(display))
        if (FrontHostsHas(lsa, "Link State ID: " + id + " ") && FrontHostsHas(lsa, "Advertising Router: " + router) &&
            !FrontHostsHas(lsa, "LS age: 3600"))
            return lsa;
    return "";
}

// A neighbour as frr's `show ip ospf neighbor` lists it: state ("Full/DR"),
// empty when not listed, and its retransmission list length (RXmtL).
struct ospfFrrNbrT {
    std::string state;
    uint32_t retransmits = 0;
};
inline ospfFrrNbrT OspfFrrNeighbour(const ospfFrrT &r, const std::string &routerId)
{
    for (const auto &row : OspfRows(OspfFrrVtysh(r, "show ip ospf neighbor")))
        if (row.size() >= 6 && row[0] == routerId)
            return {row[2], static_cast<uint32_t>(std::strtoul(row[row.size() - 3].c_str(), nullptr, 10))};
    return {};
}

inline bool OspfFrrFull(const ospfFrrT &r, const std::string &routerId)
{
    return OspfFrrNeighbour(r, routerId).state.rfind("Full/", 0) == 0;
}

// The value of a label line ("  Label ...... value") of a display; empty
// when the display has no such line.
inline std::string OspfLabel(const std::string &text, const std::string &label)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos || line.compare(at, label.size() + 2, label + " .") != 0)
            continue;
        const size_t value = line.find_first_not_of(". ", at + label.size());
        if (value == std::string::npos)
            return "";
        const size_t end = line.find_last_not_of("\r ");
        return line.substr(value, end + 1 - value);
    }
    return "";
}

// The frr field "Name: value" of a vtysh display, the first one; empty when none.
inline std::string OspfFrrField(const std::string &text, const std::string &name)
{
    const size_t at = text.find(name + ": ");
    if (at == std::string::npos)
        return "";
    const size_t value = at + name.size() + 2;
    return text.substr(value, text.find_first_of(" \r\n", value) - value);
}

// A number written in hexadecimal ("80000003", "0x28a2"); 0 when none.
inline uint64_t OspfHex(const std::string &digits) { return std::strtoull(digits.c_str(), nullptr, 16); }

// tshark on the namespace's interface (eth0), packets of the capture
// filter (OSPF's) only, for `seconds`, into the file; once it listens
// (which takes tshark seconds of its own on a loaded host).
inline std::unique_ptr<TestProcess> OspfCaptureStart(const TestNetns &ns, const std::string &file, uint32_t seconds,
                                                     const std::string &interface = "eth0",
                                                     const std::string &filter = "ip proto 89")
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", interface, "-f", filter, "-a",
                                 "duration:" + std::to_string(seconds), "-w", file},
        &ns);
    EXPECT_TRUE(capture->WaitForOutput("Capturing on", std::chrono::seconds(30)));
    return capture;
}

// Waits for the capture's own time limit to end it.
inline void OspfCaptureEnd(std::unique_ptr<TestProcess> &capture, uint32_t seconds)
{
    int status = -1;
    capture->Wait(std::chrono::seconds(seconds + 10), &status);
    capture.reset();
}

// tshark's decode of the capture: per packet the fields' values, a
// repeated field's occurrences joined by commas.
inline std::vector<std::vector<std::string>> OspfDecoded(const TestNetns &ns, const std::string &file,
                                                         const std::vector<std::string> &fields)
{
    std::vector<std::string> argv = {"tshark", "-r", file, "-T", "fields", "-E", "occurrence=a", "-E", "separator=|"};
    for (const std::string &field : fields) {
        argv.push_back("-e");
        argv.push_back(field);
    }
    std::string out;
    ns.Run(argv, &out, std::chrono::seconds(30));
    std::vector<std::vector<std::string>> packets;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find('|') == std::string::npos)
            continue;
        std::vector<std::string> values;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '|');)
            values.push_back(cell);
        values.resize(fields.size());
        packets.push_back(values);
    }
    return packets;
}

// tshark's verdict on the OSPF checksum of each packet of the capture sent
// by `source` (not of MD5 packets, which carry none): "correct" or the
// words of its complaint.
inline std::vector<std::string> OspfChecksums(const TestNetns &ns, const std::string &file, const std::string &source)
{
    std::string out;
    ns.Run({"tshark", "-r", file, "-V", "-Y", "ospf && ip.src == " + source}, &out, std::chrono::seconds(30));
    std::vector<std::string> verdicts;
    for (const std::string &line : FrontHostsLinesWith(out, "    Checksum: 0x")) {
        const size_t at = line.find('[');
        if (at != std::string::npos)
            verdicts.push_back(line.substr(at + 1, line.find(']', at) - at - 1));
    }
    return verdicts;
}

// Runs a scapy script in the namespace (scapy.all and its OSPF layers
// imported); whether it ran, its words in *output.
inline bool OspfScapy(const TestNetns &ns, const std::string &script, std::string *output = nullptr)
{
    const std::string all =
        "from scapy.all import *\nload_contrib('ospf')\nfrom scapy.contrib.ospf import *\n" + script;
    return ns.Run({"/usr/bin/python3", "-c", all}, output, std::chrono::seconds(30));
}

// The unit's router ID in every test; frr r1's router ID and address on
// front port 1 (198.18.1.1/24 being the unit's vlan1).
inline const std::string OSPF_UNIT_ID = "198.18.0.1";
inline const std::string OSPF_R1_ID = "198.18.0.2";
inline std::string OspfR1Address(uint32_t) { return "198.18.1.2"; }

// The booted unit and the frr routers on its hosts.
struct ospfRigT {
    frontHostsUnitT unit;
    std::vector<std::unique_ptr<ospfFrrT>> routers;
};

// Ends the routers and the unit (on failure too).
inline void OspfRigEnd(ospfRigT &rig)
{
    for (auto &r : rig.routers)
        OspfFrrEnd(*r);
    rig.routers.clear();
    FrontHostsUnitEnd(rig.unit);
}

// A booted unit with frr routers on its hosts, its OSPF displays read as
// words, and the end of it all (on failure too). Each test has a rig of
// its own, ended by TearDown, unless its suite shares one: the suite
// hands it to the constructor and ends it in its TearDownTestSuite.
class OspfPeersTest : public ::testing::Test {
protected:
    OspfPeersTest() = default;
    explicit OspfPeersTest(ospfRigT &shared) : rig_(&shared) {}

    // Skips the test where it cannot run (not root, no namespaces, and for
    // tests with frr routers no frr, tshark or scapy).
    void SetUp() override
    {
        std::string missing = TestNetnsMissing();
        if (missing.empty() && WithFrr())
            missing = OspfFrrMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }
    virtual bool WithFrr() const { return true; }
    void TearDown() override
    {
        if (rig_ == &own_)
            OspfRigEnd(own_);
    }

    // Boots the unit with `hosts` hosts addressed by `address` and makes an
    // frr router (zebra running) on each of the first `routers`: empty when
    // done, else why not.
    // With `management` the unit's eth0 faces the host TAGm (198.18.255.2)
    // on a veth in place of libslirp.
    std::string Start(const std::string &tag, uint32_t hosts, std::string (*address)(uint32_t), uint32_t routers,
                      bool management = false)
    {
        const std::string why = FrontHostsUnitBoot(unit_, tag, hosts, address, management);
        if (!why.empty())
            return why;
        for (uint32_t h = 0; h < routers; h++) {
            routers_.push_back(std::make_unique<ospfFrrT>());
            const std::string made = OspfFrrMake(*routers_.back(), Host(h), tag + "r" + std::to_string(h + 1));
            if (!made.empty())
                return made;
        }
        return "";
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    ospfFrrT &Router(uint32_t h) { return *routers_[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    // Gives the unit the lines in turn: empty when none was answered with an
    // error, else the answers.
    std::string Configure(std::initializer_list<const char *> lines)
    {
        return FrontHostsUnitConfigure(unit_, lines);
    }
    // Whether the command's answer holds `text`.
    ::testing::AssertionResult Answers(const std::string &line, const std::string &text)
    {
        const std::string shown = Command(line);
        if (FrontHostsHas(shown, text))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << " answered:\n" << shown << "\nnot: " << text;
    }

    // Whether frr router `router` lists the unit Full and the unit lists it
    // (by `routerId`) "full", within 15 s.
    bool Full(uint32_t router, const std::string &routerId)
    {
        return OspfWait(
            [&] { return OspfFrrFull(Router(router), OSPF_UNIT_ID) && NeighbourState(routerId) == "full"; },
            std::chrono::seconds(15));
    }
    // The first row of the unit's display whose word `column` is `value`,
    // with `words` words at least; empty when none.
    std::vector<std::string> Row(const std::string &display, size_t column, const std::string &value, size_t words)
    {
        for (const auto &row : OspfRows(Command(display)))
            if (row.size() >= words && row[column] == value)
                return row;
        return {};
    }
    // The unit's neighbour with that router ID as SHOW OSPF NEIGHBOUR lists
    // it: address, state, interface, router ID, priority, retransmission
    // list length, type; empty when not listed.
    std::vector<std::string> Neighbour(const std::string &routerId)
    {
        return Row("show ospf neighbour", 3, routerId, 7);
    }
    std::string NeighbourState(const std::string &routerId)
    {
        const std::vector<std::string> row = Neighbour(routerId);
        return row.empty() ? "" : row[1];
    }
    // Whether the neighbour is gone: not listed, or in state "down" (a
    // learned neighbour's record stays until its interface goes).
    bool NeighbourDown(const std::string &routerId)
    {
        const std::string state = NeighbourState(routerId);
        return state.empty() || state == "down";
    }
    // The interface's row of SHOW OSPF INTERFACE: name, status, area,
    // state, DR (or virtual neighbour), Backup (or transit area); empty
    // when not listed.
    std::vector<std::string> Interface(const std::string &name) { return Row("show ospf interface", 0, name, 4); }
    std::string InterfaceState(const std::string &name)
    {
        const std::vector<std::string> row = Interface(name);
        return row.empty() ? "" : row[3];
    }
    // The unit's log, lines carried on to the next joined.
    std::string Log()
    {
        std::string log = Command("show log");
        for (size_t at; (at = log.find("\r\n ")) != std::string::npos;) {
            const size_t text = log.find_first_not_of(' ', at + 2);
            log.replace(at, text - at, " ");
        }
        return log;
    }
    // A file of the test's own for a capture, in the unit's board directory.
    std::string CaptureFile(const std::string &name) const { return unit_.board + "/" + name + ".pcap"; }

    ospfRigT own_;
    ospfRigT *rig_ = &own_;
    frontHostsUnitT &unit_ = rig_->unit;
    std::vector<std::unique_ptr<ospfFrrT>> &routers_ = rig_->routers;
};
