// 802.1X port authentication on a booted unit (as root), in one run:
//  - frames: a 2-second blast of 60-byte frames from h1 on front port 1 to
//    h2 on front port 2 through the unit, counted as they reach h2, first
//    with port authentication off, then with 802.1X enabled and every front
//    port an authenticator forced authorised, so every frame passes the
//    authorisation on the way; frames per second of each and their ratio;
//  - authentications: wpa_supplicant in h4 on front port 4 (an auto port)
//    authenticated again and again (wpa_cli reauthenticate, each run
//    waiting for its EAP-Success) through the unit to freeradius with
//    EAP-MD5 in h3 on front port 3, against as many eapol_test runs, one
//    after another, authenticating straight to the same freeradius from h3;
//    authentications per second of each and their ratio.
// freeradius runs its thread pool without debug output. Reported, never
// checked; the unit, namespaces and server go at the end, also on failure.
//
//   pa_filter_bench [--auths=N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forward_raw.h"
#include "pa_unit_peers.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr uint32_t SENDER = 0;
constexpr uint32_t RECEIVER = 1;
constexpr uint32_t SERVER = 2;
constexpr uint32_t SUPPLICANT = 3;
constexpr uint64_t BLAST_LIMIT = 2'000'000;
constexpr double BLAST_SECONDS = 2.0;

uint32_t auths_g = 50;

// Frames per second h2 counted of h1's blast to its MAC; 0 when none arrived.
double Blast(paUnitT &u)
{
    forwardMacT to{};
    if (!ForwardMacOf(*u.unit.hosts[RECEIVER], &to))
        return 0;
    forwardRawT result;
    if (!ForwardRawBlast(*u.unit.hosts[SENDER], *u.unit.hosts[RECEIVER], to, 0, BLAST_LIMIT, BLAST_SECONDS, &result) ||
        result.seconds <= 0)
        return 0;
    return static_cast<double>(result.received) / result.seconds;
}

// The EAP successes wpa_supplicant logged so far.
size_t Successes(const paSupplicantT &s)
{
    return FrontHostsLinesWith(PaSupplicantLog(s), "CTRL-EVENT-EAP-SUCCESS").size();
}

// Authentications per second of the supplicant through the unit; 0 on a failure.
double ThroughTheUnit(paUnitT &u, paSupplicantT &s)
{
    if (!PaSupplicantStart(s, *u.unit.hosts[SUPPLICANT], "eth0", PA_USER, PA_PASSWORD) ||
        !PaSupplicantWaitAuthenticated(s, 30s) || !PaPortStatusWait(u, 4, "authorised"))
        return 0;
    const int64_t identities = PaCounter(PaUnitCommand(u, "show portauth=8021x counter port=4"), "EAP Resp/Id Frames");
    const auto start = clockT::now();
    for (uint32_t k = 0; k < auths_g; k++) {
        const size_t before = Successes(s);
        PaSupplicantCli(s, {"reauthenticate"});
        if (!TestWaitUntil([&] { return Successes(s) > before; }, 20s, 1ms))
            return 0;
    }
    const double rate = auths_g / std::chrono::duration<double>(clockT::now() - start).count();
    // Each run went through the unit's machines: its Response/Identity count grew by one a run.
    const int64_t counted =
        PaCounter(PaUnitCommand(u, "show portauth=8021x counter port=4"), "EAP Resp/Id Frames") - identities;
    std::printf("  (the unit counted %lld Response/Identity frames over the %u runs)\n",
                static_cast<long long>(counted), auths_g);
    return counted >= auths_g ? rate : 0;
}

// Authentications per second of eapol_test straight to freeradius, one
// run after another from one shell in h3 (eapol_test's own -r spaces its
// re-authentications 100 ms apart, which would measure the spacing).
double Straight(paUnitT &u)
{
    std::string dir = std::filesystem::temp_directory_path().string() + "/pa-bench-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        return 0;
    std::ofstream(dir + "/eapol.conf") << PaPeerNetwork(PA_USER, PA_PASSWORD);
    const std::string once = std::string(PA_PEER_EAPOL_TEST) + " -n -t 10 -c " + dir + "/eapol.conf -a " +
                             FrontHostsAddress(SERVER) + " -p 1645 -s '" + PA_CHECK_SECRET + "'";
    const std::string loop = "for i in $(seq " + std::to_string(auths_g) + "); do " + once +
                             " > " + dir + "/last.txt 2>&1 || exit 1; done";
    const auto start = clockT::now();
    const bool ran = u.unit.hosts[SERVER]->Run({"/bin/sh", "-c", loop}, nullptr, 300s);
    const double seconds = std::chrono::duration<double>(clockT::now() - start).count();
    const std::string last = PaPeerRead(dir + "/last.txt");
    std::filesystem::remove_all(dir);
    if (!ran || last.find("\nSUCCESS") == std::string::npos) {
        std::fprintf(stderr, "eapol_test failed:\n%s\n", last.c_str());
        return 0;
    }
    return auths_g / seconds;
}

int Run()
{
    paUnitT u;
    paSupplicantT s;
    const auto end = [&](int status) {
        PaSupplicantEnd(s);
        PaUnitEnd(u);
        return status;
    };
    PaUnitStart(u, "pb", 4, SERVER, {});
    if (!u.unit.missing.empty() || !u.why.empty()) {
        std::fprintf(stderr, "pa_filter_bench: %s%s\n", u.unit.missing.c_str(), u.why.c_str());
        return end(1);
    }
    // freeradius with its thread pool, as a server under load runs.
    if (!RadiusPeerStart(u.radius, *u.unit.hosts[SERVER], false)) {
        std::fprintf(stderr, "pa_filter_bench: freeradius did not start again\n");
        return end(1);
    }
    // What needs no port authentication first: the reference and the open path.
    const double straight = Straight(u);
    const double off = Blast(u);
    std::printf("frames h1 -> h2, 60 bytes, %.0f s blast\n", BLAST_SECONDS);
    std::printf("  port authentication off          %10.0f frames/s\n", off);
    const std::string set = PaUnitConfigure(
        u, {"enable portauth=8021x", "enable portauth=8021x port=1-24 type=authenticator control=authorised",
            "set portauth=8021x port=4 type=authenticator control=auto"});
    if (!set.empty()) {
        std::fprintf(stderr, "pa_filter_bench: %s\n", set.c_str());
        return end(1);
    }
    const double on = Blast(u);
    std::printf("  802.1X on every port, authorised %10.0f frames/s\n", on);
    std::printf("  ratio on/off                     %10.3f\n", off > 0 ? on / off : 0.0);

    const double unit = ThroughTheUnit(u, s);
    std::printf("EAP-MD5 authentications, %u in a row, freeradius behind\n", auths_g);
    std::printf("  wpa_supplicant through the unit  %10.1f /s\n", unit);
    std::printf("  eapol_test straight to freeradius %9.1f /s\n", straight);
    std::printf("  ratio unit/straight              %10.3f\n", straight > 0 ? unit / straight : 0.0);
    return end(off > 0 && on > 0 && unit > 0 && straight > 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char **argv)
{
    for (int k = 1; k < argc; k++)
        if (std::strncmp(argv[k], "--auths=", 8) == 0 && std::atoi(argv[k] + 8) > 0)
            auths_g = static_cast<uint32_t>(std::atoi(argv[k] + 8));
    return Run();
}
