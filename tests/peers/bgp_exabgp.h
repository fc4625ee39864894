// exabgp as a route injector in a namespace: one session to each of its
// neighbours and an API process that sends the same N /32 prefixes to all
// of them at once (`announce attributes ... nlri`, a batch of prefixes a
// line, next hop self), then withdraws them, each on a trigger file in the
// injector's directory, as fast as the neighbours read them (exabgp's
// reactor loop at 10 ms). exabgp runs in the foreground with its log in that
// directory and is ended by pid with the process record; the directory
// goes with BgpExabgpEnd.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_netns.h"

inline const std::string BGP_EXABGP = "/usr/sbin/exabgp";

// One session of the injector: its own address, the neighbour's and the
// neighbour's AS.
struct bgpExabgpNeighbourT {
    std::string local;
    std::string address;
    uint32_t as = 0;
};

struct bgpExabgpT {
    std::string dir;  // configuration, API script, trigger files and log
    std::unique_ptr<TestProcess> exabgp;
};

// The API process: on the file "announce" in its directory it writes the
// announcement of the `count` /32s from `first` (a 32-bit address) in lines
// of `batch` prefixes, then "announce.sent"; the same for "withdraw". It
// ends when exabgp is gone (exabgp starts it in a session of its own, so
// the end of exabgp's process group leaves it) or after an hour.
inline constexpr const char *BGP_EXABGP_FEED = R"(import os, sys, time
directory, first, count, batch = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
exabgp = os.getppid()
def prefixes(start):
    return ' '.join('%d.%d.%d.%d/32' % (a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255)
                    for a in range(first + start, first + min(start + batch, count)))
deadline = time.time() + 3600
for verb in ('announce', 'withdraw'):
    while not os.path.exists(os.path.join(directory, verb)):
        if time.time() > deadline or os.getppid() != exabgp:
            sys.exit(0)
        time.sleep(0.02)  # the poll's step
    for start in range(0, count, batch):
        sys.stdout.write('%s attributes origin igp next-hop self nlri %s\n' % (verb, prefixes(start)))
    sys.stdout.flush()
    open(os.path.join(directory, verb + '.sent'), 'w').close()
# exabgp starts an API process that ends again, which would send it all
# once more: this one stays until exabgp goes.
while time.time() < deadline and os.getppid() == exabgp:
    time.sleep(0.2)  # the watch's step
)";

// Why the injector cannot run here; empty when it can.
inline std::string BgpExabgpMissing()
{
    if (!std::filesystem::exists(BGP_EXABGP))
        return "exabgp is not installed (tools/install-deps)";
    if (!std::filesystem::exists("/usr/bin/python3"))
        return "/usr/bin/python3 is not installed";
    return "";
}

// Starts exabgp in the namespace (router ID `routerId`, AS `as`) with a
// session of hold time `holdTime` to each neighbour and the API process of
// `count` prefixes from `first`: empty when it runs, else why not.
inline std::string BgpExabgpStart(bgpExabgpT &e, const TestNetns &ns, const std::string &name,
                                  const std::string &routerId, uint32_t as,
                                  const std::vector<bgpExabgpNeighbourT> &neighbours, uint32_t first,
                                  uint32_t count, uint32_t batch = 500, uint32_t holdTime = 30)
{
    e.dir = FrontHostsTempDir(name + "-exabgp-");
    if (e.dir.empty())
        return "no exabgp directory for " + name;
    std::ofstream(e.dir + "/feed.py") << BGP_EXABGP_FEED;
    std::ofstream config(e.dir + "/exabgp.conf");
    config << "process feed {\n run /usr/bin/python3 " << e.dir << "/feed.py " << e.dir << " " << first << " "
           << count << " " << batch << ";\n encoder text;\n}\n";
    for (const bgpExabgpNeighbourT &n : neighbours)
        config << "neighbor " << n.address << " {\n router-id " << routerId << ";\n local-address " << n.local
               << ";\n local-as " << as << ";\n peer-as " << n.as
               << ";\n hold-time " << holdTime << ";\n group-updates true;\n family { ipv4 unicast; }\n"
                  " api { processes [ feed ]; }\n}\n";
    config.close();
    if (!config)
        return "no exabgp configuration for " + name;
    e.exabgp = std::make_unique<TestProcess>(
        std::vector<std::string>{"/usr/bin/env", "exabgp.daemon.user=root", "exabgp.daemon.daemonize=false",
                                 "exabgp.daemon.drop=false", "exabgp.api.ack=false", "exabgp.api.cli=false",
                                 "exabgp.log.destination=" + e.dir + "/exabgp.log", "exabgp.log.processes=false",
                                 "exabgp.log.routes=false", "exabgp.log.parser=false", "exabgp.tcp.bind=",
                                 // a loop of 10 ms, not exabgp's second: with that it writes about
                                 // 80 UPDATEs a second whatever the neighbour takes
                                 "exabgp.reactor.speed=0.01",
                                 BGP_EXABGP, e.dir + "/exabgp.conf"},
        &ns);
    return "";
}

// Sends the prefixes ("announce") or withdraws them ("withdraw") to every
// neighbour at once.
inline void BgpExabgpTrigger(const bgpExabgpT &e, const std::string &verb) { std::ofstream(e.dir + "/" + verb) << ""; }

// Whether the API process has handed all of that verb's lines to exabgp.
inline bool BgpExabgpSent(const bgpExabgpT &e, const std::string &verb)
{
    return std::filesystem::exists(e.dir + "/" + verb + ".sent");
}

// The end of exabgp's log, for a failure's message.
inline std::string BgpExabgpLog(const bgpExabgpT &e)
{
    std::ifstream in(e.dir + "/exabgp.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

inline void BgpExabgpEnd(bgpExabgpT &e)
{
    e.exabgp.reset();
    if (!e.dir.empty())
        std::filesystem::remove_all(e.dir);
    e.dir.clear();
}
