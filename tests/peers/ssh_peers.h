// A booted unit whose eth0 (198.18.255.1/24) is a veth end on a bridge in
// the unit's namespace, with hosts h1 (198.18.255.11) and h2
// (198.18.255.12) on the same bridge in namespaces of their own, and the
// PuTTY tools of Debian (putty-tools: plink, pscp, puttygen) as the SSH
// protocol 1.5 peer: a HOME of the test's own whose ~/.putty/sessions/
// holds the saved sessions "des" (single DES first in the cipher list) and
// "3des" (triple DES first), the unit's host key accepted as a new user
// would (answering plink's prompt once, after which ~/.putty/sshhostkeys
// holds it), runners for plink and pscp from a host with a time limit,
// an interactive plink in a terminal (tmux) and a capture of port 22 on a
// host, and RSA key pairs made with puttygen whose public parts are on the
// unit's flash. Everything made is removed at the end, on failure too. As root;
// `missing` says why not otherwise.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_tmux_pane.h"
#include "test_netns.h"
#include "test_unit.h"

inline constexpr char SSH_PEERS_UNIT_ADDRESS[] = "198.18.255.1";
inline constexpr uint32_t SSH_PEERS_HOSTS = 2;
inline constexpr std::chrono::seconds SSH_PEERS_RUN_LIMIT{60};
// Generating an RSA key on a loaded machine takes a while.
inline constexpr std::chrono::seconds SSH_PEERS_KEY_LIMIT{120};

// Host h's address (h from 0: h1 is 0).
inline std::string SshPeersHostAddress(uint32_t h)
{
    return "198.18.255." + std::to_string(11 + h);
}

struct sshPeersT {
    std::string missing;  // why the peers cannot run here
    frontHostsUnitT unit;
    std::vector<std::unique_ptr<TestNetns>> hosts;  // h1, h2
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::string home;  // the PuTTY tools' HOME
    bool booted = false;  // logged in at the console with eth0 addressed
};

// The saved sessions: their name and the cipher list, the first cipher
// the unit offers being the one plink takes. Single DES stands above the
// warning line so that -batch does not abandon the connection over it.
struct sshPeersSavedT {
    const char *name;
    const char *ciphers;
};
inline constexpr sshPeersSavedT SSH_PEERS_SAVED[] = {
    {"des", "des,WARN,3des,aes,chacha20,aesgcm,blowfish,arcfour"},
    {"3des", "3des,WARN,des,aes,chacha20,aesgcm,blowfish,arcfour"},
};

// Writes the saved session into HOME/.putty/sessions/: protocol SSH, SSH-1
// only, port 22, no agent, no TIS or keyboard-interactive. It names no
// host: with one, plink would take the host given after it as the command.
inline bool SshPeersSavedWrite(const std::string &home, const sshPeersSavedT &saved)
{
    const std::filesystem::path dir = std::filesystem::path(home) / ".putty" / "sessions";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::ofstream file(dir / saved.name);
    file << "Protocol=ssh\nPortNumber=22\nSshProt=0\nCipher="
         << saved.ciphers << "\nTryAgent=0\nAuthTIS=0\nAuthKI=0\nWarnOnClose=0\n";
    return static_cast<bool>(file.flush());
}

// Why the PuTTY tools cannot run here; empty when they can.
inline std::string SshPeersToolsMissing()
{
    for (const char *tool : {"/usr/bin/plink", "/usr/bin/pscp", "/usr/bin/puttygen"})
        if (access(tool, X_OK) != 0)
            return std::string("no ") + tool + " (Debian's putty-tools)";
    return "";
}

// How SshPeersStart sets the unit up.
struct sshPeersSetupT {
    std::vector<std::string> settings;  // console lines after eth0's address
    // RSA key pairs made with puttygen (SSH-1, 1024 bits, no passphrase)
    // before the boot: NAME.priv in the HOME for plink -i, its public line
    // NAME.pub, and its bits, exponent and modulus as NAME.key in the HOME
    // and on the unit's flash (for CREATE ENCO KEY ... FORMAT=SSH).
    std::vector<std::string> keys;
};

