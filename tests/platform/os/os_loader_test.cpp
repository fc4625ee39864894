// The dynamic loader: images refused by name or header, an image run from a
// memory file and from the private-directory route, exec failures, and
// stopping an image's whole process group. The image run is this test
// executable itself: started with QUILLON_LOADER_TEST_REPORT set, it reports
// its process group and open descriptors to that file before main and waits
// there for its end.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_loader_int.h"
#include "os_test_wait.h"

namespace {

constexpr char REPORT_VARIABLE[] = "QUILLON_LOADER_TEST_REPORT";
// "stubborn" makes the image ignore SIGTERM; its second process always does,
// so only the loader's kill of what is left of the group ends it.
constexpr char MODE_VARIABLE[] = "QUILLON_LOADER_TEST_MODE";
constexpr char STUBBORN[] = "stubborn";

// ---- the image's side, before main

void ImageReport(const char *path)
{
    const char *mode = std::getenv(MODE_VARIABLE);
    if (mode != nullptr && std::strcmp(mode, STUBBORN) == 0)
        signal(SIGTERM, SIG_IGN);
    std::ostringstream report;
    report << getpid() << ' ' << getpgid(0) << ' ';
    // A second process of the image's group, to show the group is ended.
    const pid_t second = fork();
    if (second == 0) {
        signal(SIGTERM, SIG_IGN);
        for (;;)
            pause();
    }
    report << second;
    DIR *fds = opendir("/proc/self/fd");
    if (fds != nullptr) {
        while (const dirent *entry = readdir(fds)) {
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(fds))
                report << ' ' << entry->d_name;
        }
        closedir(fds);
    }
    const std::string partial = std::string(path) + ".part";
    {
        std::ofstream out(partial);
        out << report.str() << '\n';
    }
    std::rename(partial.c_str(), path);
    for (;;)
        pause();
}

const bool imageHook = [] {
    const char *path = std::getenv(REPORT_VARIABLE);
    if (path != nullptr)
        ImageReport(path);
    return true;
}();

// ---- the test's side

struct ImageReportT {
    pid_t pid = 0;
    pid_t group = 0;
    pid_t second = 0;
    std::vector<int> fds;
};

std::vector<uint8_t> SelfImage()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void HalfPut(std::vector<uint8_t> &image, size_t offset, uint16_t value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// Ended: gone, or a zombie waiting for whoever adopted it to reap it.
bool ProcessGone(pid_t pid)
{
    return WaitUntil([pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        const size_t nameEnd = line.rfind(')');
        return nameEnd != std::string::npos && nameEnd + 2 < line.size() &&
               (line[nameEnd + 2] == 'Z' || line[nameEnd + 2] == 'X');
    });
}

// A scratch directory for reports (and TMPDIR of the directory route),
// removed with everything in it.
class OsLoaderRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "loader-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        report_ = directory_ / "report";
        setenv(REPORT_VARIABLE, report_.c_str(), 1);
    }
    void TearDown() override
    {
        // A failed test leaves no process behind.
        if (group_ > 0)
            kill(-group_, SIGKILL);
        unsetenv(REPORT_VARIABLE);
        unsetenv(MODE_VARIABLE);
        std::filesystem::remove_all(directory_);
    }

    bool ReportRead(ImageReportT *report)
    {
        if (!WaitUntil([this] { return std::filesystem::exists(report_); }, 10000ms))
            return false;
        std::ifstream in(report_);
        in >> report->pid >> report->group >> report->second;
        for (int fd; in >> fd;)
            report->fds.push_back(fd);
        group_ = report->group;
        return true;
    }

    std::filesystem::path directory_;
    std::filesystem::path report_;
    pid_t group_ = 0;
};

TEST(OsLoader, RefusesBadNamesAndForeignBytes)
{
    const std::vector<uint8_t> self = SelfImage();
    ASSERT_GE(self.size(), 64u);
    EXPECT_TRUE(OsLoaderImageCheck(self));
    EXPECT_TRUE(OsLoaderNameCheck("abcdefghijklmnopq_09"));

    for (const char *name : {static_cast<const char *>(nullptr), "", "Sleeper", "sleep.er",
                             "a/b", "..", "sleep er", "abcdefghijklmnopqrstu"}) {
        EXPECT_EQ(OsLoaderLoadAndRun(name, self.data(), self.size()), OS_LOADER_IMAGE_REFUSED)
            << (name != nullptr ? name : "(null)");
    }

    struct HeaderCaseT {
        const char *what;
        size_t offset;
        uint16_t value;
        bool half;
    };
    const HeaderCaseT cases[] = {
        {"magic", 1, 'X', false},
        {"class", 4, static_cast<uint16_t>(3 - self[4]), false},
        {"byte order", 5, static_cast<uint16_t>(3 - self[5]), false},
        {"relocatable", 16, 1, true},
        {"core", 16, 4, true},
        {"machine", 18, 0xBEEF, true},
    };
    for (const HeaderCaseT &c : cases) {
        std::vector<uint8_t> image(self.begin(), self.begin() + 64);
        if (c.half)
            HalfPut(image, c.offset, c.value);
        else
            image[c.offset] = static_cast<uint8_t>(c.value);
        EXPECT_EQ(OsLoaderLoadAndRun("badimage", image.data(), image.size()),
                  OS_LOADER_IMAGE_REFUSED)
            << c.what;
    }
    std::vector<uint8_t> fixed(self.begin(), self.begin() + 64);
    HalfPut(fixed, 16, 2);
    EXPECT_TRUE(OsLoaderImageCheck(fixed)) << "a fixed-address executable";
    EXPECT_EQ(OsLoaderLoadAndRun("badimage", self.data(), 63), OS_LOADER_IMAGE_REFUSED);
    EXPECT_EQ(OsLoaderLoadAndRun("badimage", nullptr, self.size()), OS_LOADER_IMAGE_REFUSED);
    const char text[] = "#!/bin/sh\necho not an image\n";
    EXPECT_EQ(OsLoaderLoadAndRun("badimage", text, sizeof text), OS_LOADER_IMAGE_REFUSED);
    uint32_t id = 0;
    EXPECT_EQ(OsLoaderAddressSpaceGet("badimage", &id), AddressSpaceNotFound);
}

