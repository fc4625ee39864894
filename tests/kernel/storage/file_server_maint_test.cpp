// The file server's maintenance side on real FAT volumes (the board
// model's flash and NVS, the server on its framework thread, the file
// client on the main thread): the FAT layer's texts, the SD statistics'
// request checks, and the self-tests with the texts they print to the
// console (the process's standard error).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "apiinit.h"
#include "board_model.h"
#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "char_session.h"
#include "drflsmtd.h"
#include "fallback_interface.h"
#include "fat.h"
#include "file_interface.h"
#include "file_server.h"
#include "file_server_maint_int.h"
#include "file_server_test_unit.h"
#include "hwdb_interface.h"
#include "storage_test_thread.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "vek_memtest.h"

namespace fs = std::filesystem;

namespace {

// Captures what the process writes to its standard error (the console the
// self-tests print on) while it lives.
class ConsoleCapture {
public:
    explicit ConsoleCapture(const fs::path &file) : file_(file)
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~ConsoleCapture() { Restore(); }
    std::string Text()
    {
        Restore();
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    fs::path file_;
    int saved_ = -1;
};

class FileServerMaint : public ::testing::Test {
protected:
    static inline fs::path board_;
    static inline uint32_t flashArea_ = 0;

    // The unit the file server's tests share: the board's media with their
    // volumes, the file server on its thread, the file client on this one;
    // the self-tests' session is the process's console.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fileservertest::Unit::Start());
        board_ = fileservertest::Unit::Directory();
        flashArea_ = fileservertest::Unit::FlashArea();
    }

    // Chains three clusters in the flash volume's FAT that no directory
    // entry reaches, and makes the FAT layer read the volume afresh. Runs
    // on the main thread while the server is idle between requests.
    static void LostChainMake()
    {
        ASSERT_TRUE(fatDriveFlush(fileservertest::FLASH_DRIVE));
        std::fstream image(board_ / "flash.bin", std::ios::in | std::ios::out | std::ios::binary);
        uint8_t boot[32] = {};
        image.seekg(flashArea_);
        image.read(reinterpret_cast<char *>(boot), sizeof boot);
        const uint32_t reserved = boot[14] | boot[15] << 8;
        const uint32_t fatBytes = (boot[22] | boot[23] << 8) * 512u;
        const uint32_t fatStart = flashArea_ + reserved * 512;
        const uint32_t chain[][2] = {{1000, 1001}, {1001, 1002}, {1002, 0xFFFF}};
        for (uint32_t copy = 0; copy < 2; ++copy)
            for (const auto &link : chain) {
                const char entry[2] = {static_cast<char>(link[1]), static_cast<char>(link[1] >> 8)};
                image.seekp(fatStart + copy * fatBytes + link[0] * 2);
                image.write(entry, 2);
            }
        image.close();
        ASSERT_TRUE(fatDrivesMount());
    }