// The key pair `name` in the HOME and its public part on the flash of a
// board directory that has not booted yet (provisioned and formatted
// here); false with the tools' words in *output when a step failed.
inline bool SshPeersKeyMake(const sshPeersT &p, const std::string &name, std::string *output)
{
    const std::string priv = p.home + "/" + name + ".priv";
    const std::string pub = p.home + "/" + name + ".pub";
    const std::string empty = p.home + "/empty-passphrase";
    std::ofstream(empty).flush();
    const auto run = [&](const std::vector<std::string> &argv) {
        int status = -1;
        std::string said;
        TestProcess process(argv);
        const bool ended = process.Wait(SSH_PEERS_RUN_LIMIT, &status, &said);
        *output += said;
        return ended && status == 0;
    };
    if (!std::filesystem::exists(p.unit.board + "/flash.bin") &&
        !(run({QUILLON_BOARD_PATH, "--type", std::to_string(frontHostsUnitT::BOARD), "--unit", p.unit.unitId,
               p.unit.board}) &&
          run({QUILLON_FILES_PATH, "--board", p.unit.board, "format", "flash"})))
        return false;
    if (!run({"puttygen", "-t", "rsa1", "-b", "1024", "-q", "-o", priv, "--new-passphrase", empty}) ||
        !run({"puttygen", priv, "--old-passphrase", empty, "-O", "public", "-o", pub}))
        return false;
    // The key store's SSH text is bits, exponent and modulus: puttygen's
    // comment after them stays on the host.
    std::ifstream line(pub);
    std::string bits, exponent, modulus;
    if (!(line >> bits >> exponent >> modulus))
        return false;
    const std::string text = p.home + "/" + name + ".key";
    std::ofstream(text) << bits << " " << exponent << " " << modulus << "\n";
    return run({QUILLON_FILES_PATH, "--board", p.unit.board, "put", "flash:/" + name + ".key", text});
}

