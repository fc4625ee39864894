// The loader's watch: an image that ends while nobody unloads it (its own
// exit, a kill) gives the unit's handler exactly one report of an ended
// process and is reaped and forgotten; an image that is being unloaded,
// however it ends, gives none. The image run is this test executable: with
// QUILLON_LOADER_WATCH_MODE set it stops before main, to exit at once with
// the status given ("exit:<n>"), or to wait ("wait") or wait ignoring
// SIGTERM ("stubborn") until it is killed.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_exception_test_unit.h"
#include "os_test_wait.h"

namespace {

constexpr char MODE_VARIABLE[] = "QUILLON_LOADER_WATCH_MODE";
constexpr char EXIT_MODE[] = "exit:";

// ---- the image's side, before main

const bool imageHook = [] {
    const char *mode = std::getenv(MODE_VARIABLE);
    if (mode == nullptr) {
        return true;
    }
    if (std::strncmp(mode, EXIT_MODE, sizeof EXIT_MODE - 1) == 0) {
        ::_exit(std::atoi(mode + sizeof EXIT_MODE - 1));
    }
    if (std::strcmp(mode, "stubborn") == 0) {
        ::signal(SIGTERM, SIG_IGN);
    }
    for (;;) {
        ::pause();
    }
}();

// ---- the test's side

std::vector<uint8_t> SelfImage()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs this executable as the image `name` in the given mode; its pid.
uint32_t ImageStart(const char *name, const char *mode)
{
    ::setenv(MODE_VARIABLE, mode, 1);
    const std::vector<uint8_t> self = SelfImage();
    const osErrorT started = OsLoaderLoadAndRun(name, self.data(), self.size());
    ::unsetenv(MODE_VARIABLE);
    EXPECT_EQ(started, Success);
    uint32_t pid = 0;
    EXPECT_EQ(OsLoaderAddressSpaceGet(name, &pid), Success);
    return pid;
}

bool Reaped(uint32_t pid)
{
    return ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) == -1 && errno == ECHILD;
}

struct EndedCase {
    const char *name;
    const char *mode;
    int kill;  // a signal the test sends, 0 for none
    uint32_t code;
    const char *text;
};

class OsLoaderWatch : public ::testing::TestWithParam<EndedCase> {};

TEST_P(OsLoaderWatch, EndedImageIsReportedOnceAndForgotten)
{
    const EndedCase &c = GetParam();
    TestUnit unit;
    TestMonitor monitor;
    const uint32_t pid = ImageStart("watched", c.mode);
    ASSERT_NE(pid, 0u);
    if (c.kill != 0) {
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), c.kill), 0);
    }
    osExceptionReportT report;
    ASSERT_TRUE(monitor.Report(pid, &report));
    EXPECT_EQ(report.reportKind, OS_EXCEPTION_REPORT_ENDED);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.taskUniqueId, pid);
    EXPECT_STREQ(report.addressSpaceName, "watched");
    EXPECT_STREQ(report.text, c.text);
    EXPECT_EQ(report.registerCount, 0u);

    uint32_t id = 0;
    EXPECT_EQ(OsLoaderAddressSpaceGet("watched", &id), AddressSpaceNotFound);
    EXPECT_TRUE(Reaped(pid));
    EXPECT_EQ(OsLoaderUnload("watched", TRUE), AddressSpaceNotFound);
    ::usleep(200 * 1000);
    EXPECT_EQ(monitor.Count(pid), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OsLoaderWatch,
    ::testing::Values(
        EndedCase{"Exit", "exit:7", 0, OS_EXCEPTION_ENDED | 7, "exited with status 7"},
        EndedCase{"Killed", "wait", SIGKILL, OS_EXCEPTION_ENDED | SIGKILL, "ended by signal 9"},
        EndedCase{"Segv", "wait", SIGSEGV, OS_EXCEPTION_ENDED | SIGSEGV, "ended by signal 11"}),
    [](const auto &info) { return std::string(info.param.name); });

// Unloading, gently or by force, is never reported; neither is an image that
// dies some other way while its unload is under way.
TEST(OsLoaderWatchUnload, UnloadedImagesAreNotReported)
{
    TestUnit unit;
    TestMonitor monitor;

    const uint32_t gentle = ImageStart("gentle", "wait");
    ASSERT_TRUE(WaitUntil([] { return OsLoaderUnload("gentle", FALSE) == Success; }));
    EXPECT_TRUE(Reaped(gentle));

    const uint32_t forced = ImageStart("forced", "wait");
    EXPECT_EQ(OsLoaderUnload("forced", TRUE), Success);
    EXPECT_TRUE(Reaped(forced));

    const uint32_t stubborn = ImageStart("stubborn", "stubborn");
    EXPECT_EQ(OsLoaderUnload("stubborn", FALSE), WouldBlock);
    EXPECT_EQ(::kill(static_cast<pid_t>(stubborn), 0), 0) << "still running after SIGTERM";
    ASSERT_EQ(::kill(static_cast<pid_t>(stubborn), SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([] { return OsLoaderUnload("stubborn", FALSE) == Success; }));
    EXPECT_TRUE(Reaped(stubborn));

    ::usleep(300 * 1000);
    EXPECT_EQ(monitor.Count(gentle), 0u);
    EXPECT_EQ(monitor.Count(forced), 0u);
    EXPECT_EQ(monitor.Count(stubborn), 0u);
}

// Several images end together: each is reported once.
TEST(OsLoaderWatchUnload, EveryEndedImageIsReported)
{
    TestUnit unit;
    TestMonitor monitor;
    const char *names[] = {"first", "second", "third"};
    uint32_t pids[3] = {};
    for (int i = 0; i < 3; ++i) {
        pids[i] = ImageStart(names[i], "wait");
    }
    for (const uint32_t pid : pids) {
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    }
    for (int i = 0; i < 3; ++i) {
        osExceptionReportT report;
        ASSERT_TRUE(monitor.Report(pids[i], &report)) << names[i];
        EXPECT_STREQ(report.addressSpaceName, names[i]);
        EXPECT_TRUE(WaitUntil([&] { return Reaped(pids[i]); }));
    }
}

}  // namespace
