// One booted board-255 unit for a file of web GUI tests, as a fresh
// `./run` makes it (package mode: the release package and the GUI
// resource file go into a new flash volume with the factory boot.cfg),
// in a namespace of its own:
// - front ports 1 and 2 are veths to hosts h1 and h2, h2's end held down,
//   so the port page shows one port up and one down;
// - eth0 on libslirp with TCP forwards to the unit's HTTP and telnet ports,
//   which listen on 127.0.0.1 of the unit's namespace, where curl and the
//   browser run: every request comes from libslirp's 198.18.254.2;
// - or (lan) eth0 on a bridge in a LAN namespace with hosts A and B
//   (198.18.254.3 and .4), so two clients of different addresses reach the
//   unit's factory address 198.18.254.15.
// The manager logged in at the console with the pager off, the clock set
// from the host's and the temporary log taking severity 2 too; curl runs
// bounded in time with what it received kept byte for byte; the unit, its
// namespaces and the browser end with the file's last test (on failure
// too). One file:
//
//     class GuiFooPeersTest : public GuiPeersTest<GuiFooPeersTest> {};
//
// and `static guiPeersSetupT Layout()` in the suite for another layout.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "gui_browser.h"
#include "http_peers.h"
#include "system_files.h"
#include "system_session.h"
#include "system_shell.h"
#include "test_unit.h"

// The unit's factory address on eth0 (boot.cfg) and the LAN hosts'.
inline constexpr char GUI_PEERS_UNIT_ADDRESS[] = "198.18.254.15";
inline constexpr char GUI_PEERS_HOST_A[] = "198.18.254.3";
inline constexpr char GUI_PEERS_HOST_B[] = "198.18.254.4";
inline constexpr char GUI_PEERS_MANAGER[] = "manager:friend";
// A User-class account and the Security Officer the unit is started with.
inline constexpr char GUI_PEERS_CLERK[] = "clerk:clerk-pass1";
inline constexpr char GUI_PEERS_OFFICER[] = "secoff:hidden";
// The unit's resource file as the release builds it and the install names it.
inline constexpr char GUI_PEERS_REZ[] = "quillon.rez";
inline constexpr char GUI_PEERS_MODEL_NAME[] = "Quillon QL-24";
// Its pages (privilege and access): home and ports (User, Multi), log
// (Manager, Multi), vlans (Manager, Single); MAIN and MAIN_CLOSE log in
// and out; the embedded style sheet and image.
inline constexpr char GUI_PEERS_HOME[] = "home";
inline constexpr char GUI_PEERS_PORTS[] = "ports";
inline constexpr char GUI_PEERS_LOG[] = "log";
inline constexpr char GUI_PEERS_VLANS[] = "vlans";
inline constexpr char GUI_PEERS_STYLE[] = "quillon.css";
inline constexpr char GUI_PEERS_IMAGE[] = "logo.png";

struct guiPeersSetupT {
    bool lan = false;      // eth0 on the LAN of hosts A and B, not libslirp
    bool browser = false;  // a Chromium for the file
    std::vector<std::string> environment;  // more NAME=value for the unit
};

// What one curl run received.
struct guiPeersRunT {
    int status = -1;   // curl's exit status; 124 when it ran out of time
    std::string head;  // every response header block, as received
    std::string body;  // the body's bytes
    std::string trace; // curl's standard error
    int code() const
    {
        const std::vector<std::string> lines = HttpPeersStatusLines(head);
        return lines.empty() ? 0 : std::stoi(lines.back().substr(9, 3));
    }
};

template <typename suiteT>
class GuiPeersTest : public ::testing::Test {
public:
    static constexpr auto BOOT_LIMIT = std::chrono::seconds(40);
    static constexpr auto COMMAND_LIMIT = std::chrono::seconds(30);
    static constexpr auto CLIENT_LIMIT = std::chrono::seconds(60);

    static guiPeersSetupT Layout() { return {}; }

