// Debian's DHCP clients run in host namespaces: ISC's dhclient, busybox's
// udhcpc and dhcpcd, each with its lease, pid and log files in the test's
// own directory and a hook script of the test's that applies the lease to
// the host's eth0 and logs what the client was given ("REASON|address|mask|
// routers|name servers|lease", one line per event) into NAME.log. dhcpcd
// keeps its lease and pid files in fixed places, so it runs with its own
// directories bound over them in the mount namespace `ip netns exec` gives
// it. Clients that stay running (dhclient once bound) are ended by the pid
// in their pid file. Also dnsmasq as a reference server and a scapy client
// for the messages the Linux clients do not send on demand.
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_netns.h"

inline constexpr char DHCP_DHCLIENT[] = "/usr/sbin/dhclient";
inline constexpr char DHCP_UDHCPC[] = "/usr/sbin/udhcpc";
inline constexpr char DHCP_DHCPCD[] = "/usr/sbin/dhcpcd";
inline constexpr char DHCP_DNSMASQ[] = "/usr/sbin/dnsmasq";
inline constexpr char DHCP_PYTHON[] = "/usr/bin/python3";

// dhclient's hook: the address, mask and default route on the interface,
// the name servers into NAME.resolv (in place of /etc/resolv.conf).
inline constexpr char DHCP_DHCLIENT_SCRIPT[] = R"(#!/bin/sh
case "$reason" in
BOUND|RENEW|REBIND|REBOOT)
  ip -4 addr flush dev "$interface"
  ip -4 addr add "$new_ip_address/$new_subnet_mask" dev "$interface"
  for r in $new_routers; do ip -4 route replace default via "$r" dev "$interface"; break; done
  : > "$NAME.resolv"
  for n in $new_domain_name_servers; do echo "nameserver $n" >> "$NAME.resolv"; done
  echo "$reason|$new_ip_address|$new_subnet_mask|$new_routers|$new_domain_name_servers|$new_dhcp_lease_time" >> "$NAME.log";;
EXPIRE|FAIL|RELEASE|STOP)
  ip -4 addr flush dev "$interface"
  echo "$reason|" >> "$NAME.log";;
PREINIT) ip link set dev "$interface" up;;
esac
exit 0
)";

// dhclient's configuration: one try of at most 20 s, answers at once.
inline constexpr char DHCP_DHCLIENT_CONF[] = "timeout 20;\nretry 1;\ninitial-interval 1;\nselect-timeout 0;\n"
                                             "request subnet-mask, broadcast-address, routers, "
                                             "domain-name-servers, dhcp-lease-time, dhcp-renewal-time, "
                                             "dhcp-rebinding-time;\n";

inline constexpr char DHCP_UDHCPC_SCRIPT[] = R"(#!/bin/sh
case "$1" in
bound|renew)
  ip -4 addr flush dev "$interface"
  ip -4 addr add "$ip/$subnet" dev "$interface"
  for r in $router; do ip -4 route replace default via "$r" dev "$interface"; break; done
  echo "$1|$ip|$subnet|$router|$dns|$lease" >> "$NAME.log";;
deconfig) ip -4 addr flush dev "$interface"; ip link set dev "$interface" up;;
esac
exit 0
)";

// dhcpcd configures the interface itself; its hook only logs.
inline constexpr char DHCP_DHCPCD_SCRIPT[] = R"(#!/bin/sh
case "$reason" in
BOUND|RENEW|REBIND|REBOOT|EXPIRE|RELEASE|NAK|STOP)
  echo "$reason|$new_ip_address|$new_subnet_mask|$new_routers|$new_domain_name_servers|$new_dhcp_lease_time" >> "$NAME.log";;
esac
exit 0
)";

// IPv4 DHCP only, no link-local fallback, no address probe of its own.
inline constexpr char DHCP_DHCPCD_CONF[] = "ipv4only\nnoipv4ll\nnoarp\n"
                                           "option domain_name_servers, routers, subnet_mask\n";

// What a client was last given, from its log.
struct dhcpLeaseT {
    std::string reason;  // BOUND, RENEW, REBOOT (dhclient, dhcpcd) or bound, renew (udhcpc)
    std::string address;
    std::string mask;
    std::string routers;
    std::string nameServers;
    std::string lease;  // seconds
};

