// The loader's checks that wait out its timers on a booted unit: a TFTP
// load from an address where no server answers ends after the client's
// time-out with "No response was received from the TFTP server" and no
// file; a server that falls silent mid-transfer past one time-out is
// waited for and the file arrives whole; a load with a delay above two minutes is warned about, shows its
// countdown, refuses a second LOAD and RESET LOADER while it waits, and
// then loads the file from tftpd-hpa. One unit; as root, skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "loader_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

class LoaderSlowPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("ls"); }
};

TEST_F(LoaderSlowPeersTest, NoServerAnsweringEndsAfterTheTimeOut)
{
    // Nothing listens on the host's port 69.
    auto capture = LoaderCapture(*unit_, "udp and dst port 69");
    const auto start = std::chrono::steady_clock::now();
    const size_t mark = LoaderMark(*unit_);
    const std::string said = Command("load method=tftp server=198.18.255.2 file=nobody.pkg");
    ASSERT_TRUE(LoaderHas(said, "Load initiated")) << said;
    const std::string end = LoaderTransferEnd(*unit_, mark, 60s);
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string wire = LoaderCaptureEnd(capture);
    EXPECT_TRUE(LoaderHas(end, "No response was received from the TFTP server")) << end;
    // The client's time-out is ten seconds (at least nine of them pass),
    // and an unanswered request is not repeated: one time-out ends it.
    EXPECT_GE(waited, 8s);
    size_t requests = 0;
    for (size_t at = wire.find("> 198.18.255.2.69:"); at != std::string::npos;
         at = wire.find("> 198.18.255.2.69:", at + 1))
        ++requests;
    EXPECT_EQ(requests, 1u) << wire;
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "nobody.pkg"));
}

TEST_F(LoaderSlowPeersTest, AServerSilentPastOneTimeOutIsWaitedForAndTheFileArrivesWhole)
{
    std::string bytes(600000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    LoaderFilePut(unit_->served + "/silent.zip", bytes);
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    tftpd->Signal(SIGSTOP);
    const size_t mark = LoaderMark(*unit_);
    ASSERT_TRUE(LoaderHas(Command("load method=tftp server=198.18.255.2 file=silent.zip"), "Load initiated"));
    uint64_t shown = 0;
    ASSERT_TRUE(LoaderShownWhileLoading(*unit_, *tftpd, bytes.size(), &shown));
    // Held (stopped) past the client's ten-second time-out, so that it
    // repeats its last acknowledgement, but short of its fourth: on waking,
    // the server's own repeats and the client's meet, and each block is
    // taken once.
    std::this_thread::sleep_for(13s);
    const std::string held = Command("show loader");
    tftpd->Signal(SIGCONT);
    const std::string end = LoaderTransferEnd(*unit_, mark, 60s);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    EXPECT_EQ(LoaderShown(held, "Current Load:", "Status"), "Loading") << held;
    std::string loaded;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "silent.zip", &loaded));
    EXPECT_TRUE(loaded == bytes) << loaded.size() << " bytes against " << bytes.size();
}

TEST_F(LoaderSlowPeersTest, ALongDelayIsWarnedCountedDownAndThenLoads)
{
    const std::string text = "set system name=delayed\r\n";
    LoaderFilePut(unit_->served + "/delayed.cfg", text);
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served);
    const size_t mark = LoaderMark(*unit_);
    const std::string said = Command("load method=tftp server=198.18.255.2 file=delayed.cfg delay=121");
    const size_t warned = said.find("Delay until load start is longer than two minutes");
    const size_t initiated = said.find("Load initiated, with delay");
    EXPECT_NE(warned, std::string::npos) << said;
    ASSERT_NE(initiated, std::string::npos) << said;
    EXPECT_LT(warned, initiated) << said;

    const std::string show = Command("show loader");
    const std::string status = LoaderShown(show, "Current Load:", "Status");
    ASSERT_EQ(status.rfind("Waiting another ", 0), 0u) << show;
    const unsigned left = std::stoul(status.substr(16));
    EXPECT_LE(left, 121u) << show;
    EXPECT_GE(left, 60u) << show;
    EXPECT_TRUE(LoaderHas(status, " seconds")) << show;
    EXPECT_TRUE(LoaderHas(Command("load method=tftp server=198.18.255.2 file=other.cfg"), "Load already in progress"));
    // Only a load that is Loading is reset.
    EXPECT_TRUE(LoaderHas(Command("reset loader"), "No load in progress, nothing to reset"));

    const std::string end = LoaderTransferEnd(*unit_, mark, 200s);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    std::string bytes;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "delayed.cfg", &bytes));
    EXPECT_EQ(bytes, text);
}

}  // namespace
