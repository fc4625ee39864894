// 802.1X peers of booted tests, from Debian packages: wpa_supplicant on its
// wired driver as the supplicant on a host's interface (EAPOL version 1,
// no scanning, EAP-MD5 with an identity and password), read and driven
// through wpa_cli on its own control directory; eapol_test, which checks
// the freeradius EAP set-up of radius_peers.h straight over RADIUS; and
// hostapd's wired driver, the stand-in authenticator of the fixture's own
// check. Each program runs in a namespace, is started by the test and ended
// by its pid. As root; the tests skip without the programs.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "radius_peers.h"
#include "test_netns.h"

inline constexpr char PA_PEER_SUPPLICANT[] = "/usr/sbin/wpa_supplicant";
inline constexpr char PA_PEER_CLI[] = "/usr/sbin/wpa_cli";
inline constexpr char PA_PEER_EAPOL_TEST[] = "/usr/bin/eapol_test";
inline constexpr char PA_PEER_HOSTAPD[] = "/usr/sbin/hostapd";

inline std::string PaPeerMissing()
{
    for (const char *tool : {PA_PEER_SUPPLICANT, PA_PEER_CLI, PA_PEER_EAPOL_TEST, PA_PEER_HOSTAPD})
        if (!std::filesystem::exists(tool))
            return std::string("no ") + tool;
    return RadiusPeerMissing();
}

inline std::string PaPeerRead(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The network block of an EAP-MD5 identity, as wpa_supplicant and
// eapol_test both read it.
inline std::string PaPeerNetwork(const std::string &identity, const std::string &password)
{
    return "network={\n\tkey_mgmt=IEEE8021X\n\teap=MD5\n\tidentity=\"" + identity + "\"\n\tpassword=\"" + password +
           "\"\n\teapol_flags=0\n}\n";
}

// eapol_test of the identity and password straight to the RADIUS server at
// address:port from namespace `ns` (-n: EAP-MD5 gives no keys): empty when
// the outcome is `success` (else freeradius's Access-Reject), otherwise
// eapol_test's words. The reply attributes
// freeradius sent are in *output.
inline std::string PaPeerEapolTest(const TestNetns &ns, const std::string &address, uint32_t port,
                                   const std::string &secret, const std::string &identity,
                                   const std::string &password, bool success = true, std::string *output = nullptr)
{
    std::string dir = std::filesystem::temp_directory_path().string() + "/pa-eapol-test-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        return "no directory for eapol_test";
    std::ofstream(dir + "/eapol.conf") << PaPeerNetwork(identity, password);
    std::string words;
    const bool ran = ns.Run({PA_PEER_EAPOL_TEST, "-n", "-t", "5", "-c", dir + "/eapol.conf", "-a", address, "-p",
                             std::to_string(port), "-s", secret},
                            &words, std::chrono::seconds(20));
    std::filesystem::remove_all(dir);
    if (output != nullptr)
        *output = words;
    const bool accepted = ran && words.find("\nSUCCESS") != std::string::npos;
    const bool rejected = words.find("(Access-Reject)") != std::string::npos;
    return (success ? accepted : rejected && !accepted) ? "" : "eapol_test: " + words;
}

// A Linux bridge br0 in `ns` over the interfaces, the first the uplink
// towards the authenticator, the others stations' links: no spanning tree,
// and group_fwd_mask 8 so that it forwards the PAE group address
// 01-80-C2-00-00-03 it would otherwise keep to itself. A supplicant sends
// to that address, so without more each station would hear the others'
// EAP responses and take them for its authenticator's; an nftables rule
// lets EAPOL go between the uplink and a station only, as a port-access
// aware hub does. False when a step failed.
inline bool PaBridgeMake(const TestNetns &ns, const std::vector<std::string> &members)
{
    if (members.empty() || !ns.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "0", "forward_delay",
                                    "0", "group_fwd_mask", "8"}))
        return false;
    for (const std::string &member : members)
        if (!ns.Run({"ip", "link", "set", "dev", member, "master", "br0"}))
            return false;
    const std::string script = "table bridge pa {\n\tchain forward {\n\t\ttype filter hook forward priority 0;\n"
                               "\t\tiifname != \"" + members[0] + "\" oifname != \"" + members[0] +
                               "\" ether type 0x888e drop\n\t}\n}\n";
    return ns.Run({"/bin/sh", "-c", "printf '%s' '" + script + "' | nft -f -"}) &&
           ns.Run({"ip", "link", "set", "br0", "up"});
}

// A wpa_supplicant on one interface of a namespace: its configuration,
// control socket and log in a temporary directory.
struct paSupplicantT {
    std::string dir;
    std::string interface;
    const TestNetns *ns = nullptr;
    std::unique_ptr<TestProcess> process;
};