    static void SetUpTestSuite()
    {
        missing_ = TestNetnsMissing();
        setup_ = suiteT::Layout();
        if (missing_.empty() && setup_.browser)
            missing_ = GuiBrowserMissing();
        if (!missing_.empty())
            return;
        unit_ = std::make_unique<frontHostsUnitT>();
        started_ = Start();
        if (started_ && setup_.browser)
            GuiBrowserStart(&browser_, unit_->board, unit_->unitNs.get());
    }
    static void TearDownTestSuite()
    {
        GuiBrowserEnd(&browser_);
        lan_.clear();
        lanHosts_.clear();
        lanNs_.reset();
        if (unit_ != nullptr)
            FrontHostsUnitEnd(*unit_);
        unit_.reset();
    }
    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(started_) << started_.message();
        ASSERT_FALSE(SystemProcessEnded(&unit_->launcher)) << SystemOutputGet(&unit_->launcher);
    }

protected:
    static systemProcessT *Console() { return &unit_->launcher; }
    static frontHostsUnitT &Unit() { return *unit_; }
    static const guiBrowserT &Browser() { return browser_; }

    // A command line at the manager's console: what it showed up to the
    // next prompt.
    static std::string Command(const std::string &line)
    {
        return SystemPagedCommand(Console(), line, COMMAND_LIMIT);
    }
    // The log's messages, oldest first, one a line.
    static std::string Log() { return HttpPeersLogMessages(Command("show log")); }

    // The URL of the path on the unit's HTTP server as the clients reach it.
    static std::string Url(const std::string &path)
    {
        if (setup_.lan)
            return std::string("http://") + GUI_PEERS_UNIT_ADDRESS + "/" + path;
        return "http://127.0.0.1:" + std::to_string(http_) + "/" + path;
    }
    // The host ports of the HTTP and telnet forwards (libslirp layout).
    static uint32_t HttpPort() { return http_; }
    static uint32_t TelnetPort() { return telnet_; }
    // The namespace the clients run in: the unit's (libslirp), or host A
    // or B of the LAN (host 0 and 1).
    static const TestNetns &ClientNs(uint32_t host = 0)
    {
        return setup_.lan ? *lanHosts_.at(host) : *unit_->unitNs;
    }

    // curl with the arguments (URLs among them), silent but for errors,
    // its response headers kept, from the client namespace of `host`.
    static guiPeersRunT Curl(const std::string &arguments, uint32_t host = 0,
                             std::chrono::seconds limit = CLIENT_LIMIT)
    {
        const std::string scratch = unit_->board + "/curl-" + std::to_string(runs_++);
        std::filesystem::create_directories(scratch);
        const std::string head = scratch + "/head", out = scratch + "/out", err = scratch + "/err";
        const std::string line = "timeout -k 5 " + std::to_string(limit.count()) + " ip netns exec " +
                                 ClientNs(host).Name() + " curl -sS --max-time " + std::to_string(limit.count()) +
                                 " -D " + head + " " + arguments + " >" + out + " 2>" + err;
        guiPeersRunT run;
        run.status = Shell(line).status;
        run.head = FileText(head);
        run.body = FileText(out);
        run.trace = FileText(err);
        std::filesystem::remove_all(scratch);
        return run;
    }
    // The client's login: a request for MAIN, so that the next request of a
    // page serves that page; whether MAIN came.
    static ::testing::AssertionResult LogIn(uint32_t host = 0)
    {
        const guiPeersRunT main = Get("MAIN", GUI_PEERS_MANAGER, host);
        if (main.code() != 200)
            return ::testing::AssertionFailure() << "MAIN: " << main.head << main.body << main.trace;
        return ::testing::AssertionSuccess();
    }
    // A GET of the path as `auth` ("user:password").
    static guiPeersRunT Get(const std::string &path, const std::string &auth = GUI_PEERS_MANAGER, uint32_t host = 0)
    {
        return Curl("-u '" + auth + "' '" + Url(path) + "'", host);
    }

    // Creates (or replaces) the files on the unit's volumes, from a client
    // in the unit's namespace (where its sockets are).
    static ::testing::AssertionResult FilesPut(const std::vector<systemFileT> &files)
    {
        TestNetnsEnter inside(*unit_->unitNs);
        if (!inside.Entered())
            return inside.Entered();
        return SystemFilesPut(unit_->unitId, files);
    }

    // Sets the pool's buffer level 1 in the running application through
    // the debugger (it attaches and detaches again): above the free count,
    // the unit is low on memory; SHOW BUFFER shows the level.
    static ::testing::AssertionResult BufferLevel1Set(uint32_t level)
    {
        pid_t application = 0;
        std::string seen;
        for (const pid_t pid : SystemUnitProcesses(unit_->unitId)) {
            std::error_code error;
            const std::string exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
            seen += exe + " ";
            if (!error && exe.find("memfd:quillon") != std::string::npos)
                application = pid;
        }
        if (application == 0)
            return ::testing::AssertionFailure() << "no application among " << seen;
        TestProcess gdb({"gdb", "-batch", QUILLON_PATH, "-p", std::to_string(application), "-ex",
                         "set var '(anonymous namespace)::levels_f'[1] = " + std::to_string(level), "-ex", "detach"});
        int status = -1;
        std::string said;
        if (!gdb.Wait(std::chrono::seconds(60), &status, &said) || status != 0)
            return ::testing::AssertionFailure() << "gdb: " << said;
        const std::string shown = Command("show buffer");
        if (!std::regex_search(shown, std::regex("Buffer level 1 \\.+ " + std::to_string(level) + " ")))
            return ::testing::AssertionFailure() << "gdb: " << said << "\n" << shown;
        return ::testing::AssertionSuccess();
    }

    // The number a row "  Name.......N" of SHOW GUI STATS ends with; -1
    // when the display has no such row.
    static int64_t Statistic(const std::string &name)
    {
        const std::string shown = Command("show gui stats");
        std::smatch match;
        const std::regex row("\r\n  " + name + "\\.+([0-9]+)");
        return std::regex_search(shown, match, row) ? std::stoll(match[1]) : -1;
    }

    // RESTART REBOOT at the console, then the login and the console
    // settings once the unit has started again.
    static ::testing::AssertionResult Restart()
    {
        const frontHostsBootsSeenT seen = FrontHostsBootsSeen(*unit_);
        if (!SystemInputWrite(Console(), "restart reboot\r"))
            return ::testing::AssertionFailure() << "restart not typed";
        const ::testing::AssertionResult in = FrontHostsUnitLoginAfter(*unit_, seen, "set asyn=0 page=off");
        if (!in)
            return in;
        if (!ForwardsRead() || !Settings())
            return ::testing::AssertionFailure() << "no forwards or settings after the restart:\n"
                                                 << SystemOutputGet(Console());
        return in;
    }

    static inline ::testing::AssertionResult started_ = ::testing::AssertionFailure() << "not started";

