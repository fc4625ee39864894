// The receive procedure against a scripted sender: the files it refuses
// (names, types, lengths, an existing file), the batch going on after a
// refusal, a cancel mid-file, and the loader's two-call stop; text-form
// release files through the installer, alone and in a batch.
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "loader_text_fixture.h"
#include "mono.h"
#include "shim_nvs.h"
#include "zm_unit.h"

using namespace zmtest;

namespace {

constexpr uint32_t ZCBIN_FLAGS = 0x01000000;  // ZF0 = ZCBIN
constexpr uint32_t RINIT_FLAGS = 0x23000000;  // ZF0 as ZRINIT sends it

std::string Info(const std::string &name, const std::string &rest)
{
    return name + std::string(1, '\0') + rest;
}

}  // namespace

class zmReceiveTest : public zmUnitTest {
protected:
    void SetUp() override
    {
        zmUnitTest::SetUp();
        PortTake();
        ASSERT_EQ(zmReceiveStart(REPORT_TTY, PORT, "Flash"), 0u);
        const std::string start = WireTake();
        EXPECT_EQ(start, std::string(ZM_READY_BANNER) + HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    }

    // A ZFILE with its information; what the receiver answered.
    std::string Offer(const std::string &info, uint32_t flags = ZCBIN_FLAGS)
    {
        Input(BinHeader(ZM_ZFILE, flags) + Subpacket(info, 'k'));
        return WireTake();
    }

    // The data of an accepted file and its ZEOF.
    std::string Send(const std::string &data)
    {
        Input(BinHeader(ZM_ZDATA, 0) + Subpacket(data, 'h') + HexHeader(ZM_ZEOF, data.size()));
        return WireTake();
    }

    // Runs the loader's service until it has nothing left to do (bounded).
    static void Serve()
    {
        for (int pass = 0; pass < 100000 && loaderWork_g != 0; ++pass)
            loaderService();
    }

    void SessionClose()
    {
        Input(HexHeader(ZM_ZFIN, 0, false));
        EXPECT_EQ(WireTake(), HexHeader(ZM_ZFIN, 0, false));
        Input("OO");
        EXPECT_NE(Reports().find("ZMODEM, session over"), std::string::npos);
        ExpectPortBack();
    }
};

namespace {

const loadertext::headerT PATCH_HEADER{};
const std::vector<loadertext::recordT> PATCH_RECORDS = {{0x400, std::string(40, 'r')}, {0x1000, "xyz"}};

std::string PatchFile()
{
    return loadertext::TextFile(PATCH_HEADER, PATCH_RECORDS);
}

std::string Offered(const std::string &name, size_t length)
{
    return Info(name, std::to_string(length) + " 0 0 0 1 " + std::to_string(length));
}

}  // namespace

TEST_F(zmReceiveTest, RefusedFilesAreSkippedAndTheBatchGoesOn)
{
    const std::string name33(29, 'n');
    const struct {
        const char *why;
        std::string info;
        uint32_t flags;
        std::string reported;
    } cases[] = {
        {"33 characters", Info(name33 + ".bin", "10"), ZCBIN_FLAGS, name33 + ".bin"},
        {"no NUL in the subpacket", std::string(1024, 'a'), ZCBIN_FLAGS, std::string(39, 'a')},
        {"parent", Info("..", "10"), ZCBIN_FLAGS, ".."},
        {"dots", Info("a..b.bin", "10"), ZCBIN_FLAGS, "a..b.bin"},
        {"device", Info("nvs:x.bin", "10"), ZCBIN_FLAGS, "nvs:x.bin"},
        {"slash", Info("d/x.bin", "10"), ZCBIN_FLAGS, "d/x.bin"},
        {"backslash", Info("d\\x.bin", "10"), ZCBIN_FLAGS, "d\\x.bin"},
        {"length 0", Info("zero.bin", "0 0 0 0 1 0"), ZCBIN_FLAGS, "zero.bin"},
        {"no length", Info("none.bin", ""), ZCBIN_FLAGS, "none.bin"},
        {"unknown type", Info("x.qqq", "10"), ZCBIN_FLAGS, "x.qqq"},
        {"type ins", Info("x.ins", "10"), ZCBIN_FLAGS, "x.ins"},
        {"type no load writes", Info("x.stk", "10"), ZCBIN_FLAGS, "x.stk"},
        {"append to a text file", Info("app.bin", "10"), 0x00030000, "app.bin"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Offer(c.info, c.flags), HexHeader(ZM_ZSKIP, RINIT_FLAGS)) << c.why;
        const std::string reports = Reports();
        EXPECT_NE(reports.find("File skipped flash:" + c.reported + "."), std::string::npos) << c.why << reports;
        EXPECT_EQ(reports.find("File skipped flash:" + c.reported + "a"), std::string::npos) << c.why;
    }
    // The cycle after a ZSKIP answers ZRINIT again; a 32-character name is taken.
    Input(HexHeader(ZM_ZRQINIT, 0));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    const std::string name32 = std::string(28, 'g') + ".bin";
    EXPECT_EQ(Offer(Info(name32, "5 0 0 0 1 5")), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send("hello"), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("flash:" + name32), "hello");
    EXPECT_NE(Reports().find("File flash:" + name32 + ", transferred successfully"), std::string::npos);
    Input(HexHeader(ZM_ZFIN, 0, false));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZFIN, 0, false));
    Input("OO");
    EXPECT_NE(Reports().find("ZMODEM, session over"), std::string::npos);
    ExpectPortBack();
    // Nothing of the refused files was created.
    EXPECT_FALSE(fileExists("flash:zero.bin"));
    EXPECT_FALSE(fileExists("flash:app.bin"));
}