// Starts wpa_supplicant -D wired on the interface with the identity and
// password (a running one is ended first); true once its control socket
// answers. Its debug output (-d) is DIR/supplicant.log.
inline bool PaSupplicantStart(paSupplicantT &s, const TestNetns &ns, const std::string &interface,
                              const std::string &identity, const std::string &password)
{
    s.process.reset();
    if (s.dir.empty()) {
        std::string dir = std::filesystem::temp_directory_path().string() + "/pa-supplicant-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr)
            return false;
        s.dir = dir;
    }
    s.ns = &ns;
    s.interface = interface;
    std::filesystem::remove_all(s.dir + "/ctrl");
    std::ofstream(s.dir + "/wpa.conf") << "ctrl_interface=" << s.dir << "/ctrl\neapol_version=1\nap_scan=0\n"
                                       << PaPeerNetwork(identity, password);
    s.process = std::make_unique<TestProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 std::string("exec ") + PA_PEER_SUPPLICANT + " -d -D wired -i " + interface + " -c " +
                                     s.dir + "/wpa.conf >" + s.dir + "/supplicant.log 2>&1"},
        &ns);
    return TestWaitUntil([&] { return ns.Run({PA_PEER_CLI, "-p", s.dir + "/ctrl", "-i", interface, "ping"}); },
                         std::chrono::seconds(10), std::chrono::milliseconds(100));
}

// wpa_cli's answer to the command (status, logoff, logon, reauthenticate).
inline std::string PaSupplicantCli(const paSupplicantT &s, const std::vector<std::string> &command)
{
    std::vector<std::string> argv = {PA_PEER_CLI, "-p", s.dir + "/ctrl", "-i", s.interface};
    argv.insert(argv.end(), command.begin(), command.end());
    std::string output;
    if (s.ns == nullptr || !s.ns->Run(argv, &output))
        return "";
    return output;
}

// wpa_cli status as name=value pairs ("Supplicant PAE state",
// "suppPortStatus", "EAP state", ...).
inline std::map<std::string, std::string> PaSupplicantStatus(const paSupplicantT &s)
{
    std::map<std::string, std::string> status;
    std::istringstream lines(PaSupplicantCli(s, {"status"}));
    for (std::string line; std::getline(lines, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            status[line.substr(0, eq)] = line.substr(eq + 1);
    return status;
}

// Whether wpa_cli reports the supplicant PAE authenticated and its port
// authorised.
inline bool PaSupplicantAuthenticated(const paSupplicantT &s)
{
    const auto status = PaSupplicantStatus(s);
    const auto pae = status.find("Supplicant PAE state");
    const auto port = status.find("suppPortStatus");
    return pae != status.end() && pae->second == "AUTHENTICATED" && port != status.end() &&
           port->second == "Authorized";
}

// Waits until the supplicant is authenticated; false at the limit.
inline bool PaSupplicantWaitAuthenticated(const paSupplicantT &s,
                                          std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return TestWaitUntil([&] { return PaSupplicantAuthenticated(s); }, limit, std::chrono::milliseconds(200));
}

inline std::string PaSupplicantLog(const paSupplicantT &s) { return PaPeerRead(s.dir + "/supplicant.log"); }

// Ends the supplicant by its pid and removes its directory.
inline void PaSupplicantEnd(paSupplicantT &s)
{
    s.process.reset();
    if (!s.dir.empty())
        std::filesystem::remove_all(s.dir);
    s.dir.clear();
}

// hostapd's wired driver on an interface as an 802.1X authenticator whose
// RADIUS server is at address:port with the secret.
struct paHostapdT {
    std::string dir;
    std::unique_ptr<TestProcess> process;
};

// Starts it in the namespace; true once it has brought the interface up
// as an authenticator ("interface state ... ENABLED" in its debug output).
// With `groupAddress` it sends EAPOL to the PAE group address, else to each
// supplicant's own MAC (several supplicants on one link).
inline bool PaHostapdStart(paHostapdT &h, const TestNetns &ns, const std::string &interface,
                           const std::string &address, uint32_t port, const std::string &secret,
                           bool groupAddress = true)
{
    std::string dir = std::filesystem::temp_directory_path().string() + "/pa-hostapd-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        return false;
    h.dir = dir;
    std::ofstream(dir + "/hostapd.conf") << "interface=" << interface << "\ndriver=wired\nieee8021x=1\n"
                                         << "eapol_version=1\nuse_pae_group_addr=" << (groupAddress ? 1 : 0)
                                         << "\neap_reauth_period=0\n"
                                         << "own_ip_addr=" << address << "\nnas_identifier=stand-in\n"
                                         << "auth_server_addr=" << address << "\nauth_server_port=" << port
                                         << "\nauth_server_shared_secret=" << secret << "\n";
    h.process = std::make_unique<TestProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 std::string("exec ") + PA_PEER_HOSTAPD + " -d " + dir + "/hostapd.conf >" + dir +
                                     "/hostapd.log 2>&1"},
        &ns);
    return TestWaitUntil([&] { return RadiusPeerHas(PaPeerRead(h.dir + "/hostapd.log"), "ENABLED"); },
                         std::chrono::seconds(10), std::chrono::milliseconds(100));
}

inline std::string PaHostapdLog(const paHostapdT &h) { return PaPeerRead(h.dir + "/hostapd.log"); }

inline void PaHostapdEnd(paHostapdT &h)
{
    h.process.reset();
    if (!h.dir.empty())
        std::filesystem::remove_all(h.dir);
    h.dir.clear();
}
