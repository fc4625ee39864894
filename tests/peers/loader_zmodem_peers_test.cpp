// LOAD and UPLOAD over serial port 1 by ZMODEM against lrzsz's sz and rz on
// the port's pty of a booted unit, the commands typed at the console: the
// ready banner on the port, two files sent in one batch each reported and
// stored as sent (read back with UPLOAD into rz), a file already on the
// unit skipped and left as it was while the next one is taken, a sender
// killed in the middle of a file (its partial file removed), boot.cfg sent
// to rz; typed text (method NONE) up to Control-Z stored as typed, a byte
// that is no text refused; after each transfer the port is a terminal
// again. One unit for the file (loader_peers.h), as root with lrzsz
// installed; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "loader_peers.h"
#include "loader_port_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = loaderUnitT::COMMAND_LIMIT;
constexpr auto PORT_LIMIT = 15s;
constexpr auto TRANSFER_LIMIT = 90s;
// A receiver whose sender went silent counts its data retries on the
// ZMODEM time-out before it gives up: generous, a loaded machine included.
constexpr auto SILENT_SENDER_LIMIT = 300s;
constexpr char SESSION_OVER[] = "ZMODEM, session over";
constexpr char SENDER_GONE[] = "ZMODEM, the sending host has closed the connection\r\nor is not responding";
constexpr char TRANSFER_OK[] = "File transfer successfully completed";

std::string files_f;  // the host side's directory of sources

bool Has(const std::string &text, const std::string &part)
{
    return LoaderHas(text, part);
}

class LoaderZmodemPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite()
    {
        UnitStart("lzm");
        files_f = unit_->served;
    }

    std::string PeersMissing() const override
    {
        return std::filesystem::exists("/usr/bin/sz") && std::filesystem::exists("/usr/bin/rz")
                   ? ""
                   : "lrzsz (sz, rz) is not installed";
    }

    void SetUp() override
    {
        LoaderSuiteT::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(SystemPortOpen(&port_, unit_->board)) << "port 1's pty does not open";
    }

    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_->launcher, line, COMMAND_LIMIT);
    }

    static size_t ConsoleAt() { return SystemOutputGet(&unit_->launcher).size(); }

    static std::string ConsoleFrom(size_t from) { return SystemOutputGet(&unit_->launcher).substr(from); }

    // A directory of its own under the sources' directory.
    static std::string Directory(const std::string &name)
    {
        const std::string dir = files_f + "/" + name;
        std::filesystem::create_directories(dir);
        return dir;
    }

    void LoadStart() { ASSERT_TRUE(LoaderZmodemLoadStart(&unit_->launcher, &port_, PORT_LIMIT)); }

    static int Send(const std::string &dir, const std::vector<std::string> &names, std::string *words)
    {
        return LoaderZmodemSend(unit_->board, dir, names, TRANSFER_LIMIT, words);
    }

    // UPLOAD of the unit's file by ZMODEM, received by rz into a new
    // directory; the received bytes ("" when none came).
    static std::string Upload(const std::string &unitFile, const std::string &dir)
    {
        const size_t from = ConsoleAt();
        const std::string shown = Command("upload method=zmodem asyn=1 file=flash:" + unitFile);
        EXPECT_TRUE(Has(shown, "Upload initiated")) << shown;
        auto receiver = LoaderPortProgram(unit_->board, dir, {"rz", "-b", "-y"});
        int status = -1;
        std::string words;
        EXPECT_TRUE(receiver->Wait(TRANSFER_LIMIT, &status, &words)) << words;
        EXPECT_EQ(status, 0) << words;
        EXPECT_TRUE(LoaderConsoleWait(&unit_->launcher, TRANSFER_OK, from, COMMAND_LIMIT)) << ConsoleFrom(from);
        return LoaderFileBytes(dir + "/" + unitFile);
    }

    systemPortT port_;
};