// With LOAD's destination file, the file written is that one: its type,
// not the sent name's, decides.
TEST_F(zmReceiveTest, DestinationFileDecidesTheType)
{
    std::strcpy(loader_g.current.destFile, "kept.cfg");
    EXPECT_EQ(Offer(Info("sent.ins", "5 0 0 0 1 5")), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send("hello"), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("flash:kept.cfg"), "hello");
    EXPECT_FALSE(fileExists("flash:sent.ins"));
}

TEST_F(zmReceiveTest, TenCansMidFileFailAndRemoveThePartialFile)
{
    EXPECT_EQ(Offer(Info("part.bin", "5000 0 0 0 1 5000")), HexHeader(ZM_ZRPOS, 0));
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(Pattern(1000), 'i'));
    EXPECT_TRUE(fileExists("flash:part.bin"));
    Input(std::string(10, '\x18'));
    EXPECT_EQ(WireTake(), ZM_CANCEL_TEXT);
    EXPECT_NE(Reports().find("ZMODEM, the sending host has closed the connection\r\nor is not responding"),
              std::string::npos);
    EXPECT_FALSE(fileExists("flash:part.bin"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    ExpectPortBack();
}

TEST_F(zmReceiveTest, BrokenSubpacketIsAskedForAgainFromItsPosition)
{
    EXPECT_EQ(Offer(Info("again.bin", "2000 0 0 0 1 2000")), HexHeader(ZM_ZRPOS, 0));
    const std::string first = Pattern(1000, 5);
    const std::string second = Pattern(1000, 6);
    std::string broken = Subpacket(second, 'i');
    broken[10] = static_cast<char>(broken[10] ^ 0x20);
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(first, 'i') + broken + "x");
    // The character after the broken subpacket brings ZRPOS with the
    // position of the good data.
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRPOS, 1000));
    Input(BinHeader(ZM_ZDATA, 1000) + Subpacket(second, 'h') + HexHeader(ZM_ZEOF, 2000));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("flash:again.bin"), first + second);
}

