// The unit as a host for Linux clients on its management port: eth0 on a
// veth whose far end e0 (198.18.255.2/24) is in the host namespace hm, the
// unit 198.18.255.1/24. Debian's telnet in a terminal logs in while SHOW TCP
// lists the connection; a port nobody listens on refuses netcat; the unit's
// own TELNET command reaches a netcat listener in hm and comes back to the
// prompt when the host hangs up; the test echo service gives back 200 KB
// byte for byte through its 1,024-byte rings, with Linux's connection at
// MSS 1024 and without timestamps, SACK or window scaling. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "eth_unit_peers_fixture.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

class M2MgmtPeersTest : public EthUnitPeersFixture {
protected:
    M2MgmtPeersTest() : EthUnitPeersFixture("m2-mgmt-peers") {}
};

constexpr uint16_t ECHO_PORT = 7;
constexpr size_t ECHO_BYTES = 200 * 1024;

// Sends the bytes to the unit's echo port from inside hm and reads them back
// (bounded in time); before closing, `ss -tin` of the connection goes to
// *info. What came back.
std::string Echo(TestNetns &hm, const std::string &sent, std::string *info)
{
    TestNetnsEnter inside(hm);
    if (!inside.Entered())
        return "";
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(ECHO_PORT);
    inet_pton(AF_INET, "198.18.255.1", &to.sin_addr);
    std::string received;
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        if (fd >= 0)
            close(fd);
        return received;
    }
    size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (received.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, static_cast<short>(POLLIN | (written < sent.size() ? POLLOUT : 0)), 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        if ((ready.revents & POLLOUT) != 0) {
            const ssize_t n = send(fd, sent.data() + written, std::min<size_t>(sent.size() - written, 4096),
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                written += static_cast<size_t>(n);
        }
        if ((ready.revents & POLLIN) != 0) {
            char chunk[4096];
            const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0)
                break;
            if (n > 0)
                received.append(chunk, static_cast<size_t>(n));
        }
        if ((ready.revents & (POLLERR | POLLHUP)) != 0)
            break;
    }
    hm.Run({"ss", "-tinH", "dst", "198.18.255.1"}, info);
    close(fd);
    return received;
}

TEST_F(M2MgmtPeersTest, LinuxClientsReachTheTelnetServerAndTheTelnetClientReachesThem)
{
    ASSERT_NO_FATAL_FAILURE(Boot("umg", "hmg", false, {"QUILLON_TEST_TCP_ECHO=" + std::to_string(ECHO_PORT)}));
    TestNetns &hm = Host();
    Command("set asyn page=off");
    ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up"));
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    ASSERT_FALSE(has(shown, "Error")) << shown;

    // No listener on the port: the unit's RST reaches netcat as a refusal.
    {
        std::string output;
        TestProcess probe({"nc", "-zv", "-w", "3", "198.18.255.1", "2300"}, &hm);
        int status = -1;
        ASSERT_TRUE(probe.Wait(10s, &status, &output)) << output;
        EXPECT_NE(status, 0) << output;
        EXPECT_TRUE(has(output, "Connection refused")) << output;
    }

    // Debian telnet from hm to the server: the login, SHOW TCP's rows of the
    // listen and the connection, LOGOFF.
    {
        systemTmuxPaneT telnet(unitId_);
        telnet.Start("ip netns exec " + hm.Name() + " telnet 198.18.255.1");
        ASSERT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
        ASSERT_TRUE(telnet.ManagerLogin());

        const std::string table = Command("show tcp");
        EXPECT_TRUE(std::regex_search(table, std::regex("IPv4 +LISTN *\r\n +23  0\\.0\\.0\\.0\r\n"))) << table;
        EXPECT_TRUE(std::regex_search(
            table, std::regex("IPv4 +ESTAB *\r\n +23  198\\.18\\.255\\.1\r\n +[0-9]+  198\\.18\\.255\\.2\r\n")))
            << table;

        const size_t from = telnet.Mark();
        telnet.Line("logoff");
        EXPECT_TRUE(telnet.Shows("Connection closed by foreign host.", from));
        std::string last;
        EXPECT_TRUE(CommandUntil("show tcp", "ESTAB", &last, false)) << last;
    }

    // The unit's telnet client to a listener in hm: what is typed at the
    // console reaches it, what it sends shows at the console, and its
    // hang-up brings the console back to the prompt.
    {
        TestProcess listener(
            {"sh", "-c", "(sleep 2; printf 'from the host\\r\\n'; sleep 2) | nc -N -l 198.18.255.2 23"}, &hm);
        std::this_thread::sleep_for(300ms);
        const size_t prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
        SystemInputWrite(&launcher_, "telnet 198.18.255.2\r");
        EXPECT_TRUE(SystemOutputWait(&launcher_, "Attempting Telnet connection to 198.18.255.2", COMMAND_LIMIT))
            << SystemOutputGet(&launcher_);
        EXPECT_TRUE(SystemOutputWait(&launcher_, "from the host", COMMAND_LIMIT)) << SystemOutputGet(&launcher_);
        SystemInputWrite(&launcher_, "typed at the unit\r");
        EXPECT_TRUE(listener.WaitForOutput("typed at the unit", COMMAND_LIMIT));
        EXPECT_TRUE(SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            << SystemOutputGet(&launcher_);
        int status = -1;
        std::string output;
        EXPECT_TRUE(listener.Wait(COMMAND_LIMIT, &status, &output)) << output;
    }
    std::string last;
    EXPECT_TRUE(CommandUntil("show tcp", "ESTAB", &last, false)) << last;

    std::string sent(ECHO_BYTES, '\0');
    for (size_t at = 0; at < sent.size(); ++at)
        sent[at] = static_cast<char>(at * 7 + at / 1021);
    // The unit's SYN-ACK as tcpdump in hm sees it.
    TestProcess capture({"tcpdump", "-n", "-l", "-i", "e0", "-c", "1",
                         "src host 198.18.255.1 and tcp[tcpflags] & tcp-syn != 0"},
                        &hm);
    ASSERT_TRUE(capture.WaitForOutput("listening on", 5s));
    std::string info;
    const std::string back = Echo(hm, sent, &info);
    EXPECT_EQ(back.size(), sent.size());
    EXPECT_TRUE(back == sent) << "the echo differs";
    int status = -1;
    std::string synAck;
    EXPECT_TRUE(capture.Wait(5s, &status, &synAck)) << synAck;
    EXPECT_TRUE(has(synAck, "options [mss 1024]")) << synAck;
    // Linux keeps to none of the options the unit does not offer, and the
    // unit's segments fill its MSS (Linux's own send MSS is half the
    // unit's 1,024-byte window).
    EXPECT_TRUE(has(info, " rcvmss:1024 ")) << info;
    for (const char *option : {" ts ", " sack ", " wscale:"})
        EXPECT_FALSE(has(info, option)) << option << " in " << info;
    // Linux's partial checksums on the veth are completed before the unit
    // sees them: nothing was counted as a bad segment.
    EXPECT_TRUE(std::regex_search(Command("show tcp"), std::regex("In Segs Error: +0\r\n")));
}

}  // namespace
