// A booted unit against a hostile network (hostile_unit.h): each attack is
// sent from h1 in a namespace, bounded in count and time, while the unit's
// CPU plane is checked; during the attack and right after it the unit's
// VLAN and eth0 addresses answer ping, the management host logs in over
// telnet, the console answers within 2 s and the routed path between VLAN
// 10 and VLAN 20 carries a ping; afterwards SHOW BUFFER's free count is
// back within 5 % of its level before, and the unit's counters show what it
// dropped. One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "hostile_unit.h"

namespace {

using namespace std::chrono_literals;

hostileUnitT *unit_f = nullptr;

class UnitHostilePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new hostileUnitT;
        HostileUnitStart(*unit_f, "hs");
    }

    static void TearDownTestSuite()
    {
        HostileUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->unit.missing.empty())
            GTEST_SKIP() << unit_f->unit.missing;
        ASSERT_TRUE(unit_f->unit.booted) << SystemOutputGet(&unit_f->unit.launcher);
    }

    static hostileUnitT &Unit() { return *unit_f; }
    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    static std::string Command(const std::string &line) { return SystemCheckedCommand(&unit_f->unit.launcher, line); }
};

// Before any attack every check of the health check passes: the ground the
// attacks below are measured from.
TEST_F(UnitHostilePeersTest, AQuietUnitAnswersEveryCheck)
{
    EXPECT_TRUE(HostileHealthy(Unit())) << Unit().console;
    EXPECT_GT(HostileFreeBuffers(Unit()), 0);
}

// Login guessing, session exhaustion and malformed connections against the telnet server.

// ADDRESS COUNT: COUNT connections, each giving one wrong password; prints
// the connection whose answer held the lockout text and how many of the
// later ones were closed without a word.
constexpr char GUESS_EACH_CONNECTION[] = R"PY(import socket, sys, time
address, count = sys.argv[1], int(sys.argv[2])
def talk(s, text, want, limit=3):
    got, end = b'', time.monotonic() + limit
    if text:
        s.sendall(text)
    while not any(w in got for w in want) and time.monotonic() < end:
        s.settimeout(max(0.05, end - time.monotonic()))
        try:
            chunk = s.recv(4096)
        except socket.timeout:
            break
        if not chunk:
            break
        got += chunk
    return got
locked, refused = 0, 0
for i in range(1, count + 1):
    try:
        s = socket.create_connection((address, 23), timeout=3)
    except OSError:
        refused += 1
        continue
    if b'login: ' not in talk(s, b'', [b'login: ']):
        refused += 1
    else:
        talk(s, b'manager\r', [b'Password: '])
        if b'(login-lockout)' in talk(s, b'wrong\r', [b' login: ', b'(login-lockout)']) and not locked:
            locked = i
    s.close()
print('locked', locked, 'refused', refused)
)PY";

// ADDRESS COUNT HOLD SOURCES...: COUNT connections at once, from the
// source addresses in turn, held HOLD seconds without a word; prints how
// many showed the login prompt and how many were closed at once.
constexpr char IDLE_CONNECTIONS[] = R"PY(import select, socket, sys, time
address, count, hold, sources = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4:]
socks, got = [], {}
for i in range(count):
    s = socket.socket()
    s.bind((sources[i % len(sources)], 0))
    s.settimeout(3)
    try:
        s.connect((address, 23))
    except OSError:
        continue
    s.setblocking(False)
    socks.append(s)
    got[s] = b''
end, closed = time.monotonic() + 4, set()
while time.monotonic() < end:
    ready, _, _ = select.select([s for s in socks if s not in closed], [], [], 0.2)
    for s in ready:
        chunk = s.recv(4096)
        if not chunk:
            closed.add(s)
        got[s] += chunk
prompted = sum(1 for s in socks if b'login: ' in got[s] and s not in closed)
print('prompted', prompted, 'refused', sum(1 for s in socks if s in closed and not got[s]), flush=True)
time.sleep(hold)
for s in socks:
    s.close()
)PY";

// ADDRESS COUNT: COUNT malformed connections in a row, of five kinds in
// turn (random octets without a line end, which would be login
// attempts, an endless sub-negotiation, Control-D at the login
// prompt, option commands ending in a lone IAC, a reset after IACs), each
// hung up at once; prints how many were closed before the server's
// opening options.
constexpr char MALFORMED_CONNECTIONS[] = R"PY(import random, socket, struct, sys
address, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
kinds = [lambda: bytes(random.choice([b for b in range(256) if b not in (10, 13)]) for _ in range(200)), lambda: b'\xff\xfa\x18' + b'A' * 300,
         lambda: b'ab\x04', lambda: b'\xff\xfd\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0' * 10 + b'\xff',
         None]
refused = 0
for i in range(count):
    try:
        s = socket.create_connection((address, 23), timeout=3)
        s.settimeout(2)
        if not s.recv(64).startswith(b'\xff\xfb\x01'):
            refused += 1
        kind = kinds[i % len(kinds)]
        if kind is None:
            s.sendall(b'\xff\xff\xff')
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        else:
            s.sendall(kind())
        s.close()
    except OSError:
        refused += 1