// The clients of one test: their directory and the files they share.
class DhcpClients {
public:
    // Makes the directory (named `stem` and six characters) and writes the
    // scripts and configurations; Made() says whether it could.
    explicit DhcpClients(const std::string &stem)
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/" + stem + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        dir_ = pattern;
        const std::pair<const char *, const char *> files[] = {{"dhclient-script", DHCP_DHCLIENT_SCRIPT},
                                                                {"dhclient.conf", DHCP_DHCLIENT_CONF},
                                                                {"udhcpc-script", DHCP_UDHCPC_SCRIPT},
                                                                {"dhcpcd-script", DHCP_DHCPCD_SCRIPT},
                                                                {"dhcpcd.conf", DHCP_DHCPCD_CONF}};
        for (const auto &[name, text] : files) {
            std::ofstream(dir_ + "/" + name) << text;
            std::filesystem::permissions(dir_ + "/" + name, std::filesystem::perms::owner_all);
        }
        made_ = true;
    }
    ~DhcpClients()
    {
        EndAll();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }
    DhcpClients(const DhcpClients &) = delete;
    DhcpClients &operator=(const DhcpClients &) = delete;

    bool Made() const { return made_; }
    const std::string &Dir() const { return dir_; }
    // The path of the client's file with that suffix ("", ".log", ".pid", ...).
    std::string File(const std::string &name, const std::string &suffix) const { return dir_ + "/" + name + suffix; }

    // Why the three clients cannot run here; empty when they can.
    static std::string Missing()
    {
        for (const char *tool : {DHCP_DHCLIENT, DHCP_UDHCPC, DHCP_DHCPCD})
            if (!std::filesystem::exists(tool))
                return std::string(tool) + " is not installed (tools/install-deps)";
        return "";
    }

    // dhclient -1 on the host's eth0 as client `name`: whether it was bound
    // within `limit` (it then goes on in the background, renewing, until
    // Release, Stop or the destructor); its words in *output.
    ::testing::AssertionResult Dhclient(const TestNetns &host, const std::string &name, std::string *output,
                                        std::chrono::seconds limit = std::chrono::seconds(30)) const
    {
        return host.Run(DhclientArgv(name, "-1"), output, limit);
    }
    // dhclient -r: the running dhclient of `name` ended and a RELEASE sent.
    ::testing::AssertionResult DhclientRelease(const TestNetns &host, const std::string &name,
                                               std::string *output) const
    {
        return host.Run(DhclientArgv(name, "-r"), output, std::chrono::seconds(20));
    }
    // udhcpc -n -q: one lease, then it quits (eight DISCOVERs 2 s apart at
    // most, long enough for two ICMP probes of the server).
    ::testing::AssertionResult Udhcpc(const TestNetns &host, const std::string &name, std::string *output,
                                      std::chrono::seconds limit = std::chrono::seconds(30)) const
    {
        return host.Run({"env", "NAME=" + File(name, ""), DHCP_UDHCPC, "-i", "eth0", "-n", "-q", "-f", "-t", "8",
                         "-T", "2", "-s", dir_ + "/udhcpc-script", "-p", File(name, ".pid")},
                        output, limit);
    }
    // dhcpcd -1 -B: one lease in the foreground, then it quits; its lease
    // file in NAME-lib, its pid file and sockets in NAME-run.
    ::testing::AssertionResult Dhcpcd(const TestNetns &host, const std::string &name, std::string *output,
                                      std::chrono::seconds limit = std::chrono::seconds(30)) const
    {
        const std::string lib = File(name, "-lib");
        const std::string run = File(name, "-run");
        std::filesystem::create_directories(lib);
        std::filesystem::create_directories(run);
        const std::string line = "mount --bind '" + lib + "' /var/lib/dhcpcd && mount --bind '" + run +
                                 "' /run && exec " + DHCP_DHCPCD + " -4 -1 -B -t 20 -f '" + dir_ +
                                 "/dhcpcd.conf' -c '" + dir_ + "/dhcpcd-script' -e 'NAME=" + File(name, "") +
                                 "' eth0";
        return host.Run({"sh", "-c", line}, output, limit);
    }

    // The last lease the client's log shows; empty fields when none.
    dhcpLeaseT Lease(const std::string &name) const
    {
        dhcpLeaseT lease;
        std::ifstream in(File(name, ".log"));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream words(line);
            for (std::string field; std::getline(words, field, '|');)
                fields.push_back(field);
            if (fields.size() >= 6 && !fields[1].empty())
                lease = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
        }
        return lease;
    }
    // The client's log as it stands.
    std::string Log(const std::string &name) const { return Read(File(name, ".log")); }
    static std::string Read(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Ends the running client of that pid file (SIGTERM, then SIGKILL after
    // 2 s), as dhclient -x would but without a word to the server.
    static void EndByPidFile(const std::string &pidFile)
    {
        std::ifstream in(pidFile);
        long pid = 0;
        if (!(in >> pid) || pid <= 1)
            return;
        if (kill(static_cast<pid_t>(pid), SIGTERM) != 0)
            return;
        for (int k = 0; k < 20 && kill(static_cast<pid_t>(pid), 0) == 0; k++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its exit, bounded
        kill(static_cast<pid_t>(pid), SIGKILL);
        std::filesystem::remove(pidFile);
    }
    // Ends every client whose pid file is in the directory.
    void EndAll() const
    {
        if (dir_.empty())
            return;
        std::error_code error;
        for (const auto &file : std::filesystem::recursive_directory_iterator(dir_, error))
            if (file.path().extension() == ".pid")
                EndByPidFile(file.path().string());
    }

private:
    std::vector<std::string> DhclientArgv(const std::string &name, const std::string &mode) const
    {
        return {DHCP_DHCLIENT, mode,           "-v",  "-4",           "-cf", dir_ + "/dhclient.conf",
                "-lf",         File(name, ".leases"), "-pf", File(name, ".pid"), "-sf", dir_ + "/dhclient-script",
                "-e",          "NAME=" + File(name, ""), "eth0"};
    }

    std::string dir_;
    bool made_ = false;
};

// The host's eth0 addresses as `ip -4 -o addr` prints them.
inline std::string DhcpHostAddresses(const TestNetns &host)
{
    std::string shown;
    host.Run({"ip", "-4", "-o", "addr", "show", "dev", "eth0"}, &shown);
    return shown;
}
inline std::string DhcpHostRoutes(const TestNetns &host)
{
    std::string shown;
    host.Run({"ip", "-4", "route", "show"}, &shown);
    return shown;
}

// A MAC address as the unit writes a hardware address: "aa-bb-cc-dd-ee-ff".
inline std::string DhcpHyphenated(std::string mac)
{
    for (char &c : mac)
        if (c == ':')
            c = '-';
    return mac;
}

// dnsmasq serving DHCP only (no DNS) on one interface of a namespace, its
// leases, pid and log in `dir`; ended by its pid.
class DhcpDnsmasq {
public:
    DhcpDnsmasq(const TestNetns &ns, const std::string &dir, const std::string &interface,
                const std::vector<std::string> &options)
        : pidFile_(dir + "/dnsmasq.pid"), logFile_(dir + "/dnsmasq.log")
    {
        std::vector<std::string> argv = {DHCP_DNSMASQ,
                                         "-k",
                                         "--port=0",
                                         "--no-resolv",
                                         "--no-hosts",
                                         "--bind-interfaces",
                                         "--interface=" + interface,
                                         "--dhcp-leasefile=" + dir + "/dnsmasq.leases",
                                         "--pid-file=" + pidFile_,
                                         "--log-dhcp",
                                         "--log-facility=" + logFile_};
        argv.insert(argv.end(), options.begin(), options.end());
        process_ = std::make_unique<TestProcess>(argv, &ns);
    }
    ~DhcpDnsmasq()
    {
        DhcpClients::EndByPidFile(pidFile_);
        int status = -1;
        process_->Wait(std::chrono::seconds(2), &status);
    }
    DhcpDnsmasq(const DhcpDnsmasq &) = delete;
    DhcpDnsmasq &operator=(const DhcpDnsmasq &) = delete;

    // Whether it serves within `limit`.
    bool Started(std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Log().find("DHCP, IP range") == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the poll's step
        }
        return true;
    }
    std::string Log() const { return DhcpClients::Read(logFile_); }

private:
    std::string pidFile_;
    std::string logFile_;
    std::unique_ptr<TestProcess> process_;
};
