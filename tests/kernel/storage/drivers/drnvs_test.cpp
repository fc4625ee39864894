// The NVS driver on the board's NVS model: the header and sector records as
// stored, the geometry, sector runs, warm start and format.
#include <array>
#include <functional>
#include <vector>

#include "drnvs_header.h"
#include "drnvs_test_board.h"

namespace {

constexpr uint32_t NVS_SECTORS = 1019;

using NvsDriver = NvsTestBoard;

// The big-endian 16-bit sum of a sector's data words.
uint16_t Checksum(const uint8_t *data)
{
    uint32_t sum = 0;
    for (uint32_t index = 0; index < NVS_SECTOR_DATA_SIZE; index += 2)
        sum += static_cast<uint32_t>(data[index]) << 8 | data[index + 1];
    return static_cast<uint16_t>(sum);
}

std::array<uint8_t, NVS_SECTOR_DATA_SIZE> Pattern(uint8_t seed)
{
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> data {};
    for (uint32_t index = 0; index < data.size(); index++)
        data[index] = static_cast<uint8_t>(seed + index * 7);
    return data;
}

TEST_F(NvsDriver, FormatStoresTheHeaderAndEverySectorRecord)
{
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    const std::vector<uint8_t> image = NvsImage();
    ASSERT_EQ(image.size(), 0x80000u);
    const std::array<uint32_t, 10> header {0x5A3C0002, 1, 0x80000, 40, 514, 512, 1019, 1, 1019, 1};
    for (uint32_t word = 0; word < header.size(); word++)
        EXPECT_EQ(UtlWireGetU32(&image[word * 4]), header[word]) << "word " << word;
    // Zero data sums to zero: every record from offset 40 to the last is zeros.
    for (size_t offset = 40; offset < 40 + 514 * NVS_SECTORS; offset++)
        ASSERT_EQ(image[offset], 0) << "offset " << offset;
}

TEST_F(NvsDriver, SectorRecordHoldsDataAndBigEndianSum)
{
    for (const uint32_t sector : {0u, 5u, NVS_SECTORS - 1}) {
        auto data = Pattern(static_cast<uint8_t>(sector));
        ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, sector, data.data(), 1, false));
        const std::vector<uint8_t> image = NvsImage();
        const size_t record = 40 + 514 * sector;
        ASSERT_TRUE(std::equal(data.begin(), data.end(), image.begin() + record));
        const uint16_t sum = Checksum(data.data());
        EXPECT_EQ(image[record + 512], sum >> 8) << "sector " << sector;
        EXPECT_EQ(image[record + 513], sum & 0xFF) << "sector " << sector;
        std::array<uint8_t, NVS_SECTOR_DATA_SIZE> read {};
        ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, sector, read.data(), 1, true));
        EXPECT_EQ(read, data);
    }
}

TEST_F(NvsDriver, RunsEndAtTheLastSectorWithoutTouchingMemory)
{
    std::vector<uint8_t> buffer(3 * NVS_SECTOR_DATA_SIZE, 0xA5);
    EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, NVS_SECTORS - 1, buffer.data(), 1, true));
    EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, NVS_SECTORS - 3, buffer.data(), 3, false));
    EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, NVS_SECTORS, nullptr, 0, true));
    BoardBusTraceStart(0xFE000000, 0xFE07FFFF);
    struct RunT {
        uint32_t sector;
        uint32_t count;
    };
    for (const RunT run : {RunT {NVS_SECTORS - 1, 2}, RunT {NVS_SECTORS, 1},
                           RunT {1, 0xFFFFFFFF}, RunT {0xFFFFFFFF, 2}}) {
        EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, run.sector, buffer.data(), run.count, true));
        EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, run.sector, buffer.data(), run.count, false));
    }
    EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, 0, nullptr, 1, true));
    boardBusAccessT access {};
    EXPECT_EQ(BoardBusTraceGet(&access, 1), 0u);
    BoardBusTraceStop();
}

TEST_F(NvsDriver, GeometryIsOneHeadOfCylindersOfOneSector)
{
    std::array<uint32_t, 18> record;
    record.fill(0xFFFFFFFF);
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_GEOMETRY, record.data()), 0);
    EXPECT_EQ(record[0], 1u);
    EXPECT_EQ(record[1], 1019u);
    EXPECT_EQ(record[2], 1u);
    for (uint32_t word = 3; word < record.size(); word++)
        EXPECT_EQ(record[word], 0u) << "word " << word;
    EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_GEOMETRY, nullptr), -1);
}

