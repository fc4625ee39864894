// A booted board-255 unit facing a hostile network: on front port 1 the
// attacker h1 and on port 2 its victim h2, both in VLAN 1 (198.18.1.1 and
// .2, the unit 198.18.1.254); h3 on port 3 in VLAN 10 (198.18.10.10, the
// unit .1) and h4 on port 4 in VLAN 20 (198.18.20.10, the unit .1), each
// with the unit as its gateway, so the routed path between them never
// meets the attack; and the management host on eth0 (198.18.255.2, the
// unit 198.18.255.1). The health check says whether the unit's CPU plane
// still answers: its VLAN 1 and eth0 addresses answer ping, the management
// host logs in over telnet, a console command answers within 2 s, and h3
// reaches h4 through the unit. SHOW BUFFER's free count says whether an
// attack left buffers held. As root; `missing` says why not otherwise.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

inline constexpr uint32_t HOSTILE_ATTACKER = 0;
inline constexpr uint32_t HOSTILE_VICTIM = 1;
inline constexpr uint32_t HOSTILE_VLAN10_HOST = 2;
inline constexpr uint32_t HOSTILE_VLAN20_HOST = 3;
inline constexpr uint32_t HOSTILE_HOSTS = 4;
inline constexpr char HOSTILE_VLAN1_ADDRESS[] = "198.18.1.254";
inline constexpr char HOSTILE_ETH0_ADDRESS[] = "198.18.255.1";
inline constexpr char HOSTILE_PYTHON[] = "/usr/bin/python3";
// How long one check of the health check may try before it fails. It is a
// bound on staying alive, not a speed target: under a flood of 5,000 frames
// a second into the CPU (a one-source SYN flood and its resets) a telnet
// login on a busy host takes up to about 7 s, each frame waiting its turn on
// the CPU path; speed belongs to the benchmarks.
inline constexpr std::chrono::seconds HOSTILE_CHECK_LIMIT{15};
inline constexpr std::chrono::seconds HOSTILE_CONSOLE_LIMIT{2};

// Host h's address (h from 0).
inline std::string HostileAddress(uint32_t h)
{
    switch (h) {
    case HOSTILE_VLAN10_HOST:
        return "198.18.10.10";
    case HOSTILE_VLAN20_HOST:
        return "198.18.20.10";
    default:
        return FrontHostsAddress(h);
    }
}

// The unit's address on host h's subnet: the host's gateway.
inline std::string HostileGateway(uint32_t h)
{
    switch (h) {
    case HOSTILE_VLAN10_HOST:
        return "198.18.10.1";
    case HOSTILE_VLAN20_HOST:
        return "198.18.20.1";
    default:
        return HOSTILE_VLAN1_ADDRESS;
    }
}

// Logs in as the manager over telnet to ADDRESS within LIMIT seconds; the
// server's option requests go unanswered, which it takes as refusals.
inline constexpr char HOSTILE_TELNET_LOGIN[] = R"(import socket, sys, time
address, limit, user, password = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
end = time.monotonic() + limit
got = b''
def until(s, text):
    global got
    while text not in got:
        left = end - time.monotonic()
        if left <= 0:
            return False
        s.settimeout(left)
        chunk = s.recv(4096)
        if not chunk:
            return False
        got += chunk
    return True
try:
    s = socket.create_connection((address, 23), timeout=limit)
    ok = until(s, b'login: ')
    ok = ok and s.sendall(user.encode() + b'\r') is None and until(s, b'Password: ')
    ok = ok and s.sendall(password.encode() + b'\r') is None and until(s, b'Manager ')
    s.close()
except OSError as error:
    ok = False
    got += str(error).encode()
print('logged in' if ok else 'no login: ' + repr(got[-300:]))
sys.exit(0 if ok else 1)
)";

struct hostileUnitT {
    frontHostsUnitT unit;
    std::string console;  // what the set-up commands answered
};

// Makes the hosts, boots the unit and gives it its VLANs and addresses;
// `tag` names the namespaces and veths.
inline void HostileUnitStart(hostileUnitT &u, const std::string &tag)
{
    frontHostsSetupT setup;
    setup.hosts = HOSTILE_HOSTS;
    setup.addressed = HOSTILE_HOSTS;
    setup.address = HostileAddress;
    setup.management = true;
    FrontHostsUnitStart(u.unit, tag, setup);
    if (!u.unit.missing.empty() || !u.unit.booted)
        return;
    for (uint32_t h = 0; h < HOSTILE_HOSTS; h++)
        u.unit.hosts[h]->Run({"ip", "route", "add", "default", "via", HostileGateway(h)});
    for (const char *line :
         {"create vlan=v10 vid=10", "add vlan=10 port=3", "create vlan=v20 vid=20", "add vlan=20 port=4", "enable ip",
          "add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0",
          "add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0",
          "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0"})
        u.console += SystemCheckedCommand(&u.unit.launcher, line);
}

inline void HostileUnitEnd(hostileUnitT &u) { FrontHostsUnitEnd(u.unit); }

