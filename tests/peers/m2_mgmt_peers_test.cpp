// The unit as a host for Linux clients on its management port: eth0 on a
// veth whose far end e0 (198.18.255.2/24) is in the host namespace hm, the
// unit 198.18.255.1/24. Debian's telnet in a terminal logs in while SHOW TCP
// lists the connection; raw clients see the opening options, Control-D at
// the login prompt, the session limit, DISABLE TELNET SERVER and a moved
// LISTENPORT at work; a port nobody listens on answers netcat's SYN with
// a RST; the unit's own TELNET command reaches a listener in hm and
// comes back to the prompt when the host hangs up; the test echo service
// gives back 200 KB byte for byte through its 1,024-byte rings, offering
// MSS 1024 and none of timestamps, SACK or window scaling, and DELETE TCP
// resets the connection at Linux's end; MAIL (a message, and a text file: the
// configuration the unit writes) reaches an SMTP server in hm that
// prints the session; reverse telnet carries octets both ways between a Linux client
// and serial port 1 as they are, and pyserial's RFC 2217 client sets the
// port's speed; the third wrong password locks hm out.
// A listener signed with an MD5 key
// serves a Linux client with that key (whose SYN carries MSS after the MD5
// option) and no client with another. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "os_fd.h"
#include "system_boardctl.h"
#include "system_session.h"
#include "system_port.h"
#include "system_tmux_pane.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

// Waits until the last `text` in the unit's output has the manager prompt
// after it: a prompt printed just before it (a closing session's) does not
// count.
bool PromptAfter(systemProcessT *unit, const std::string &text, std::chrono::milliseconds limit)
{
    return TestWaitUntil(
        [&] {
            const std::string output = SystemOutputGet(unit);
            const size_t at = output.rfind(text);
            return at != std::string::npos && output.find(SYSTEM_MANAGER_PROMPT, at) != std::string::npos;
        },
        limit, 50ms);
}


constexpr uint16_t ECHO_PORT = 7;
constexpr size_t ECHO_BYTES = 200 * 1024;

// A name server for hm's names, run in hm: A records of hm.test and
// mail.sw1.test, the MX record of sw1.test (its exchange's address left for
// a second look-up), a name error for every other name; each query is
// printed. At most 50 queries.
constexpr char NAME_SERVER[] = R"(
import socket, struct
A = {'hm.test': '198.18.255.2', 'mail.sw1.test': '198.18.255.2'}
MX = {'sw1.test': 'mail.sw1.test'}
def wire(name):
    return b''.join(bytes([len(l)]) + l.encode() for l in name.split('.')) + b'\0'
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(('198.18.255.2', 53))
print('ready', flush=True)
for _ in range(50):
    q, peer = s.recvfrom(512)
    at, labels = 12, []
    while q[at]:
        labels.append(q[at + 1:at + 1 + q[at]].decode())
        at += 1 + q[at]
    name, qtype, end = '.'.join(labels).lower(), struct.unpack('>H', q[at + 1:at + 3])[0], at + 5
    print('query', qtype, name, flush=True)
    rr = b''
    if qtype == 1 and name in A:
        rr = b'\xc0\x0c' + struct.pack('>HHIH', 1, 1, 60, 4) + socket.inet_aton(A[name])
    if qtype == 15 and name in MX:
        x = struct.pack('>H', 10) + wire(MX[name])
        rr = b'\xc0\x0c' + struct.pack('>HHIH', 15, 1, 60, len(x)) + x
    rcode = 0 if name in A or name in MX else 3
    s.sendto(q[:2] + struct.pack('>HHHHH', 0x8180 | rcode, 1, 1 if rr else 0, 0, 0) + q[12:end] + rr, peer)
)";

// A telnet host in hm for the unit's TELNET command: once a client has
// connected it sends "from the host", prints what the client sends, and
// hangs up (its end of the connection shut) once "typed at the unit" has
// come; every wait bounded.
constexpr char TELNET_HOST[] = R"(
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('198.18.255.2', 23))
s.listen(1)
s.settimeout(30)
print('listening', flush=True)
c, peer = s.accept()
c.settimeout(30)
c.sendall(b'from the host\r\n')
got = b''
while b'typed at the unit' not in got:
    chunk = c.recv(512)
    if not chunk:
        sys.exit(1)
    got += chunk
    sys.stdout.buffer.write(chunk)
    sys.stdout.flush()
c.shutdown(socket.SHUT_WR)
while c.recv(512):
    pass
)";

