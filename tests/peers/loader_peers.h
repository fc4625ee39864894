// A booted board-255 unit for the loader's peer tests, shared by a suite:
// its TSEC1 (eth0, 198.18.255.1/24 from the boot configuration) on the veth
// end "t1" in a namespace of its own, the other end "e0" (198.18.255.2/24,
// IPv6 off) in the host's namespace where the test starts its servers
// (loader_servers.h) in a directory everyone may read and write. Started in
// development mode, or in package mode (the launcher boots the package the
// flash's installation names, so SET INSTALL and a reboot change the
// release). Console commands, the wait for the end of a transfer, SHOW
// LOADER's lines, a flash file read back from a copy of the flash image, and
// a second release package (2.0.1-A7) built once per build folder. As root;
// `missing` says why not otherwise.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loader_servers.h"
#include "release_package.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

struct loaderUnitT {
    static constexpr std::chrono::seconds BOOT_LIMIT{40};
    static constexpr std::chrono::seconds COMMAND_LIMIT{30};

    std::string missing;  // why the unit cannot run here
    std::string why;      // what went wrong starting it
    std::unique_ptr<TestNetns> unitNs;
    std::unique_ptr<TestNetns> host;
    std::unique_ptr<TestVeth> wire;
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::string served;  // the servers' directory
    bool packageMode = false;
    std::vector<std::string> variables;  // more NAME=value for the unit's processes
    systemProcessT launcher;
    bool booted = false;
};

inline constexpr char LOADER_UNIT_ADDRESS[] = "198.18.255.1";
inline constexpr char LOADER_CONSOLE_SETTINGS[] = "set asyn=0 page=off";

// The boot configuration every loader unit starts from.
inline constexpr char LOADER_BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n";

// What ends a transfer on the requester's console: the completion and
// every failure message of the loader.
inline const std::vector<std::string> &LoaderEndTexts()
{
    static const std::vector<std::string> texts = {
        "File transfer successfully completed", "File transfer failed with TFTP error", "No response was received",
        "Load aborted", "Load not started", "Write to file failed", "File contents invalid", "File header invalid",
        "File trailer invalid", "File not intended for this router model", "Error in S record format",
        "Insufficient memory space", "Insufficient space to write file", "Failed to open file", "TFTP open failed",
        "Loader module reset", "The destination device is not present", "Internal error",
        "Upload, a file error occurred", "Multiple files were returned"};
    return texts;
}

inline bool LoaderHas(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

inline std::string LoaderLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

inline bool LoaderRun(const std::vector<std::string> &argv, std::string *output = nullptr,
                      std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    TestProcess run(argv);
    int status = -1;
    std::string said;
    const bool ended = run.Wait(limit, &status, &said);
    if (output != nullptr)
        *output = said;
    return ended && status == 0;
}

// A file put on the unit's flash before it boots: its flash name and the host file.
struct loaderFlashFileT {
    std::string name;
    std::string hostFile;
};

// A fresh flash volume holding the boot configuration and `files`.
inline bool LoaderBoardMake(loaderUnitT &u, const std::string &bootConfig,
                            const std::vector<loaderFlashFileT> &files = {})
{
    const std::string file = u.board + "/boot.cfg.host";
    std::ofstream(file) << bootConfig;
    std::string said;
    const bool made = LoaderRun({QUILLON_BOARD_PATH, "--type", "255", u.board}, &said) &&
                      LoaderRun({QUILLON_FILES_PATH, "--board", u.board, "format", "flash", "QUILLON"}, &said) &&
                      LoaderRun({QUILLON_FILES_PATH, "--board", u.board, "put", "flash:/boot.cfg", file}, &said);
    std::filesystem::remove(file);
    if (!made) {
        u.why = "the board was not made: " + said;
        return false;
    }
    for (const loaderFlashFileT &put : files)
        if (!LoaderRun({QUILLON_FILES_PATH, "--board", u.board, "put", "flash:/" + put.name, put.hostFile}, &said)) {
            u.why = "flash:" + put.name + " was not put: " + said;
            return false;
        }
    return true;
}

inline bool LoaderLauncherStart(loaderUnitT &u)
{
    std::vector<std::string> argv = {"/usr/sbin/ip", "netns", "exec", u.unitNs->Name(), VORNAK_PATH,
                                     "--unit", u.unitId};
    if (!u.packageMode) {
        argv.push_back("--app");
        argv.push_back(QUILLON_PATH);
    }
    std::vector<std::string> variables = {"QUILLON_BOARD_DIR=" + u.board};
    variables.insert(variables.end(), u.variables.begin(), u.variables.end());
    return SystemProcessStart(&u.launcher, argv, u.unitId, variables);
}

// Whether the unit answers a ping from the host (ARP and IP up), bounded.
inline bool LoaderUnitReachable(loaderUnitT &u)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
        if (u.host->Run({"ping", "-c", "1", "-W", "1", LOADER_UNIT_ADDRESS}))
            return true;
    return false;
}

