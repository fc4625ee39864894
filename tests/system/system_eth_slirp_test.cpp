// The management port on user-mode networking, as a user without root has
// it: a unit whose eth0 is on libslirp binds its host forwards on 127.0.0.1
// (host port 0 takes a free port, named on standard error), shows its link
// up at 1000 Mbps full duplex, and a connection to a forward makes libslirp
// look for the unit's address on the wire. A second unit asking for a port
// the first holds names that forward as not set up and boots on; powering
// the first off closes its forwards.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <utility>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "os_fd.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "test_unit.h"
#include "system_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr auto WAIT_LIMIT = 10s;
constexpr auto END_LIMIT = 15s;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A board directory of its own with the board description given, the unit
// that boots on it, and the end of both.
struct slirpUnitT {
    std::string id = SystemUnitIdMake();
    std::string board;
    systemProcessT launcher;

    ~slirpUnitT()
    {
        SystemUnitKill(id);
        SystemProcessEnd(&launcher);
        if (!board.empty())
            std::filesystem::remove_all(board);
    }
    bool Boot(const std::string &description)
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/eth-slirp-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        board = pattern;
        std::ofstream(board + "/board.json") << description;
        return SystemProcessStart(&launcher, {VORNAK_PATH, "--unit", id, "--app", QUILLON_PATH}, id,
                                  {"QUILLON_BOARD_DIR=" + board});
    }
};

// Board 255 whose tsec1 forwards the given tcp and udp host ports to the
// unit's telnet and SNMP ports.
std::string Description(uint32_t tcpPort, uint32_t udpPort)
{
    return "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"slirp\", \"slirp\": {"
           " \"forwards\": [ { \"proto\": \"tcp\", \"host_port\": " +
           std::to_string(tcpPort) + ", \"guest_port\": 23 }, { \"proto\": \"udp\", \"host_port\": " +
           std::to_string(udpPort) + ", \"guest_port\": 161 } ] } } } }\n";
}

// The host port of a forward the unit's standard error names as bound, 0
// when the line is not there.
uint32_t BoundPort(const std::string &output, const std::string &proto, uint32_t guestPort)
{
    const std::regex line("tsec1: forward " + proto + " 127\\.0\\.0\\.1:([0-9]+) -> " +
                          std::to_string(guestPort) + "\r?\n");
    std::smatch match;
    return std::regex_search(output, match, line) ? static_cast<uint32_t>(std::stoul(match[1])) : 0;
}

// The local addresses (hex "ADDRESS:PORT" of /proc/net/tcp or udp) of the
// sockets there bound to the port; tcp sockets only while listening.
std::vector<std::string> Bound(const char *table, uint32_t port)
{
    char hexPort[8];
    std::snprintf(hexPort, sizeof hexPort, ":%04X", port);
    std::ifstream file(table);
    std::vector<std::string> found;
    std::string line;
    std::getline(file, line);  // the heading
    const bool tcp = has(table, "tcp");
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local.size() > 5 && local.substr(local.size() - 5) == hexPort && (!tcp || state == "0A"))
            found.push_back(local);
    }
    return found;
}

// What SHOW ETH=0 COUNTERS gives as ifExtnsBroadcastsRxOKs; -1 when missing.
long BroadcastsIn(systemProcessT *console)
{
    const std::string shown = SystemCheckedCommand(console, "show eth=0 counters");
    const std::regex count("ifExtnsBroadcastsRxOKs +([0-9]+)");
    std::smatch match;
    return std::regex_search(shown, match, count) ? std::stol(match[1]) : -1;
}

bool TcpConnect(uint32_t port)
{
    osFdT fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd.Valid() && connect(fd.Get(), reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
}

TEST(SystemEthSlirpTest, ForwardsBindOnLoopbackOnlyAndASecondUnitBootsWithout)
{
    slirpUnitT first;
    ASSERT_TRUE(first.Boot(Description(0, 0)));
    ASSERT_TRUE(ConsoleLogin(&first.launcher, BOOT_LIMIT));
    const std::string output = SystemOutputGet(&first.launcher);
    const uint32_t tcpPort = BoundPort(output, "tcp", 23);
    const uint32_t udpPort = BoundPort(output, "udp", 161);
    ASSERT_NE(tcpPort, 0u) << output;
    ASSERT_NE(udpPort, 0u) << output;
    // Each forward has one socket, on 127.0.0.1 (hex 0100007F) and nowhere else.
    for (const auto &[table, port] : {std::pair{"/proc/net/tcp", tcpPort}, std::pair{"/proc/net/udp", udpPort}}) {
        const std::vector<std::string> sockets = Bound(table, port);
        ASSERT_EQ(sockets.size(), 1u) << table << " " << port;
        EXPECT_EQ(sockets[0].substr(0, 9), "0100007F:") << table;
    }
    EXPECT_TRUE(Bound("/proc/net/tcp6", tcpPort).empty());

    SystemCheckedCommand(&first.launcher, "set asyn page=off");
    const std::string state = SystemCheckedCommand(&first.launcher, "show eth=0 state");
    EXPECT_TRUE(has(state, "    Link ............................ up")) << state;
    EXPECT_TRUE(has(state, "    Actual speed/duplex ............. 1000 Mbps, full duplex \r\n")) << state;

    // libslirp takes the connection and looks for the unit's address on the
    // wire: a broadcast ARP request for 198.18.254.15 reaches eth0.
    const long before = BroadcastsIn(&first.launcher);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(TcpConnect(tcpPort));
    long after = before;
    TestWaitUntil(
        [&] {
            after = BroadcastsIn(&first.launcher);
            return after > before;
        },
        WAIT_LIMIT, 200ms);
    EXPECT_GT(after, before);

    // A second unit asking for the tcp port the first holds: that forward
    // is not set up, with the reason; its other forward is; it boots on.
    {
        slirpUnitT second;
        ASSERT_TRUE(second.Boot(Description(tcpPort, 0)));
        EXPECT_TRUE(ConsoleLogin(&second.launcher, BOOT_LIMIT));
        const std::string told = SystemOutputGet(&second.launcher);
        EXPECT_TRUE(has(told, "tsec1: forward tcp 127.0.0.1:" + std::to_string(tcpPort) +
                                  " -> 23 not set up: Address already in use"))
            << told;
        EXPECT_NE(BoundPort(told, "udp", 161), 0u) << told;
    }

    // Powering the first unit off closes its forwards.
    const boardctlRunT off = Boardctl({"--board", first.board, "power-off"});
    EXPECT_EQ(off.status, 0) << off.reply;
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(&first.launcher, 0, END_LIMIT, &status))
        << SystemOutputGet(&first.launcher);
    SystemUnitKill(first.id);
    EXPECT_TRUE(Bound("/proc/net/tcp", tcpPort).empty());
    EXPECT_TRUE(Bound("/proc/net/udp", udpPort).empty());
    EXPECT_FALSE(TcpConnect(tcpPort));
}

}  // namespace