// An SMTP server in hm for one message: it greets, answers each command
// line (and the data once its closing dot has come) with the reply given
// for its verb, and ends after QUIT's; it prints every octet the client
// sent. At most 10,000 lines, every wait bounded.
constexpr char SMTP_HOST[] = R"(
import socket, sys
replies = {b'HELO': b'250 hm', b'MAIL': b'250 ok', b'RCPT': b'250 ok', b'DATA': b'354 go', b'QUIT': b'221 bye'}
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('198.18.255.2', 25))
s.listen(1)
s.settimeout(30)
print('listening', flush=True)
c, peer = s.accept()
c.settimeout(30)
c.sendall(b'220 hm\r\n')
pending, data = b'', False
for _ in range(10000):
    while b'\r\n' not in pending:
        chunk = c.recv(4096)
        if not chunk:
            sys.exit(1)
        sys.stdout.buffer.write(chunk)
        sys.stdout.flush()
        pending += chunk
    line, pending = pending.split(b'\r\n', 1)
    if data:
        if line == b'.':
            data = False
            c.sendall(b'250 queued\r\n')
        continue
    verb = line[:4].upper()
    c.sendall(replies.get(verb, b'500 what') + b'\r\n')
    if verb == b'DATA':
        data = True
    if verb == b'QUIT':
        break
c.close()
)";

// Ends the processes of the namespace whose command is one of the names.
void NamespaceProcessesEnd(const TestNetns &ns, const std::vector<std::string> &names)
{
    std::string pids;
    ns.Run({"ip", "netns", "pids", ns.Name()}, &pids);
    std::istringstream list(pids);
    for (pid_t pid = 0; list >> pid;) {
        std::string comm;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), comm);
        if (std::find(names.begin(), names.end(), comm) != names.end())
            kill(pid, SIGTERM);
    }
}

class M2MgmtPeersTest : public EthUnitPeersFixture {
protected:
    M2MgmtPeersTest() : EthUnitPeersFixture("m2-mgmt-peers") {}

    // Boots the unit with the echo service of the setting and gives eth0
    // its address.
    void BootWithEcho(const std::string &echo)
    {
        ASSERT_NO_FATAL_FAILURE(Boot("umg", "hmg", false, {}, {"QUILLON_TEST_TCP_ECHO=" + echo}));
        Command("set asyn page=off");
        ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up"));
        std::string shown = Command("enable ip");
        shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
        ASSERT_FALSE(has(shown, "Error")) << shown;
        // The unit answers on eth0 (and both ends know each other's MAC)
        // before the checks time their connections.
        std::string ping;
        ASSERT_TRUE(Host().Run({"ping", "-c", "1", "-w", "10", "198.18.255.1"}, &ping, std::chrono::seconds(12)))
            << ping;
    }
};

// A connection from inside hm to the unit's port (the echo port unless
// given), signed with the MD5 key when one is given (Linux's TCP_MD5SIG);
// invalid when it did not form within 3 s.
osFdT EchoConnect(TestNetns &hm, const char *md5Key = nullptr, uint16_t port = ECHO_PORT)
{
    TestNetnsEnter inside(hm);
    if (!inside.Entered())
        return osFdT();
    osFdT fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "198.18.255.1", &to.sin_addr);
    if (!fd.Valid())
        return fd;
    if (md5Key != nullptr) {
        tcp_md5sig signature{};
        std::memcpy(&signature.tcpm_addr, &to, sizeof to);
        signature.tcpm_keylen = static_cast<uint16_t>(std::strlen(md5Key));
        std::memcpy(signature.tcpm_key, md5Key, signature.tcpm_keylen);
        if (setsockopt(fd.Get(), IPPROTO_TCP, TCP_MD5SIG, &signature, sizeof signature) != 0)
            return osFdT();
    }
    const timeval limit{3, 0};
    setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd.Get(), reinterpret_cast<sockaddr *>(&to), sizeof to) != 0)
        return osFdT();
    return fd;
}

// Sends the bytes on the connection while reading back (bounded in time);
// what came back.
std::string Echo(int fd, const std::string &sent)
{
    std::string received;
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
    return received;
}

// The errno a read of the connection ends with within 10 s; 0 when it ended
// cleanly, -1 when it did not end.
int ReadEnd(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[256];
        const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0)
            return 0;
        if (n < 0 && errno != EAGAIN)
            return errno;
    }
    return -1;
}