// Makes the namespaces (tag + "u", tag + "h"), the veth, the board with
// `bootConfig` and `files` on its flash, boots the unit and logs in at the
// console; `why` says what failed.
inline void LoaderUnitStart(loaderUnitT &u, const std::string &tag, bool packageMode = false,
                            const std::string &bootConfig = LOADER_BOOT_CONFIG,
                            const std::vector<loaderFlashFileT> &files = {})
{
    u.packageMode = packageMode;
    u.missing = TestNetnsMissing();
    if (u.missing.empty())
        u.missing = LoaderServersMissing();
    if (!u.missing.empty())
        return;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + tag + "-loader-XXXXXX";
    std::string servedPattern = std::filesystem::temp_directory_path().string() + "/" + tag + "-served-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        u.why = "no board directory";
        return;
    }
    u.board = pattern;
    if (mkdtemp(servedPattern.data()) == nullptr) {
        u.why = "no servers' directory";
        return;
    }
    u.served = servedPattern;
    std::filesystem::permissions(u.served, std::filesystem::perms::all);
    u.unitNs = std::make_unique<TestNetns>(tag + "u");
    u.host = std::make_unique<TestNetns>(tag + "h");
    if (!u.unitNs->Made() || !u.host->Made()) {
        u.why = "no namespaces";
        return;
    }
    u.wire = std::make_unique<TestVeth>(*u.unitNs, "t1", *u.host, "e0");
    if (!u.wire->Made() || !u.host->Run({"sysctl", "-qw", "net.ipv6.conf.e0.disable_ipv6=1"}) ||
        !u.host->AddressAdd("e0", std::string(LOADER_SERVER_ADDRESS) + "/24")) {
        u.why = "no veth";
        return;
    }
    if (!LoaderBoardMake(u, bootConfig, files))
        return;
    std::ofstream(u.board + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } } }\n";
    if (!LoaderLauncherStart(u)) {
        u.why = "the launcher did not start";
        return;
    }
    u.booted = ConsoleLogin(&u.launcher, loaderUnitT::BOOT_LIMIT);
    if (!u.booted) {
        u.why = "no boot:\n" + SystemOutputGet(&u.launcher);
        return;
    }
    SystemCommand(&u.launcher, LOADER_CONSOLE_SETTINGS, loaderUnitT::COMMAND_LIMIT);
    if (!LoaderUnitReachable(u))
        u.why = "the unit does not answer on eth0";
}

// Powers the unit off and removes everything LoaderUnitStart made.
inline void LoaderUnitEnd(loaderUnitT &u)
{
    SystemUnitKill(u.unitId);
    SystemProcessEnd(&u.launcher);
    u.booted = false;
    u.wire.reset();
    u.host.reset();
    u.unitNs.reset();
    std::error_code error;
    if (!u.board.empty())
        std::filesystem::remove_all(u.board, error);
    if (!u.served.empty())
        std::filesystem::remove_all(u.served, error);
    if (!u.served.empty())
        std::filesystem::remove(u.served + ".httpd.conf", error);
}

