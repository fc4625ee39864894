// The unit as a host for Linux clients on its management port: eth0 on a
// veth whose far end e0 (198.18.255.2/24) is in the host namespace hm, the
// unit 198.18.255.1/24. Debian's telnet in a terminal logs in while SHOW TCP
// lists the connection; a port nobody listens on refuses netcat; the unit's
// own TELNET command reaches a netcat listener in hm and comes back to the
// prompt when the host hangs up. As root; skipped otherwise.
#include <gtest/gtest.h>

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

TEST_F(M2MgmtPeersTest, LinuxClientsReachTheTelnetServerAndTheTelnetClientReachesThem)
{
    ASSERT_NO_FATAL_FAILURE(Boot("umg", "hmg", false));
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
}

}  // namespace
