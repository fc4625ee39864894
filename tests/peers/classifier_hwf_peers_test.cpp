// Classifiers in hardware filters against real frames: a booted board-255
// unit with hosts h1 to h3 on front ports 1 to 3 and VLAN 10 tagged on
// ports 1 and 2. For each row of a table a classifier goes into hardware
// filter 1 with DISCARD; scapy in h1 sends frames the classifier matches
// and near-misses (one field changed), each with a sequence marker, to h2,
// where a raw socket reports the markers that arrived: the matching frames
// are dropped, the near-misses arrive, and once the filter is deleted all
// of them arrive. Classifiers the policy rules cannot take are refused
// through ADD SWITCH HWFILTER with their reason and program nothing. One
// unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "scapy_row_sender.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
const char *const HOST_ADDRESS[] = {"198.18.1.10", "198.18.1.20", "198.18.1.30"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }
const char OK[] = "Operation successful";

// Frames in scapy, with `h1` and `h2` the hosts' MACs and `other` a MAC of
// another OUI than h1's.
const char IP_TO_H2[] = "Ether(src=h1, dst=h2)/IP(src='198.18.1.10', dst='198.18.1.20'";
const char UDP_TO_H2[] = "Ether(src=h1, dst=h2)/IP(src='198.18.1.10', dst='198.18.1.20')/UDP(sport=4000, dport=";
const char TCP_TO_H2[] = "Ether(src=h1, dst=h2)/IP(src='198.18.1.10', dst='198.18.1.20')/TCP(sport=4000, ";
// An IPX header to destination socket %s: checksum, length, transport
// control, packet type, the destination network, node and socket, then the
// source's.
std::string ipx_f(const std::string &socket)
{
    return "Ether(src=h1, dst=h2, type=0x8137)/Raw(b'\\xff\\xff\\x00\\x1e\\x00\\x04\\x00\\x00\\x00\\x01' + "
           "b'\\xff' * 6 + bytes([" + socket + " >> 8, " + socket + " & 255]) + b'\\x00\\x00\\x00\\x02' + "
           "b'\\x02' * 6 + b'\\x40\\x00')";
}

// One row: the classifier's fields, the frames it matches, the near-misses.
struct rowT {
    std::string fields;
    std::vector<std::string> matching;
    std::vector<std::string> nearMisses;
};

std::vector<rowT> rows_f(const std::string &h1Mac)
{
    std::string dashed = h1Mac;
    for (char &c : dashed)
        c = c == ':' ? '-' : c;
    const std::string ip = IP_TO_H2;
    const std::string udp = UDP_TO_H2;
    const std::string tcp = TCP_TO_H2;
    const std::string tagged = "Ether(src=h1, dst=h2)/Dot1Q(vlan=10, prio=";
    return {
        {"ipdscp=46", {ip + ", tos=0xb8)/UDP(dport=9)"}, {ip + ", tos=0xb0)/UDP(dport=9)"}},
        {"iptos=5", {ip + ", tos=0xa0)/UDP(dport=9)"}, {ip + ", tos=0x80)/UDP(dport=9)"}},
        {"vlanpriority=5", {tagged + "5)/IP(dst='198.18.1.20')/UDP(dport=9)"},
         {tagged + "4)/IP(dst='198.18.1.20')/UDP(dport=9)"}},
        {"vlan=10", {tagged + "0)/IP(dst='198.18.1.20')/UDP(dport=9)"}, {ip + ")/UDP(dport=9)"}},
        {"ipsaddr=198.18.1.10", {ip + ")/UDP(dport=9)"},
         {"Ether(src=h1, dst=h2)/IP(src='198.18.1.11', dst='198.18.1.20')/UDP(dport=9)"}},
        {"ipdaddr=198.18.1.0/24", {ip + ")/UDP(dport=9)"},
         {"Ether(src=h1, dst=h2)/IP(src='198.18.1.10', dst='198.18.2.20')/UDP(dport=9)"}},
        {"udpdport=5000", {udp + "5000)"}, {udp + "5001)"}},
        {"tcpdport=1000-1100",
         {tcp + "dport=1000, flags='S')", tcp + "dport=1050, flags='S')", tcp + "dport=1100, flags='S')"},
         {tcp + "dport=999, flags='S')", tcp + "dport=1101, flags='S')"}},
        {"tcpflags=syn", {tcp + "dport=80, flags='S')"}, {tcp + "dport=80, flags='A')"}},
        {"icmptype=8", {ip + ")/ICMP(type=8)"}, {ip + ")/ICMP(type=0)"}},
        {"macsaddr=" + dashed + " macsmask=ff-ff-ff-00-00-00", {ip + ")/UDP(dport=9)"},
         {"Ether(src=other, dst=h2)/IP(src='198.18.1.10', dst='198.18.1.20')/UDP(dport=9)"}},
        {"mactype=l2bcast", {"Ether(src=h1, dst='ff:ff:ff:ff:ff:ff')/IP(dst='198.18.1.255')/UDP(dport=9)"},
         {ip + ")/UDP(dport=9)"}},
        {"ethformat=ethii-untagged protocol=0806",
         {"Ether(src=h1, dst=h2)/ARP(op=1, hwsrc=h1, psrc='198.18.1.10', pdst='198.18.1.20')"},
         {ip + ")/UDP(dport=9)"}},
        {"ethformat=ethii-untagged protocol=86dd ipdscp=46",
         {"Ether(src=h1, dst=h2)/IPv6(src='2001:db8::10', dst='2001:db8::20', tc=0xb8)/UDP(dport=9)"},
         {"Ether(src=h1, dst=h2)/IPv6(src='2001:db8::10', dst='2001:db8::20', tc=0)/UDP(dport=9)"}},
        {"ethformat=ethii-untagged protocol=8137 ipxdsocket=sap", {ipx_f("0x452")}, {ipx_f("0x453")}},
        {"udpdport=7 l5byte01=0,47", {udp + "7)/Raw(b'\\x47')"}, {udp + "7)/Raw(b'\\x48')"}},
        {"ethformat=ethii-untagged protocol=88b5 eipbyte01=2,aa",
         {"Ether(src=h1, dst=h2, type=0x88b5)/Raw(b'\\x00\\x01\\xaa\\x03' + bytes(42))"},
         {"Ether(src=h1, dst=h2, type=0x88b5)/Raw(b'\\x00\\x01\\xab\\x03' + bytes(42))"}},
    };
}

