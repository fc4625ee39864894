// Debian's freeradius as the RADIUS server of booted tests: a configuration
// directory written in a temporary folder (radiusd.conf with the listen
// sections on the ports given, one client entry per address and secret,
// the users in mods-config/files/authorize, accounting to a detail file),
// the server started in a namespace as `freeradius -f -X -d DIR` with its
// debug output in DIR/debug.log, and ended by its pid. radtest checks a
// set-up before a unit relies on it. As root; the tests skip without the
// programs.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "test_netns.h"
#include "test_unit.h"

inline constexpr char RADIUS_PEER_SERVER[] = "/usr/sbin/freeradius";
inline constexpr char RADIUS_PEER_RADTEST[] = "/usr/bin/radtest";
inline constexpr char RADIUS_PEER_RADCLIENT[] = "/usr/bin/radclient";

struct radiusPeerClientT {
    std::string address;
    std::string secret;
};

struct radiusPeerUserT {
    std::string name;
    std::string password;
    std::string reply;  // reply items for the accept ("Service-Type = Administrative-User"), none when empty
};

struct radiusPeerSetupT {
    std::string address;  // the listen address
    uint32_t authPort = 1645;
    uint32_t acctPort = 1646;
    std::vector<radiusPeerClientT> clients;
    std::vector<radiusPeerUserT> users;
    bool eap = false;  // also EAP-MD5 through the eap module (802.1X authenticators and eapol_test)
};

struct radiusPeerT {
    std::string dir;  // the configuration directory, removed at the end
    radiusPeerSetupT setup;
    const TestNetns *ns = nullptr;
    std::unique_ptr<TestProcess> server;
};

