// What the DHCP client's booted peers tests share: a unit (dhcp_unit_peers.h,
// without the server's vlan10) whose vlan70 is untagged on front port 1,
// host h1 on that port with 198.18.70.1/24 running the server of the file
// (dnsmasq, ISC's dhcpd in the foreground or kea-dhcp4, each with its
// configuration, pid, lease and log files in the test's directory and ended
// by its pid); the client's block of SHOW DHCP, vlan70's row of SHOW IP
// INTERFACE, and option 61 as tcpdump prints it (DhcpTcpdumpText).
#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "dhcp_unit_peers.h"

inline constexpr char DHCP_CLIENT_SERVER[] = "198.18.70.1";
inline constexpr uint32_t DHCP_CLIENT_HOST = 0;  // h1, on front port 1
inline constexpr char DHCP_CLIENT_ADD[] = "add ip interface=vlan70 ipaddress=dhcp";
inline constexpr char DHCP_CLIENT_DELETE[] = "delete ip interface=vlan70";
// vlan70's logical interface as SHOW IP INTERFACE names it.
inline constexpr char DHCP_CLIENT_INTERFACE[] = "vlan70";

// The boot of a client suite: vlan70 on port 1 and IP enabled, then the
// suite's lines; the client is started by each test.
inline dhcpPlanT DhcpClientPlan(const std::string &tag, const std::vector<std::string> &lines = {})
{
    dhcpPlanT plan;
    plan.tag = tag;
    plan.serverVlan = false;
    plan.lines = {"create vlan=v70 vid=70", "add vlan=70 port=1", "enable ip"};
    plan.lines.insert(plan.lines.end(), lines.begin(), lines.end());
    return plan;
}

// One client of SHOW DHCP's "DHCP Client" block.
struct dhcpShownClientT {
    std::string interface;
    std::string clientId;  // hexadecimal text, "0a-72-..."
    std::string state;
    std::string server;
    std::string address;
    std::string mask;
    std::string gateway;
    std::string dns;  // the first server
    std::string lease;
};

// The first client SHOW DHCP lists; empty fields when none.
inline dhcpShownClientT DhcpClientShown(const std::string &shown)
{
    dhcpShownClientT client;
    const size_t at = shown.find("\r\nDHCP Client\r\n");
    if (at == std::string::npos)
        return client;
    const std::string block = shown.substr(at);
    const std::pair<const char *, std::string *> fields[] = {{"Interface", &client.interface},
                                                             {"Client Identifier", &client.clientId},
                                                             {"State", &client.state},
                                                             {"Server", &client.server},
                                                             {"Assigned IP", &client.address},
                                                             {"Assigned Mask", &client.mask},
                                                             {"Assigned Gateway", &client.gateway},
                                                             {"Assigned DNS", &client.dns},
                                                             {"Assigned Lease", &client.lease}};
    for (const auto &[label, value] : fields) {
        std::smatch match;
        if (std::regex_search(block, match, std::regex("\r\n  " + std::string(label) + " \\.+ ([^ \r]+)")))
            *value = match[1];
    }
    return client;
}

// A logical interface's address and mask as SHOW IP INTERFACE's two-line
// row gives them (the first address of each line); empty when not listed.
struct dhcpShownIntT {
    std::string address;
    std::string mask;
};
inline dhcpShownIntT DhcpClientInterfaceShown(const std::string &shown, const std::string &name)
{
    std::smatch match;
    const std::regex row("\n" + name +
                         "[# ]+[^\r\n]*? ([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+) [^\r\n]*\r\n"
                         "[^\r\n]*? ([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+) ");
    if (!std::regex_search(shown, match, row))
        return {};
    return {match[1], match[2]};
}

// Whether SHOW IP ROUTE has the default route through `gateway` on vlan70.
inline bool DhcpClientDefaultRoute(const std::string &shown, const std::string &gateway)
{
    std::string escaped;
    for (char c : gateway)
        escaped += c == '.' ? std::string("\\.") : std::string(1, c);
    return std::regex_search(shown, std::regex("\n0\\.0\\.0\\.0 +0\\.0\\.0\\.0 +" + escaped + " +vlan70"));
}

// The text tcpdump prints for bytes, in quotes: a byte with the top bit set
// gets "M-" and is printed without it, a control character as "^" and the
// character with bit 6 flipped (^@ is 0, ^? is 127). Read back, the text is
// ambiguous ("M-^^@" is DE 00 or 9E 40), so tests compare what a known value
// prints.
inline std::string DhcpTcpdumpText(const std::vector<uint8_t> &bytes)
{
    std::string text = "\"";
    for (uint8_t c : bytes) {
        if (c & 0x80) {
            text += "M-";
            c &= 0x7f;
        }
        if (c < 0x20 || c == 0x7f) {
            text += '^';
            c ^= 0x40;
        }
        text += static_cast<char>(c);
    }
    return text + "\"";
}

// The bytes of a hexadecimal text with or without separators ("0a-72-cc",
// "0a:72:cc").
inline std::vector<uint8_t> DhcpHexBytes(const std::string &text)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t k = 0; k + 1 < digits.size(); k += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(k, 2), nullptr, 16)));
    return bytes;
}

