// The automated burn-in armed at the console: ENABLE TEST AUTOBURNIN wants
// PASSWORD and the exact access code, and writes "burnin.log", the 88-byte
// progress record, with nothing run yet; DISABLE TEST AUTOBURNIN deletes it.
// A "burnin.log" that does not hold a whole record is refused at start-up
// with the error text and deleted, so the run is disarmed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shell.h"

namespace {

using namespace std::chrono_literals;

constexpr char ACCESS_CODE[] = "QUIRMEDOLVEX";
constexpr char REFUSED[] = ": ERROR opening autoburn progress file burnin.log.";
constexpr size_t RECORD_SIZE = 88;

uint32_t Word(const std::string &bytes, size_t offset)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 2])) << 8 |
           static_cast<uint8_t>(bytes[offset + 3]);
}

// A finished run's record as "burnin.log" holds it: target reached, one
// BIST failed, so FAIL.
std::string FailedRecord()
{
    uint32_t words[RECORD_SIZE / 4] = {};
    words[3] = 60;   // target duration
    words[4] = 75;   // elapsed
    words[8] = 1;    // next phase
    words[11] = 1;   // BIST passed
    words[12] = 1;   // BIST failed
    words[19] = 3;   // FAIL
    std::string bytes;
    for (const uint32_t word : words)
        for (const int shift : {24, 16, 8, 0})
            bytes += static_cast<char>(word >> shift);
    return bytes;
}

class SystemAutoBurnInTest : public SystemBoardTest {
protected:
    std::string Host(const std::string &name) const { return board_ + "/" + name; }
    shellRunT Files(const std::string &arguments) const
    {
        return Shell(std::string(QUILLON_FILES_PATH) + " --board " + board_ + " " + arguments);
    }
    // The flash volume's file with the unit off; empty when it is not there.
    std::string VolumeGet(const std::string &name)
    {
        std::filesystem::remove(Host("got.bin"));
        if (Files("get flash:" + name + " " + Host("got.bin")).status != 0)
            return "";
        return FileText(Host("got.bin"));
    }
    void VolumePut(const std::string &name, const std::string &bytes)
    {
        std::ofstream(Host("put.bin"), std::ios::binary) << bytes;
        const shellRunT put = Files("put flash:" + name + " " + Host("put.bin"));
        ASSERT_EQ(put.status, 0) << put.output;
    }
};

TEST_F(SystemAutoBurnInTest, ArmingWantsTheAccessCodeAndADamagedRecordIsRefusedAtStartUp)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    struct refusalT {
        std::string line;
        std::string answer;
    };
    const refusalT refusals[] = {
        {"enable test autoburnin time=1", "Parameter PASSWORD was required in the command line but not given"},
        {"enable test autoburnin time=1 password=QUIRMEDOLVE", "Incorrect password"},
        {"enable test autoburnin time=1 password=QUIRMEDOLVEXX", "Incorrect password"},
        {"enable test autoburnin time=1 password=quirmedolvex", "Incorrect password"},
    };
    for (const refusalT &refusal : refusals) {
        const std::string shown = SystemCheckedCommand(launcher, refusal.line);
        EXPECT_NE(shown.find(refusal.answer), std::string::npos) << refusal.line << ":\n" << shown;
    }
    const std::string armed =
        SystemCheckedCommand(launcher, std::string("enable test autoburnin time=90 password=") + ACCESS_CODE);
    EXPECT_NE(armed.find("Operation successful"), std::string::npos) << armed;
    EXPECT_EQ(armed.find("Starting Switch BIST"), std::string::npos) << armed;
    PowerOff(launcher);
    // The board's console log masks the code the operator typed.
    const std::string log = FileText(Host("console.log"));
    EXPECT_NE(log.find("enable test autoburnin time=90 password="), std::string::npos) << log;
    EXPECT_EQ(log.find(ACCESS_CODE), std::string::npos) << log;

    // Armed: a whole record, the run pending for the next start.
    const std::string record = VolumeGet("burnin.log");
    ASSERT_EQ(record.size(), RECORD_SIZE);
    EXPECT_EQ(Word(record, 12), 90u * 60);  // target duration
    EXPECT_EQ(Word(record, 16), 0u);        // elapsed
    EXPECT_EQ(Word(record, 28), 0u);        // current phase
    EXPECT_EQ(Word(record, 32), 1u);        // next phase: BIST
    EXPECT_EQ(Word(record, 36), 1u);        // start pending
    EXPECT_EQ(Word(record, 76), 1u);        // testing in progress

    // Cut short, the record is refused at the next start and the file goes.
    ASSERT_NO_FATAL_FAILURE(VolumePut("burnin.log", record.substr(0, 40)));
    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_TRUE(SystemOutputWait(launcher, REFUSED, 10s)) << SystemOutputGet(launcher);
    EXPECT_NE(SystemOutputGet(launcher).find("\r\ntmauto:"), std::string::npos);
    const std::string disarmed = SystemCheckedCommand(launcher, "disable test autoburnin");
    EXPECT_NE(disarmed.find("Operation successful"), std::string::npos) << disarmed;
    PowerOff(launcher);
    EXPECT_EQ(VolumeGet("burnin.log"), "");
    EXPECT_EQ(SystemOutputGet(launcher).find("Starting Switch BIST"), std::string::npos);
}

// A run that ended FAIL reports again at the next start-up, writes
// "autoburn.txt" and raises BURNINFAIL on the alarm LED; DISABLE TEST
// AUTOBURNIN deletes both files.
TEST_F(SystemAutoBurnInTest, FinishedRunReportsAtStartUpAndAFailRaisesTheFault)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string quiet = Control({"led", "list"}).reply;
    PowerOff(launcher);

    ASSERT_NO_FATAL_FAILURE(VolumePut("burnin.log", FailedRecord()));
    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    ASSERT_TRUE(SystemOutputWait(launcher, "\r\nAutomated Factory Test Results\r\n", 30s))
        << SystemOutputGet(launcher);
    EXPECT_TRUE(SystemOutputWait(launcher, "Overall Result " + std::string(19, '.') + " FAIL\r\n", 5s));
    EXPECT_TRUE(TestWaitUntil([&] { return Control({"led", "list"}).reply != quiet; }, 10s,
                              std::chrono::milliseconds(50)))
        << quiet;
    EXPECT_EQ(SystemOutputGet(launcher).find("Starting Switch BIST"), std::string::npos);
    PowerOff(launcher);
    const std::string results = VolumeGet("autoburn.txt");
    EXPECT_EQ(results.find("\r\nAutomated Factory Test Results\r\n"), 0u) << results;
    EXPECT_NE(results.find("  Number Failed " + std::string(18, '.') + " 1\r\n"), std::string::npos) << results;

    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string disarmed = SystemCheckedCommand(launcher, "disable test autoburnin");
    EXPECT_NE(disarmed.find("Operation successful"), std::string::npos) << disarmed;
    PowerOff(launcher);
    EXPECT_EQ(VolumeGet("burnin.log"), "");
    EXPECT_EQ(VolumeGet("autoburn.txt"), "");
}

}  // namespace