print('refused', refused)
)PY";

// A count from a display line "LABEL .... N" (-1 when missing).
long long Counted(const std::string &shown, const std::string &label)
{
    const size_t at = shown.find(label);
    if (at == std::string::npos)
        return -1;
    const size_t digits = shown.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? -1 : std::stoll(shown.substr(digits));
}

// Whether host h logs in over telnet at the unit's VLAN 1 address.
::testing::AssertionResult FrontLogin(uint32_t h)
{
    std::string out;
    if (unit_f->unit.hosts[h]->Run({HOSTILE_PYTHON, "-c", HOSTILE_TELNET_LOGIN, HOSTILE_VLAN1_ADDRESS, "5", "manager",
                     SYSTEM_MANAGER_PASSWORD},
                    &out, 10s))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "h" << h + 1 << ": " << out;
}

// Twenty wrong passwords over twenty connections from h1: the fifth locks
// h1's address out with the lockout text, the rest are refused; h2 logs in
// meanwhile, and h1 once LOCKOUTPD is over.
TEST_F(UnitHostilePeersTest, LoginGuessingOverReconnectsLocksTheAddressOut)
{
    Command("set user loginfail=5 lockoutpd=30");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", GUESS_EACH_CONNECTION, HOSTILE_VLAN1_ADDRESS, "20"},
                                60s, &said));
    EXPECT_NE(said.find("locked 5 refused 15"), std::string::npos) << said;
    EXPECT_TRUE(FrontLogin(HOSTILE_VICTIM)) << "another address still logs in";
    EXPECT_EQ(Counted(Command("show telnet"), "Telnet Refused Locked Out"), 15);
    EXPECT_EQ(Counted(Command("show user configuration"), "loginLockouts"), 1);
    EXPECT_FALSE(FrontLogin(HOSTILE_ATTACKER)) << "h1 is still locked out";
    bool again = false;
    for (const auto end = std::chrono::steady_clock::now() + 45s; !again && std::chrono::steady_clock::now() < end;)
        again = FrontLogin(HOSTILE_ATTACKER);
    EXPECT_TRUE(again) << "h1 logs in once the lockout period is over";
    Command("set user lockoutpd=600");
}

// Forty idle connections from h1's ten addresses: each address keeps four
// at the login prompt, front-port connections leave the last slot free, so
// the management host still logs in and the session limit stays 32.
TEST_F(UnitHostilePeersTest, IdleConnectionsLeaveTheManagementPortAWayIn)
{
    std::vector<std::string> attack = {HOSTILE_PYTHON, "-c", IDLE_CONNECTIONS, HOSTILE_VLAN1_ADDRESS, "40", "20"};
    for (uint32_t n = 0; n < 10; ++n) {
        const std::string address = "198.18.1." + std::to_string(100 + n);
        ASSERT_TRUE(Host(HOSTILE_ATTACKER).Run({"ip", "address", "add", address + "/24", "dev", "eth0"}));
        attack.push_back(address);
    }
    const int64_t before = HostileFreeBuffers(Unit());
    TestProcess attacker(attack, &Host(HOSTILE_ATTACKER));
    ASSERT_TRUE(attacker.WaitForOutput("prompted", 20s));
    EXPECT_TRUE(HostileHealthy(Unit())) << "with the idle connections held";
    EXPECT_FALSE(FrontLogin(HOSTILE_VICTIM)) << "front ports have no slot left";
    int status = -1;
    std::string said;
    attacker.Wait(60s, &status, &said);
    EXPECT_NE(said.find("prompted 31 refused 9"), std::string::npos) << said;
    EXPECT_TRUE(HostileHealthy(Unit())) << "after the idle connections";
    EXPECT_TRUE(HostileBuffersBack(Unit(), before));
    const std::string shown = Command("show telnet");
    EXPECT_GE(Counted(shown, "Telnet Refused Reserved Slot"), 1) << shown;
    EXPECT_EQ(Counted(shown, "Telnet Session Limit"), 32) << shown;
    for (uint32_t n = 0; n < 10; ++n)
        Host(HOSTILE_ATTACKER).Run({"ip", "address", "del", "198.18.1." + std::to_string(100 + n) + "/24", "dev", "eth0"});
}

// Three hundred malformed connections in a row from h1: each is served and
// ends at once, and h1 logs in right after them.
TEST_F(UnitHostilePeersTest, MalformedConnectionsInARowLeaveNothingHeld)
{
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", MALFORMED_CONNECTIONS, HOSTILE_VLAN1_ADDRESS, "300"},
                                120s, &said));
    EXPECT_NE(said.find("refused 0"), std::string::npos) << said;
    EXPECT_TRUE(FrontLogin(HOSTILE_ATTACKER));
    const std::string shown = Command("show telnet");
    EXPECT_EQ(Counted(shown, "Telnet Refused Session Limit"), 0) << shown;
    EXPECT_EQ(Counted(shown, "Telnet Current Sessions"), 0) << shown;
}

}  // namespace