inline bool RadiusPeerHas(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

inline std::string RadiusPeerMissing()
{
    for (const char *tool : {RADIUS_PEER_SERVER, RADIUS_PEER_RADTEST, RADIUS_PEER_RADCLIENT})
        if (!std::filesystem::exists(tool))
            return std::string("no ") + tool;
    return "";
}

// The configuration: the least freeradius 3 needs to answer PAP and CHAP
// logins from the files module and to write accounting to DIR/acct/detail;
// with `eap` also EAP-MD5 challenges on the same users' passwords (the eap
// module answers requests that carry an EAP-Message and leaves the others
// to PAP and CHAP).
inline std::string RadiusPeerConfig(const std::string &dir, const radiusPeerSetupT &s)
{
    std::ostringstream c;
    c << "prefix = /usr\nexec_prefix = /usr\nsysconfdir = /etc\nlocalstatedir = /var\nsbindir = /usr/sbin\n"
      << "logdir = " << dir << "/log\nraddbdir = " << dir << "\nradacctdir = " << dir << "/acct\n"
      << "name = freeradius\nconfdir = ${raddbdir}\nmodconfdir = ${confdir}/mods-config\n"
      << "run_dir = " << dir << "/run\ndb_dir = ${raddbdir}\nlibdir = /usr/lib/freeradius\n"
      << "pidfile = ${run_dir}/${name}.pid\nmax_request_time = 30\ncleanup_delay = 0\nmax_requests = 1024\n"
      << "hostname_lookups = no\n"
      << "log {\n\tdestination = files\n\tfile = ${logdir}/radius.log\n}\n"
      << "security {\n\tallow_core_dumps = no\n\tmax_attributes = 200\n\treject_delay = 0\n"
      << "\tstatus_server = no\n}\n"
      << "thread pool {\n\tstart_servers = 1\n\tmax_servers = 4\n\tmin_spare_servers = 1\n"
      << "\tmax_spare_servers = 4\n\tmax_requests_per_server = 0\n}\n";
    for (size_t k = 0; k < s.clients.size(); k++)
        c << "client c" << k << " {\n\tipaddr = " << s.clients[k].address << "\n\tsecret = \"" << s.clients[k].secret
          << "\"\n\trequire_message_authenticator = no\n}\n";
    c << "modules {\n\tpap {\n\t}\n\tchap {\n\t}\n"
      << "\tfiles {\n\t\tfilename = ${modconfdir}/files/authorize\n\t}\n"
      << "\tdetail {\n\t\tfilename = ${radacctdir}/detail\n\t\tpermissions = 0600\n\t\theader = \"%t\"\n\t}\n";
    if (s.eap)
        c << "\teap {\n\t\tdefault_eap_type = md5\n\t\ttimer_expire = 60\n\t\tignore_unknown_eap_types = no\n"
          << "\t\tmax_sessions = 4096\n\t\tmd5 {\n\t\t}\n\t}\n";
    c << "}\n"
      << "server default {\n"
      << "\tlisten {\n\t\ttype = auth\n\t\tipaddr = " << s.address << "\n\t\tport = " << s.authPort << "\n\t}\n"
      << "\tlisten {\n\t\ttype = acct\n\t\tipaddr = " << s.address << "\n\t\tport = " << s.acctPort << "\n\t}\n"
      << "\tauthorize {\n\t\tfiles\n" << (s.eap ? "\t\teap {\n\t\t\tok = return\n\t\t}\n" : "")
      << "\t\tpap\n\t\tchap\n\t}\n"
      << "\tauthenticate {\n\t\tAuth-Type PAP {\n\t\t\tpap\n\t\t}\n\t\tAuth-Type CHAP {\n\t\t\tchap\n\t\t}\n"
      << (s.eap ? "\t\tAuth-Type EAP {\n\t\t\teap\n\t\t}\n" : "") << "\t}\n"
      << "\tpreacct {\n\t}\n\taccounting {\n\t\tdetail\n\t}\n\tpost-auth {\n\t}\n}\n";
    return c.str();
}

// Writes the configuration directory in the temporary folder: empty when
// written, else why not.
inline std::string RadiusPeerWrite(radiusPeerT &peer, const radiusPeerSetupT &setup)
{
    peer.setup = setup;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/radius-peer-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "no configuration directory";
    peer.dir = pattern;
    for (const char *sub : {"/mods-config/files", "/log", "/acct", "/run"})
        std::filesystem::create_directories(peer.dir + sub);
    std::ofstream(peer.dir + "/radiusd.conf") << RadiusPeerConfig(peer.dir, setup);
    std::ofstream users(peer.dir + "/mods-config/files/authorize");
    for (const radiusPeerUserT &user : setup.users) {
        users << user.name << " Cleartext-Password := \"" << user.password << "\"\n";
        if (!user.reply.empty())
            users << "\t" << user.reply << "\n";
    }
    users.close();
    return users ? "" : "the users file was not written";
}

// What the server's debug output holds so far.
inline std::string RadiusPeerDebug(const radiusPeerT &peer)
{
    std::ifstream in(peer.dir + "/debug.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The accounting records freeradius wrote so far.
inline std::string RadiusPeerDetail(const radiusPeerT &peer)
{
    std::ifstream in(peer.dir + "/acct/detail");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ends the server by its pid (the process group TestProcess made).
inline void RadiusPeerStop(radiusPeerT &peer) { peer.server.reset(); }

// Starts freeradius in the namespace on the directory (a running one is
// ended first) and waits until it serves: true when it does. With `debug`
// (-X: one thread, every packet decoded) its output is DIR/debug.log;
// without, it runs its thread pool and logs only to DIR/log/radius.log.
inline bool RadiusPeerStart(radiusPeerT &peer, const TestNetns &ns, bool debug = true)
{
    RadiusPeerStop(peer);
    peer.ns = &ns;
    const std::string log = peer.dir + "/debug.log";
    const std::string ready = peer.dir + "/log/radius.log";
    std::filesystem::remove(log);
    std::filesystem::remove(ready);
    peer.server = std::make_unique<TestProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 std::string("exec ") + RADIUS_PEER_SERVER + " -f" + (debug ? " -X" : "") + " -d " +
                                     peer.dir + " >" + log + " 2>&1"},
        &ns);
    const auto served = [&] {
        std::ifstream in(debug ? log : ready);
        std::ostringstream text;
        text << in.rdbuf();
        return RadiusPeerHas(text.str(), "Ready to process requests");
    };
    return TestWaitUntil(served, std::chrono::seconds(15), std::chrono::milliseconds(100));
}

// radtest of the name and password from the server's own namespace (its
// address a client with `secret`): empty when the answer is `expected`
// ("Access-Accept" or "Access-Reject"), else radtest's words.
inline std::string RadiusPeerCheck(const radiusPeerT &peer, const std::string &name, const std::string &password,
                                   const std::string &secret, const std::string &expected = "Access-Accept")
{
    std::string output;
    peer.ns->Run({RADIUS_PEER_RADTEST, "-t", "pap", name, password,
                  peer.setup.address + ":" + std::to_string(peer.setup.authPort), "0", secret},
                 &output, std::chrono::seconds(20));
    return RadiusPeerHas(output, "Received " + expected) ? "" : "radtest: " + output;
}

// Stops the server and removes its directory.
inline void RadiusPeerEnd(radiusPeerT &peer)
{
    RadiusPeerStop(peer);
    if (!peer.dir.empty())
        std::filesystem::remove_all(peer.dir);
    peer.dir.clear();
}

// The Access-Request identifiers freeradius received from `from`, in order.
inline std::vector<uint32_t> RadiusPeerRequestIds(const radiusPeerT &peer, const std::string &from)
{
    std::vector<uint32_t> ids;
    std::istringstream lines(RadiusPeerDebug(peer));
    const std::string head = "Received Access-Request Id ";
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(head);
        if (at != std::string::npos && RadiusPeerHas(line, " from " + from + ":"))
            ids.push_back(static_cast<uint32_t>(std::stoul(line.substr(at + head.size()))));
    }
    return ids;
}
