// What the RSVP peers tests share: RSVP hosts in namespaces that build and
// send messages with scapy, and tshark captures that print every RSVP
// message a host sees, decoded field by field (rsvp_scapy.py); the words
// of the usual messages of one flow; readers of the unit's RSVP displays;
// and the fixture of one booted unit per test file: vlan10 198.18.90.1/24
// on front port 1 with h1 (198.18.90.2), vlan20 198.18.91.1/24 on port 2
// with h2 (198.18.91.2), vlan30 198.18.92.1/24 on port 3 with h3
// (198.18.92.2) and so on, each host routing everything else through the
// unit. As root with scapy and tshark; skipped otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_shown_file.h"
#include "test_unit.h"

#ifndef RSVP_SCAPY
#define RSVP_SCAPY "tests/peers/rsvp_scapy.py"
#endif

inline constexpr char RSVP_PYTHON[] = "/usr/bin/python3";
inline constexpr char RSVP_TSHARK[] = "/usr/bin/tshark";
inline constexpr uint32_t RSVP_H1 = 0;
inline constexpr uint32_t RSVP_H2 = 1;
inline constexpr uint32_t RSVP_H3 = 2;
inline constexpr uint32_t RSVP_REFRESH_MS = 30000;
inline constexpr uint32_t RSVP_SESSION_PORT = 5000;
inline constexpr uint32_t RSVP_SENDER_PORT = 4000;
// How long a capture waits for a message that should come, and for one
// that should not.
inline constexpr std::chrono::seconds RSVP_ARRIVES{10};
inline constexpr std::chrono::seconds RSVP_SILENT{3};

// Host h's network is 198.18.(90 + h).0/24: the unit is .1, the host .2.
inline std::string RsvpGateway(uint32_t h) { return "198.18." + std::to_string(90 + h) + ".1"; }
inline std::string RsvpHostAddress(uint32_t h) { return "198.18." + std::to_string(90 + h) + ".2"; }
inline uint32_t RsvpVid(uint32_t h) { return 10 * (h + 1); }
inline std::string RsvpInterface(uint32_t h) { return "vlan" + std::to_string(RsvpVid(h)); }

inline bool RsvpHas(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// One RSVP message as the capture printed it: its words by key ("type",
// "src", "dst", "ttl", "ra", "udp", "sendttl", "len", "session", "sflags",
// "hop", "refresh", "sender", "tspec", "flowspec", "filter", "style",
// "error", "confirm", "scope", "adspec", "objects", "bad"; "-" when the
// message has none, several values joined by commas).
struct rsvpSeenT {
    std::map<std::string, std::string> words;
    std::string line;

    const std::string &operator[](const std::string &key) const
    {
        static const std::string none = "-";
        const auto found = words.find(key);
        return found == words.end() ? none : found->second;
    }
    uint32_t Type() const { return static_cast<uint32_t>(std::strtoul((*this)["type"].c_str(), nullptr, 10)); }
};

// The message types by number.
inline constexpr uint32_t RSVP_PATH = 1;
inline constexpr uint32_t RSVP_RESV = 2;
inline constexpr uint32_t RSVP_PATH_ERR = 3;
inline constexpr uint32_t RSVP_RESV_ERR = 4;
inline constexpr uint32_t RSVP_PATH_TEAR = 5;
inline constexpr uint32_t RSVP_RESV_TEAR = 6;
inline constexpr uint32_t RSVP_RESV_CONF = 7;

// The capture's "msg" lines, in order.
inline std::vector<rsvpSeenT> RsvpSeen(const std::string &text)
{
    std::vector<rsvpSeenT> seen;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("msg ", 0) != 0)
            continue;
        rsvpSeenT message;
        message.line = line;
        std::istringstream words(line.substr(4));
        for (std::string word; words >> word;)
            if (const size_t equals = word.find('='); equals != std::string::npos)
                message.words[word.substr(0, equals)] = word.substr(equals + 1);
        seen.push_back(message);
    }
    return seen;
}

// The messages of that type (and, when given, raw or inside UDP only).
enum class rsvpCarriedT { ANY, RAW, UDP };
inline std::vector<rsvpSeenT> RsvpOfType(const std::vector<rsvpSeenT> &seen, uint32_t type,
                                         rsvpCarriedT carried = rsvpCarriedT::ANY)
{
    std::vector<rsvpSeenT> of;
    for (const rsvpSeenT &message : seen)
        if (message.Type() == type && (carried == rsvpCarriedT::ANY ||
                                       (carried == rsvpCarriedT::UDP) == (message["udp"] != "-")))
            of.push_back(message);
    return of;
}