// Whether `ns` gets an echo reply from `address` within `limit`, a ping a second.
inline ::testing::AssertionResult HostilePing(const TestNetns &ns, const std::string &address,
                                              std::chrono::seconds limit = HOSTILE_CHECK_LIMIT)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (ns.Run({"ping", "-n", "-c", "1", "-W", "1", address}, &out, std::chrono::seconds(3)))
            return ::testing::AssertionSuccess();
    } while (std::chrono::steady_clock::now() < end);
    return ::testing::AssertionFailure() << ns.Name() << " got no echo reply from " << address << ": " << out;
}

// Whether `ns` logs in as the manager over telnet at the unit's `address`.
inline ::testing::AssertionResult HostileTelnetLogin(const TestNetns &ns, const std::string &address,
                                                     std::chrono::seconds limit = HOSTILE_CHECK_LIMIT)
{
    std::string out;
    if (ns.Run({HOSTILE_PYTHON, "-c", HOSTILE_TELNET_LOGIN, address, std::to_string(limit.count()), "manager",
                SYSTEM_MANAGER_PASSWORD},
               &out, limit + std::chrono::seconds(5)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ns.Name() << "'s telnet login at " << address << " failed: " << out;
}

// SHOW BUFFER's free count, answered within `limit`; -1 without an answer.
// The answer is the output that holds the count, up to a prompt: a notice
// the unit prints unasked (a telnet login's, which a loaded unit prints
// late, while the command is typed) brings the prompt again before the
// command's echo, and that prompt is no answer.
inline int64_t HostileFreeBuffers(hostileUnitT &u, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const size_t start = SystemOutputGet(&u.unit.launcher).size();
    SystemCommand(&u.unit.launcher, "show buffer", limit);
    std::string shown;
    const auto answered = [&] {
        const std::string text = SystemOutputGet(&u.unit.launcher);
        const size_t label = text.find("Free buffers", start);
        if (label == std::string::npos || text.find(SYSTEM_MANAGER_PROMPT, label) == std::string::npos)
            return false;
        shown = text.substr(label);
        return true;
    };
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!TestWaitUntil(answered, std::max(left, std::chrono::milliseconds(0)), std::chrono::milliseconds(20)))
        return -1;
    const size_t digits = shown.find_first_of("0123456789");
    return digits == std::string::npos ? -1 : std::stoll(shown.substr(digits));
}

// The health check: every way into the unit's CPU plane and the routed
// path beside it, each given HOSTILE_CHECK_LIMIT.
inline ::testing::AssertionResult HostileHealthy(hostileUnitT &u)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    const auto fail = [&result](const ::testing::AssertionResult &check) {
        if (!check) {
            if (result)
                result = ::testing::AssertionFailure();
            result << check.message() << "\n";
        }
    };
    frontHostsUnitT &unit = u.unit;
    fail(HostilePing(*unit.hosts[HOSTILE_VICTIM], HOSTILE_VLAN1_ADDRESS));
    fail(HostilePing(*unit.management, HOSTILE_ETH0_ADDRESS));
    fail(HostileTelnetLogin(*unit.management, HOSTILE_ETH0_ADDRESS));
    if (HostileFreeBuffers(u, HOSTILE_CONSOLE_LIMIT) < 0)
        fail(::testing::AssertionFailure() << "SHOW BUFFER gave no answer within "
                                           << HOSTILE_CONSOLE_LIMIT.count() << " s");
    fail(HostilePing(*unit.hosts[HOSTILE_VLAN10_HOST], HostileAddress(HOSTILE_VLAN20_HOST)));
    return result;
}

// Whether SHOW BUFFER's free count comes back within 5 % of `before`
// within `limit`.
inline ::testing::AssertionResult HostileBuffersBack(hostileUnitT &u, int64_t before,
                                                     std::chrono::seconds limit = std::chrono::seconds(15))
{
    int64_t now = -1;
    if (TestWaitUntil(
            [&] {
                now = HostileFreeBuffers(u);
                return now >= 0 && now * 100 >= before * 95;
            },
            limit, std::chrono::milliseconds(500)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "free buffers " << now << ", " << before << " before the attack";
}

// Runs the attack (a program in the attacker's namespace), checks the
// unit's health while it runs (once it printed `started`, when given) and
// once it has ended (within `limit`), and that the buffers come back; what
// the attack printed goes to *output.
inline ::testing::AssertionResult HostileSurvives(hostileUnitT &u, const std::vector<std::string> &attack,
                                                  std::chrono::seconds limit, std::string *output = nullptr,
                                                  const std::string &started = "")
{
    const int64_t before = HostileFreeBuffers(u);
    if (before < 0)
        return ::testing::AssertionFailure() << "no SHOW BUFFER before the attack";
    TestProcess attacker(attack, u.unit.hosts[HOSTILE_ATTACKER].get());
    if (!started.empty() && !attacker.WaitForOutput(started, HOSTILE_CHECK_LIMIT))
        return ::testing::AssertionFailure() << "the attack never said " << started;
    const ::testing::AssertionResult during = HostileHealthy(u);
    int status = -1;
    std::string said;
    attacker.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(limit), &status, &said);
    if (output != nullptr)
        *output = said;
    const ::testing::AssertionResult after = HostileHealthy(u);
    const ::testing::AssertionResult back = HostileBuffersBack(u, before);
    if (during && after && back)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!during)
        failure << "during the attack:\n" << during.message();
    if (!after)
        failure << "after the attack:\n" << after.message();
    if (!back)
        failure << back.message() << "\n";
    return failure << "the attack said: " << said;
}
