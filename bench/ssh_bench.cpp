// The SSH server of a booted unit (protocol 1.5, triple DES, Debian's
// PuTTY tools as the client) against Debian's OpenSSH sshd (protocol 2,
// its default cipher, Debian's ssh and scp as the client) on identical
// wires, as root. The client's namespace hc holds two veths: e0
// (198.18.255.2/24) to the unit's namespace, whose end t1 is the unit's
// eth0 (198.18.255.1), and e1 (198.18.254.2/24) to sshd's namespace, whose
// end t1 holds 198.18.254.1 where `sshd -D -e -f CONF` (a configuration of
// the bench's own, key logins only, started and ended by its pid) listens.
// In one run:
//   - bulk output through a logged-in session: the unit's SHOW FILE of a
//     text file of --megabytes on its flash, typed into an interactive
//     plink session that does not page, timed from the command to the prompt
//     after it; OpenSSH's `cat` of the same file, less the time of a login
//     that runs `true`; MB/s of each and the unit's ratio;
//   - SCP upload: `pscp -1 -scp` of a --megabytes file to the unit's flash
//     against `scp -O` (the SCP protocol) to sshd, each run timed whole
//     (the login included on both sides); MB/s and the ratio;
//   - logins per second: --logins plink logins in turn, each timed from
//     the start to plink's "Started a shell/command" (key exchange with two
//     RSA jobs on the unit, password check), against `openssl speed
//     rsa1024`'s private operations per second halved.
// Each figure is the median of --runs runs. Every wait is bounded; sshd,
// the clients and the unit end by their pids; the namespaces go with the
// bench, also on failure and on Ctrl-C. Reported, never checked.
//
//   ssh_bench [--runs N] [--megabytes M] [--logins N]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_host.h"
#include "bench_median.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr char UNIT[] = "198.18.255.1";
constexpr char SSHD[] = "198.18.254.1";
constexpr char USER[] = "bench";
constexpr char PASSWORD[] = "BenchPw1";
constexpr char IP_PATH[] = "/usr/sbin/ip";
constexpr char PROMPT[] = "Manager > ";
constexpr auto BOOT_LIMIT = 30s;
constexpr auto COMMAND_LIMIT = 20s;
constexpr auto KEY_LIMIT = 120s;
constexpr auto LOGIN_LIMIT = 60s;
constexpr auto TRANSFER_LIMIT = 300s;

std::atomic<bool> stop_f{false};

void stopOnSignal(int) { stop_f = true; }

struct optionsT {
    int runs = 3;
    uint32_t megabytes = 2;
    uint32_t logins = 10;
};

bool optionsParse(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0 && value >= 1 && value <= 15)
            options->runs = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--megabytes") == 0 && value >= 1 && value <= 8)
            options->megabytes = static_cast<uint32_t>(value);
        else if (std::strcmp(argv[i], "--logins") == 0 && value >= 1 && value <= 200)
            options->logins = static_cast<uint32_t>(value);
        else
            return false;
    }
    return argc % 2 == 1;
}

// The namespaces, the unit and sshd; the destructor ends the processes
// before the namespaces go.
struct rigT {
    std::string unitId = SystemUnitIdMake();
    std::string board;  // the unit's board directory
    std::string work;   // HOME of the clients, sshd's files, the test files
    std::unique_ptr<TestNetns> unitNs;
    std::unique_ptr<TestNetns> sshdNs;
    std::unique_ptr<TestNetns> client;
    std::unique_ptr<TestVeth> unitWire;
    std::unique_ptr<TestVeth> sshdWire;
    std::unique_ptr<TestProcess> sshd;
    systemProcessT launcher;
    bool privsepMade = false;  // /run/sshd made by the bench

    rigT() = default;
    rigT(const rigT &) = delete;
    rigT &operator=(const rigT &) = delete;
    ~rigT()
    {
        sshd.reset();
        SystemUnitKill(unitId);
        SystemProcessEnd(&launcher);
        unitWire.reset();
        sshdWire.reset();
        client.reset();
        sshdNs.reset();
        unitNs.reset();
        for (const std::string &dir : {board, work})
            if (!dir.empty())
                std::filesystem::remove_all(dir);
        if (privsepMade)
            std::filesystem::remove("/run/sshd");
    }
};