    // Runs a self-test and returns what it printed.
    static std::string SelfTest(int32_t expected, const char *name, const char *arg1 = nullptr,
                                const char *arg2 = nullptr, const char *arg3 = nullptr,
                                const char *arg4 = nullptr)
    {
        const fileSelfTestOutputT output = {1, 0};
        char report[200] = {};
        ConsoleCapture capture(board_ / "console.txt");
        EXPECT_EQ(FileIfaceSelfTest(&output, report, 199, name, arg1, arg2, arg3, arg4, nullptr),
                  expected)
            << name;
        return capture.Text();
    }
};

TEST_F(FileServerMaint, IdentityAndErrorTextsAreTheFatLayers)
{
    uint32_t error = 0;
    char expected[81];
    ASSERT_TRUE(fatIdentityGet(fatIdentityT::Name, expected, sizeof expected));
    EXPECT_STREQ(FileIfaceFsNameGet(&error), expected);
    ASSERT_TRUE(fatIdentityGet(fatIdentityT::Version, expected, 41));
    EXPECT_STREQ(FileIfaceFsVersionGet(&error), expected);
    ASSERT_TRUE(fatIdentityGet(fatIdentityT::BuildDate, expected, 21));
    EXPECT_STREQ(FileIfaceFsBuildDateGet(&error), expected);
    ASSERT_TRUE(fatIdentityGet(fatIdentityT::LegalNotice, expected, sizeof expected));
    EXPECT_STREQ(FileIfaceFsNoticeGet(&error), expected);
    EXPECT_STRNE(expected, "");

    const struct {
        uint32_t number;
        const char *text;
    } errors[] = {
        {0, "Success"},
        {6, "File or directory not found"},
        {63, "I/O error reading MBR (note: MBR is first to be read on a new insert)"},
        {134, "Failsafe restore required but AUTORESTORE feature is disabled"},
        {20, "Unknown ERTFS error"},
        {135, "Unknown ERTFS error"},
        {500, "Unknown ERTFS error"},
    };
    for (const auto &e : errors) {
        EXPECT_STREQ(FileIfaceFsErrorTextGet(e.number, &error), e.text) << e.number;
        EXPECT_EQ(FileIfaceLastStatusGet(), 0u) << e.number;
    }
}

TEST_F(FileServerMaint, SdStatisticsRequestsAreChecked)
{
    const struct {
        const char *device;
        uint32_t counterSet;
        uint32_t status;
    } cases[] = {
        {"card", 1, 2},  // a counter set the card does not keep
        {"card", 3, 4},  // no such counter set
        {"nvs", 0, 2},   // no card
        {"sd", 0, 46},   // no device
        {"card", 0, 1},  // the slot's component cannot be read here
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.counterSet));
        char text[64] = "untouched";
        uint32_t error = 0;
        FileIfaceDeviceCountersGet(c.device, c.counterSet, text, 63, &error);
        EXPECT_EQ(FileIfaceLastStatusGet(), c.status);
        EXPECT_FALSE(FileIfaceDeviceCountersReset(c.device, c.counterSet, &error));
        EXPECT_EQ(FileIfaceLastStatusGet(), c.status);
    }
}

// A labelled-value cell of width 38 written out by hand: two blanks per
// level, the label, a blank, dots, a blank and the value.
std::string Cell(uint32_t level, const std::string &label, const std::string &value)
{
    const std::string head = std::string(level * 2, ' ') + label + " ";
    return head + std::string(38 - head.size() - value.size() - 1, '.') + " " + value;
}

// The start-up's self-check of the built-in tables: a device or file type
// entered twice, or out of its place, would fail it.
TEST(FileServerMaintText, BuiltInTablesPassTheirSelfCheck)
{
    EXPECT_TRUE(FileTablesCheck());
}