TEST_F(LoaderZmodemPeersTest, TwoFilesInOneBatchAreEachStoredAsSent)
{
    const std::string dir = Directory("batch");
    const std::string binary = LoaderBinaryBytes(20000, 1);
    std::string text;
    for (int n = 0; n < 100; n++)
        text += "line " + std::to_string(n) + " of the second file\r\n";
    ASSERT_TRUE(LoaderFilePut(dir + "/first.zip", binary));
    ASSERT_TRUE(LoaderFilePut(dir + "/second.txt", text));

    const size_t from = ConsoleAt();
    ASSERT_NO_FATAL_FAILURE(LoadStart());
    std::string words;
    EXPECT_EQ(Send(dir, {"first.zip", "second.txt"}, &words), 0) << words;
    EXPECT_TRUE(LoaderConsoleWait(&unit_->launcher, SESSION_OVER, from, COMMAND_LIMIT)) << ConsoleFrom(from);
    const std::string shown = ConsoleFrom(from);
    EXPECT_TRUE(LoaderLineHolds(shown, "first.zip", ", transferred successfully")) << shown;
    EXPECT_TRUE(LoaderLineHolds(shown, "second.txt", ", transferred successfully")) << shown;
    EXPECT_LT(shown.find("first.zip"), shown.find("second.txt")) << shown;
    EXPECT_TRUE(LoaderPortLoginAnswers(&port_, PORT_LIMIT));

    const std::string listed = Command("show file");
    EXPECT_TRUE(LoaderLineHolds(listed, "first.zip", "20000")) << listed;
    EXPECT_TRUE(LoaderLineHolds(listed, "second.txt", std::to_string(text.size()))) << listed;
    std::string stored;
    EXPECT_TRUE(LoaderVolumeFile(*unit_, "flash", "first.zip", &stored));
    EXPECT_EQ(stored, binary);
    EXPECT_EQ(Upload("first.zip", Directory("back1")), binary);
    EXPECT_EQ(Upload("second.txt", Directory("back2")), text);
    EXPECT_TRUE(LoaderPortLoginAnswers(&port_, PORT_LIMIT));
}

TEST_F(LoaderZmodemPeersTest, AFileAlreadyThereIsSkippedAndTheNextTaken)
{
    const std::string dir = Directory("skip");
    const std::string kept = LoaderBinaryBytes(3000, 2);
    ASSERT_TRUE(LoaderFilePut(dir + "/kept.zip", kept));
    const size_t first = ConsoleAt();
    ASSERT_NO_FATAL_FAILURE(LoadStart());
    std::string words;
    EXPECT_EQ(Send(dir, {"kept.zip"}, &words), 0) << words;
    ASSERT_TRUE(LoaderConsoleWait(&unit_->launcher, SESSION_OVER, first, COMMAND_LIMIT)) << ConsoleFrom(first);

    // Other bytes under the same name, then a new file, in one batch.
    ASSERT_TRUE(LoaderFilePut(dir + "/kept.zip", LoaderBinaryBytes(3000, 3)));
    ASSERT_TRUE(LoaderFilePut(dir + "/after.txt", "taken after the skip\r\n"));
    const size_t from = ConsoleAt();
    ASSERT_NO_FATAL_FAILURE(LoadStart());
    Send(dir, {"kept.zip", "after.txt"}, &words);
    EXPECT_TRUE(LoaderConsoleWait(&unit_->launcher, SESSION_OVER, from, COMMAND_LIMIT)) << ConsoleFrom(from);
    const std::string shown = ConsoleFrom(from);
    EXPECT_TRUE(LoaderLineHolds(shown, "File skipped ", "kept.zip")) << shown;
    EXPECT_FALSE(LoaderLineHolds(shown, "kept.zip", "transferred successfully")) << shown;
    EXPECT_TRUE(LoaderLineHolds(shown, "after.txt", ", transferred successfully")) << shown;
    EXPECT_TRUE(LoaderPortLoginAnswers(&port_, PORT_LIMIT));
    EXPECT_EQ(Upload("kept.zip", Directory("skip-back")), kept) << "the skipped file was overwritten";
    EXPECT_EQ(Upload("after.txt", Directory("after-back")), "taken after the skip\r\n");
}

