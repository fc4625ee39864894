// The FINGER command of a booted board-255 unit (vlan1 198.18.1.1/24)
// against finger servers in host h1 (198.18.1.2, front port 1): Debian's
// in.fingerd behind socat answers for root and the unit logs the reply;
// then a Python server that prints each query it reads shows the query
// lines (all users, DETAIL=HIGH, a user at a chain of hosts, a 25-character
// user) and plays the faulty servers: an answer with a 0x07 byte, and one
// that keeps sending and never closes, which the unit gives up after 7.5 s
// while a second FINGER of the session is refused. A 26-character user and
// six hosts are refused before anything is sent; with no server, port 79's
// reset is "Connection refused." Every server is started by the test and
// ended by its pid. One unit, as root; skipped otherwise or without fingerd.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

const char FINGERD[] = "/usr/sbin/in.fingerd";
const char HOST[] = "198.18.1.2";
std::string address_f(uint32_t) { return HOST; }

// A finger server on h1 that prints every query line as Python's repr and
// answers by the user asked for: "bell" gets text with a 0x07 byte in it,
// "hold" a line every half second for 15 s without closing, any other the
// query back. At most 12 connections, each read for at most 3 s.
const char RECORDER[] = R"(
import socket, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('198.18.1.2', 79))
s.listen(4)
print('ready', flush=True)
for _ in range(12):
    c, peer = s.accept()
    c.settimeout(3)
    q = b''
    try:
        while not q.endswith(b'\r\n') and len(q) < 200:
            d = c.recv(200)
            if not d:
                break
            q += d
    except socket.timeout:
        pass
    print('query', repr(q), flush=True)
    user = q.split(b'@')[0].strip()
    try:
        if user == b'bell':
            c.sendall(b'before the bell\x07after the bell\r\n')
        elif user == b'hold':
            for n in range(30):
                c.sendall(b'still here %d\r\n' % n)
                time.sleep(0.5)  # a server slow to end: the time is what is tested
        else:
            c.sendall(b'answer to ' + q)
    except OSError:
        pass
    c.close()
)";

class FingerPeersTest : public ::testing::Test {
protected:
    void TearDown() override { FrontHostsUnitEnd(unit_); }

    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "fg", 1, address_f); !why.empty())
            return why;
        return FrontHostsUnitConfigure(
            unit_, {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0"});
    }
    TestNetns &Host() { return *unit_.hosts[0]; }
    // The FINGER line and what the console showed up to the prompt after it.
    std::string Finger(const std::string &arguments)
    {
        return SystemCheckedCommand(&unit_.launcher, "finger " + arguments, frontHostsUnitT::COMMAND_LIMIT);
    }

    frontHostsUnitT unit_;
};

TEST_F(FingerPeersTest, QueriesAnswersAndFaultyServers)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(FINGERD))
        GTEST_SKIP() << "fingerd is not installed (tools/install-deps)";
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;

    {
        TestProcess fingerd({"socat", "TCP-LISTEN:79,reuseaddr,fork", std::string("EXEC:") + FINGERD}, &Host());
        std::string shown;
        // socat listens a moment after it starts.
        TestWaitUntil([&] { return has(shown = Finger("root@198.18.1.2"), "Login: root"); }, 10s, 200ms);
        EXPECT_TRUE(has(shown, "Login: root")) << shown;
        EXPECT_TRUE(has(shown, "Directory: /root")) << shown;
    }

    TestProcess recorder({"/usr/bin/python3", "-c", RECORDER}, &Host());
    ASSERT_TRUE(recorder.WaitForOutput("ready", 10s));
    const std::string user25(25, 'u');
    const struct {
        std::string arguments;
        std::string query;  // as Python prints it
        std::string answer;
    } asked[] = {
        {"@198.18.1.2", R"(query b'\r\n')", "answer to \r\n"},
        {"root@198.18.1.2 detail=high", R"(query b'/W root\r\n')", "answer to /W root\r\n"},
        {"root@198.18.1.3@198.18.1.2", R"(query b'root@198.18.1.3\r\n')", "answer to root@198.18.1.3\r\n"},
        {user25 + "@198.18.1.2", "query b'" + user25 + R"(\r\n')", "answer to " + user25 + "\r\n"},
    };
    for (const auto &one : asked) {
        const std::string shown = Finger(one.arguments);
        EXPECT_TRUE(recorder.WaitForOutput(one.query, 5s)) << one.arguments;
        EXPECT_TRUE(has(shown, one.answer)) << one.arguments << "\n" << shown;
    }

    // Refused before anything is sent.
    std::string shown = Finger(std::string(26, 'u') + "@198.18.1.2");
    EXPECT_TRUE(has(shown, "The destination is either unspecified or invalid")) << shown;
    shown = Finger("@198.18.1.2@198.18.1.2@198.18.1.2@198.18.1.2@198.18.1.2@198.18.1.2");
    EXPECT_TRUE(has(shown, "Too many hosts in the destination address")) << shown;

    shown = Finger("bell@198.18.1.2");
    EXPECT_TRUE(has(shown, "\r\nbefore the bell")) << shown;
    EXPECT_FALSE(has(shown, "after the bell")) << shown;

    // The session's second FINGER while the first waits is refused; the
    // first ends 7.5 s after its start although the server is still sending.
    const auto start = std::chrono::steady_clock::now();
    const size_t prompts = SystemOutputCount(&unit_.launcher, SYSTEM_MANAGER_PROMPT);
    const size_t from = SystemOutputGet(&unit_.launcher).size();
    ASSERT_TRUE(SystemInputWrite(&unit_.launcher, "finger hold@198.18.1.2\r"));
    ASSERT_TRUE(SystemOutputWait(&unit_.launcher, "still here 1", 5s));
    ASSERT_TRUE(SystemInputWrite(&unit_.launcher, "finger @198.18.1.2\r"));
    const char timedOut[] = "\r\nFinger request timed-out: No reply from 198.18.1.2\r\n";
    EXPECT_TRUE(SystemOutputWait(&unit_.launcher, timedOut, 15s));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(SystemOutputWait(&unit_.launcher, SYSTEM_MANAGER_PROMPT, 5s, prompts + 1));
    shown = SystemOutputGet(&unit_.launcher).substr(from);
    EXPECT_TRUE(has(shown, "Finger is currently active")) << shown;
    EXPECT_TRUE(has(shown, "still here 10")) << shown;
    EXPECT_GE(waited, 7s) << shown;
    EXPECT_LE(waited, 12s) << shown;

    // The recorder ended by its pid: nothing listens on port 79 any more.
    int status = 0;
    recorder.Wait(0ms, &status);
    shown = Finger("root@198.18.1.2");
    EXPECT_TRUE(has(shown, "\r\nConnection refused.\r\n")) << shown;

    // Long log lines go on, indented, on the next line.
    const std::string log =
        std::regex_replace(SystemPagedCommand(&unit_.launcher, "show log"), std::regex("\r\n +"), " ");
    for (const char *line : {"Finger request reply successfully received from 198.18.1.2",
                             "Received invalid or bad ASCII codes from 198.18.1.2",
                             "Finger request denied by 198.18.1.2"})
        EXPECT_TRUE(has(log, line)) << line << "\n" << log;
}

}  // namespace