// The console's answer to the command line (from its echo to the prompt).
inline std::string LoaderCommand(loaderUnitT &u, const std::string &line)
{
    return SystemCommand(&u.launcher, line, loaderUnitT::COMMAND_LIMIT);
}

// Where the console's output stands now.
inline size_t LoaderMark(loaderUnitT &u)
{
    return SystemOutputGet(&u.launcher).size();
}

// What the console showed from the mark on.
inline std::string LoaderSince(loaderUnitT &u, size_t mark)
{
    const std::string shown = SystemOutputGet(&u.launcher);
    return mark < shown.size() ? shown.substr(mark) : "";
}

// Waits until the console has shown `text` after the mark.
inline ::testing::AssertionResult LoaderAwait(loaderUnitT &u, size_t mark, const std::string &text,
                                              std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (LoaderHas(LoaderSince(u, mark), text))
            return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "no \"" << text << "\" on the console:\n" << LoaderSince(u, mark);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Waits until a message that ends a transfer has come after the mark and
// the console is quiet again; what it showed from the mark (with the wait's
// failure when none came).
inline std::string LoaderTransferEnd(loaderUnitT &u, size_t mark,
                                     std::chrono::milliseconds limit = std::chrono::seconds(90))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string shown = LoaderSince(u, mark);
        for (const std::string &text : LoaderEndTexts())
            if (LoaderHas(shown, text)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return LoaderSince(u, mark);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return LoaderSince(u, mark) + "\n(no end of the transfer within the limit)";
}

// The value of SHOW LOADER's line `label` ("Status", "Bytes received", ...)
// in the section that starts with `section` ("Defaults:", "Current Load:",
// "Last Load:"; "" for the whole text) up to its blank line; "(none)" when
// the section or the line is not shown. Other displays' rows of the same
// form ("  Label ..... value") are read so too.
inline std::string LoaderShown(const std::string &show, const std::string &section, const std::string &label)
{
    const size_t start = show.find(section);
    if (start == std::string::npos)
        return "(none)";
    const size_t end = section.empty() ? std::string::npos : show.find("\r\n\r\n", start);
    const size_t line = show.find("\r\n  " + label + " .", start);
    if (line == std::string::npos || (end != std::string::npos && line > end))
        return "(none)";
    const size_t dots = line + 4 + label.size();
    const size_t value = show.find(". ", dots);
    const size_t stop = show.find("\r\n", dots);
    if (value == std::string::npos || value > stop)
        return "(none)";
    return show.substr(value + 2, stop - value - 2);
}

// The number SHOW LOADER's current load shows as received (0 when none).
inline uint64_t LoaderBytesShown(const std::string &show)
{
    const std::string value = LoaderShown(show, "Current Load:", "Bytes received");
    return value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])) ? 0 : std::stoull(value);
}

// The server was stopped (SIGSTOP) before the load began: while it is held
// the transfer cannot end, so SHOW LOADER sees it running; it is let go in
// short steps until the count shown lies between 0 and the whole file (the
// count in *shown), well within the client's ten-second time-out. The
// server is left stopped when the count was seen.
inline ::testing::AssertionResult LoaderShownWhileLoading(loaderUnitT &u, TestProcess &server, uint64_t size,
                                                          uint64_t *shown)
{
    *shown = 0;
    std::string show;
    auto run = std::chrono::milliseconds(20);
    for (int step = 0; step < 40; ++step) {
        show = LoaderCommand(u, "show loader");
        const std::string status = LoaderShown(show, "Current Load:", "Status");
        if (status != "Loading") {
            server.Signal(SIGCONT);
            return ::testing::AssertionFailure() << "the load ended before it was seen running:\n" << show;
        }
        *shown = LoaderBytesShown(show);
        if (*shown > 0 && *shown < size)
            return ::testing::AssertionSuccess();
        server.Signal(SIGCONT);
        std::this_thread::sleep_for(run);
        server.Signal(SIGSTOP);
        run = std::min<std::chrono::milliseconds>(run * 2, std::chrono::milliseconds(500));
    }
    server.Signal(SIGCONT);
    return ::testing::AssertionFailure() << "no count of bytes received while loading:\n" << show;
}

