// Stacked SHOW SYSTEM on n units in the star of the peers tests' harness,
// typed by a telnet client in the lan (a socket script that logs in as
// manager and answers --More-- with "c"). Every wait is bounded.
#include "stack_bench_commands.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr auto JOIN_LIMIT = 120s;

// argv: address, rounds, the last host's header. Prints one round trip in
// seconds a line, or "failed".
constexpr char CLIENT_f[] = R"(import socket, sys, time
address, rounds, last = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode()
s = socket.create_connection((address, 23), timeout=20)
got = b''
def until(text, limit=20):
    global got
    end = time.monotonic() + limit
    while text not in got:
        if b'--More--' in got:
            got = got.replace(b'--More--', b'')
            s.sendall(b'c')
        left = end - time.monotonic()
        if left <= 0:
            return False
        s.settimeout(left)
        chunk = s.recv(65536)
        if not chunk:
            return False
        got += chunk
    return True
ok = until(b'login: ') and s.sendall(b'manager\r') is None and until(b'Password: ')
ok = ok and s.sendall(b'friend\r') is None and until(b'Manager > ')
for r in range(rounds if ok else 0):
    got = b''
    start = time.monotonic()
    s.sendall(b'show system\r')
    if not until(last):
        ok = False
        break
    print('%.4f' % (time.monotonic() - start))
    time.sleep(0.5)
    until(b'Manager > ', 5)
if not ok:
    print('failed')
)";

std::vector<std::string> bootLines_f(size_t, uint32_t host) { return StackBootLines(host, "b3nch"); }

}  // namespace

double stackCommandsRoundTrip(size_t units, int rounds)
{
    stackUnitsT s;
    stackSetupT setup;
    for (size_t k = 0; k < units; k++)
        setup.hosts.push_back(static_cast<uint32_t>(k + 1));
    setup.bootLines = bootLines_f;
    StackUnitsStart(s, "sq", setup);
    double median = -1;
    if (StackUnitsUp(s)) {
        const auto deadline = std::chrono::steady_clock::now() + JOIN_LIMIT;
        while (!StackUnitsAnnounced(s) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(200ms);
        std::this_thread::sleep_for(3s);  // the records of every unit everywhere
        std::string out;
        const std::string last = "\r\nStack Host " + std::to_string(units) + ":\r\n";
        s.lan->Run({"/usr/bin/python3", "-c", CLIENT_f, StackLanAddressOf(0), std::to_string(rounds), last}, &out,
                   std::chrono::seconds(30 + 25 * rounds));
        std::vector<double> times;
        for (size_t at = 0; at < out.size();) {
            const size_t end = out.find('\n', at);
            const std::string row = out.substr(at, end - at);
            if (!row.empty() && row[0] >= '0' && row[0] <= '9')
                times.push_back(std::stod(row));
            at = end == std::string::npos ? out.size() : end + 1;
        }
        std::sort(times.begin(), times.end());
        if (!times.empty() && out.find("failed") == std::string::npos)
            median = times[times.size() / 2];
    }
    StackUnitsEnd(s);
    return median;
}