private:
    // The unit's clock from the host's (the answers carry dates) and the
    // temporary log taking a served request's severity 2.
    static bool Settings()
    {
        const std::time_t now = std::time(nullptr);
        char clock[64];
        std::strftime(clock, sizeof clock, "set time=%H:%M:%S date=%d-%b-%Y", std::gmtime(&now));
        return !HttpPeersHas(SystemCheckedCommand(Console(), clock, COMMAND_LIMIT), "Error") &&
               !HttpPeersHas(SystemCheckedCommand(Console(), "add log output=temporary filter=2 severity=2",
                                                  COMMAND_LIMIT),
                             "Error");
    }

    // The LAN namespace with its bridge, the unit's eth0 veth and hosts A
    // and B on it.
    static ::testing::AssertionResult LanMake(const std::string &tag)
    {
        lanNs_ = std::make_unique<TestNetns>(tag + "l");
        if (auto made = lanNs_->Made(); !made)
            return made;
        if (auto bridge = lanNs_->Run({"ip", "link", "add", "br0", "type", "bridge"}); !bridge)
            return bridge;
        if (!FrontHostsQuiet(*lanNs_) || !lanNs_->Run({"ip", "link", "set", "br0", "up"}))
            return ::testing::AssertionFailure() << "the LAN's bridge is not up";
        lan_.push_back(std::make_unique<TestVeth>(*unit_->unitNs, tag + "e", *lanNs_, "u"));
        if (auto made = lan_.back()->Made(); !made)
            return made;
        if (auto member = lanNs_->Run({"ip", "link", "set", "u", "master", "br0"}); !member)
            return member;
        const char *addresses[] = {GUI_PEERS_HOST_A, GUI_PEERS_HOST_B};
        for (const char *address : addresses) {
            const std::string side = address == addresses[0] ? "ha" : "hb";
            lanHosts_.push_back(std::make_unique<TestNetns>(tag + side));
            const TestNetns &host = *lanHosts_.back();
            if (!host.Made() || !FrontHostsQuiet(host))
                return ::testing::AssertionFailure() << "host " << side << " not made";
            lan_.push_back(std::make_unique<TestVeth>(*lanNs_, side, host, "e0"));
            if (auto made = lan_.back()->Made(); !made)
                return made;
            if (auto member = lanNs_->Run({"ip", "link", "set", side, "master", "br0"}); !member)
                return member;
            if (auto addressed = host.AddressAdd("e0", std::string(address) + "/24"); !addressed)
                return addressed;
        }
        return ::testing::AssertionSuccess();
    }

    // The host ports of the libslirp forwards the latest boot printed
    // (each boot picks free ones anew).
    static bool ForwardsRead()
    {
        if (setup_.lan)
            return true;
        const std::string boot = SystemOutputGet(&unit_->launcher);
        auto last = [&](uint32_t guest) {
            const std::regex line("tsec1: forward tcp 127\\.0\\.0\\.1:([0-9]+) -> " + std::to_string(guest) +
                                  "\r?\n");
            uint32_t port = 0;
            for (auto it = std::sregex_iterator(boot.begin(), boot.end(), line); it != std::sregex_iterator(); ++it)
                port = static_cast<uint32_t>(std::stoul((*it)[1].str()));
            return port;
        };
        http_ = last(80);
        telnet_ = last(23);
        return http_ != 0 && telnet_ != 0;
    }

    static ::testing::AssertionResult Start()
    {
        const std::string tag = "gui" + std::to_string(::getpid() % 1000);
        frontHostsSetupT hosts;
        hosts.hosts = 2;
        if (!FrontHostsUnitPrepare(*unit_, tag, hosts) ||
            !unit_->hosts[1]->Run({"ip", "link", "set", "eth0", "down"}))
            return ::testing::AssertionFailure() << "front hosts not made " << unit_->missing;
        std::string ethernet;
        if (setup_.lan) {
            if (auto lan = LanMake(tag); !lan)
                return lan;
            ethernet = "{\"attach\": \"if:" + tag + "e\"}";
        } else {
            ethernet = "{\"attach\": \"slirp\", \"slirp\": {\"forwards\": ["
                       "{\"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": 80},"
                       "{\"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": 23}]}}";
        }
        std::string ports;
        for (const std::string &entry : unit_->ports)
            ports += (ports.empty() ? "" : ", ") + entry;
        std::ofstream(unit_->board + "/board.json")
            << "{\"main_board_type\": 255, \"ethernet\": {\"tsec1\": " << ethernet << "}, \"switch\": {\"ports\": {"
            << ports << "}}}\n";
        std::vector<std::string> environment = {"QUILLON_BOARD_DIR=" + unit_->board};
        environment.insert(environment.end(), setup_.environment.begin(), setup_.environment.end());
        if (!SystemProcessStart(&unit_->launcher,
                                {"/usr/sbin/ip", "netns", "exec", unit_->unitNs->Name(), VORNAK_PATH, "--unit",
                                 unit_->unitId},
                                unit_->unitId, environment))
            return ::testing::AssertionFailure() << "the launcher did not start";
        unit_->booted = ConsoleLogin(&unit_->launcher, BOOT_LIMIT);
        if (!unit_->booted || !ForwardsRead() ||
            SystemCheckedCommand(Console(), "set asyn=0 page=off", COMMAND_LIMIT).empty() || !Settings())
            return ::testing::AssertionFailure() << "no boot, forwards or settings:\n" << SystemOutputGet(Console());
        return ::testing::AssertionSuccess();
    }

    static inline std::string missing_;
    static inline guiPeersSetupT setup_;
    static inline std::unique_ptr<frontHostsUnitT> unit_;
    static inline std::unique_ptr<TestNetns> lanNs_;
    static inline std::vector<std::unique_ptr<TestNetns>> lanHosts_;
    static inline std::vector<std::unique_ptr<TestVeth>> lan_;
    static inline guiBrowserT browser_;
    static inline uint32_t http_ = 0;
    static inline uint32_t telnet_ = 0;
    static inline std::atomic<uint32_t> runs_ = 0;
};