// The lines of the messages, for a failure's text.
inline std::string RsvpLines(const std::vector<rsvpSeenT> &seen)
{
    std::string text;
    for (const rsvpSeenT &message : seen)
        text += message.line + "\n";
    return text.empty() ? "(no RSVP message)\n" : text;
}

// One flow of an RSVP session: the session (destination, protocol, port)
// and its sender (address, port).
struct rsvpFlowT {
    std::string destination = RsvpHostAddress(RSVP_H2);
    uint32_t protocol = 17;
    uint32_t port = RSVP_SESSION_PORT;
    std::string sender = RsvpHostAddress(RSVP_H1);
    uint32_t senderPort = RSVP_SENDER_PORT;
};

// A token bucket of rate r bytes per second as the messages carry it:
// r, bucket 10000 bytes, peak 2r, m 64, M 1500.
inline std::string RsvpBucket(uint32_t r)
{
    return std::to_string(r) + ",10000," + std::to_string(2ull * r) + ",64,1500";
}

inline std::string RsvpSessionWord(const rsvpFlowT &flow, uint32_t flags = 0)
{
    return "session=" + flow.destination + "/" + std::to_string(flow.protocol) + "/" + std::to_string(flow.port) +
           (flags != 0 ? "/" + std::to_string(flags) : "");
}

inline std::string RsvpSenderWord(const std::string &key, const rsvpFlowT &flow)
{
    return key + "=" + flow.sender + "/" + std::to_string(flow.senderPort);
}

inline std::string RsvpHopWord(const std::string &address, uint32_t lih)
{
    return "hop=" + address + "/" + std::to_string(lih);
}

// The sender's Path: from the sender to the session destination with
// Router Alert, RSVP_HOP `hop` (the sender itself when empty) and LIH 1,
// TIME_VALUES 30000, SENDER_TEMPLATE and a SENDER_TSPEC of rate r.
inline std::vector<std::string> RsvpPathWords(const rsvpFlowT &flow, uint32_t r, const std::string &hop = "")
{
    return {"type=path",
            "src=" + flow.sender,
            "dst=" + flow.destination,
            RsvpSessionWord(flow),
            RsvpHopWord(hop.empty() ? flow.sender : hop, 1),
            "refresh=" + std::to_string(RSVP_REFRESH_MS),
            RsvpSenderWord("sender", flow),
            "tspec=" + RsvpBucket(r)};
}

// The sender's PathTear, as its Path goes.
inline std::vector<std::string> RsvpPathTearWords(const rsvpFlowT &flow, const std::string &hop = "")
{
    return {"type=pathtear", "src=" + flow.sender, "dst=" + flow.destination, RsvpSessionWord(flow),
            RsvpHopWord(hop.empty() ? flow.sender : hop, 1), RsvpSenderWord("sender", flow)};
}

// A receiver's FF Resv for the flow's sender with a Controlled-Load
// FLOWSPEC of rate r: from `receiver` to `previousHop` (the RSVP_HOP
// address of the Path it answers), RSVP_HOP the receiver with LIH `lih`
// (the LIH of that Path's RSVP_HOP), TIME_VALUES 30000.
inline std::vector<std::string> RsvpResvWords(const rsvpFlowT &flow, uint32_t r, const std::string &receiver,
                                              const std::string &previousHop, uint32_t lih)
{
    return {"type=resv",
            "src=" + receiver,
            "dst=" + previousHop,
            RsvpSessionWord(flow),
            RsvpHopWord(receiver, lih),
            "refresh=" + std::to_string(RSVP_REFRESH_MS),
            "style=ff",
            "flowspec=" + RsvpBucket(r),
            RsvpSenderWord("filter", flow)};
}

// That receiver's ResvTear of its FF reservation.
inline std::vector<std::string> RsvpResvTearWords(const rsvpFlowT &flow, const std::string &receiver,
                                                  const std::string &previousHop, uint32_t lih)
{
    return {"type=resvtear",         "src=" + receiver, "dst=" + previousHop, RsvpSessionWord(flow),
            RsvpHopWord(receiver, lih), "style=ff",     RsvpSenderWord("filter", flow)};
}