TEST_F(LoaderZmodemPeersTest, ASenderKilledMidFileLeavesNoPartialFile)
{
    const std::string dir = Directory("killed");
    ASSERT_TRUE(LoaderFilePut(dir + "/big.zip", LoaderBinaryBytes(8u << 20, 4)));
    const size_t from = ConsoleAt();
    ASSERT_NO_FATAL_FAILURE(LoadStart());
    auto sender = LoaderPortProgram(unit_->board, dir, {"sz", "-b", "-vv", "big.zip"});
    // Data are flowing once sz counts bytes sent.
    EXPECT_TRUE(sender->WaitForOutput("Bytes Sent:", TRANSFER_LIMIT));
    EXPECT_TRUE(sender->Signal(SIGKILL));
    int status = -1;
    std::string words;
    sender->Wait(5s, &status, &words);
    ASSERT_NE(status, 0) << "sz ended by itself before it was killed: " << words;
    sender.reset();

    EXPECT_TRUE(LoaderConsoleWait(&unit_->launcher, SENDER_GONE, from, SILENT_SENDER_LIMIT)) << ConsoleFrom(from);
    EXPECT_TRUE(TestWaitUntil([] { return !LoaderFileListed(*unit_, "big.zip"); }, COMMAND_LIMIT, 500ms))
        << Command("show file");
    EXPECT_TRUE(TestWaitUntil([&] { return static_cast<bool>(LoaderPortLoginAnswers(&port_, 2s)); }, PORT_LIMIT,
                              200ms))
        << port_.text;
    // The loader takes the next load.
    const std::string shown = Command("show loader");
    EXPECT_FALSE(Has(shown, "Status ............. Loading")) << shown;
}

TEST_F(LoaderZmodemPeersTest, BootCfgIsReceivedByRzAsStored)
{
    std::string stored;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "boot.cfg", &stored));
    EXPECT_EQ(stored, LOADER_BOOT_CONFIG);
    EXPECT_EQ(Upload("boot.cfg", Directory("cfg")), stored);
    EXPECT_TRUE(LoaderPortLoginAnswers(&port_, PORT_LIMIT));
}

// Method NONE: the text typed on the port up to Control-Z becomes the
// file; a byte that is no text ends the load with no file left.
TEST_F(LoaderZmodemPeersTest, TypedTextUpToControlZBecomesTheFile)
{
    const std::string text = "# typed on port 1\r\nset system name=typed\r\n\r\n";
    size_t from = ConsoleAt();
    // The answer is waited for on the console: a console line that an
    // earlier asynchronous message redrew can end the command's capture early.
    Command("load method=none asyn=1 destination=flash file=typed.cfg");
    ASSERT_TRUE(LoaderConsoleWait(&unit_->launcher, "Load initiated", from, COMMAND_LIMIT)) << ConsoleFrom(from);
    ASSERT_TRUE(SystemPortWrite(&port_, text));
    ASSERT_TRUE(SystemPortWrite(&port_, "\x1a"));
    EXPECT_TRUE(LoaderConsoleWait(&unit_->launcher, TRANSFER_OK, from, COMMAND_LIMIT)) << ConsoleFrom(from);
    std::string stored;
    EXPECT_TRUE(LoaderVolumeFile(*unit_, "flash", "typed.cfg", &stored));
    EXPECT_EQ(stored, text);
    EXPECT_TRUE(LoaderPortLoginAnswers(&port_, PORT_LIMIT));

    from = ConsoleAt();
    Command("load method=none asyn=1 destination=flash file=binary.cfg");
    ASSERT_TRUE(LoaderConsoleWait(&unit_->launcher, "Load initiated", from, COMMAND_LIMIT)) << ConsoleFrom(from);
    ASSERT_TRUE(SystemPortWrite(&port_, "set system name=typed\r\n\x01\x02\x03\r\n"));
    EXPECT_TRUE(LoaderConsoleWait(&unit_->launcher, "File contents invalid", from, COMMAND_LIMIT))
        << ConsoleFrom(from);
    EXPECT_FALSE(Has(ConsoleFrom(from), TRANSFER_OK)) << ConsoleFrom(from);
    EXPECT_TRUE(LoaderIdleWithout(*unit_, "binary.cfg"));
    EXPECT_TRUE(TestWaitUntil([&] { return static_cast<bool>(LoaderPortLoginAnswers(&port_, 2s)); }, PORT_LIMIT,
                              200ms))
        << port_.text;
}

}  // namespace