// The vlan70 MAC address the unit sends from, from the first DISCOVER.
inline std::string DhcpClientMac(const std::vector<dhcpSeenT> &seen)
{
    for (const dhcpSeenT &m : seen)
        if (m.type == "Discover" && m.clientId.rfind("ether ", 0) == 0)
            return m.clientId.substr(6);
    return "";
}

// The messages of that type, in order.
inline std::vector<dhcpSeenT> DhcpOfType(const std::vector<dhcpSeenT> &seen, const std::string &type)
{
    std::vector<dhcpSeenT> found;
    for (const dhcpSeenT &m : seen)
        if (m.type == type)
            found.push_back(m);
    return found;
}

// A server daemon in a namespace that stays in the foreground: its output
// into its log file in the test's directory, ready once the log shows
// `ready`, ended by the pid in its pid file (then by the process itself).
class DhcpDaemon {
public:
    DhcpDaemon(const TestNetns &ns, const std::string &pidFile, const std::string &logFile,
               const std::vector<std::string> &argv, const std::vector<std::string> &environment = {})
        : pidFile_(pidFile), logFile_(logFile)
    {
        std::string line = "exec env";
        for (const std::string &setting : environment)
            line += " '" + setting + "'";
        for (const std::string &word : argv)
            line += " '" + word + "'";
        process_ =
            std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line + " >'" + logFile + "' 2>&1"}, &ns);
    }
    ~DhcpDaemon()
    {
        DhcpClients::EndByPidFile(pidFile_);
        int status = -1;
        process_->Wait(std::chrono::seconds(2), &status);
    }
    DhcpDaemon(const DhcpDaemon &) = delete;
    DhcpDaemon &operator=(const DhcpDaemon &) = delete;

    bool Ready(const std::string &ready, std::chrono::milliseconds limit) const
    {
        return DhcpWait([&] { return FrontHostsHas(Log(), ready); }, limit);
    }
    std::string Log() const { return DhcpClients::Read(logFile_); }

private:
    std::string pidFile_;
    std::string logFile_;
    std::unique_ptr<TestProcess> process_;
};

inline constexpr char DHCP_DHCPD[] = "/usr/sbin/dhcpd";
inline constexpr char DHCP_KEA[] = "/usr/sbin/kea-dhcp4";

// ISC's dhcpd in the foreground (-d: its log on standard error) on the
// host's eth0 with that configuration, as dhcpd.conf, dhcpd.leases,
// dhcpd.pid and dhcpd.log (appended to, one daemon after another) in `dir`.
inline std::unique_ptr<DhcpDaemon> DhcpDhcpdStart(const TestNetns &host, const std::string &dir,
                                                  const std::string &configuration)
{
    std::ofstream(dir + "/dhcpd.conf") << configuration;
    std::ofstream(dir + "/dhcpd.leases", std::ios::app).flush();
    auto daemon = std::make_unique<DhcpDaemon>(
        host, dir + "/dhcpd.pid", dir + "/dhcpd.log",
        std::vector<std::string>{DHCP_DHCPD, "-d", "-4", "-cf", dir + "/dhcpd.conf", "-lf", dir + "/dhcpd.leases",
                                 "-pf", dir + "/dhcpd.pid", "eth0"});
    return daemon->Ready("Server starting service.", std::chrono::seconds(10)) ? std::move(daemon) : nullptr;
}

// kea-dhcp4 on the host's eth0 with that Dhcp4 subnet list (JSON), its
// configuration, lease file, log (its standard output), pid and lock files
// in `dir`.
inline std::unique_ptr<DhcpDaemon> DhcpKeaStart(const TestNetns &host, const std::string &dir,
                                                const std::string &subnets, uint32_t lifetime)
{
    std::ofstream(dir + "/kea.json")
        << "{\"Dhcp4\": {\"interfaces-config\": {\"interfaces\": [\"eth0\"], \"dhcp-socket-type\": \"raw\"},\n"
        << " \"lease-database\": {\"type\": \"memfile\", \"name\": \"" << dir << "/kea-leases4.csv\", "
        << "\"lfc-interval\": 0},\n \"valid-lifetime\": " << lifetime << ",\n \"subnet4\": " << subnets << ",\n"
        << " \"loggers\": [{\"name\": \"kea-dhcp4\", \"output_options\": [{\"output\": \"stdout\"}], "
        << "\"severity\": \"INFO\"}]}}\n";
    auto daemon = std::make_unique<DhcpDaemon>(
        host, dir + "/kea.kea-dhcp4.pid", dir + "/kea.log", std::vector<std::string>{DHCP_KEA, "-c", dir + "/kea.json"},
        std::vector<std::string>{"KEA_PIDFILE_DIR=" + dir, "KEA_LOCKFILE_DIR=" + dir});
    return daemon->Ready("DHCP4_STARTED", std::chrono::seconds(10)) ? std::move(daemon) : nullptr;
}