// Counts in h2: says "ready", then takes the frames on eth0 (not its own)
// until the end marker or 10 seconds, and prints the markers seen.
const char *const RECEIVER =
    "import re, socket, sys, time\n"
    "end = int(sys.argv[1])\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready'); sys.stdout.flush()\n"
    "seen = set()\n"
    "limit = time.time() + 10\n"
    "while time.time() < limit and end not in seen:\n"
    "    try:\n"
    "        f, where = s.recvfrom(4096)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if where[2] == socket.PACKET_OUTGOING:\n"
    "        continue\n"
    "    seen.update(int(m) for m in re.findall(rb'QSQ(\\d{5})', f))\n"
    "print('seen', ' '.join(str(m) for m in sorted(seen)))\n";

// Sends in h1: the rows' frames given after the script (each row a list),
// then for each line "row first" read from the command FIFO (argv[1]) the
// row's frames and an end frame, marker first + k on the k-th, and prints
// "sent first". One scapy start for the whole table.
const char *const SENDER_HEAD =
    "import sys\n"
    "from scapy.all import Ether, Dot1Q, IP, IPv6, UDP, TCP, ICMP, ARP, Raw, sendp\n";
const char *const SENDER_LOOP =
    "print('ready', flush=True)\n"
    "with open(sys.argv[1]) as commands:\n"
    "    for line in commands:\n"
    "        row, first = (int(word) for word in line.split())\n"
    "        for k, f in enumerate(rows[row] + [Ether(src=other, dst=h2, type=0x88b6)]):\n"
    "            sendp(f/Raw(b'QSQ%05d' % (first + k)), iface='eth0', verbose=False)\n"
    "        print('sent', first, flush=True)\n";

class ClassifierHwfPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ScapyRowSenderEnd(sender_);
        FrontHostsUnitEnd(unit_);
    }

    // Boots the unit, makes VLAN 10 and starts the sender with the rows
    // (which name h1's MAC): empty when done, else why not.
    std::string Start(std::vector<rowT> *rowsOut)
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "cq", 3, address_f); !why.empty())
            return why;
        *rowsOut = rows_f(unit_.macs[H1]);
        const std::vector<rowT> &rows = *rowsOut;
        if (const std::string why =
                FrontHostsUnitConfigure(unit_, {"create vlan=v10 vid=10", "add vlan=10 port=1-2 frame=tagged"});
            !why.empty())
            return why;
        std::string script = std::string(SENDER_HEAD) + "h1 = '" + unit_.macs[H1] + "'\n" + "h2 = '" +
                             unit_.macs[H2] + "'\n" +
                             "other = '02:98:98:00:00:01' if h1.startswith('02:99:99') else '02:99:99:00:00:01'\n" +
                             "rows = [\n";
        for (const rowT &row : rows) {
            script += "    [";
            for (const auto *frames : {&row.matching, &row.nearMisses})
                for (const std::string &frame : *frames)
                    script += frame + ", ";
            script += "],\n";
        }
        script += "]\n" + std::string(SENDER_LOOP);
        return ScapyRowSenderStart(sender_, Host(H1), unit_.board + "/commands", script);
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    ::testing::AssertionResult Says(const std::string &line, const std::string &text)
    {
        const std::string shown = Command(line);
        if (has(shown, text))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << ": not \"" << text << "\":\n" << shown;
    }
    // The PCE blocks the switch-chip model was given so far.
    size_t RulesWritten()
    {
        const std::string reply = Boardctl({"--board", unit_.board, "switch", "calls", "gtPclAddPceBlock"}).reply;
        size_t n = 0;
        for (size_t at = reply.find("\"args\""); at != std::string::npos; at = reply.find("\"args\"", at + 1))
            n++;
        return n;
    }

    // h1 sends row r's frames (`count` of them), marker `first` + k on the
    // k-th, then an end marker, while h2 takes them: the markers that arrived.
    std::set<uint32_t> Round(uint32_t r, size_t count, uint32_t first)
    {
        const uint32_t end = first + static_cast<uint32_t>(count);
        TestProcess receiver({"/usr/bin/python3", "-c", RECEIVER, std::to_string(end)}, &Host(H2));
        EXPECT_TRUE(receiver.WaitForOutput("ready", 10s));
        EXPECT_TRUE(ScapyRowSenderSend(sender_, r, first));
        int status = -1;
        std::string output;
        receiver.Wait(15s, &status, &output);
        std::set<uint32_t> seen;
        const size_t at = output.find("seen");
        EXPECT_NE(at, std::string::npos) << output;
        if (at == std::string::npos)
            return seen;
        std::istringstream numbers(output.substr(at + 4));
        for (uint32_t m = 0; numbers >> m;)
            if (m < end)
                seen.insert(m);
        return seen;
    }

    void RowCheck(uint32_t n, const rowT &row);
    void Refusals();

    frontHostsUnitT unit_;
    scapyRowSenderT sender_;  // the sender's command FIFO
    uint32_t marker_ = 10000;  // five digits, a hundred a round
};

