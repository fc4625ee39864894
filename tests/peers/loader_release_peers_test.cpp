// A second release package (2.0.1-A7) loaded into a booted unit's flash,
// installed and booted: by TFTP from tftpd-hpa, with SHOW LOADER following
// the load (Loading and the bytes received while it runs, Load Complete
// after it, then Last Load with the last message), and by HTTP from
// python3's http.server, with SHOW HTTP CLIENT counting the session. Each
// loaded file equals the served one byte for byte, and SET INSTALL with a
// reboot starts the new release. The unit boots in package mode; as root,
// skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "loader_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char NEW_RELEASE[] = "2.0.1-A7";

std::string package_f;  // the second release package on the host

class LoaderReleasePeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite()
    {
        const ::testing::AssertionResult made = LoaderSecondRelease(&package_f);
        if (!made) {
            unit_ = new loaderUnitT;
            setUp_ = made.message();
            return;
        }
        UnitStart("lr", true);
    }
};

TEST_F(LoaderReleasePeersTest, ATftpLoadedReleaseIsShownEqualsTheServedFileAndBoots)
{
    const std::string served = LoaderServe(*unit_, package_f, "q201.pkg");
    const uint64_t size = LoaderFileBytes(served).size();
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    tftpd->Signal(SIGSTOP);
    const size_t mark = LoaderMark(*unit_);
    const std::string load = Command("load method=tftp server=198.18.255.2 file=q201.pkg destination=flash");
    ASSERT_TRUE(LoaderHas(load, "Load initiated")) << load;
    uint64_t shown = 0;
    EXPECT_TRUE(LoaderShownWhileLoading(*unit_, *tftpd, size, &shown));
    tftpd->Signal(SIGCONT);
    const std::string end = LoaderTransferEnd(*unit_, mark);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    EXPECT_FALSE(LoaderHas(end, "has begun")) << end;

    const std::string after = Command("show loader");
    EXPECT_TRUE(LoaderHas(after, "Current Load:")) << after;
    EXPECT_EQ(LoaderShown(after, "Current Load:", "Status"), "Load Complete") << after;
    EXPECT_EQ(LoaderShown(after, "Current Load:", "Method"), "TFTP") << after;
    EXPECT_EQ(LoaderShown(after, "Current Load:", "Server"), "198.18.255.2") << after;
    const std::string next = Command("show loader");
    EXPECT_EQ(LoaderShown(next, "Last Load:", "Status"), "Idle") << next;
    EXPECT_EQ(LoaderShown(next, "Last Load:", "Last Message"), "File transfer successfully completed") << next;

    EXPECT_TRUE(LoaderFlashEquals(*unit_, "q201.pkg", served));
    tftpd.reset();
    LoaderInstallAndBoot(*unit_, "q201.pkg", NEW_RELEASE);
}

TEST_F(LoaderReleasePeersTest, AnHttpLoadedReleaseEqualsTheServedFileIsCountedAndBoots)
{
    const std::string served = LoaderServe(*unit_, package_f, "q201h.pkg");
    auto http = LoaderPythonHttpStart(*unit_->host, unit_->served);
    const std::string before = Command("show http client");
    const size_t mark = LoaderMark(*unit_);
    const std::string load = Command("load method=http server=198.18.255.2 file=q201h.pkg destination=flash");
    ASSERT_TRUE(LoaderHas(load, "Load initiated")) << load;
    const std::string end = LoaderTransferEnd(*unit_, mark);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    EXPECT_TRUE(LoaderFlashEquals(*unit_, "q201h.pkg", served));

    // The client's counters each grew by the one request.
    const std::string counted = Command("show http client");
    for (const char *label : {"Sessions opened", "Transmitted requests", "Received replies"}) {
        SCOPED_TRACE(label);
        const std::string was = LoaderShown(before, "", label);
        const std::string now = LoaderShown(counted, "", label);
        ASSERT_NE(now, "(none)") << counted;
        EXPECT_EQ(std::stoul(now), (was == "(none)" ? 0 : std::stoul(was)) + 1) << before << counted;
    }
    http.reset();
    LoaderInstallAndBoot(*unit_, "q201h.pkg", NEW_RELEASE);
}

}  // namespace