TEST_F(M2MgmtPeersTest, LinuxClientsReachTheTelnetServerTcpAndTheTelnetClientReachesThem)
{
    ASSERT_NO_FATAL_FAILURE(BootWithEcho(std::to_string(ECHO_PORT)));
    TestNetns &hm = Host();

    // No listener on the port: the unit answers the SYN with a RST+ACK of
    // sequence 0, acknowledging the SYN, window 0, and netcat is refused.
    {
        TestProcess capture({"tcpdump", "-n", "-l", "-S", "-i", "e0", "-c", "2", "tcp port 2300"}, &hm);
        ASSERT_TRUE(capture.WaitForOutput("listening on", 5s));
        std::string output;
        TestProcess probe({"nc", "-zv", "-w", "3", "198.18.255.1", "2300"}, &hm);
        int status = -1;
        ASSERT_TRUE(probe.Wait(10s, &status, &output)) << output;
        EXPECT_NE(status, 0) << output;
        EXPECT_TRUE(has(output, "Connection refused")) << output;
        std::string segments;
        EXPECT_TRUE(capture.Wait(5s, &status, &segments)) << segments;
        std::smatch syn;
        ASSERT_TRUE(std::regex_search(segments, syn, std::regex("Flags \\[S\\], seq ([0-9]+),"))) << segments;
        const std::string ack = std::to_string(std::stoul(syn[1]) + 1);
        EXPECT_TRUE(has(segments, "Flags [R.], seq 0, ack " + ack + ", win 0")) << segments;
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

    // Raw clients of the server: its opening options, Control-D at the login
    // prompt, the session limit, DISABLE TELNET SERVER and LISTENPORT.
    {
        const std::string opening("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03", 9);
        osFdT first = EchoConnect(hm, nullptr, 23);
        ASSERT_TRUE(first.Valid());
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + COMMAND_LIMIT;
        while (!has(got, " login: ") && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{first.Get(), POLLIN, 0};
            char chunk[512];
            const ssize_t n = poll(&ready, 1, 100) > 0 ? recv(first.Get(), chunk, sizeof chunk, MSG_DONTWAIT) : -1;
            if (n == 0)
                break;
            if (n > 0)
                got.append(chunk, static_cast<size_t>(n));
        }
        EXPECT_EQ(got.substr(0, opening.size()), opening);
        EXPECT_TRUE(has(got, " login: ")) << got;

        std::string shown = Command("set telnet maxsessions=1");
        EXPECT_TRUE(has(shown, "Telnet Session Limit ........... 1\r\n")) << shown;
        osFdT second = EchoConnect(hm, nullptr, 23);
        ASSERT_TRUE(second.Valid());
        char octet = 0;
        EXPECT_EQ(ReadEnd(second.Get()), 0) << "the second connection ends without data";
        EXPECT_EQ(recv(second.Get(), &octet, 1, MSG_DONTWAIT), 0);
        std::string log;
        EXPECT_TRUE(CommandUntil("show log", "Rejecting telnet connection from 198.18.255.2", &log)) << log;
        shown = Command("set telnet maxsessions=0 idletimeout=30");
        EXPECT_TRUE(has(shown, "Cannot set MAXSESSIONS below the number of current sessions")) << shown;
        EXPECT_TRUE(has(Command("show telnet"), "Telnet Idle Timeout ............ Off\r\n"));

        ASSERT_EQ(send(first.Get(), "\x04", 1, MSG_NOSIGNAL), 1);
        EXPECT_EQ(ReadEnd(first.Get()), 0) << "Control-D at the login prompt ends the session";
        Command("set telnet maxsessions=32");

        Command("disable telnet server");
        EXPECT_FALSE(EchoConnect(hm, nullptr, 23).Valid()) << "a disabled server takes no connection";
        Command("enable telnet server");
        Command("set telnet listenport=2323");
        EXPECT_FALSE(EchoConnect(hm, nullptr, 23).Valid());
        EXPECT_TRUE(EchoConnect(hm, nullptr, 2323).Valid());
        Command("set telnet listenport=23");
        EXPECT_TRUE(EchoConnect(hm, nullptr, 23).Valid());
        std::string last;
        EXPECT_TRUE(CommandUntil("show tcp", "ESTAB", &last, false)) << last;
    }

    // The unit's telnet client to a listener in hm: what is typed at the
    // console reaches it, what it sends shows at the console, and its
    // hang-up brings the console back to the prompt.
    {
        TestProcess listener({"/usr/bin/python3", "-u", "-c", TELNET_HOST}, &hm);
        ASSERT_TRUE(listener.WaitForOutput("listening", 5s));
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
        std::string last;
        EXPECT_TRUE(CommandUntil("show tcp", "ESTAB", &last, false)) << last;
    }

    // Host names through the name server in hm: TELNET hm.test reaches
    // Linux's telnetd under inetd, shows its login prompt and comes back
    // when Linux ends the session; a name the server does not know is
    // refused; MAIL without an SMTP server finds aiosmtpd in hm by the
    // recipient domain's MX record and the exchange's A record.
    {
        TestProcess names({"/usr/bin/python3", "-u", "-c", NAME_SERVER}, &hm);
        ASSERT_TRUE(names.WaitForOutput("ready", 5s));
        const std::string conf = board_ + "/inetd.conf";
        std::ofstream(conf) << "telnet stream tcp nowait root /usr/sbin/telnetd telnetd\n";
        TestProcess inetd({"/usr/sbin/inetd", "-d", conf}, &hm);
        ASSERT_TRUE(inetd.WaitForOutput("ADD: telnet", 5s));
        EXPECT_FALSE(has(Command("set ip nameserver=198.18.255.2"), "Error"));

        size_t prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
        const size_t logins = SystemOutputCount(&launcher_, " login: ");
        SystemInputWrite(&launcher_, "telnet hm.test\r");
        for (const char *line : {"Info (1005327): Resolving host name \"hm.test\" to IP address.",
                                 "Info (1005328): Host name resolved to 198.18.255.2.",
                                 "Info (1033256): Attempting Telnet connection to hm.test, Please wait ...."})
            EXPECT_TRUE(SystemOutputWait(&launcher_, line, COMMAND_LIMIT)) << line << SystemOutputGet(&launcher_);
        EXPECT_TRUE(SystemOutputWait(&launcher_, " login: ", COMMAND_LIMIT, logins + 1)) << SystemOutputGet(&launcher_);
        // The earlier session's notice is on the screen already: this one's
        // is the next, and a line typed before it would go to Linux.
        const size_t closed = SystemOutputCount(&launcher_, "TELNET session now CLOSED.");
        NamespaceProcessesEnd(hm, {"telnetd", "login"});
        EXPECT_TRUE(SystemOutputWait(&launcher_, "TELNET session now CLOSED.", COMMAND_LIMIT, closed + 1))
            << SystemOutputGet(&launcher_);
        EXPECT_TRUE(PromptAfter(&launcher_, "TELNET session now CLOSED.", COMMAND_LIMIT));

        prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
        SystemInputWrite(&launcher_, "telnet nosuchhost.test\r");
        EXPECT_TRUE(SystemOutputWait(&launcher_, "Error (3005322): Unable to resolve host name to IP address.",
                                     COMMAND_LIMIT))
            << SystemOutputGet(&launcher_);
        EXPECT_TRUE(SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1));

        TestProcess smtp({"/usr/bin/python3", "-u", "-m", "aiosmtpd", "-n", "-l", "198.18.255.2:25"}, &hm);
        ASSERT_TRUE(TestWaitUntil(
            [&] { return static_cast<bool>(hm.Run({"sh", "-c", "ss -ltnH 'sport = :25' | grep -q ."})); }, 5s, 100ms))
            << "aiosmtpd does not listen";
        // The temporary log keeps the mailer's informational records too.
        std::string mail = Command("add log output=temporary filter=2 all");
        mail += Command("set time=10:00:00 date=01-jan-2024");
        mail += Command("set mail hostname=sw1.test");
        mail += Command("mail to=ops@sw1.test subject=hi message=.x");
        EXPECT_EQ(mail.find("Error"), std::string::npos) << mail;
        EXPECT_TRUE(smtp.WaitForOutput("END MESSAGE", COMMAND_LIMIT));
        std::string last;
        EXPECT_TRUE(CommandUntil("show mail", "  Mails Sent ........... 1\r\n", &last)) << last;
        // The mail counts as sent before its connection is closed and logged;
        // the server stays until then, to answer the mailer's QUIT.
        std::string log;
        EXPECT_TRUE(CommandUntil("show log", "Mail 0001 connection to ops@sw1.test closed", &log)) << log;
        int status = -1;
        std::string delivered;
        smtp.Wait(0ms, &status, &delivered);
        for (const char *line :
             {"From: <manager@sw1.test>\nTo: <ops@sw1.test>\nSubject: hi\nDate: Mon, 01 Jan 2024 10:0", "\n\n.x\n"})
            EXPECT_TRUE(has(delivered, line)) << line << " missing in:\n" << delivered;
        std::string asked;
        names.Wait(0ms, &status, &asked);
        EXPECT_TRUE(has(asked, "query 15 sw1.test\nquery 1 mail.sw1.test\n")) << asked;
        for (const char *record : {"to ops@sw1\\.test\\s+submitted", "connection to\\s+ops@sw1\\.test\\s+established",
                                   "connection to\\s+ops@sw1\\.test\\s+closed"})
            EXPECT_TRUE(std::regex_search(log, std::regex(std::string("Mail [0-9a-f]{4}\\s+") + record)))
                << record << "\n" << log;
    }

    // The echo service, with the unit's SYN-ACK as tcpdump in hm sees it.
    std::string sent(ECHO_BYTES, '\0');
    for (size_t at = 0; at < sent.size(); ++at)
        sent[at] = static_cast<char>(at * 7 + at / 1021);
    TestProcess capture(
        {"tcpdump", "-n", "-l", "-i", "e0", "-c", "1", "src host 198.18.255.1 and tcp[tcpflags] & tcp-syn != 0"},
        &hm);
    ASSERT_TRUE(capture.WaitForOutput("listening on", 5s));
    osFdT client = EchoConnect(hm);
    ASSERT_TRUE(client.Valid());
    const std::string back = Echo(client.Get(), sent);
    EXPECT_EQ(back.size(), sent.size());
    EXPECT_TRUE(back == sent) << "the echo differs";
    int status = -1;
    std::string synAck;
    EXPECT_TRUE(capture.Wait(5s, &status, &synAck)) << synAck;
    EXPECT_TRUE(has(synAck, "options [mss 1024]")) << synAck;
    std::string info;
    hm.Run({"ss", "-tinH", "dst", "198.18.255.1"}, &info);
    for (const char *option : {" ts ", " sack ", " wscale:"})
        EXPECT_FALSE(has(info, option)) << option << " in " << info;
    // Linux's partial checksums on the veth are completed before the unit
    // sees them: nothing was counted as a bad segment.
    std::string table = Command("show tcp");
    EXPECT_TRUE(std::regex_search(table, std::regex("In Segs Error: +0\r\n"))) << table;

    // DELETE TCP of the established echo connection resets it at Linux's
    // end; the listener stays.
    std::smatch row;
    ASSERT_TRUE(std::regex_search(table, row, std::regex("\r\n +([0-9]+) +IPv4 +ESTAB *\r\n +7  198\\.18\\.255\\.1\r\n")))
        << table;
    const std::string shown = Command("delete tcp=" + row[1].str());
    EXPECT_FALSE(has(shown, "Error")) << shown;
    EXPECT_EQ(ReadEnd(client.Get()), ECONNRESET);
    table = Command("show tcp");
    EXPECT_TRUE(std::regex_search(table, std::regex("IPv4 +LISTN *\r\n +7  0\\.0\\.0\\.0\r\n"))) << table;

    // MAIL to an SMTP server in hm that prints the session's octets.
    {
        TestProcess server({"/usr/bin/python3", "-u", "-c", SMTP_HOST}, &hm);
        ASSERT_TRUE(server.WaitForOutput("listening", 5s));
        std::string mail = Command("set mail hostname=unit.example smtpserver=198.18.255.2");
        mail += Command("mail to=ops@example.net subject=booted message=\"hello from the unit\"");
        EXPECT_TRUE(has(mail, "Operation successful")) << mail;
        int status = -1;
        std::string session;
        EXPECT_TRUE(server.Wait(COMMAND_LIMIT, &status, &session)) << session;
        for (const char *line : {"HELO unit.example\r\n", "MAIL FROM:<manager@unit.example>\r\n",
                                 "RCPT TO:<ops@example.net>\r\n", "DATA\r\n", "Subject: booted\r\n",
                                 "\r\n\r\nhello from the unit\r\n.\r\n", "QUIT\r\n"})
            EXPECT_TRUE(has(session, line)) << line << " missing in:\n" << session;
        std::string last;
        EXPECT_TRUE(CommandUntil("show mail", "  Mails Sent ........... 2\r\n", &last)) << last;
        EXPECT_TRUE(has(last, "no current entries")) << last;
    }
    // A text file as the body: the configuration the unit writes.
    {
        TestProcess server({"/usr/bin/python3", "-u", "-c", SMTP_HOST}, &hm);
        ASSERT_TRUE(server.WaitForOutput("listening", 5s));
        std::string mail = Command("create config=mailed.cfg");
        mail += Command("mail to=ops@example.net subject=config file=mailed.cfg");
        EXPECT_TRUE(has(mail, "Operation successful")) << mail;
        int status = -1;
        std::string session;
        EXPECT_TRUE(server.Wait(COMMAND_LIMIT, &status, &session)) << session;
        EXPECT_TRUE(has(session, "Subject: config\r\n")) << session;
        EXPECT_TRUE(has(session, "set mail hostname=unit.example smtpserver=198.18.255.2\r\n")) << session;
        EXPECT_TRUE(has(session, "\r\n.\r\nQUIT\r\n")) << session;
    }

    // Reverse telnet from hm onto serial port 1 (TCP port 2001) without
    // authentication: the octets pass both ways as they are, 0x10 and
    // Control-D among them.
    {
        systemPortT port;
        ASSERT_TRUE(SystemPortOpen(&port, board_));
        std::string shown = Command("set rtelnet authentication=off");
        shown += Command("enable rtelnet");
        EXPECT_FALSE(has(shown, "Error")) << shown;
        osFdT client = EchoConnect(hm, nullptr, 2001);
        ASSERT_TRUE(client.Valid()) << shown;
        const std::string toPort("to the port \x10\x04 end", 19);
        ASSERT_EQ(send(client.Get(), toPort.data(), toPort.size(), MSG_NOSIGNAL), static_cast<ssize_t>(toPort.size()));
        EXPECT_TRUE(SystemPortWait(&port, toPort, 0, COMMAND_LIMIT)) << SystemPortRead(&port);
        const std::string fromPort("from the port \x10\x04 end", 21);
        ASSERT_TRUE(SystemPortWrite(&port, fromPort));
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + COMMAND_LIMIT;
        while (!has(received, fromPort) && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{client.Get(), POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char chunk[512];
            const ssize_t n = recv(client.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0)
                break;
            received.append(chunk, static_cast<size_t>(n));
        }
        EXPECT_TRUE(has(received, fromPort)) << received.size() << " octets";
    }
    // A standard RFC 2217 client (pyserial) opens the port at 9600 and
    // moves it to 19200, which the unit keeps in the port's configuration,
    // writes to the port, drops DTR and sends a break. It waits at each
    // step for the test's go (a file), bounded.
    {
        systemPortT port;
        ASSERT_TRUE(SystemPortOpen(&port, board_));
        const std::string go = board_ + "/go-";
        TestProcess client({"/usr/bin/python3", "-u", "-c",
                            "import os, serial, sys, time\n"
                            "def step(name):\n"
                            "    print(name, flush=True)\n"
                            "    for _ in range(200):\n"
                            "        if os.path.exists(sys.argv[1] + name):\n"
                            "            return\n"
                            "        time.sleep(0.1)  # the poll's step\n"
                            "    sys.exit(2)\n"
                            "s = serial.serial_for_url('rfc2217://198.18.255.1:2001', baudrate=9600, timeout=3)\n"
                            "step('opened')\n"
                            "s.baudrate = 19200\n"
                            "s.write(b'via rfc2217')\n"
                            "s.flush()\n"
                            "step('faster')\n"
                            "s.dtr = False\n"
                            "step('dtr')\n"
                            "s.break_condition = True\n"
                            "step('break')\n"
                            "s.close()\n"
                            "print('closed')\n",
                            go},
                           &hm);
        const auto next = [&](const std::string &name) { std::ofstream(go + name) << "\n"; };
        const auto lines = [&] { return Boardctl({"--board", board_, "uart1", "lines"}).reply; };
        ASSERT_TRUE(client.WaitForOutput("opened", 15s));
        std::string asyn = Command("show asyn=1");
        EXPECT_TRUE(has(asyn, "Data rate ................. 9600")) << asyn;
        next("opened");
        ASSERT_TRUE(client.WaitForOutput("faster", 15s));
        asyn = Command("show asyn=1");
        EXPECT_TRUE(has(asyn, "Data rate ................. 19200")) << asyn;
        Command("create config=rfc2217.cfg");
        const std::string config = Command("show file=flash:rfc2217.cfg");
        EXPECT_TRUE(has(config, "set asyn=1 speed=19200")) << config;
        EXPECT_TRUE(SystemPortWait(&port, "via rfc2217", 0, COMMAND_LIMIT)) << SystemPortRead(&port);
        next("faster");
        ASSERT_TRUE(client.WaitForOutput("dtr", 15s));
        EXPECT_TRUE(has(lines(), "\"dtr\":false")) << lines();
        // The break holds the line's break condition for 100 ms: the lines
        // are read again and again from the go on (bounded) to catch it.
        next("dtr");
        bool broke = false;
        for (const auto until = std::chrono::steady_clock::now() + 5s;
             !broke && std::chrono::steady_clock::now() < until;)
            broke = has(lines(), "\"break\":true");
        EXPECT_TRUE(broke) << "no break seen on the line";
        ASSERT_TRUE(client.WaitForOutput("break", 15s));
        next("break");
        int status = -1;
        std::string output;
        EXPECT_TRUE(client.Wait(15s, &status, &output)) << output;
        EXPECT_EQ(status, 0) << output;
    }

    // Login lockout (last, as it shuts hm out for 8 s): the third wrong
    // password, sent with more text in its segment, locks the address out
    // and ends the session; the next connection from there ends at once
    // without data, and after the period one gets the login prompt again.
    {
        Command("set user loginfail=3 lockoutpd=8");
        osFdT client = EchoConnect(hm, nullptr, 23);
        ASSERT_TRUE(client.Valid());
        std::string got;
        // Reads until the text arrives at or after `from`, bounded.
        const auto until = [&](const std::string &text, size_t from) {
            const auto deadline = std::chrono::steady_clock::now() + COMMAND_LIMIT;
            while (got.find(text, from) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
                pollfd ready{client.Get(), POLLIN, 0};
                char chunk[512];
                const ssize_t n = poll(&ready, 1, 100) > 0 ? recv(client.Get(), chunk, sizeof chunk, MSG_DONTWAIT) : -1;
                if (n == 0)
                    break;
                if (n > 0)
                    got.append(chunk, static_cast<size_t>(n));
            }
            return got.find(text, from) != std::string::npos;
        };
        ASSERT_TRUE(until(" login: ", 0)) << got;
        for (const char *password : {"wrong\r", "wrong\r", "bad\rmore"}) {
            const size_t from = got.size();
            ASSERT_EQ(send(client.Get(), "manager\r", 8, MSG_NOSIGNAL), 8);
            ASSERT_TRUE(until("Password: ", from)) << got;
            ASSERT_EQ(send(client.Get(), password, std::strlen(password), MSG_NOSIGNAL),
                      static_cast<ssize_t>(std::strlen(password)));
            if (std::strcmp(password, "wrong\r") == 0) {
                ASSERT_TRUE(until(" login: ", from + 1)) << got;
            }
        }
        EXPECT_TRUE(until("This device is locked out temporarily (login-lockout).", 0)) << got;
        EXPECT_EQ(ReadEnd(client.Get()), 0) << got;
        osFdT shutOut = EchoConnect(hm, nullptr, 23);
        ASSERT_TRUE(shutOut.Valid());
        char octet = 0;
        EXPECT_EQ(ReadEnd(shutOut.Get()), 0);
        EXPECT_EQ(recv(shutOut.Get(), &octet, 1, MSG_DONTWAIT), 0) << "no data before the end";
        EXPECT_TRUE(has(Command("show tcp"), "LISTN")) << "the server listens on";

        // Once the lockout period is over the address logs in again.
        const bool prompted = TestWaitUntil(
            [&] {
                osFdT again = EchoConnect(hm, nullptr, 23);
                std::string text;
                for (const auto until = std::chrono::steady_clock::now() + 1s;
                     again.Valid() && !has(text, " login: ") && std::chrono::steady_clock::now() < until;) {
                    pollfd ready{again.Get(), POLLIN, 0};
                    char chunk[512];
                    const ssize_t n =
                        poll(&ready, 1, 100) > 0 ? recv(again.Get(), chunk, sizeof chunk, MSG_DONTWAIT) : -1;
                    if (n == 0)
                        break;
                    if (n > 0)
                        text.append(chunk, static_cast<size_t>(n));
                }
                return has(text, " login: ");
            },
            20s, 500ms);
        EXPECT_TRUE(prompted) << "still locked out after the period";
    }
}

// A second unit in hm on e0, the far end of the first unit's veth; ended
// and its board directory removed with the object.
struct farUnitT {
    std::string id = SystemUnitIdMake();
    std::string board;
    systemProcessT launcher;
    ~farUnitT()
    {
        SystemUnitKill(id);
        SystemProcessEnd(&launcher);
        if (!board.empty())
            std::filesystem::remove_all(board);
    }
};

// The octets of each TCP segment tcpdump printed with -x, as hex text
// (two digits an octet, from the IP header on).
std::vector<std::string> SegmentsHex(const std::string &dump)
{
    std::vector<std::string> segments;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(":  ");
        if (line.rfind("\t0x", 0) != 0 || colon == std::string::npos) {
            segments.emplace_back();
            continue;
        }
        if (segments.empty())
            segments.emplace_back();
        for (char c : line.substr(colon + 3))
            if (std::isxdigit(static_cast<unsigned char>(c)))
                segments.back() += c;
    }
    return segments;
}