TEST_F(zmReceiveTest, BrokenResentDataHeaderIsAskedForAgain)
{
    EXPECT_EQ(Offer(Info("header.bin", "2000 0 0 0 1 2000")), HexHeader(ZM_ZRPOS, 0));
    const std::string first = Pattern(1000, 7);
    const std::string second = Pattern(1000, 8);
    std::string broken = Subpacket(second, 'i');
    broken[10] = static_cast<char>(broken[10] ^ 0x20);
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(first, 'i') + broken + "x");
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRPOS, 1000));
    // The sender's answer loses a byte of its header and streams on: the
    // receiver asks for its position again rather than wait in silence.
    std::string header = BinHeader(ZM_ZDATA, 1000);
    header.erase(5, 1);
    Input(header + Subpacket(second, 'i'));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRPOS, 1000));
    Input(BinHeader(ZM_ZDATA, 1000) + Subpacket(second, 'h') + HexHeader(ZM_ZEOF, 2000));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("flash:header.bin"), first + second);
}

TEST_F(zmReceiveTest, DataHeaderAtAnotherPositionIsAnsweredWithOurs)
{
    EXPECT_EQ(Offer(Info("elsewhere.bin", "2000 0 0 0 1 2000")), HexHeader(ZM_ZRPOS, 0));
    const std::string first = Pattern(1000, 9);
    const std::string second = Pattern(1000, 10);
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(first, 'k'));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZACK, 1000, false) + "\x11");
    // A header for data past ours (ours was lost on the way): ZRPOS tells
    // the sender where to go on from, and its data are not taken.
    Input(BinHeader(ZM_ZDATA, 1500) + Subpacket(Pattern(500, 11), 'i'));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRPOS, 1000));
    Input(BinHeader(ZM_ZDATA, 1000) + Subpacket(second, 'h') + HexHeader(ZM_ZEOF, 2000));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("flash:elsewhere.bin"), first + second);
}

TEST_F(zmReceiveTest, EndOfFilePastOurDataIsAnsweredWithOurPosition)
{
    EXPECT_EQ(Offer(Info("short.bin", "2000 0 0 0 1 2000")), HexHeader(ZM_ZRPOS, 0));
    const std::string first = Pattern(1000, 12);
    const std::string second = Pattern(1000, 13);
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(first, 'h'));
    EXPECT_EQ(WireTake(), "");
    // The frame that held the rest was lost whole.
    Input(HexHeader(ZM_ZEOF, 2000));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRPOS, 1000));
    Input(BinHeader(ZM_ZDATA, 1000) + Subpacket(second, 'h') + HexHeader(ZM_ZEOF, 2000));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("flash:short.bin"), first + second);
}

TEST_F(zmReceiveTest, StopCancelsAtOnceAndGivesThePortBackTwoSecondsLater)
{
    EXPECT_EQ(Offer(Info("stop.bin", "5000 0 0 0 1 5000")), HexHeader(ZM_ZRPOS, 0));
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(Pattern(1000), 'i'));
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_EQ(WireTake(), ZM_CANCEL_TEXT);
    EXPECT_NE(Reports().find("Loader module reset, active transfers aborted"), std::string::npos);
    EXPECT_FALSE(fileExists("flash:stop.bin"));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    // The port stays with the transfer during the end delay: what the
    // sender still sends is dropped, and a second stop does nothing.
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_HANDLER);
    Input("more data\r");
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_EQ(WireTake(), "");
    Ticks(19);
    loaderService();
    EXPECT_NE(zmSessionFindByTty(tty_), nullptr);
    Ticks(11);
    loaderService();
    ExpectPortBack();
    EXPECT_EQ(loaderWork_g, 0u);
    // The terminal's prompt is printed, and the port answers as a terminal.
    EXPECT_NE(WireTake(), "");
    EXPECT_EQ(Reports(), "");
}

