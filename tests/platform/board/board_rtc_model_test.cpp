// The clock chip on port C with its driver: the driver's set-up of a blank
// chip, the OS clock "VekRealTimeClock" read and set through the three-wire
// transfer, the battery failing, write protect, register bytes kept as
// written, and the contents kept in and loaded from "rtc.json". Each test
// runs in a process of its own with a board directory of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "board_devices.h"
#include "board_model.h"
#include "board_model_rtc.h"
#include "board_page.h"
#include "board_rtc.h"
#include "board_rtc_int.h"
#include "os.h"
#include "svr_config.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t DATA = BOARD_PORTC_DATA + 3;
constexpr uint32_t DIRECTION = BOARD_PORTC_DIRECTION + 3;

// The component record of class 13 as the unit's templates build it.
std::vector<uint8_t> ComponentRecord()
{
    std::vector<uint8_t> record(BOARD_RTC_COMPONENT_SIZE, 0);
    uint8_t *pins = record.data() + BOARD_RTC_PINS_OFFSET;
    UtlWirePutU32(pins + 0, DATA);
    UtlWirePutU32(pins + 4, DATA);
    pins[8] = BOARD_RTC_PIN_CE;
    pins[10] = 1;
    UtlWirePutU32(pins + 12, DATA);
    UtlWirePutU32(pins + 16, DATA);
    UtlWirePutU32(pins + 20, DIRECTION);
    pins[24] = BOARD_RTC_PIN_SCLK;
    pins[25] = BOARD_RTC_PIN_IO;
    pins[26] = BOARD_RTC_PIN_IO;
    return record;
}

boardRtcPinsT Pins()
{
    return boardRtcPinsT{DATA, BOARD_RTC_PIN_CE, 1, 0, DATA, DATA, DIRECTION,
                         BOARD_RTC_PIN_SCLK, BOARD_RTC_PIN_IO, BOARD_RTC_PIN_IO, 0, 1};
}

std::vector<uint8_t> Read(uint8_t base, uint32_t address, uint32_t count)
{
    boardRtcPinsT pins = Pins();
    std::vector<uint8_t> bytes(count, 0xEE);
    BoardRtcTransfer(&pins, bytes.data(), base, count, true, address);
    return bytes;
}

void Write(uint8_t base, uint32_t address, std::vector<uint8_t> bytes)
{
    boardRtcPinsT pins = Pins();
    BoardRtcTransfer(&pins, bytes.data(), base, static_cast<uint32_t>(bytes.size()), false,
                     address);
}