// What a warm start makes of a formatted NVS holding data in sector 5
// after one change to it: the flags, the console text and whether the
// header stands as the configuration gives it afterwards.
TEST_F(NvsDriver, WarmStartFormatsOnlyAnNvsWithoutAVolume)
{
    const auto rebuilt = [](const char *differing) {
        return "\r\n [NVS] Header damaged (" + std::string(differing) +
               " of 40 bytes differ): rebuilt from the board's geometry, sectors kept\r\n";
    };
    const auto headerFill = [](uint32_t first, uint32_t count, uint8_t value) {
        for (uint32_t index = first; index < first + count; index++)
            BoardBusWrite8(0xFE000000 + index, value);
    };
    struct CaseT {
        const char *what;
        std::function<void()> change;
        uint32_t flags;
        std::string printed;
        bool headerExpected;
    };
    const CaseT cases[] = {
        {"formatted", [] {}, NVS_DRIVE_VALID, "", true},
        {"header of zeros", [&] { headerFill(0, 40, 0x00); }, NVS_DRIVE_VALID | NVS_DRIVE_NEEDS_FORMAT,
         "", false},
        {"header of ones", [&] { headerFill(0, 40, 0xFF); }, NVS_DRIVE_VALID | NVS_DRIVE_NEEDS_FORMAT,
         "", false},
        {"one header byte flipped", [] { BoardBusWrite8(0xFE000000 + 27, 0x04); }, NVS_DRIVE_VALID,
         rebuilt("1"), true},
        {"signature overwritten", [&] { headerFill(0, 4, 0x11); }, NVS_DRIVE_VALID, rebuilt("4"), true},
        {"sector 0 fails its checksum",
         [] { BoardBusWrite8(0xFE000000 + 40 + 3, 0x01); },
         NVS_DRIVE_VALID | NVS_DRIVE_NEEDS_FORMAT,
         "\r\n [NVS] Block 0 sector 0 addr FE000028h: Data csum 0001h, NVS csum 0000h\r\n"
         "\r\n [NVS] Sector 0 does not match its checksum: the volume cannot be read and is "
         "formatted\r\n",
         true},
    };
    const auto expected = nvsHeaderOf(0x80000);
    const auto data = Pattern(5);
    for (const CaseT &warmCase : cases) {
        ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
        ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 5, const_cast<uint8_t *>(data.data()), 1, false));
        warmCase.change();
        nvsTestConsole().printed.clear();
        EXPECT_EQ(NvsTestWarmStart(), warmCase.flags) << warmCase.what;
        EXPECT_EQ(nvsTestConsole().printed, warmCase.printed) << warmCase.what;
        const std::vector<uint8_t> image = NvsImage();
        EXPECT_EQ(std::equal(expected.begin(), expected.end(), image.begin()), warmCase.headerExpected)
            << warmCase.what;
        std::array<uint8_t, NVS_SECTOR_DATA_SIZE> read {};
        EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, 5, read.data(), 1, true)) << warmCase.what;
        EXPECT_EQ(read, data) << warmCase.what << ": the sectors are kept";
    }
    EXPECT_EQ(nvsTestConsole().assertions, 0u);
}