// The end delay of a stop keeps the loader busy: a load typed then is
// refused, and one typed after the delay is taken. A purge during the delay
// leaves the session its delay and still gives the port back.
TEST_F(zmReceiveTest, LoadsWaitForTheStopsEndDelayAndAPurgeKeepsIt)
{
    const std::string line = "load method=http server=198.18.0.9 file=a.cfg delay=120";
    const auto command = [&line]() {
        cmdDriverLineT how;
        how.handle = REPORT_TTY;
        return cmdDriverRun(line, how).text(REPORT_TTY);
    };
    ipEnabledSet(1);
    EXPECT_EQ(Offer(Info("stop.bin", "5000 0 0 0 1 5000")), HexHeader(ZM_ZRPOS, 0));
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_EQ(WireTake(), ZM_CANCEL_TEXT);
    EXPECT_NE(command().find("Load already in progress"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    loaderPurge();
    EXPECT_NE(zmSessionFindByTty(tty_), nullptr);
    Ticks(30);
    loaderService();
    ExpectPortBack();
    EXPECT_NE(command().find("Load initiated, with delay"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_WAITING);
    loaderLoadFail(0);
    ipEnabledSet(0);
}

// ZMODEM's LOAD and UPLOAD refuse before the port is taken: a destination
// file no load may write or one there already, a remote name longer than
// the file information carries. A name that fits is sent.
TEST_F(zmUnitTest, ZmodemCommandsRefuseNamesBeforeTakingThePort)
{
    Make("flash:exists.cfg", "x");
    Make("flash:up.cfg", "set system name=x\r\n");
    const auto command = [](const std::string &line) {
        cmdDriverLineT how;
        how.handle = REPORT_TTY;
        return cmdDriverRun(line, how).text(REPORT_TTY);
    };
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"load method=zmodem asyn=0 destfile=boot.ins", "Invalid file name \"Flash:boot.ins\""},
        {"load method=zmodem asyn=0 destfile=x.stk", "Invalid file name \"Flash:x.stk\""},
        {"load method=zmodem asyn=0 destfile=exists.cfg", "The existing file must be deleted before overwriting"},
        {"upload method=zmodem asyn=0 file=flash:up.cfg destfile=" + std::string(36, 'n') + ".cfg",
         "Invalid file name \"" + std::string(20, 'n') + "...\""},
    };
    for (const auto &c : cases) {
        EXPECT_NE(command(c.line).find(c.expected), std::string::npos) << c.line;
        EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_COMMAND) << c.line;
        EXPECT_EQ(zmSessionFindByTty(tty_), nullptr) << c.line;
    }
    EXPECT_EQ(zmtest::Wire(), "");
    const std::string fits = std::string(35, 'n') + ".cfg";
    EXPECT_NE(command("upload method=zmodem asyn=0 file=flash:up.cfg destfile=" + fits).find("initiated"),
              std::string::npos);
    EXPECT_NE(zmSessionFindByTty(tty_), nullptr);
}

TEST_F(zmReceiveTest, SessionEndsAfterOneWaitWhenTheOoIsLost)
{
    // lrzsz's sz flushes its line as it exits, which often drops its "OO".
    Input(HexHeader(ZM_ZFIN, 0, false));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZFIN, 0, false));
    Ticks(99);
    EXPECT_NE(zmSessionFindByTty(tty_), nullptr);
    Ticks(1);
    EXPECT_EQ(WireTake(), "");
    EXPECT_NE(Reports().find("ZMODEM, session over"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    ExpectPortBack();
}

TEST_F(zmReceiveTest, NvsDestinationTakesTheFileAndTellsItsFreeSpace)
{
    Input(HexHeader(ZM_ZFIN, 0, false));
    Input("OO");
    ExpectPortBack();
    PortTake(LOADER_DEST_NVS);
    ASSERT_EQ(zmReceiveStart(REPORT_TTY, PORT, "NVS"), 0u);
    WireTake();
    Input(HexHeader(ZM_ZFREECNT, 0));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZACK, nvsFreeSpaceGet(), false));
    EXPECT_EQ(Offer(Info("n.bin", "3")), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send("abc"), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Content("nvs:n.bin"), "abc");
    EXPECT_NE(Reports().find("File nvs:n.bin, transferred successfully"), std::string::npos);
}