// Whether SHOW FILE lists a file of that name (any case, a temporary form
// of the name too).
inline bool LoaderFileListed(loaderUnitT &u, const std::string &name)
{
    return LoaderHas(LoaderLower(LoaderCommand(u, "show file")), LoaderLower(name));
}

// After a transfer has ended: the loader is Idle for the next load (the
// first SHOW LOADER takes an ended status back to Idle, the second shows
// "Last Load:" Idle) and, unless `name` is empty, no file of that name is
// left.
inline ::testing::AssertionResult LoaderIdleWithout(loaderUnitT &u, const std::string &name)
{
    LoaderCommand(u, "show loader");
    const std::string show = LoaderCommand(u, "show loader");
    if (!LoaderHas(show, "Last Load:") || LoaderShown(show, "Last Load:", "Status") != "Idle")
        return ::testing::AssertionFailure() << "the loader is not Idle:\n" << show;
    if (!name.empty() && LoaderFileListed(u, name))
        return ::testing::AssertionFailure() << name << " was left:\n" << LoaderCommand(u, "show file");
    return ::testing::AssertionSuccess();
}

// Reads a file of the unit's `volume` ("flash" or "nvs") while it runs,
// through quillon-files on a copy of the volume's image.
inline ::testing::AssertionResult LoaderVolumeFile(loaderUnitT &u, const std::string &volume,
                                                   const std::string &name, std::string *bytes)
{
    const std::string copy = u.board + "/copy";
    std::error_code error;
    std::filesystem::remove_all(copy, error);
    std::filesystem::create_directory(copy, error);
    const std::string image = volume == "nvs" ? "/nvs.bin" : "/flash.bin";
    std::filesystem::copy_file(u.board + image, copy + image, error);
    if (error)
        return ::testing::AssertionFailure() << "no copy of " << image << ": " << error.message();
    const std::string out = copy + "/file";
    std::string said;
    const bool read = LoaderRun({QUILLON_FILES_PATH, "--board", copy, "get", volume + ":/" + name, out}, &said);
    *bytes = LoaderFileBytes(out);
    std::filesystem::remove_all(copy, error);
    if (!read)
        return ::testing::AssertionFailure() << volume << ":" << name << " cannot be read: " << said;
    return ::testing::AssertionSuccess();
}

// Whether the unit's flash file equals the host file byte for byte.
inline ::testing::AssertionResult LoaderFlashEquals(loaderUnitT &u, const std::string &name,
                                                    const std::string &hostFile)
{
    std::string bytes;
    const ::testing::AssertionResult read = LoaderVolumeFile(u, "flash", name, &bytes);
    if (!read)
        return read;
    const std::string want = LoaderFileBytes(hostFile);
    if (bytes != want)
        return ::testing::AssertionFailure() << "flash:" << name << " holds " << bytes.size() << " bytes, "
                                             << hostFile << " " << want.size() << ", and they differ";
    return ::testing::AssertionSuccess();
}

// The build's release package with the release 2.0.1-A7, made once per
// build folder.
inline ::testing::AssertionResult LoaderSecondRelease(std::string *path)
{
    return ReleasePackageMake("2.0.1", "A", "7", "loader-q201.pkg", path);
}

// Copies a host file into the servers' directory under `name`, readable by
// every server; its path there.
inline std::string LoaderServe(loaderUnitT &u, const std::string &hostFile, const std::string &name)
{
    const std::string path = u.served + "/" + name;
    LoaderFilePut(path, LoaderFileBytes(hostFile));
    return path;
}