// Two units on the two ends of one veth pair: TELNET from the first reaches
// the second's login prompt and logs in, every CR typed leaving as CR NUL
// with INSERTNULL on; LOGOFF there brings the first back to its prompt.
TEST_F(M2MgmtPeersTest, TelnetFromOneUnitLogsInOnAnotherWithCrNul)
{
    ASSERT_NO_FATAL_FAILURE(Boot("umt", "hmt", false));
    TestNetns &hm = Host();
    Command("set asyn page=off");
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    shown += Command("set telnet insertnull=on");
    ASSERT_FALSE(has(shown, "Error")) << shown;

    farUnitT far;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/m2-far-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    far.board = pattern;
    std::ofstream(far.board + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:e0\" } } }\n";
    ASSERT_TRUE(SystemProcessStart(&far.launcher,
                                   {IP_PATH, "netns", "exec", hm.Name(), VORNAK_PATH, "--unit", far.id, "--app",
                                    QUILLON_PATH},
                                   far.id, {"QUILLON_BOARD_DIR=" + far.board}));
    ASSERT_TRUE(ConsoleLogin(&far.launcher, BOOT_LIMIT)) << SystemOutputGet(&far.launcher);
    shown = SystemCheckedCommand(&far.launcher, "enable ip", COMMAND_LIMIT);
    shown += SystemCheckedCommand(&far.launcher, "add ip interface=eth0 ipaddress=198.18.255.3 mask=255.255.255.0",
                                  COMMAND_LIMIT);
    ASSERT_FALSE(has(shown, "Error")) << shown;

    TestProcess capture({"tcpdump", "-n", "-l", "-x", "-i", "e0", "tcp and dst host 198.18.255.3 and dst port 23"},
                        &hm);
    ASSERT_TRUE(capture.WaitForOutput("listening on", 5s));
    const size_t logins = SystemOutputCount(&launcher_, " login: ");
    const size_t passwords = SystemOutputCount(&launcher_, "Password: ");
    const size_t prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
    SystemInputWrite(&launcher_, "telnet 198.18.255.3\r");
    ASSERT_TRUE(SystemOutputWait(&launcher_, " login: ", 2 * COMMAND_LIMIT, logins + 1)) << SystemOutputGet(&launcher_);
    SystemInputWrite(&launcher_, "manager\r");
    ASSERT_TRUE(SystemOutputWait(&launcher_, "Password: ", COMMAND_LIMIT, passwords + 1)) << SystemOutputGet(&launcher_);
    SystemInputWrite(&launcher_, "friend\r");
    ASSERT_TRUE(SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
        << SystemOutputGet(&launcher_);
    std::string log = SystemCheckedCommand(&far.launcher, "show log", COMMAND_LIMIT);
    EXPECT_TRUE(std::regex_search(log, std::regex("Telnet connection accepted from 198\\.18\\.255\\.1\\s+\\(TTY")))
        << log;
    SystemInputWrite(&launcher_, "logoff\r");
    EXPECT_TRUE(SystemOutputWait(&launcher_, "TELNET session now CLOSED.", COMMAND_LIMIT)) << SystemOutputGet(&launcher_);
    EXPECT_TRUE(SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 2));

    int status = -1;
    std::string dump;
    capture.Wait(500ms, &status, &dump);
    // Each typed line ended in CR NUL on the wire, and no CR went alone.
    uint32_t crNul = 0, crAlone = 0;
    for (const std::string &segment : SegmentsHex(dump)) {
        if (segment.size() < 80)
            continue;
        const size_t data = (std::stoul(segment.substr(1, 1), nullptr, 16) +
                             (std::stoul(segment.substr(64, 1), nullptr, 16) /* TCP data offset */)) *
                            8;
        for (size_t at = data; at + 2 <= segment.size(); at += 2) {
            if (segment.compare(at, 2, "0d") != 0)
                continue;
            ++(segment.compare(at + 2, 2, "00") == 0 ? crNul : crAlone);
        }
    }
    EXPECT_GE(crNul, 3u) << dump;
    EXPECT_EQ(crAlone, 0u) << dump;
}

TEST_F(M2MgmtPeersTest, AnMd5SignedListenerServesTheLinuxClientWithItsKeyOnly)
{
    ASSERT_NO_FATAL_FAILURE(BootWithEcho(std::to_string(ECHO_PORT) + ":md5=k"));
    TestNetns &hm = Host();
    {
        osFdT client = EchoConnect(hm, "k");
        ASSERT_TRUE(client.Valid());
        EXPECT_EQ(Echo(client.Get(), "signed bytes"), "signed bytes");
    }
    osFdT stranger = EchoConnect(hm, "x");
    EXPECT_FALSE(stranger.Valid()) << "a client with another key got a connection";
    std::string log;
    EXPECT_TRUE(CommandUntil("show log", "Failed to authenticate MD5 digest", &log)) << log;
    // The log display wraps the message onto a second line.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Failed to authenticate MD5 digest in segment\s+from 198\.18\.255\.2)")))
        << log;
}

}  // namespace