TEST_F(zmReceiveTest, ReleaseFileIsInstalledUnderItsNameAndReportedOnceComplete)
{
    const std::string file = PatchFile();
    EXPECT_EQ(Offer(Offered("zp.pat", file.size())), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send(file), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    // Received is not yet installed: no report until the image is whole.
    EXPECT_EQ(Reports().find("zp.pat"), std::string::npos);
    Serve();
    EXPECT_EQ(Content("flash:zp.pat"), loadertext::ImageOf(PATCH_HEADER, PATCH_RECORDS));
    EXPECT_NE(Reports().find("File flash:zp.pat, transferred successfully"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    SessionClose();
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
}

TEST_F(zmReceiveTest, BatchKeepsTheReleaseLinesQueuedAndRefusesASecondRelease)
{
    // The installer does not run until the batch is in: the patch's lines
    // are still queued when the next files are offered.
    const std::string file = PatchFile();
    EXPECT_EQ(Offer(Offered("zb.pat", file.size())), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send(file), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Offer(Offered("zb.cfg", 9)), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send("set x=1\r\n"), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    EXPECT_EQ(Offer(Offered("zc.rel", file.size())), HexHeader(ZM_ZSKIP, RINIT_FLAGS));
    std::string reports = Reports();
    EXPECT_NE(reports.find("File flash:zb.cfg, transferred successfully"), std::string::npos) << reports;
    EXPECT_NE(reports.find("File skipped flash:zc.rel."), std::string::npos) << reports;
    SessionClose();
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    Serve();
    EXPECT_EQ(Content("flash:zb.pat"), loadertext::ImageOf(PATCH_HEADER, PATCH_RECORDS));
    EXPECT_EQ(Content("flash:zb.cfg"), "set x=1\r\n");
    EXPECT_FALSE(fileExists("flash:zc.rel"));
    EXPECT_NE(Reports().find("File transfer successfully completed"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
}

TEST_F(zmReceiveTest, FailureAfterALaterFileRemovesTheUnfinishedImage)
{
    const std::string file = PatchFile();
    EXPECT_EQ(Offer(Offered("zf.pat", file.size())), HexHeader(ZM_ZRPOS, 0));
    EXPECT_EQ(Send(file), HexHeader(ZM_ZRINIT, RINIT_FLAGS));
    // The installer has begun the image when the next file comes.
    for (int pass = 0; pass < 1000 && loaderText_g.created == 0; ++pass)
        loaderService();
    ASSERT_NE(loaderText_g.created, 0);
    EXPECT_EQ(Offer(Offered("zf.cfg", 5000)), HexHeader(ZM_ZRPOS, 0));
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(Pattern(1000), 'i'));
    Input(std::string(10, '\x18'));
    EXPECT_EQ(WireTake(), ZM_CANCEL_TEXT);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_EQ(loaderText_g.created, 0);
    EXPECT_FALSE(fileExists("flash:zf.pat"));
    EXPECT_FALSE(fileExists("flash:zf.cfg"));
    ExpectPortBack();
}

TEST_F(zmReceiveTest, EndMarkThePoolCannotTakeEndsTheLoad)
{
    const std::string file = PatchFile();
    EXPECT_EQ(Offer(Offered("zm.pat", file.size())), HexHeader(ZM_ZRPOS, 0));
    Input(BinHeader(ZM_ZDATA, 0) + Subpacket(file, 'h'));
    // The pool has no buffer left above its floor when the end comes.
    switchPktT *end = TtyReceivedMake(HexHeader(ZM_ZEOF, file.size()));
    std::vector<void *> held;
    while (void *buffer = monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false))
        held.push_back(buffer);
    ttyReceive(tty_, end);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    EXPECT_EQ(WireTake(), ZM_CANCEL_TEXT);
    EXPECT_NE(Reports().find("Insufficient memory space for file"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_EQ(loader_g.queueCount, 0u);
    ExpectPortBack();
}