// Damaged sectors behind a good sector 0 are said once at the warm start,
// with or without the check option (which adds a line for each), and are
// no reason to format: the other sectors keep their data.
TEST_F(NvsDriver, WarmStartSaysTheDamagedSectorsAndKeepsTheOthers)
{
    const std::string summary1 =
        "\r\n [NVS] 1 of 1019 sectors do not match their checksums (the first is sector 7): "
        "their reads fail, the other sectors are kept\r\n";
    const std::string summary2 =
        "\r\n [NVS] 2 of 1019 sectors do not match their checksums (the first is sector 7): "
        "their reads fail, the other sectors are kept\r\n";
    const std::string block7 =
        "\r\n [NVS] Block 7 sector 0 addr FE000E36h: Data csum 0100h, NVS csum 0000h\r\n";
    const std::string block1018 =
        "\r\n [NVS] Block 1018 sector 0 addr FE07FC1Ch: Data csum 0000h, NVS csum 0001h\r\n";
    const auto dataByte7 = [] { BoardBusWrite8(0xFE000000 + 40 + 514 * 7 + 100, 0x01); };
    const auto checksumLast = [] {
        BoardBusWrite8(0xFE000000 + 40 + 514 * (NVS_SECTORS - 1) + 513, 0x01);
    };
    struct CaseT {
        const char *what;
        std::vector<std::function<void()>> damage;
        BOOL check;
        std::string printed;
    };
    const CaseT cases[] = {
        {"none damaged", {}, FALSE, ""},
        {"none damaged, check option", {}, TRUE, ""},
        {"a data byte", {dataByte7}, FALSE, summary1},
        {"a data byte and the last checksum", {dataByte7, checksumLast}, FALSE, summary2},
        {"both, check option", {dataByte7, checksumLast}, TRUE, block7 + block1018 + summary2},
    };
    const auto data = Pattern(5);
    for (const CaseT &damageCase : cases) {
        ASSERT_EQ(nvsInitialise(&NVS_TEST_BOARD_CONFIG, damageCase.check), 0);
        ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
        ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 5, const_cast<uint8_t *>(data.data()), 1, false));
        for (const auto &damage : damageCase.damage)
            damage();
        nvsTestConsole().printed.clear();
        EXPECT_EQ(NvsTestWarmStart(), NVS_DRIVE_VALID) << damageCase.what;
        EXPECT_EQ(nvsTestConsole().printed, damageCase.printed) << damageCase.what;
        std::array<uint8_t, NVS_SECTOR_DATA_SIZE> read {};
        EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, 5, read.data(), 1, true)) << damageCase.what;
        EXPECT_EQ(read, data) << damageCase.what;
    }
}

// Whatever the check option, a sector that does not match its checksum
// fails the run's read (its data still delivered) and is printed; the
// sectors around it read.
TEST_F(NvsDriver, ChecksumMismatchFailsTheReadAndIsReported)
{
    auto data = Pattern(3);
    ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 6, data.data(), 1, false));
    const uint16_t sum = Checksum(data.data());
    // The stored sum loses one in its low byte.
    BoardBusWrite8(0xFE000000 + 40 + 514 * 6 + 513, static_cast<uint8_t>((sum & 0xFF) - 1));
    const uint16_t stored = static_cast<uint16_t>((sum & 0xFF00) | ((sum - 1) & 0xFF));
    char expected[160];
    snprintf(expected, sizeof(expected),
             "\r\n [NVS] Block 6 sector 0 addr FE000C34h: Data csum %04Xh, NVS csum %04Xh\r\n",
             sum, stored);

    for (const BOOL check : {FALSE, TRUE}) {
        ASSERT_EQ(nvsInitialise(&NVS_TEST_BOARD_CONFIG, check), 0);
        nvsTestConsole().printed.clear();
        std::array<uint8_t, 3 * NVS_SECTOR_DATA_SIZE> read {};
        EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, 5, read.data(), 3, true)) << "check " << check;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), read.begin() + 512)) << "data delivered";
        EXPECT_EQ(nvsTestConsole().printed, expected) << "check " << check;
        EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, 7, read.data(), 1, true));
        EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, 5, read.data(), 1, true));
    }
}