TEST(OsLoader, ReportsExecFailureAndKeepsNoRecord)
{
    // A good header with nothing behind it: the host refuses to run it.
    const std::vector<uint8_t> self = SelfImage();
    const std::vector<uint8_t> header(self.begin(), self.begin() + 64);
    const osErrorT result = OsLoaderLoadAndRun("headeronly", header.data(), header.size());
    EXPECT_NE(result, Success);
    EXPECT_NE(result, OS_LOADER_IMAGE_REFUSED);
    uint32_t id = 0;
    EXPECT_EQ(OsLoaderAddressSpaceGet("headeronly", &id), AddressSpaceNotFound);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "the failed child is reaped";
}

TEST_F(OsLoaderRun, RunsImageAloneInItsGroupAndStopsIt)
{
    const int inherited = open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(inherited, 3);
    const std::vector<uint8_t> self = SelfImage();
    ASSERT_EQ(OsLoaderLoadAndRun("looptest", self.data(), self.size()), Success);
    close(inherited);
    EXPECT_EQ(OsLoaderLoadAndRun("looptest", self.data(), self.size()), ResourceAlreadyExists);

    ImageReportT report;
    ASSERT_TRUE(ReportRead(&report));
    uint32_t id = 0;
    ASSERT_EQ(OsLoaderAddressSpaceGet("looptest", &id), Success);
    EXPECT_EQ(static_cast<pid_t>(id), report.pid);
    EXPECT_EQ(report.group, report.pid);
    EXPECT_EQ(getpgid(report.second), report.pid);
    for (const int fd : report.fds)
        EXPECT_LT(fd, 3) << "descriptor " << fd << " reached the image";

    // The image ends on SIGTERM; its second process, which ignores it, is
    // killed with what is left of the group.
    ASSERT_TRUE(WaitUntil([] { return OsLoaderUnload("looptest", FALSE) == Success; }));
    EXPECT_EQ(OsLoaderAddressSpaceGet("looptest", &id), AddressSpaceNotFound);
    EXPECT_TRUE(ProcessGone(report.pid));
    EXPECT_TRUE(ProcessGone(report.second));
    EXPECT_EQ(OsLoaderUnload("looptest", TRUE), AddressSpaceNotFound);
}

TEST_F(OsLoaderRun, KillEndsGroupThatIgnoresTerm)
{
    setenv(MODE_VARIABLE, STUBBORN, 1);
    const std::vector<uint8_t> self = SelfImage();
    ASSERT_EQ(OsLoaderLoadAndRun("stubborn", self.data(), self.size()), Success);
    ImageReportT report;
    ASSERT_TRUE(ReportRead(&report));

    EXPECT_EQ(OsLoaderUnload("stubborn", FALSE), WouldBlock);
    EXPECT_EQ(kill(report.pid, 0), 0) << "still running after SIGTERM";
    EXPECT_EQ(OsLoaderUnload("stubborn", TRUE), Success);
    EXPECT_TRUE(ProcessGone(report.pid));
    EXPECT_TRUE(ProcessGone(report.second));
    // The name is free again.
    EXPECT_EQ(OsLoaderUnload("stubborn", TRUE), AddressSpaceNotFound);
}

TEST_F(OsLoaderRun, DirectoryRouteRunsImageAndLeavesNothing)
{
    const std::filesystem::path temporary = directory_ / "tmp";
    std::filesystem::create_directory(temporary);
    const char *before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    setenv("TMPDIR", temporary.c_str(), 1);

    const std::vector<uint8_t> self = SelfImage();
    pid_t child = 0;
    const osErrorT started = OsLoaderStartFromDirectory("dirtest", self, &child);
    if (before != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(started, Success);

    ImageReportT report;
    EXPECT_TRUE(ReportRead(&report));
    EXPECT_EQ(report.pid, child);
    EXPECT_EQ(report.group, child);
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "image file and directory removed";
    std::error_code ignored;
    const std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ignored);
    EXPECT_NE(exe.find("/dirtest"), std::string::npos) << exe;

    kill(-child, SIGKILL);
    EXPECT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(ProcessGone(report.second));
}

}  // namespace
