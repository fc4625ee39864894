// ZMODEM against lrzsz on pipes: files sent by sz are received into flash
// (two in a batch, an existing one skipped, a sender killed mid-file), and
// a file of the flash is sent to rz.
#include "zm_peer.h"

using namespace zmtest;

namespace {

constexpr char SZ[] = "/usr/bin/sz";
constexpr char RZ[] = "/usr/bin/rz";
constexpr int SESSION_SECONDS = 60;

}  // namespace

class zmLrzszTest : public zmPeerTest {
protected:
    void SetUp() override
    {
        zmPeerTest::SetUp();
        if (!Installed(SZ) || !Installed(RZ))
            GTEST_SKIP() << "lrzsz (sz, rz) is not installed";
    }

    void ReceiveStart()
    {
        PortTake();
        ASSERT_EQ(zmReceiveStart(REPORT_TTY, PORT, "Flash"), 0u);
        EXPECT_EQ(WireTake().substr(0, sizeof ZM_READY_BANNER - 1), ZM_READY_BANNER);
    }
};

TEST_F(zmLrzszTest, TwoFilesFromSzAreStoredAsSent)
{
    const std::string one = Pattern(3000, 11);
    const std::string two = Pattern(70001, 12);
    HostFileMake("one.bin", one);
    HostFileMake("two.pkg", two);
    ReceiveStart();
    PeerStart({SZ, "one.bin", "two.pkg"});
    ASSERT_TRUE(Exchange([this] { return SessionGone(); }, SESSION_SECONDS)) << Reports();
    EXPECT_EQ(PeerWait(10), 0);
    EXPECT_EQ(Content("flash:one.bin"), one);
    EXPECT_EQ(Content("flash:two.pkg"), two);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("File flash:one.bin, transferred successfully"), std::string::npos) << reports;
    EXPECT_NE(reports.find("File flash:two.pkg, transferred successfully"), std::string::npos) << reports;
    EXPECT_NE(reports.find("ZMODEM, session over"), std::string::npos) << reports;
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    ExpectPortBack();
}

TEST_F(zmLrzszTest, ExistingFileIsSkippedAndTheNextTaken)
{
    Make("flash:old.bin", "kept");
    const std::string fresh = Pattern(5000, 21);
    HostFileMake("old.bin", Pattern(4000, 22));
    HostFileMake("new.bin", fresh);
    ReceiveStart();
    PeerStart({SZ, "old.bin", "new.bin"});
    ASSERT_TRUE(Exchange([this] { return SessionGone(); }, SESSION_SECONDS)) << Reports();
    EXPECT_EQ(Content("flash:old.bin"), "kept");
    EXPECT_EQ(Content("flash:new.bin"), fresh);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("File skipped flash:old.bin"), std::string::npos) << reports;
    EXPECT_NE(reports.find("ZMODEM, session over"), std::string::npos) << reports;
    ExpectPortBack();
}

TEST_F(zmLrzszTest, SenderKilledMidFileLeavesNoPartialFile)
{
    HostFileMake("big.pkg", Pattern(600000, 31));
    ReceiveStart();
    PeerStart({SZ, "big.pkg"});
    ASSERT_TRUE(Exchange([] { return loader_g.byteCount > 20000; }, SESSION_SECONDS)) << Reports();
    PeerEnd(SIGKILL);
    // Nothing arrives any more: the receiver's retries run out on time-outs.
    ASSERT_TRUE(Exchange([this] { return SessionGone(); }, SESSION_SECONDS, true)) << Reports();
    const std::string reports = Reports();
    EXPECT_NE(reports.find("ZMODEM, the sending host has closed the connection\r\nor is not responding"),
              std::string::npos)
        << reports;
    EXPECT_FALSE(fileExists("flash:big.pkg"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    ExpectPortBack();
    // The cancel sequence went to the line at the end.
    EXPECT_NE(lost_.find(std::string(ZM_CANCEL_TEXT)), std::string::npos);
}

// The line loses a run of bytes mid-file, then a byte of the data header
// the sender resends from the position asked for: the receiver asks again
// and the file arrives whole.
TEST_F(zmLrzszTest, BytesLostInAResentDataHeaderAreRecovered)
{
    const std::string bytes = Pattern(300000, 61);
    HostFileMake("lossy.bin", bytes);
    uint64_t offset = 0;
    int stage = 0;
    std::string last;
    lineFilter_ = [&](const std::string &in) {
        std::string out;
        for (const char byte : in) {
            ++offset;
            if (stage == 0 && offset > 60000) {
                // A run as long as a held receive queue's overflow.
                if (offset <= 60000 + 1664)
                    continue;
                stage = 1;
            }
            if (stage == 1) {
                last += byte;
                if (last.size() > 3)
                    last.erase(0, 1);
                if (last.size() == 3 && last[0] == '*' && last[1] == '\x18' &&
                    (last[2] == 'A' || last[2] == 'C')) {
                    stage = 2;
                    out += byte;
                    continue;
                }
            } else if (stage == 2) {
                // The header's type byte goes missing.
                stage = 3;
                continue;
            }
            out += byte;
        }
        return out;
    };
    ReceiveStart();
    PeerStart({SZ, "lossy.bin"});
    ASSERT_TRUE(Exchange([this] { return SessionGone(); }, SESSION_SECONDS)) << Reports();
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(PeerWait(10), 0) << HostFile("peer.log");
    EXPECT_EQ(Content("flash:lossy.bin"), bytes);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    ExpectPortBack();
}

TEST_F(zmLrzszTest, UploadIsReceivedByRzByteForByte)
{
    const std::string bytes = Pattern(45000, 41);
    Make("flash:boot.cfg", bytes);
    PortTake();
    loader_g.upload = 1;
    ASSERT_EQ(zmSendStart(REPORT_TTY, PORT, "flash:boot.cfg", "flash:Boot.CFG"), 0u);
    PeerStart({RZ, "-vv"});
    ASSERT_TRUE(Exchange([this] { return SessionGone(); }, SESSION_SECONDS)) << Reports();
    EXPECT_EQ(PeerWait(10), 0) << HostFile("peer.log") << Reports();
    EXPECT_EQ(HostFile("boot.cfg"), bytes);
    EXPECT_NE(Reports().find("File transfer successfully completed"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    ExpectPortBack();
}

TEST_F(zmLrzszTest, UploadThatRzRefusesIsSkipped)
{
    Make("flash:boot.cfg", Pattern(2000, 51));
    HostFileMake("boot.cfg", "theirs");
    PortTake();
    loader_g.upload = 1;
    ASSERT_EQ(zmSendStart(REPORT_TTY, PORT, "flash:boot.cfg", "boot.cfg"), 0u);
    PeerStart({RZ});
    ASSERT_TRUE(Exchange([this] { return SessionGone(); }, SESSION_SECONDS)) << Reports();
    EXPECT_EQ(HostFile("boot.cfg"), "theirs");
    EXPECT_NE(Reports().find("File skipped boot.cfg"), std::string::npos) << Reports();
    ExpectPortBack();
}