TEST(FileServerMaintText, SdStatisticsRowsAreTwoCellsJoinedByThreeBlanks)
{
    sdStatistics s{};
    s.identifications = 3;
    s.formatRequests = 4;
    s.bytesReadHigh = 1;
    s.bytesReadLow = 5;
    s.alwaysZero = 0;
    s.idleTimeouts = 101;
    s.spiFailures = 2;
    const uint16_t last[4] = {17, 0, 0xFE, 0xFFFF};
    const uint16_t failed[4] = {24, 0x05, 0xFFFF, 0x0B};
    std::copy(std::begin(last), std::end(last), s.lastCommand);
    std::copy(std::begin(failed), std::end(failed), s.failedCommand);
    const std::string text = FileMaintSdStatisticsText(s);

    const std::string join = "   ";
    EXPECT_EQ(text.rfind("\r\nCard counters\r\n\r\n" + Cell(1, "deviceInitialised", "3") + join +
                             Cell(1, "deviceFormatted", "4") + "\r\n",
                         0),
              0u)
        << text;
    const std::string expected[] = {
        Cell(1, "dataBytesRead", "4294967301") + join + Cell(1, "dataBytesWritten", "0"),
        "\r\nCard diagnostic counters\r\n\r\n" + Cell(1, "cardInitRetried", "0"),
        std::string(38, ' ') + join + Cell(1, "cardFormatFailed", "0"),
        Cell(1, "initialiseTimeouts", "101") + join + Cell(1, "busErrors", "2"),
        "\r\nCard command results\r\n\r\n  Last command:" + std::string(38 - 15, ' ') + join +
            "  Last failed command:" + std::string(38 - 22, ' ') + "\r\n",
        Cell(2, "command", "17") + join + Cell(2, "command", "24"),
        Cell(2, "commandResponse", "00h") + join + Cell(2, "commandResponse", "05h"),
        Cell(2, "dataReadResponse", "FEh") + join + Cell(2, "dataReadResponse", "-"),
        Cell(2, "dataWriteResponse", "-") + join + Cell(2, "dataWriteResponse", "0Bh") + "\r\n",
    };
    for (const std::string &part : expected)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(FileServerMaint, FatSelfTestsPrintTheirTexts)
{
    std::string printed = SelfTest(0, "flashFILESYSTEM");
    EXPECT_EQ(printed, "\r\n Running ERTFS self-test on Flash. I may be some time (50s on "
                       "Vornak)... \r\n ERTFS self-test on Flash passed\r\n");
    printed = SelfTest(0, "NvsFilesystem");
    EXPECT_EQ(printed, "\r\n Running ERTFS self-test on NVS. I may be some time (6 sec on "
                       "Vornak)... \r\n ERTFS self-test on NVS passed\r\n");
    EXPECT_EQ(SelfTest(FILE_SELF_TEST_UNKNOWN, "Flash"), "\r\n");
    uint32_t error = 0;
    EXPECT_TRUE(FileIfaceFsSelfTest("nvs", &error));
    EXPECT_FALSE(FileIfaceFsSelfTest("sd", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
}

// Offsets outside the file-system area (the database, fallback and
// reserved areas), more than one block, and bad numbers are all refused
// with the usage text, and nothing is written.
TEST_F(FileServerMaint, FlashWriteRefusesWhatLiesOutsideTheFileSystem)
{
    const std::string usage =
        " Test arguments not recognised.\r\n"
        " Please enter arg1= offset in flash of first byte to write to (hexadecimal)\r\n"
        "              arg2= number of bytes to write (decimal)\r\n"
        "              arg3= byte value to write (hexadecimal)\r\n"
        "              arg4=erase if you want to erase a flash block before writing\r\n";
    const flashInstanceT *flash = flashInstanceGet();
    char lastByte[16];
    std::snprintf(lastByte, sizeof lastByte, "%x", flash->filesystemLimitOffset - 1);
    char database[16];
    std::snprintf(database, sizeof database, "%x", flash->databaseStartOffset);
    char start[16];
    std::snprintf(start, sizeof start, "%x", flash->filesystemStartOffset);
    char block[16];
    std::snprintf(block, sizeof block, "%u", flash->blockSize + 1);
    const struct {
        const char *offset;
        const char *count;
        const char *value;
        const char *erase;
    } refused[] = {
        {database, "4", "aa", nullptr},   // the hardware database
        {"1ffffff", "1", "aa", nullptr},  // the last byte of the flash
        {lastByte, "2", "aa", nullptr},   // runs past the file-system area
        {start, block, "aa", nullptr},    // more than one block
        {start, "0", "aa", nullptr},
        {"zz", "4", "aa", nullptr},
        {start, "4", "1ff", nullptr},
        {start, "4", "aa", "wipe"},
        {start, "4294967296", "aa", nullptr},
    };
    const std::string before = [] {
        std::ifstream in(board_ / "flash.bin", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    for (const auto &r : refused) {
        SCOPED_TRACE(std::string(r.offset) + " " + r.count + " " + r.value);
        EXPECT_EQ(SelfTest(FILE_SELF_TEST_BAD_OPTIONS, "FlashWrite", r.offset, r.count, r.value,
                           r.erase),
                  usage);
    }
    std::ifstream in(board_ / "flash.bin", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) ==
                before);
}

// The NVS memory test overwrites the whole NVS: its volume is made again
// afterwards.
TEST_F(FileServerMaint, NvsMemoryTestPrintsItsTexts)
{
    EXPECT_EQ(SelfTest(0, "NvsMemory"),
              " Running memory test on NVS...  Memory test on NVS passed\r\n");
    uint32_t error = 0;
    ASSERT_TRUE(FileIfaceDeviceFormat("nvs", &error));
    EXPECT_TRUE(FileIfaceFsSelfTest("nvs", &error));
}

// The card slot test's report is the reply's text, cut to the caller's
// size; a size no reply could carry runs nothing and gives -1.
TEST_F(FileServerMaint, CardReportAndTextSizes)
{
    const fileSelfTestOutputT output = {1, 0};
    char report[200] = {};
    EXPECT_EQ(FileIfaceSelfTest(&output, report, 199, "CARD", nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              0);
    EXPECT_EQ(std::string(report).rfind("\r\nRunning SD card slot test...\r\n", 0), 0u) << report;
    EXPECT_EQ(FileIfaceSelfTest(&output, report, 10, "Card", nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              0);
    EXPECT_STREQ(report, "\r\nRunning ");
    std::vector<char> large(2000001, 'x');
    EXPECT_EQ(FileIfaceSelfTest(&output, large.data(), 2000000, "Card", nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              FILE_SELF_TEST_BAD_OPTIONS);
    EXPECT_STREQ(large.data(), "");

    uint32_t error = 0;
    FileIfaceDeviceCountersGet("card", 0, large.data(), 2000000, &error);
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
}

// A write inside the file-system area's last block lands in the flash.
TEST_F(FileServerMaint, FlashWriteInsideTheFileSystemArea)
{
    const flashInstanceT *flash = flashInstanceGet();
    const uint32_t offset = flash->filesystemLimitOffset - 4;
    char text[16];
    std::snprintf(text, sizeof text, "%x", offset);
    SelfTest(0, "FlashWrite", text, "4", "a5");
    std::ifstream in(board_ / "flash.bin", std::ios::binary);
    in.seekg(offset);
    char bytes[4] = {};
    in.read(bytes, 4);
    EXPECT_EQ(std::string(bytes, 4), std::string(4, '\xa5'));
}

TEST_F(FileServerMaint, VolumeCheckAndRepairOfALostChain)
{
    const std::string usage = " Please enter arg1= name of device to check (e.g. flash).\r\n";
    EXPECT_EQ(SelfTest(FILE_SELF_TEST_BAD_OPTIONS, "VolumeCheck", "sd"), usage);
    EXPECT_EQ(SelfTest(FILE_SELF_TEST_BAD_OPTIONS, "VolumeRepair"), usage);
    EXPECT_EQ(SelfTest(0, "VolumeCheck", "flash"), "\r\n Volume on flash: is OK. ");

    LostChainMake();
    uint32_t error = 0;
    EXPECT_FALSE(FileIfaceVolumeCheck("flash", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 0u);
    EXPECT_EQ(SelfTest(0, "VolumeCheck", "flash"),
              "\r\n Failure checking device flash; fileError = 0. ");
    EXPECT_EQ(SelfTest(0, "volumerepair", "flash"),
              "\r\n Repairing volume on flash: \r\n"
              " Volume on flash: repaired successfully.\r\n"
              " Any lost clusters have been converted to files FILEnnn.CHK. ");
    EXPECT_TRUE(FileIfaceVolumeCheck("flash", &error));
    EXPECT_TRUE(FileIfaceExists("flash:/FILE000.CHK", &error));
    EXPECT_EQ(SelfTest(0, "VolumeCheck", "flash"), "\r\n Volume on flash: is OK. ");
}

}  // namespace