// The words with more appended (objects go in the order given).
inline std::vector<std::string> RsvpWith(std::vector<std::string> words, const std::vector<std::string> &more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The address and LIH of an "address/0xLIH" hop word; LIH 0 and an empty
// address when there is none.
struct rsvpHopT {
    std::string address;
    uint32_t lih = 0;
};
inline rsvpHopT RsvpHop(const rsvpSeenT &message)
{
    const std::string &hop = message["hop"];
    const size_t slash = hop.find('/');
    if (slash == std::string::npos)
        return {};
    return {hop.substr(0, slash), static_cast<uint32_t>(std::strtoul(hop.c_str() + slash + 1, nullptr, 16))};
}

// Why scapy (with its RSVP layer) or tshark cannot run here; empty when
// they can.
inline std::string RsvpToolsMissing()
{
    if (!std::filesystem::exists(RSVP_TSHARK))
        return "tshark is not installed (tools/install-deps)";
    if (std::system((std::string(RSVP_PYTHON) + " -c 'import scapy.all, scapy.contrib.rsvp' 2>/dev/null").c_str()) !=
        0)
        return "scapy with scapy.contrib.rsvp is not installed for " + std::string(RSVP_PYTHON);
    return "";
}

// Sends one message (or `count=N` of them) from the host's eth0 as the
// words say (rsvp_scapy.py's send).
inline ::testing::AssertionResult RsvpSend(const TestNetns &host, const std::vector<std::string> &words)
{
    std::vector<std::string> argv = {RSVP_PYTHON, RSVP_SCAPY, "send", "eth0"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::string said;
    const ::testing::AssertionResult ran = host.Run(argv, &said, std::chrono::seconds(30));
    if (!ran || !RsvpHas(said, "sent"))
        return ::testing::AssertionFailure() << "scapy did not send from " << host.Name() << ": " << said;
    return ::testing::AssertionSuccess();
}

// UDP data from the host's own socket (source port `sourcePort`) to
// destination:port, `rate` payload bytes per second of `size`-byte
// datagrams for `seconds` (rsvp_scapy.py's stream, bounded there to 30 s
// and 10 MB/s); the datagrams sent in *sent and the seconds from the
// first sent to the last in *span, when given (a loaded host's stalls and
// catch-up bursts make the span differ from `seconds`).
inline ::testing::AssertionResult RsvpStream(const TestNetns &host, const std::string &destination, uint32_t port,
                                             uint32_t sourcePort, uint32_t rate, double seconds, uint32_t size,
                                             uint32_t *sent = nullptr, double *span = nullptr)
{
    std::string said;
    const auto limit = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000) + 15000);
    const ::testing::AssertionResult ran =
        host.Run({RSVP_PYTHON, RSVP_SCAPY, "stream", destination, std::to_string(port), std::to_string(sourcePort),
                  std::to_string(rate), std::to_string(seconds), std::to_string(size)},
                 &said, limit);
    const size_t at = said.find("streamed ");
    if (!ran || at == std::string::npos)
        return ::testing::AssertionFailure() << "no stream from " << host.Name() << ": " << said;
    const size_t spanAt = said.find(" span ", at);
    if (span != nullptr && spanAt == std::string::npos)
        return ::testing::AssertionFailure() << "no span from " << host.Name() << ": " << said;
    if (sent != nullptr)
        *sent = static_cast<uint32_t>(std::strtoul(said.c_str() + at + 9, nullptr, 10));
    if (span != nullptr)
        *span = std::strtod(said.c_str() + spanAt + 6, nullptr);
    return ::testing::AssertionSuccess();
}

// A tshark capture of the RSVP messages that reach a host's eth0, open
// once Listening() said so; it ends by itself after `count` messages or
// `limit`, or when End() ends it.
class RsvpCapture {
public:
    RsvpCapture(const TestNetns &host, std::chrono::seconds limit, uint32_t count = 1000,
                const std::string &filter = "")
        : limit_(limit), process_(Argv(limit, count, filter), &host)
    {
    }
    // tshark takes a few seconds to start on a loaded machine.
    bool Listening() { return process_.WaitForOutput("listening", std::chrono::seconds(60)); }
    // Whether the capture printed `text` (a part of a "msg" line, say
    // "type=5 ") within `limit`.
    bool Shows(const std::string &text, std::chrono::milliseconds limit)
    {
        return process_.WaitForOutput(text, limit);
    }
    // The messages seen once the capture ended by itself (`limit` and a
    // few seconds more at most).
    std::vector<rsvpSeenT> Seen()
    {
        int status = -1;
        process_.Wait(limit_ + std::chrono::seconds(5), &status, &said_);
        return RsvpSeen(said_);
    }
    // Ends the capture after `after` more and gives what it saw.
    std::vector<rsvpSeenT> End(std::chrono::milliseconds after = std::chrono::milliseconds(500))
    {
        int status = -1;
        process_.Wait(after, &status, &said_);
        return RsvpSeen(said_);
    }
    const std::string &Said() const { return said_; }

private:
    static std::vector<std::string> Argv(std::chrono::seconds limit, uint32_t count, const std::string &filter)
    {
        std::vector<std::string> argv = {RSVP_PYTHON, RSVP_SCAPY, "capture", "eth0", std::to_string(limit.count()),
                                         std::to_string(count)};
        if (!filter.empty())
            argv.push_back(filter);
        return argv;
    }