// Reboots the unit ("restart reboot") and logs in again, with the console
// settings; the output length before the reboot in *from.
inline ::testing::AssertionResult LoaderUnitReboot(loaderUnitT &u, size_t *from)
{
    const ::testing::AssertionResult in = ConsoleRebootLogin(&u.launcher, loaderUnitT::BOOT_LIMIT, from);
    if (!in)
        return in;
    SystemCommand(&u.launcher, LOADER_CONSOLE_SETTINGS, loaderUnitT::COMMAND_LIMIT);
    if (!LoaderUnitReachable(u))
        return ::testing::AssertionFailure() << "the unit does not answer on eth0 after the reboot";
    return ::testing::AssertionSuccess();
}

// A capture on the host's e0 (numbers, no names), once it listens.
inline std::unique_ptr<TestProcess> LoaderCapture(loaderUnitT &u, const std::string &filter)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "e0", "-nn", "-l", "-p", "-v", filter}, u.host.get());
    EXPECT_TRUE(capture->WaitForOutput("listening on", std::chrono::seconds(10)));
    return capture;
}

// Ends the capture (SIGINT, so it writes what it holds); what it printed.
inline std::string LoaderCaptureEnd(std::unique_ptr<TestProcess> &capture)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    capture->Signal(SIGINT);
    int status = -1;
    std::string output;
    capture->Wait(std::chrono::seconds(5), &status, &output);
    capture.reset();
    return output;
}

// SET INSTALL names the flash's package as the preferred base package and
// the unit reboots: the boot banner and SHOW SYSTEM name the release, and
// the running install's Preferred row names the package.
inline void LoaderInstallAndBoot(loaderUnitT &u, const std::string &name, const std::string &release)
{
    const std::string set = LoaderCommand(u, "set install=preferred basepackage=flash:" + name);
    ASSERT_TRUE(LoaderHas(set, "Operation successful")) << set;
    size_t from = 0;
    ASSERT_TRUE(LoaderUnitReboot(u, &from));
    const std::string boot = LoaderSince(u, from);
    EXPECT_TRUE(LoaderHas(boot, "v" + release)) << boot;
    const std::string system = LoaderCommand(u, "show system");
    EXPECT_TRUE(LoaderHas(system, release)) << system;
    const std::string install = LoaderCommand(u, "show install");
    const size_t current = install.find("Current install");
    ASSERT_NE(current, std::string::npos) << install;
    const size_t row = install.find("\r\nPreferred ", current);
    ASSERT_NE(row, std::string::npos) << install;
    EXPECT_TRUE(LoaderHas(LoaderLower(install.substr(row, install.find("\r\n", row + 2) - row)), "flash:" + name))
        << install;
}

// The fixture of a suite of tests on one booted unit, unit_: the suite
// boots it once with UnitStart and powers it off after. Each test is
// skipped while the unit or the suite's peers cannot run here, and fails
// when the suite's setting up went wrong (setUp_) or the unit did not come
// up.
class LoaderSuiteT : public ::testing::Test {
protected:
    static void UnitStart(const std::string &tag, bool packageMode = false,
                          const std::string &bootConfig = LOADER_BOOT_CONFIG)
    {
        unit_ = new loaderUnitT;
        LoaderUnitStart(*unit_, tag, packageMode, bootConfig);
    }

    static void TearDownTestSuite()
    {
        if (unit_ == nullptr)
            return;
        LoaderUnitEnd(*unit_);
        delete unit_;
        unit_ = nullptr;
    }

    void SetUp() override
    {
        if (!unit_->missing.empty())
            GTEST_SKIP() << unit_->missing;
        const std::string peers = PeersMissing();
        if (!peers.empty())
            GTEST_SKIP() << peers;
        ASSERT_EQ(setUp_, "");
        ASSERT_TRUE(unit_->booted && unit_->why.empty()) << unit_->why;
    }

    // Why the host lacks a program the suite's peers need; "" when it has them.
    virtual std::string PeersMissing() const { return ""; }

    static std::string Command(const std::string &line) { return LoaderCommand(*unit_, line); }

    static inline loaderUnitT *unit_ = nullptr;
    static inline std::string setUp_;  // what went wrong setting the suite up
};