// Makes the namespaces (names start with `tag`), the bridge and the HOME
// with its saved sessions and keys, boots the unit with eth0 on the bridge,
// addresses eth0 and gives the settings.
inline void SshPeersStart(sshPeersT &p, const std::string &tag, const sshPeersSetupT &setup = {})
{
    p.missing = SshPeersToolsMissing();
    if (!p.missing.empty())
        return;
    frontHostsSetupT units;
    units.ethernet = tag + "e0";
    if (!FrontHostsUnitPrepare(p.unit, tag, units)) {
        p.missing = p.unit.missing;
        return;
    }
    const TestNetns &unitNs = *p.unit.unitNs;
    if (!unitNs.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "0", "forward_delay", "0",
                     "mcast_snooping", "0"}) ||
        !unitNs.Run({"ip", "link", "set", "br0", "up"}))
        return;
    const auto bridged = [&](const std::string &port) {
        return unitNs.Run({"ip", "link", "set", port, "master", "br0"});
    };
    p.wires.push_back(std::make_unique<TestVeth>(unitNs, tag + "e0", unitNs, tag + "eb"));
    if (!p.wires.back()->Made() || !bridged(tag + "eb"))
        return;
    for (uint32_t h = 0; h < SSH_PEERS_HOSTS; h++) {
        const std::string n = std::to_string(h + 1);
        p.hosts.push_back(std::make_unique<TestNetns>(tag + "h" + n));
        const TestNetns &host = *p.hosts.back();
        if (!host.Made() || !FrontHostsQuiet(host))
            return;
        p.wires.push_back(std::make_unique<TestVeth>(unitNs, tag + "b" + n, host, "eth0"));
        if (!p.wires.back()->Made() || !bridged(tag + "b" + n) ||
            !host.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) ||
            !host.AddressAdd("eth0", SshPeersHostAddress(h) + "/24"))
            return;
    }
    p.home = FrontHostsTempDir(tag + "-home-");
    if (p.home.empty())
        return;
    for (const sshPeersSavedT &saved : SSH_PEERS_SAVED)
        if (!SshPeersSavedWrite(p.home, saved))
            return;
    for (const std::string &key : setup.keys) {
        std::string output;
        if (!SshPeersKeyMake(p, key, &output)) {
            ADD_FAILURE() << "no key " << key << ": " << output;
            return;
        }
    }
    if (!FrontHostsUnitLaunch(p.unit, tag, units))
        return;
    FrontHostsUnitLogin(p.unit, units);
    if (!p.unit.booted)
        return;
    std::string console = SystemCommand(&p.unit.launcher, "enable ip", frontHostsUnitT::COMMAND_LIMIT);
    console += SystemCommand(&p.unit.launcher,
                             std::string("add ip interface=eth0 ipaddress=") + SSH_PEERS_UNIT_ADDRESS +
                                 " mask=255.255.255.0",
                             frontHostsUnitT::COMMAND_LIMIT);
    for (const std::string &line : setup.settings)
        console += SystemCommand(&p.unit.launcher, line, SSH_PEERS_KEY_LIMIT);
    p.booted = !FrontHostsHas(console, "Error");
    if (!p.booted) {
        ADD_FAILURE() << "no unit set-up: " << console;
        return;
    }
    // Each host has the unit's address resolved before the first test
    // connects: a loaded unit may answer the first ARP request after the
    // host has given it up, which a connection sees as no route.
    for (const auto &host : p.hosts) {
        const auto answered = [&] {
            return static_cast<bool>(host->Run({"ping", "-n", "-c", "1", "-W", "1", SSH_PEERS_UNIT_ADDRESS}));
        };
        const bool reached = TestWaitUntil(answered, std::chrono::seconds(30), std::chrono::milliseconds(200));
        if (!reached) {
            p.booted = false;
            ADD_FAILURE() << host->Name() << " gets no echo reply from " << SSH_PEERS_UNIT_ADDRESS;
        }
    }
}

// Powers the unit off and removes everything SshPeersStart made.
inline void SshPeersEnd(sshPeersT &p)
{
    p.wires.clear();  // before the unit's namespace, which holds their first ends
    FrontHostsUnitEnd(p.unit);
    p.hosts.clear();
    if (!p.home.empty())
        std::filesystem::remove_all(p.home);
    p.booted = false;
}

// A console command of the logged-in manager; what the console showed of
// it, with a failure when no prompt came within `limit`.
inline std::string SshPeersCommand(sshPeersT &p, const std::string &line,
                                   std::chrono::milliseconds limit = frontHostsUnitT::COMMAND_LIMIT)
{
    return SystemCheckedCommand(&p.unit.launcher, line, limit);
}

// The console lines in turn; empty when none was answered with an error,
// else the answers.
inline std::string SshPeersConfigure(sshPeersT &p, std::initializer_list<std::string> lines,
                                     std::chrono::milliseconds limit = frontHostsUnitT::COMMAND_LIMIT)
{
    std::string console;
    for (const std::string &line : lines)
        console += SshPeersCommand(p, line, limit);
    return FrontHostsHas(console, "Error") ? console : "";
}

// RSA key `key` of `bits` bits made in the unit's key store, the
// generation awaited (a key that exists is kept): empty when it is there,
// else the console's answers.
inline std::string SshPeersRsaKeyMake(sshPeersT &p, uint32_t key, uint32_t bits)
{
    constexpr char DONE[] = "RSA Key generation process completed.";
    const size_t before = SystemOutputCount(&p.unit.launcher, DONE);
    const std::string said = SshPeersCommand(
        p, "create enco key=" + std::to_string(key) + " type=rsa length=" + std::to_string(bits));
    if (FrontHostsHas(said, "Key exists"))
        return "";
    if (FrontHostsHas(said, "Error"))
        return said;
    if (!SystemOutputWait(&p.unit.launcher, DONE, SSH_PEERS_KEY_LIMIT, before + 1))
        return said + "(the generation did not complete)";
    return "";
}