class BoardRtc : public testing::Test {
protected:
    void SetUp() override
    {
        directory_ = std::filesystem::temp_directory_path() /
                     ("board-rtc-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        setenv("QUILLON_BOARD_DIR", directory_.c_str(), 1);
        BoardPageAttach()->rtcBatteryFailed = 0;
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }

    // The chip attached as the board start-up attaches it, over what the
    // board directory holds, and the driver registered.
    void Attach()
    {
        ASSERT_TRUE(BoardModelRtcAttach());
        ASSERT_TRUE(BoardRtcDriverRegister());
        ASSERT_EQ(OsResourceRequest(BOARD_RTC_CLOCK_NAME, SvrResourcePasswordGet(), &clock_),
                  Success);
    }

    void ChipSetup()
    {
        const std::vector<uint8_t> record = ComponentRecord();
        ASSERT_TRUE(BoardRtcSetup(record.data(), static_cast<uint32_t>(record.size())));
    }

    osErrorT ClockRead(int32_t *seconds)
    {
        osTimeT time{};
        const osErrorT error = OsClockTimeGet(clock_, &time);
        *seconds = time.seconds;
        return error;
    }

    std::string Stored() const
    {
        std::ifstream file(directory_ / BOARD_RTC_FILE_NAME);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path directory_;
    osObjectT clock_ = 0;
};

TEST_F(BoardRtc, BlankChipGetsTheSignatureAndHasNoValidTimeUntilSet)
{
    Attach();
    int32_t seconds = 0;
    EXPECT_EQ(ClockRead(&seconds), ClockTimeNotValid) << "no pins before the set-up";
    ChipSetup();
    EXPECT_EQ(Read(BOARD_RTC_RAM_BASE, 0, 5), (std::vector<uint8_t>{'1', '3', '0', '2', 0}));
    ASSERT_EQ(ClockRead(&seconds), ClockTimeNotValid);
    EXPECT_EQ(seconds, 946684800) << "a blank chip stands at 2000-01-01 00:00:00";

    const osTimeT set{1234567890, 0};  // 2009-02-13 23:31:30, a Friday
    ASSERT_EQ(OsClockTimeSet(clock_, &set), Success);
    // The chip keeps running: a loaded machine may read it a second later.
    std::vector<uint8_t> registers = Read(BOARD_RTC_CLOCK_BASE, 0, 8);
    ASSERT_EQ(registers.size(), 8u);
    EXPECT_TRUE(registers[0] == 0x30 || registers[0] == 0x31) << int(registers[0]);
    registers[0] = 0x30;
    EXPECT_EQ(registers, (std::vector<uint8_t>{0x30, 0x31, 0x23, 0x13, 0x02, 0x06, 0x09, 0x00}));
    ASSERT_EQ(ClockRead(&seconds), Success);
    EXPECT_NEAR(seconds, 1234567890, 2);
    // Kept whole in the board directory: the offset from the host's time,
    // the signature and the valid mark.
    const std::string stored = Stored();
    const int64_t offset = 1234567890 - static_cast<int64_t>(std::time(nullptr));
    EXPECT_NE(stored.find("\"offset\": " + std::to_string(offset).substr(0, 6)),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find("\"ram\": \"3133303255"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"writeProtect\": 0"), std::string::npos) << stored;
    EXPECT_FALSE(std::filesystem::exists(directory_ / "rtc.json.tmp"));

    // A chip set up again with its signature and mark keeps its time.
    ChipSetup();
    EXPECT_EQ(ClockRead(&seconds), Success);
}

TEST_F(BoardRtc, FailedBatteryLosesTheContentsAndTheWritesWhileFailed)
{
    Attach();
    ChipSetup();
    const osTimeT set{1234567890, 0};
    ASSERT_EQ(OsClockTimeSet(clock_, &set), Success);
    BoardPageAttach()->rtcBatteryFailed = 1;
    int32_t seconds = 0;
    EXPECT_EQ(ClockRead(&seconds), ClockTimeNotValid);
    EXPECT_EQ(seconds, 946684800);
    EXPECT_EQ(OsClockTimeSet(clock_, &set), Success);
    EXPECT_EQ(ClockRead(&seconds), ClockTimeNotValid) << "a write is lost while failed";
    EXPECT_EQ(Read(BOARD_RTC_RAM_BASE, 0, 5), (std::vector<uint8_t>(5, 0)));

    BoardPageAttach()->rtcBatteryFailed = 0;
    EXPECT_EQ(ClockRead(&seconds), ClockTimeNotValid) << "the contents stay lost";
    ASSERT_EQ(OsClockTimeSet(clock_, &set), Success);
    EXPECT_EQ(ClockRead(&seconds), Success);
}

// Single-byte commands, write protect, and register bytes that hold no
// date: kept as written, standing still.
TEST_F(BoardRtc, RegistersKeepAnyByteAndWriteProtectGuardsAllButItself)
{
    Attach();
    Write(BOARD_RTC_CLOCK_BASE, 0, {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x80, 0x00});
    EXPECT_EQ(Read(BOARD_RTC_CLOCK_BASE, 3, 1), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(Read(BOARD_RTC_CLOCK_BASE, 0, 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x80, 0x00}));

    Write(BOARD_RTC_RAM_BASE, 30, {0xA5});
    Write(BOARD_RTC_CLOCK_BASE, 7, {0x80});
    Write(BOARD_RTC_RAM_BASE, 30, {0x5A});
    Write(BOARD_RTC_CLOCK_BASE, 4, {0x12});
    EXPECT_EQ(Read(BOARD_RTC_RAM_BASE, 30, 1), (std::vector<uint8_t>{0xA5}));
    EXPECT_EQ(Read(BOARD_RTC_CLOCK_BASE, 4, 1), (std::vector<uint8_t>{0x01}));
    EXPECT_NE(Stored().find("\"writeProtect\": 1"), std::string::npos) << Stored();
    Write(BOARD_RTC_CLOCK_BASE, 7, {0x00});
    Write(BOARD_RTC_RAM_BASE, 30, {0x5A});
    EXPECT_EQ(Read(BOARD_RTC_RAM_BASE, 30, 1), (std::vector<uint8_t>{0x5A}));
}

// A kept running clock has run on by the offset it was kept with; a file
// that does not read back leaves a blank chip and stays as it is.
TEST_F(BoardRtc, ContentsAreLoadedFromTheBoardDirectory)
{
    {
        std::ofstream file(directory_ / BOARD_RTC_FILE_NAME);
        file << "{\"offset\": -86400, \"registers\": \"0000000101010000\", \"ram\": \""
             << "3133303255" << std::string(52, '0') << "\", \"writeProtect\": 0}\n";
    }
    Attach();
    ChipSetup();
    int32_t seconds = 0;
    ASSERT_EQ(ClockRead(&seconds), Success);
    EXPECT_NEAR(seconds, static_cast<int64_t>(std::time(nullptr)) - 86400, 2);
}

// A running clock kept at 2000-01-01 00:00:00 with the offset given.
std::string RunningClockFile(const std::string &offset)
{
    return "{\"offset\": " + offset + ", \"registers\": \"0000000101010000\", \"ram\": \"" +
           "3133303255" + std::string(52, '0') + "\", \"writeProtect\": 0}\n";
}

// Torn records, and offsets that would put the running clock before 1980
// or after 2079 (or past what the host's time can hold).
struct chipFileT {
    const char *name;
    std::string text;
};
// Shown by name: the files' offsets follow the host's time.
void PrintTo(const chipFileT &file, std::ostream *out) { *out << file.name; }
std::string ChipFileName(const testing::TestParamInfo<chipFileT> &info) { return info.param.name; }

class BoardRtcMalformed : public BoardRtc, public testing::WithParamInterface<chipFileT> {};

TEST_P(BoardRtcMalformed, FileLeavesABlankChip)
{
    {
        std::ofstream file(directory_ / BOARD_RTC_FILE_NAME);
        file << GetParam().text;
    }
    Attach();
    ChipSetup();
    int32_t seconds = 0;
    EXPECT_EQ(ClockRead(&seconds), ClockTimeNotValid);
    EXPECT_NE(Stored().find("\"ram\": \"3133303200"), std::string::npos)
        << "replaced whole once the chip was written: " << Stored();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoardRtcMalformed,
    testing::Values(
        chipFileT{"Torn", "{\"offset\": 12, \"registers\": \"00zz\"}\n"},
        chipFileT{"HugeOffset", RunningClockFile("9223372036854775807")},
        chipFileT{"HugeNegativeOffset", RunningClockFile("-9223372036854775807")},
        chipFileT{"FarPast", RunningClockFile("-100000000000")},
        chipFileT{"Before1980",
                  RunningClockFile(std::to_string(315532800 - 3600 - std::time(nullptr)))},
        chipFileT{"After2079",
                  RunningClockFile(std::to_string(3471292800 + 3600 - std::time(nullptr)))}),
    ChipFileName);

}  // namespace