TEST_F(NvsDriver, FormatWritesEverySectorBeforeTheHeader)
{
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    // The header and sector 0: a valid header is first taken away, so a
    // format cut short on a valid NVS is redone too; it comes back last.
    BoardBusTraceStart(0xFE000000, 0xFE000000 + 40 + 514 - 1);
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    BoardBusTraceStop();
    std::vector<boardBusAccessT> first(700);
    ASSERT_EQ(BoardBusTraceGet(first.data(), static_cast<uint32_t>(first.size())),
              40u + 514 + 40 + 40);
    for (uint32_t index = 0; index < 40; index++) {
        EXPECT_EQ(first[index].address, 0xFE000000 + index);
        EXPECT_EQ(first[index].value, 0u);
    }
    EXPECT_EQ(first[40].address, 0xFE000000 + 40) << "sector 0 after the header is gone";
    EXPECT_EQ(first[40 + 514].address, 0xFE000000) << "the header back after sector 0";

    BoardBusTraceStart(0xFE000000, 0xFE07FFFF);
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    BoardBusTraceStop();
    std::vector<boardBusAccessT> trace(4096);
    const uint32_t count = BoardBusTraceGet(trace.data(), static_cast<uint32_t>(trace.size()));
    ASSERT_EQ(count, trace.size());
    // The newest accesses: the last sector record's checksum, then the
    // 40 header bytes written in order and read back, all single bytes.
    const uint32_t lastChecksumLow = 0xFE000000 + 40 + 514 * NVS_SECTORS - 1;
    EXPECT_EQ(trace[count - 81].address, lastChecksumLow);
    for (uint32_t index = 0; index < 80; index++) {
        const boardBusAccessT &access = trace[count - 80 + index];
        EXPECT_EQ(access.address, 0xFE000000 + index % 40);
        EXPECT_EQ(access.write, index < 40);
        EXPECT_EQ(access.width, 1);
    }
}

// Where no memory answers, the format cannot take: it says so, and the
// warm start sees a blank header.
TEST_F(NvsDriver, FormatOfMemoryThatDoesNotAnswerFails)
{
    const nvsConfig absent {20, 1, 0xFD000000, 0x80000, 1};
    ASSERT_EQ(nvsInitialise(&absent, FALSE), 0);
    EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), -1);
    EXPECT_EQ(NvsTestWarmStart(), NVS_DRIVE_VALID | NVS_DRIVE_NEEDS_FORMAT);
}

TEST_F(NvsDriver, BadRecordLeavesTheDriverStopped)
{
    struct CaseT {
        const char *what;
        nvsConfig config;
    };
    const CaseT cases[] = {
        {"short record", {19, 1, 0xFE000000, 0x80000, 1}},
        {"version 2", {20, 2, 0xFE000000, 0x80000, 1}},
        {"not enabled", {20, 1, 0xFE000000, 0x80000, 0}},
        {"no room for a sector", {20, 1, 0xFE000000, 40 + 513, 1}},
        {"past the end of the bus", {20, 1, 0xFFFFF000, 0x2000, 1}},
    };
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> buffer {};
    for (const CaseT &badCase : cases) {
        ASSERT_EQ(nvsInitialise(&NVS_TEST_BOARD_CONFIG, FALSE), 0);
        EXPECT_EQ(nvsInitialise(&badCase.config, FALSE), 1) << badCase.what;
        EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, 0, buffer.data(), 1, true)) << badCase.what;
        EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_WARM_START, nullptr), -1)
            << badCase.what;
        uint32_t base = 0, size = 0;
        EXPECT_FALSE(nvsMemoryGet(&base, &size)) << badCase.what;
    }
    EXPECT_EQ(nvsInitialise(nullptr, FALSE), 1);
}

TEST(NvsConfigRecord, DecodesBigEndianWords)
{
    const uint8_t bytes[] = {0, 0, 0, 20, 0, 0, 0, 1, 0xFE, 0, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 1};
    nvsConfig config {};
    ASSERT_TRUE(nvsConfigDecode(bytes, sizeof(bytes), &config));
    EXPECT_EQ(config.configSize, 20u);
    EXPECT_EQ(config.configVersion, 1u);
    EXPECT_EQ(config.nvsBaseAddress, 0xFE000000u);
    EXPECT_EQ(config.nvsTotalSize, 0x80000u);
    EXPECT_EQ(config.nvsEnabled, 1u);
    EXPECT_FALSE(nvsConfigDecode(bytes, sizeof(bytes) - 1, &config));
    EXPECT_FALSE(nvsConfigDecode(nullptr, sizeof(bytes), &config));
}

TEST_F(NvsDriver, DeviceControlNeedsTheDrivesEntry)
{
    EXPECT_EQ(nvsDeviceControl(4, NVS_CONTROL_WARM_START, nullptr), -1);
    EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, 0, nullptr), 0) << "media check";
    EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, 7, nullptr), 0) << "media present";
    nvsDriveFlagsFindSet(nullptr);
    EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_WARM_START, nullptr), -1);
}

}  // namespace
