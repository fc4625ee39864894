// MAC-based learn-and-authorise through a booted unit: h1 on front port 1
// (MAC-based, control auto) sends one broadcast from each of the new
// source MACs in one burst with scapy; the unit learns each, asks
// freeradius on front port 2 (its thread pool, no debug output) with the
// MAC as user name and password, authorises it on the accept and sends
// its accounting start, which freeradius writes to its detail file: the
// time from the burst to the last start. Then radclient sends the same
// Access-Requests from the server's namespace straight to it. The unit,
// namespaces and server go at the end, also on failure.
#include "pa_mac_rate.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pa_mac_peers.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr char SENDER[] = "h1";
constexpr char SERVER[] = "rs";
constexpr uint32_t OUTSTANDING = 32;

std::string MacOf(uint32_t k)
{
    char text[18];
    std::snprintf(text, sizeof text, "02:00:5e:00:%02x:%02x", (k >> 8) & 0xff, k & 0xff);
    return text;
}

size_t Starts(const paMacRigT &r)
{
    return FrontHostsLinesWith(RadiusPeerDetail(r.radius), "Acct-Status-Type = Start").size();
}

// The unit's rate; 0 with r.why when the burst could not be sent.
void ThroughTheUnit(paMacRigT &r, paMacRateT &rate)
{
    std::string frames;
    for (uint32_t k = 0; k < rate.macs; k++)
        frames += (k == 0 ? "'" : ", '") + MacOf(k) + "'";
    const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                               "frames = [Ether(src=m, dst='ff:ff:ff:ff:ff:ff')/IP(src='198.18.1.1', "
                               "dst='198.18.1.255')/UDP(sport=9, dport=9) for m in [" + frames + "]]\n"
                               "print('sending', flush=True)\n"
                               "sendp(frames, iface='eth0', verbose=False)\n";
    TestProcess sender({"/usr/bin/python3", "-c", script}, &PaMacHost(r, SENDER));
    if (!sender.WaitForOutput("sending", 60s)) {
        rate.why = "scapy did not start";
        return;
    }
    const auto begin = clockT::now();
    auto last = begin;
    const auto limit = begin + 120s;
    size_t done = 0;
    while (done < rate.macs && clockT::now() < limit) {
        if (const size_t now = Starts(r); now > done) {
            done = now;
            last = clockT::now();
        }
        std::this_thread::sleep_for(10ms);
    }
    rate.authorised = static_cast<uint32_t>(done);
    const double seconds = std::chrono::duration<double>(last - begin).count();
    rate.unitPerSecond = seconds > 0 ? done / seconds : 0;
}

// radclient's rate on the same requests, OUTSTANDING at a time.
void Straight(paMacRigT &r, paMacRateT &rate)
{
    const std::string file = r.radius.dir + "/requests";
    std::ofstream requests(file);
    for (uint32_t k = 0; k < rate.macs; k++) {
        const std::string name = PaMacText(MacOf(k));
        requests << (k == 0 ? "" : "\n") << "User-Name = \"" << name << "\", User-Password = \"" << name
                 << "\", NAS-IP-Address = " << PaMacAddress(r, SERVER) << ", NAS-Port-Type = Ethernet\n";
    }
    requests.close();
    std::string output;
    const auto begin = clockT::now();
    const bool ran = PaMacHost(r, SERVER).Run({RADIUS_PEER_RADCLIENT, "-q", "-s", "-p", std::to_string(OUTSTANDING),
                                               "-f", file, PaMacAddress(r, SERVER) + ":1645", "auth",
                                               PA_MAC_CHECK_SECRET},
                                              &output, 120s);
    const double seconds = std::chrono::duration<double>(clockT::now() - begin).count();
    const size_t at = output.find("Accepted      :");
    rate.accepted = at == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(output.c_str() + at + 15, nullptr, 10));
    if (!ran || at == std::string::npos)
        rate.why = "radclient: " + output;
    else
        rate.straightPerSecond = seconds > 0 ? rate.accepted / seconds : 0;
}

}  // namespace

paMacRateT PaMacRateMeasure(uint32_t macs)
{
    paMacRateT rate;
    rate.macs = macs;
    if (geteuid() != 0) {
        rate.why = "not root";
        return rate;
    }
    paMacRigT rig;
    paMacSetupT setup;
    setup.hosts = {{SENDER, 1, "", "198.18.1.1"}, {SERVER, 2, "", "198.18.1.100"}};
    setup.server = SERVER;
    for (uint32_t k = 0; k < macs; k++)
        setup.users.push_back({MacOf(k), ""});
    setup.lines = {"enable portauth=macbased", "enable portauth=macbased port=1"};
    setup.serverDebug = false;
    PaMacRigStart(rig, "pmr", setup);
    rate.why = !rig.unit.missing.empty() ? rig.unit.missing : rig.why;
    if (rate.why.empty())
        ThroughTheUnit(rig, rate);
    if (rate.why.empty())
        Straight(rig, rate);
    PaMacRigEnd(rig);
    return rate;
}

void PaMacRateReport(uint32_t macs)
{
    const paMacRateT rate = PaMacRateMeasure(macs);
    std::printf("\nMAC-based learn-and-authorise, %u new MACs, freeradius behind\n", rate.macs);
    if (!rate.why.empty()) {
        std::printf("  not measured: %s\n", rate.why.c_str());
        return;
    }
    std::printf("  %-36s %10.1f /s (%u authorised)\n", "through the unit", rate.unitPerSecond, rate.authorised);
    std::printf("  %-36s %10.1f /s (%u accepted)\n", "radclient straight to the server", rate.straightPerSecond,
                rate.accepted);
    if (rate.straightPerSecond > 0)
        std::printf("%-36s %8.4f\n", "unit / radclient", rate.unitPerSecond / rate.straightPerSecond);
}
