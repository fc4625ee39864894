#include "dhcp_bench_peers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dhcp_clients.h"

volatile std::sig_atomic_t dhcpBenchStop_g = 0;

namespace {

using namespace std::chrono_literals;

void onStop_f(int) { dhcpBenchStop_g = 1; }

// The number after `label` in the block that starts at `block`; -1 when
// either is missing.
double figure(const std::string &out, const std::string &block, const std::string &label)
{
    const size_t from = block.empty() ? 0 : out.find(block);
    const size_t at = from == std::string::npos ? from : out.find(label, from);
    if (at == std::string::npos)
        return -1;
    return std::strtod(out.c_str() + at + label.size(), nullptr);
}

}  // namespace

bool DhcpBenchPrepare(const std::string &bench, std::initializer_list<const char *> tools, const std::string &stem,
                      std::string *directory)
{
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    for (const char *tool : tools)
        if (!std::filesystem::exists(tool)) {
            std::fprintf(stderr, "%s: %s is needed (tools/install-deps --bench)\n", bench.c_str(), tool);
            return false;
        }
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    *directory = pattern;
    return true;
}

perfdhcpRunT PerfdhcpRun(const TestNetns &client, const std::vector<std::string> &arguments,
                         std::chrono::seconds limit, const std::string &who)
{
    std::vector<std::string> argv = {BENCH_PERFDHCP};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string out;
    client.Run(argv, &out, limit);
    perfdhcpRunT result;
    result.rate = figure(out, "", "Rate: ");
    result.discoverSent = static_cast<long>(figure(out, "DISCOVER-OFFER", "sent packets: "));
    result.discoverDrops = static_cast<long>(figure(out, "DISCOVER-OFFER", "drops: "));
    result.requestSent = static_cast<long>(figure(out, "REQUEST-ACK", "sent packets: "));
    result.requestDrops = static_cast<long>(figure(out, "REQUEST-ACK", "drops: "));
    result.ran = result.rate >= 0;
    if (!result.ran)
        std::fprintf(stderr, "perfdhcp against %s: %s\n", who.c_str(), out.c_str());
    return result;
}

BenchKea::BenchKea(const TestNetns &ns, const std::string &dir, const std::string &members)
    : dir_(dir), pidFile_(dir + "/kea.kea-dhcp4.pid")  // kea names its pid file after the configuration
{
    std::error_code ignored;
    for (const char *stale : {"/kea.leases", "/kea.leases.2", "/kea.log"})
        std::filesystem::remove(dir + stale, ignored);
    std::ofstream(dir + "/kea.json") << "{\"Dhcp4\": {\n"
                                     << members
                                     << "\n  \"lease-database\": {\"type\": \"memfile\", \"persist\": true, "
                                        "\"name\": \""
                                     << dir
                                     << "/kea.leases\", \"lfc-interval\": 0},\n"
                                        "  \"loggers\": [{\"name\": \"kea-dhcp4\", \"output_options\": "
                                        "[{\"output\": \""
                                     << dir << "/kea.log\"}], \"severity\": \"WARN\"}]\n}}\n";
    process_ = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "KEA_PIDFILE_DIR=" + dir, "KEA_LOCKFILE_DIR=" + dir, BENCH_KEA, "-c",
                                 dir + "/kea.json"},
        &ns);
}

BenchKea::~BenchKea()
{
    DhcpClients::EndByPidFile(pidFile_);
    int status = -1;
    process_->Wait(5s, &status);
}

bool BenchKea::Started() const
{
    for (int k = 0; k < 100 && !dhcpBenchStop_g; k++) {
        if (std::filesystem::exists(pidFile_)) {
            std::this_thread::sleep_for(1s);  // its sockets open after the pid file
            return true;
        }
        std::this_thread::sleep_for(100ms);  // the poll's step
    }
    return false;
}

std::string BenchKea::Log() const
{
    return DhcpClients::Read(dir_ + "/kea.log");
}