// The markers first .. first + count - 1.
std::set<uint32_t> markers_f(uint32_t first, size_t count)
{
    std::set<uint32_t> all;
    for (uint32_t k = 0; k < count; k++)
        all.insert(first + k);
    return all;
}

void ClassifierHwfPeersTest::RowCheck(uint32_t n, const rowT &row)
{
    SCOPED_TRACE("classifier=" + std::to_string(n) + " " + row.fields);
    const std::string number = std::to_string(n);
    ASSERT_TRUE(Says("create classifier=" + number + " " + row.fields, OK));
    ASSERT_TRUE(Says("add switch hwfilter=1 classifier=" + number + " action=discard", OK));
    const size_t count = row.matching.size() + row.nearMisses.size();
    const uint32_t first = marker_;
    marker_ += 100;
    EXPECT_EQ(Round(n - 1, count, first), markers_f(first + static_cast<uint32_t>(row.matching.size()),
                                                     row.nearMisses.size()))
        << "the near-misses only";
    ASSERT_TRUE(Says("delete switch hwfilter=1", OK));
    const uint32_t again = marker_;
    marker_ += 100;
    EXPECT_EQ(Round(n - 1, count, again), markers_f(again, count)) << "all of them without the filter";
    EXPECT_TRUE(Says("destroy classifier=" + number, OK));
}

// Refused through ADD SWITCH HWFILTER with the reason, nothing programmed
// (filter 1 again: the filters of the table are gone).
void ClassifierHwfPeersTest::Refusals()
{
    struct refusalT {
        const char *fields;
        const char *reason;
    };
    const refusalT refusals[] = {
        {"ethformat=ethii-untagged protocol=86dd ipsaddr=2001:db8::1/128",
         "Classifier 40 cannot be used for the following reason:\r\n"
         "  Classification based on IPv6 address is not supported by this operation"},
        {"macdaddr=02-00-00-00-00-01 macsaddr=02-00-00-00-00-02 ipsaddr=198.18.1.10 ipdaddr=198.18.1.20",
         "Classifier 40 cannot be used for the following reason:\r\n  Number of bytes to match exceeds limit of 16."},
        {"ipdscp=af1", nullptr},
    };
    for (const refusalT &r : refusals) {
        SCOPED_TRACE(r.fields);
        ASSERT_TRUE(Says(std::string("create classifier=40 ") + r.fields, OK));
        const size_t written = RulesWritten();
        const std::string shown = Command("add switch hwfilter=1 classifier=40 action=discard");
        EXPECT_FALSE(has(shown, OK)) << shown;
        if (r.reason != nullptr) {
            EXPECT_TRUE(has(shown, r.reason)) << shown;
        }
        EXPECT_EQ(RulesWritten(), written) << "programmed";
        EXPECT_TRUE(Says("delete switch hwfilter=1", "HWFILTER=1 not found"));
        EXPECT_TRUE(Says("destroy classifier=40", OK));
    }
}

TEST_F(ClassifierHwfPeersTest, FiltersDropWhatTheirClassifiersMatchAndRefuseWhatTheyCannotTake)
{
    std::vector<rowT> rows;
    if (const std::string why = Start(&rows); !why.empty()) {
        if (!unit_.missing.empty())
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    for (uint32_t r = 0; r < rows.size(); r++)
        RowCheck(r + 1, rows[r]);
    Refusals();
}

}  // namespace