bool networkMake(rigT *rig, std::string *why)
{
    rig->board = BenchTempDir("ssh-bench-board-");
    rig->work = BenchTempDir("ssh-bench-work-");
    if (rig->board.empty() || rig->work.empty()) {
        *why = "no temporary directory";
        return false;
    }
    rig->unitNs = std::make_unique<TestNetns>("shu");
    rig->sshdNs = std::make_unique<TestNetns>("shd");
    rig->client = std::make_unique<TestNetns>("shc");
    if (BenchFailed(rig->unitNs->Made(), why) || BenchFailed(rig->sshdNs->Made(), why) ||
        BenchFailed(rig->client->Made(), why))
        return false;
    rig->unitWire = std::make_unique<TestVeth>(*rig->unitNs, "t1", *rig->client, "e0");
    rig->sshdWire = std::make_unique<TestVeth>(*rig->sshdNs, "t1", *rig->client, "e1");
    if (BenchFailed(rig->unitWire->Made(), why) || BenchFailed(rig->sshdWire->Made(), why))
        return false;
    const TestNetns &c = *rig->client;
    const TestNetns &d = *rig->sshdNs;
    return !BenchFailed(c.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(d.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(c.AddressAdd("e0", "198.18.255.2/24"), why) &&
           !BenchFailed(c.AddressAdd("e1", "198.18.254.2/24"), why) &&
           !BenchFailed(d.AddressAdd("t1", std::string(SSHD) + "/24"), why) &&
           !BenchFailed(c.Run({"ip", "link", "set", "e0", "gso_max_size", "1500"}), why) &&
           !BenchFailed(c.Run({"ip", "link", "set", "e1", "gso_max_size", "1500"}), why) &&
           !BenchFailed(d.Run({"ip", "link", "set", "t1", "gso_max_size", "1500"}), why);
}

// A host program run to its end within `limit`: whether it ended by
// itself with status 0; its output in *output.
bool run(const std::vector<std::string> &argv, const TestNetns *ns, std::chrono::milliseconds limit,
         std::string *output = nullptr)
{
    int status = -1;
    std::string said;
    TestProcess process(argv, ns);
    const bool ended = process.Wait(limit, &status, &said);
    if (output != nullptr)
        *output = said;
    return ended && status == 0;
}

// The files of the run: a text of `megabytes` (numbered lines of 78
// characters and a line feed) for SHOW FILE and `cat`, and the same bytes
// as the upload's file.
bool filesMake(const rigT &rig, uint32_t megabytes)
{
    std::ofstream text(rig.work + "/big.txt");
    const uint32_t lines = megabytes * 1024 * 1024 / 79;
    char line[80];
    for (uint32_t i = 0; i < lines; i++) {
        std::snprintf(line, sizeof line, "%08u %069u\n", i, i);
        text << line;
    }
    text.close();
    std::error_code error;
    std::filesystem::copy_file(rig.work + "/big.txt", rig.work + "/up.bin",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error && text.good();
}

// The unit's flash made and the text put on it before the boot; the
// board boots, and the console lines set up IP, the users, the RSA keys
// (their generation awaited) and the server.
bool unitBoot(rigT *rig, std::string *why)
{
    std::string output;
    if (!run({QUILLON_BOARD_PATH, "--type", "255", "--unit", rig->unitId, rig->board}, nullptr, 60s, &output) ||
        !run({QUILLON_FILES_PATH, "--board", rig->board, "format", "flash"}, nullptr, 60s, &output) ||
        !run({QUILLON_FILES_PATH, "--board", rig->board, "put", "flash:/big.txt", rig->work + "/big.txt"}, nullptr,
             60s, &output)) {
        *why = "no flash: " + output;
        return false;
    }
    std::ofstream(rig->board + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } } }\n";
    if (!SystemProcessStart(&rig->launcher,
                            {IP_PATH, "netns", "exec", rig->unitNs->Name(), VORNAK_PATH, "--unit", rig->unitId,
                             "--app", QUILLON_PATH},
                            rig->unitId, {"QUILLON_BOARD_DIR=" + rig->board})) {
        *why = "the launcher did not start";
        return false;
    }
    if (BenchFailed(ConsoleLogin(&rig->launcher, BOOT_LIMIT), why))
        return false;
    constexpr char DONE[] = "RSA Key generation process completed.";
    for (const std::string &line :
         {std::string("set asyn=0 page=off"), std::string("set tty page=off"), std::string("enable ip"),
          std::string("add ip interface=eth0 ipaddress=") + UNIT + " mask=255.255.255.0",
          std::string("add user=") + USER + " password=" + PASSWORD + " privilege=manager",
          std::string("create enco key=1 type=rsa length=1024"), std::string("create enco key=2 type=rsa length=768"),
          std::string("enable ssh server hostkey=1 serverkey=2"),
          std::string("add ssh user=") + USER + " password=" + PASSWORD}) {
        const size_t done = SystemOutputCount(&rig->launcher, DONE);
        const std::string said = SystemCommand(&rig->launcher, line, COMMAND_LIMIT);
        if (said.empty() || said.find("Error") != std::string::npos) {
            *why = line + ": " + said;
            return false;
        }
        if (said.find("Generation process started") != std::string::npos &&
            !SystemOutputWait(&rig->launcher, DONE, KEY_LIMIT, done + 1)) {
            *why = line + ": the generation did not complete";
            return false;
        }
    }
    return true;
}

// sshd with a host key and a client key of the bench's own, key logins
// for root only, its files in the work directory.
bool sshdStart(rigT *rig, std::string *why)
{
    const std::string &w = rig->work;
    std::string output;
    if (!run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", w + "/hostkey"}, nullptr, 30s, &output) ||
        !run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", w + "/client"}, nullptr, 30s, &output)) {
        *why = "ssh-keygen: " + output;
        return false;
    }
    std::error_code error;
    std::filesystem::copy_file(w + "/client.pub", w + "/authorized_keys", error);
    if (!std::filesystem::exists("/run/sshd")) {
        std::filesystem::create_directory("/run/sshd", error);
        rig->privsepMade = !error;
    }
    std::ofstream(w + "/sshd_config") << "Port 22\nListenAddress " << SSHD << "\nHostKey " << w
                                      << "/hostkey\nPidFile " << w << "/sshd.pid\nAuthorizedKeysFile " << w
                                      << "/authorized_keys\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                      << "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                                      << "PrintMotd no\nSubsystem sftp internal-sftp\n";
    // sshd logs to a file: a pipe nobody reads while it runs would fill and
    // stall it.
    const std::string log = w + "/sshd.log";
    rig->sshd = std::make_unique<TestProcess>(
        std::vector<std::string>{"/usr/sbin/sshd", "-D", "-E", log, "-f", w + "/sshd_config"}, rig->sshdNs.get());
    const auto deadline = benchClockT::now() + 20s;
    for (;;) {
        std::ifstream file(log);
        const std::string said((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (said.find("Server listening on") != std::string::npos)
            return true;
        if (benchClockT::now() > deadline || stop_f) {
            *why = "sshd did not listen: " + said;
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
}

// Debian's ssh or scp (`tool`) with the bench's key for root on sshd, the
// host key taken as it comes.
std::vector<std::string> opensshArgv(const rigT &rig, const std::string &tool)
{
    return {tool, "-F", "/dev/null", "-i", rig.work + "/client", "-o", "BatchMode=yes", "-o",
            "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR"};
}

// PuTTY's tool from the client namespace with the bench's HOME, protocol
// 1 and the triple-DES saved session, as the bench's user.
std::vector<std::string> puttyArgv(const rigT &rig, const std::string &tool)
{
    return {"env", "-u", "SSH_AUTH_SOCK", "HOME=" + rig.work, tool, "-1", "-noagent", "-batch", "-load", "3des",
            "-l", USER, "-pw", PASSWORD, "-P", "22"};
}

// The saved session and the unit's host key accepted at plink's prompt.
bool puttyPrepare(const rigT &rig, std::string *why)
{
    const std::filesystem::path sessions = std::filesystem::path(rig.work) / ".putty" / "sessions";
    std::filesystem::create_directories(sessions);
    std::ofstream(sessions / "3des") << "Protocol=ssh\nPortNumber=22\nSshProt=0\n"
                                     << "Cipher=3des,WARN,des,aes,chacha20,aesgcm,blowfish,arcfour\n"
                                     << "TryAgent=0\nAuthTIS=0\nAuthKI=0\nWarnOnClose=0\n";
    std::string output;
    run({"sh", "-c",
         "printf 'y\\n' | env -u SSH_AUTH_SOCK HOME=" + rig.work + " plink -1 -noagent -load 3des -l nobody -pw x " +
             UNIT + " exit"},
        rig.client.get(), LOGIN_LIMIT, &output);
    std::ifstream keys(std::filesystem::path(rig.work) / ".putty" / "sshhostkeys");
    std::string line;
    if (!std::getline(keys, line)) {
        *why = "plink did not store the unit's host key: " + output;
        return false;
    }
    return true;
}

// A program with its standard input and output on pipes, in a namespace;
// ended by the destructor.
struct pipedT {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string seen;

    pipedT(const std::vector<std::string> &argv, const TestNetns &ns)
    {
        std::vector<std::string> words = {IP_PATH, "netns", "exec", ns.Name()};
        words.insert(words.end(), argv.begin(), argv.end());
        std::vector<char *> pointers;
        for (std::string &word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            dup2(fromChild[1], STDERR_FILENO);
            execv(pointers[0], pointers.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    ~pipedT()
    {
        if (pid > 0) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {in, out})
            if (fd >= 0)
                close(fd);
    }
    pipedT(const pipedT &) = delete;
    pipedT &operator=(const pipedT &) = delete;

    bool Write(const std::string &text) { return write(in, text.data(), text.size()) == static_cast<ssize_t>(text.size()); }
    // Reads until `text` has been seen `count` times in all, at most until
    // the deadline; whether it was.
    bool WaitFor(const std::string &text, size_t count, benchClockT::time_point deadline)
    {
        char chunk[65536];
        while (Count(text) < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - benchClockT::now());
            if (left.count() <= 0 || stop_f)
                return false;
            pollfd ready{out, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 200))) <= 0)
                continue;
            const ssize_t got = read(out, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            seen.append(chunk, static_cast<size_t>(got));
        }
        return true;
    }
    size_t Count(const std::string &text) const
    {
        size_t count = 0;
        for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + text.size()))
            count++;
        return count;
    }
};

// The unit's SHOW FILE of the text in a logged-in session (new sessions
// do not page, SET TTY PAGE=OFF at the console): seconds from the command
// to the prompt after it, -1 when it did not come.
double unitBulk(const rigT &rig)
{
    std::vector<std::string> argv = puttyArgv(rig, "plink");
    argv.insert(argv.end(), {"-t", UNIT});
    pipedT plink(argv, *rig.client);
    if (!plink.WaitFor(PROMPT, 1, benchClockT::now() + LOGIN_LIMIT))
        return -1;
    const auto start = benchClockT::now();
    if (!plink.Write("show file=flash:big.txt\r") || !plink.WaitFor(PROMPT, 2, start + TRANSFER_LIMIT))
        return -1;
    return std::chrono::duration<double>(benchClockT::now() - start).count();
}

// Seconds of an OpenSSH run of `command` on sshd, its output brought back
// to the client; -1 when it failed.
double opensshTimed(const rigT &rig, const std::string &command)
{
    std::vector<std::string> argv = opensshArgv(rig, "ssh");
    argv.insert(argv.end(), {std::string("root@") + SSHD, command});
    const auto start = benchClockT::now();
    const bool ran = run(argv, rig.client.get(), TRANSFER_LIMIT);
    return ran ? std::chrono::duration<double>(benchClockT::now() - start).count() : -1;
}

// Seconds of one upload of the file (run r's own name: the unit does not
// write over a file that exists), -1 when it failed.
double uploadTimed(const rigT &rig, bool unit, int r)
{
    std::vector<std::string> argv;
    if (unit) {
        argv = puttyArgv(rig, "pscp");
        argv.insert(argv.end(), {"-scp", rig.work + "/up.bin", std::string(UNIT) + ":up" + std::to_string(r) + ".bin"});
    } else {
        argv = opensshArgv(rig, "scp");
        argv.insert(argv.end(), {"-O", rig.work + "/up.bin", std::string("root@") + SSHD + ":" + rig.work + "/got.bin"});
    }
    const auto start = benchClockT::now();
    const bool ran = run(argv, rig.client.get(), TRANSFER_LIMIT);
    return ran ? std::chrono::duration<double>(benchClockT::now() - start).count() : -1;
}

// Logins per second of `count` plink logins in turn, each up to plink's
// word that the shell started; -1 when one failed.
double unitLogins(const rigT &rig, uint32_t count)
{
    const auto start = benchClockT::now();
    for (uint32_t i = 0; i < count && !stop_f; i++) {
        std::vector<std::string> argv = puttyArgv(rig, "plink");
        argv.insert(argv.end(), {"-v", "-t", UNIT});
        TestProcess plink(argv, rig.client.get());
        if (!plink.WaitForOutput("Started a shell/command", LOGIN_LIMIT))
            return -1;
    }
    if (stop_f)
        return -1;
    return count / std::chrono::duration<double>(benchClockT::now() - start).count();
}

// openssl speed's RSA 1024 private operations ("sign/s") per second; -1
// when it gave none.
double opensslRsaPrivate()
{
    std::string output;
    if (!run({"openssl", "speed", "-seconds", "3", "rsa1024"}, nullptr, 120s, &output))
        return -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("rsa 1024 bits", 0) == 0) {
            // "rsa 1024 bits 0.000054s 0.000003s 18399.6 290000.0": the
            // times of a sign and a verify, then signs and verifies a second.
            std::istringstream words(line.substr(13));
            std::string sign, verify, signs;
            if (words >> sign >> verify >> signs)
                return std::atof(signs.c_str());
        }
    return -1;
}

double mbPerSecond(uint32_t megabytes, double seconds) { return seconds > 0 ? megabytes / seconds : 0; }

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!optionsParse(argc, argv, &options)) {
        std::fprintf(stderr, "usage: ssh_bench [--runs N] [--megabytes M] [--logins N]\n");
        return 2;
    }
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "ssh_bench: %s\n", missing.c_str());
        return 1;
    }
    for (const char *tool : {"/usr/bin/plink", "/usr/bin/pscp", "/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/scp"})
        if (access(tool, X_OK) != 0) {
            std::fprintf(stderr, "ssh_bench: no %s (putty-tools, openssh-server, openssh-client)\n", tool);
            return 1;
        }
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    std::signal(SIGHUP, stopOnSignal);
    std::string why;
    rigT rig;
    if (!networkMake(&rig, &why) || !filesMake(rig, options.megabytes)) {
        std::fprintf(stderr, "ssh_bench: %s\n", why.empty() ? "no files" : why.c_str());
        return 1;
    }
    if (!sshdStart(&rig, &why) || !unitBoot(&rig, &why) || !puttyPrepare(rig, &why)) {
        std::fprintf(stderr, "ssh_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("ssh_bench: the unit at %s (SSH 1.5, 3DES) against sshd at %s (SSH 2, default cipher), %u CPUs, "
                "load %s\n",
                UNIT, SSHD, std::thread::hardware_concurrency(), BenchLoadAverage().c_str());
    std::fflush(stdout);
    std::vector<double> unitOut, sshOut, unitUp, sshUp, logins;
    for (int r = 1; r <= options.runs && !stop_f; ++r) {
        const double bulk = unitBulk(rig);
        const double login = opensshTimed(rig, "true");
        const double cat = opensshTimed(rig, "cat " + rig.work + "/big.txt");
        const double up = uploadTimed(rig, true, r);
        const double scp = uploadTimed(rig, false, r);
        const double perSecond = unitLogins(rig, options.logins);
        if (bulk < 0 || login < 0 || cat < 0 || up < 0 || scp < 0 || perSecond < 0) {
            std::fprintf(stderr, "ssh_bench: run %d failed (bulk %.2f, ssh %.2f/%.2f, upload %.2f/%.2f, logins %.2f)\n",
                         r, bulk, login, cat, up, scp, perSecond);
            return 1;
        }
        unitOut.push_back(mbPerSecond(options.megabytes, bulk));
        sshOut.push_back(mbPerSecond(options.megabytes, std::max(cat - login, 1e-3)));
        unitUp.push_back(mbPerSecond(options.megabytes, up));
        sshUp.push_back(mbPerSecond(options.megabytes, scp));
        logins.push_back(perSecond);
        std::printf("  run %d: output %.2f / %.2f MB/s, upload %.2f / %.2f MB/s, %.2f logins/s\n", r,
                    unitOut.back(), sshOut.back(), unitUp.back(), sshUp.back(), perSecond);
        std::fflush(stdout);
    }
    const double rsa = opensslRsaPrivate();
    const auto ratio = [](double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; };
    std::printf("\n  median of %d runs (%u MB)          unit        OpenSSH    unit / OpenSSH\n", options.runs,
                options.megabytes);
    std::printf("  %-32s %8.2f MB/s %8.2f MB/s %10.3f\n", "bulk output in a session", BenchMedian(unitOut),
                BenchMedian(sshOut), ratio(BenchMedian(unitOut), BenchMedian(sshOut)));
    std::printf("  %-32s %8.2f MB/s %8.2f MB/s %10.3f\n", "SCP upload (login included)", BenchMedian(unitUp),
                BenchMedian(sshUp), ratio(BenchMedian(unitUp), BenchMedian(sshUp)));
    std::printf("  %-32s %8.2f /s   %8.2f /s   %10.3f   (openssl speed rsa1024 private ops/s halved)\n",
                "logins (two RSA jobs each)", BenchMedian(logins), rsa / 2, ratio(BenchMedian(logins), rsa / 2));
    std::printf("  load at the end %s\n", BenchLoadAverage().c_str());
    return stop_f ? 1 : 0;
}