// The unit's SSH server on RSA keys 1 (1024 bits, the host key) and 2
// (768 bits, the server key), made in the key store first: empty when it
// is enabled, else the console's answers.
inline std::string SshPeersServerEnable(sshPeersT &p)
{
    std::string said = SshPeersRsaKeyMake(p, 1, 1024);
    said += SshPeersRsaKeyMake(p, 2, 768);
    if (!said.empty())
        return said;
    return SshPeersConfigure(p, {"enable ssh server hostkey=1 serverkey=2"});
}

// What a PuTTY tool run from a host ended with.
struct sshPeersRunT {
    bool ended = false;  // by itself within the limit
    int status = -1;     // its exit status
    std::string output;  // standard output and error
};

// Runs the PuTTY tool (plink or pscp) from host h with the test's HOME:
// `-1 -noagent` and the arguments, at most `limit`.
inline sshPeersRunT SshPeersTool(const sshPeersT &p, uint32_t h, const std::string &tool,
                                 const std::vector<std::string> &arguments,
                                 std::chrono::milliseconds limit = SSH_PEERS_RUN_LIMIT)
{
    std::vector<std::string> argv = {"env", "-u", "SSH_AUTH_SOCK", "HOME=" + p.home, tool, "-1", "-noagent"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    sshPeersRunT run;
    TestProcess process(argv, p.hosts.at(h).get());
    run.ended = process.Wait(limit, &run.status, &run.output);
    return run;
}

// plink from host h in batch mode with the saved session (its cipher
// order): as `user` with `password` (a key file's login when empty and
// `key` is given), running `command` on the unit.
inline sshPeersRunT SshPeersPlink(const sshPeersT &p, uint32_t h, const std::string &saved, const std::string &user,
                                  const std::string &password, const std::string &command,
                                  const std::string &key = "",
                                  std::chrono::milliseconds limit = SSH_PEERS_RUN_LIMIT)
{
    std::vector<std::string> arguments = {"-batch", "-v", "-load", saved, "-l", user};
    if (!password.empty())
        arguments.insert(arguments.end(), {"-pw", password});
    if (!key.empty())
        arguments.insert(arguments.end(), {"-i", key});
    arguments.insert(arguments.end(), {"-P", "22", SSH_PEERS_UNIT_ADDRESS, command});
    return SshPeersTool(p, h, "plink", arguments, limit);
}

// pscp from host h in batch mode over SCP with the saved session, as
// `user` with `password`, from `source` to `target` (a remote one as
// "USER@198.18.255.1:name" or, with SshPeersRemote, by name).
inline sshPeersRunT SshPeersPscp(const sshPeersT &p, uint32_t h, const std::string &saved, const std::string &user,
                                 const std::string &password, const std::string &source, const std::string &target,
                                 std::chrono::milliseconds limit = SSH_PEERS_RUN_LIMIT)
{
    return SshPeersTool(p, h, "pscp",
                        {"-batch", "-scp", "-load", saved, "-l", user, "-pw", password, "-P", "22", source, target},
                        limit);
}

// The remote file `name` on the unit, as pscp names it.
inline std::string SshPeersRemote(const std::string &name)
{
    return std::string(SSH_PEERS_UNIT_ADDRESS) + ":" + name;
}

// The unit's host key in ~/.putty/sshhostkeys (empty when none).
inline std::string SshPeersHostKeyCached(const sshPeersT &p)
{
    std::ifstream file(std::filesystem::path(p.home) / ".putty" / "sshhostkeys");
    const std::string entry = std::string("rsa@22:") + SSH_PEERS_UNIT_ADDRESS + " ";
    for (std::string line; std::getline(file, line);)
        if (line.rfind(entry, 0) == 0)
            return line.substr(entry.size());
    return "";
}

// Accepts the unit's host key as a new user does: plink from host h
// without -batch is shown the key and answered "y" on its standard input,
// which stores it in ~/.putty/sshhostkeys; the login that follows is not
// wanted (no such user), so it fails. Success when the key is cached.
inline ::testing::AssertionResult SshPeersHostKeyAccept(const sshPeersT &p, uint32_t h)
{
    const std::string line = "printf 'y\\n' | env -u SSH_AUTH_SOCK HOME=" + p.home +
                             " plink -1 -noagent -v -load 3des -l nobody -pw nothing -P 22 " +
                             SSH_PEERS_UNIT_ADDRESS + " exit";
    int status = -1;
    std::string output;
    TestProcess process({"sh", "-c", line}, p.hosts.at(h).get());
    process.Wait(SSH_PEERS_RUN_LIMIT, &status, &output);
    const std::string key = SshPeersHostKeyCached(p);
    if (key.empty())
        return ::testing::AssertionFailure() << "plink did not store the host key; it said:\n" << output;
    return ::testing::AssertionSuccess() << key;
}

// An interactive plink in a terminal from host h with the saved session,
// as `user` with `password`, a pseudo terminal asked for: the unit's
// command shell answers in the pane.
inline void SshPeersShellStart(const sshPeersT &p, systemTmuxPaneT &pane, uint32_t h, const std::string &saved,
                               const std::string &user, const std::string &password)
{
    pane.Start("ip netns exec " + p.hosts.at(h)->Name() + " env -u SSH_AUTH_SOCK HOME=" + p.home +
               " plink -1 -noagent -batch -t -v -load " + saved + " -l " + user + " -pw " + password + " -P 22 " +
               SSH_PEERS_UNIT_ADDRESS);
}

// Runs ssh_probe.py from host h (its modes: "ident ADDR PORT", "stall ADDR
// PORT COUNT SECONDS") with the arguments; what it printed, and whether it
// ended by itself within `limit` in *ended.
inline std::string SshPeersProbe(const sshPeersT &p, uint32_t h, const std::vector<std::string> &arguments,
                                 std::chrono::milliseconds limit = SSH_PEERS_RUN_LIMIT, bool *ended = nullptr)
{
    std::vector<std::string> argv = {"/usr/bin/python3", SSH_PROBE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int status = -1;
    std::string output;
    TestProcess process(argv, p.hosts.at(h).get());
    const bool done = process.Wait(limit, &status, &output);
    if (ended != nullptr)
        *ended = done;
    return output;
}

// The first line the unit sends on `port` to host h, as ssh_probe.py's
// ident prints it ("ident b'...'", "closed", "refused" or "silent").
inline std::string SshPeersIdent(const sshPeersT &p, uint32_t h, uint32_t port = 22)
{
    std::string said = SshPeersProbe(p, h, {"ident", SSH_PEERS_UNIT_ADDRESS, std::to_string(port)});
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
        said.pop_back();
    return said;
}

// A capture of TCP port 22 on host h's eth0, written whole (payloads
// too) to a file of the HOME as it is seen: in immediate mode, so that no
// packet waits in the kernel's buffer when the capture is stopped.
struct sshPeersCaptureT {
    std::unique_ptr<TestProcess> process;
    std::string file;
};
inline bool SshPeersCaptureStart(const sshPeersT &p, uint32_t h, sshPeersCaptureT &capture)
{
    capture.file = p.home + "/capture-h" + std::to_string(h + 1) + ".pcap";
    capture.process = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-p", "--immediate-mode", "-U", "-s", "0", "-w",
                                 capture.file, "tcp", "port", "22"},
        p.hosts.at(h).get());
    return capture.process->WaitForOutput("listening on", std::chrono::seconds(10));
}

// Ends the capture (what it holds written) and gives the captured bytes.
inline std::string SshPeersCaptureEnd(sshPeersCaptureT &capture)
{
    if (capture.process) {
        capture.process->Signal(SIGINT);
        int status = -1;
        capture.process->Wait(std::chrono::seconds(5), &status);
        capture.process.reset();
    }
    std::ifstream file(capture.file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(capture.file);
    return bytes;
}