    std::chrono::seconds limit_;
    TestProcess process_;
    std::string said_;
};

// A capture on the host, open when it returns (a failure otherwise).
inline std::unique_ptr<RsvpCapture> RsvpCaptureStart(const TestNetns &host,
                                                     std::chrono::seconds limit = std::chrono::seconds(30),
                                                     uint32_t count = 1000, const std::string &filter = "")
{
    auto capture = std::make_unique<RsvpCapture>(host, limit, count, filter);
    EXPECT_TRUE(capture->Listening()) << "the capture on " << host.Name() << " did not open";
    return capture;
}

// The number that follows `label` and its dot leader (or blanks) in a
// display: "Number of Sessions ........... 1", "inPath ....... 3"; -1
// when the display has none.
inline int64_t RsvpNumber(const std::string &text, const std::string &label)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("(^|[^A-Za-z])" + label + "[ .]+([0-9]+)")))
        return -1;
    return std::strtoll(match[2].str().c_str(), nullptr, 10);
}

// The Flow 1, 2 and 3 byte counts of each of the classifier's reports
// (" Flow 1: %U  Flow 2: %U  Flow 3: %U") in the text, in order.
struct rsvpFlowReportT {
    uint64_t flow1 = 0;
    uint64_t flow2 = 0;
    uint64_t flow3 = 0;
};
inline std::vector<rsvpFlowReportT> RsvpFlowReports(const std::string &text)
{
    std::vector<rsvpFlowReportT> reports;
    const std::regex report("Flow 1: *([0-9]+) +Flow 2: *([0-9]+) +Flow 3: *([0-9]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), report); it != std::sregex_iterator(); ++it)
        reports.push_back({std::stoull((*it)[1]), std::stoull((*it)[2]), std::stoull((*it)[3])});
    return reports;
}

// The frames egress queue `queue` of device port "D.P" put on the wire, as
// `boardctl switch counters` counts them ("q2Transmitted"); -1 when the
// reply has no such count (no frame went through that queue yet reads 0).
inline int64_t RsvpQueueTransmitted(const std::string &board, const std::string &port, uint32_t queue)
{
    const boardctlRunT run = Boardctl({"--board", board, "switch", "counters"});
    const size_t entry = run.reply.find("\"port\":\"" + port + "\"");
    if (run.status != 0 || entry == std::string::npos)
        return -1;
    const size_t end = run.reply.find('}', entry);
    const std::string counts = run.reply.substr(entry, end == std::string::npos ? std::string::npos : end - entry);
    const std::string key = "\"q" + std::to_string(queue) + "Transmitted\":";
    const size_t at = counts.find(key);
    return at == std::string::npos ? 0 : std::strtoll(counts.c_str() + at + key.size(), nullptr, 10);
}

// What a file's booted unit is: the namespaces' tag, the hosts (host h on
// front port h + 1 in VLAN 10(h + 1), with its IP interface unless
// `interfaces` is false) and the suite's console lines after the VLANs,
// interfaces and ENABLE IP.
struct rsvpPlanT {
    std::string tag;
    uint32_t hosts = 3;
    bool interfaces = true;
    std::vector<std::string> lines;
};

// The console lines that make the hosts' IP interfaces.
inline std::vector<std::string> RsvpInterfaceLines(uint32_t hosts)
{
    std::vector<std::string> lines;
    for (uint32_t h = 0; h < hosts; h++)
        lines.push_back("add ip interface=" + RsvpInterface(h) + " ipaddress=" + RsvpGateway(h) +
                        " mask=255.255.255.0");
    return lines;
}

// The console lines that make the plan's VLANs and IP interfaces.
inline std::vector<std::string> RsvpUnitLines(uint32_t hosts, bool interfaces)
{
    std::vector<std::string> lines;
    for (uint32_t h = 0; h < hosts; h++) {
        const std::string vid = std::to_string(RsvpVid(h));
        lines.push_back("create vlan=v" + vid + " vid=" + vid);
        lines.push_back("add vlan=" + vid + " port=" + std::to_string(h + 1));
    }
    lines.push_back("enable ip");
    if (interfaces) {
        const std::vector<std::string> more = RsvpInterfaceLines(hosts);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}

// One booted unit shared by the tests of a suite, one suite a file:
// `Suite::Plan()` says what it is. Skipped where the unit or the tools
// cannot run.
template <typename Suite> class RsvpUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_ = new frontHostsUnitT;
        missing_ = RsvpToolsMissing();
        if (!missing_.empty())
            return;
        const rsvpPlanT plan = Suite::Plan();
        frontHostsSetupT setup;
        setup.hosts = plan.hosts;
        setup.addressed = plan.hosts;
        setup.address = RsvpHostAddress;
        FrontHostsUnitStart(*unit_, plan.tag, setup);
        missing_ = unit_->missing;
        if (!missing_.empty() || !unit_->booted)
            return;
        for (uint32_t h = 0; h < plan.hosts; h++)
            if (!unit_->hosts[h]->Run({"ip", "route", "add", "default", "via", RsvpGateway(h)}))
                failure_ += unit_->hosts[h]->Name() + ": no default route\n";
        std::vector<std::string> lines = RsvpUnitLines(plan.hosts, plan.interfaces);
        lines.insert(lines.end(), plan.lines.begin(), plan.lines.end());
        for (const std::string &line : lines) {
            failure_ += FrontHostsUnitConfigure(*unit_, {line.c_str()});
            if (!failure_.empty())
                return;
        }
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_);
        delete unit_;
        unit_ = nullptr;
    }

    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(unit_->booted) << SystemOutputGet(&unit_->launcher);
        ASSERT_EQ(failure_, "");
    }

    static const TestNetns &Host(uint32_t h) { return *unit_->hosts[h]; }
    static std::string Command(const std::string &line)
    {
        return SystemPagedCommand(&unit_->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    // Whether the command answered "Operation successful" (its answer in
    // the failure).
    static ::testing::AssertionResult Done(const std::string &line)
    {
        const std::string shown = Command(line);
        if (RsvpHas(shown, "Operation successful"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << ":\n" << shown;
    }
    // Polls the display until `done` holds for it (what it last showed in
    // *shown).
    static ::testing::AssertionResult Until(const std::string &command,
                                            const std::function<bool(const std::string &)> &done,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        if (TestWaitUntil([&] { return done(*shown = Command(command)); }, limit, std::chrono::milliseconds(250)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << command << " never showed what was waited for:\n" << *shown;
    }
    // Polls the display until it shows `part`.
    static ::testing::AssertionResult Shows(const std::string &command, const std::string &part,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        return Until(
            command, [&part](const std::string &text) { return RsvpHas(text, part); }, limit, shown);
    }
    static ::testing::AssertionResult Send(uint32_t h, const std::vector<std::string> &words)
    {
        return RsvpSend(Host(h), words);
    }
    // Whether the console printed nothing for a second and a half (within
    // `limit`). The terminal shows the prompt and the line being typed
    // again a moment after unsolicited output such as the debug port's
    // lines, and that prompt would end the answer of a command typed
    // meanwhile.
    static bool Quiet(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        size_t length = ConsoleLength();
        auto since = std::chrono::steady_clock::now();
        return TestWaitUntil(
            [&] {
                const size_t now = ConsoleLength();
                if (now != length) {
                    length = now;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(1500);
            },
            limit, std::chrono::milliseconds(100));
    }
    // Every RSVP debug option off (SHOW RSVP says so; the command's own
    // answer may be cut by a debug line) and the console quiet after them.
    static ::testing::AssertionResult DebugOff()
    {
        Command("disable rsvp debug=all");
        std::string shown;
        const ::testing::AssertionResult off =
            Shows("show rsvp", "Debug ........................ None", std::chrono::seconds(10), &shown);
        if (!off)
            return off;
        if (!Quiet())
            return ::testing::AssertionFailure() << "the console never fell quiet";
        return ::testing::AssertionSuccess();
    }
    // What the console printed from offset `from` on (debug lines and
    // reports among it).
    static size_t ConsoleLength() { return SystemOutputGet(&unit_->launcher).size(); }
    static std::string ConsoleSince(size_t from)
    {
        const std::string all = SystemOutputGet(&unit_->launcher);
        return from < all.size() ? all.substr(from) : "";
    }

    static inline frontHostsUnitT *unit_ = nullptr;
    static inline std::string missing_;  // why the unit cannot run here
    static inline std::string failure_;  // why the unit could not be set up
};
