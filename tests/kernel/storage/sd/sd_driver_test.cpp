// The SD card driver through the porting layer, on the card model behind
// the SPI controller driver and the slot's lines: identification and
// geometry, media checks across removal, write protection, retries and
// identification failures, and the counters.
#include <array>
#include <cstring>

#include "sd_test_board.h"

namespace {

constexpr uint64_t GIGABYTE = 1024 * SD_TEST_MEGABYTE;

// What a geometry request reports.
struct geometryT {
    uint32_t heads;
    uint32_t cylinders;
    uint32_t sectorsPerTrack;
    uint32_t usableSectors;
};

class SdDriver : public SdTestBoard {
protected:
    geometryT Geometry()
    {
        std::array<uint32_t, SD_GEOMETRY_RECORD_SIZE / 4> record{};
        record.fill(0xA5A5A5A5);
        EXPECT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_GEOMETRY, record.data()), 0);
        for (uint32_t word = 4; word < record.size(); ++word)
            EXPECT_EQ(record[word], 0u) << word;
        return {record[0], record[1], record[2], record[3]};
    }

    int32_t MediaCheck() { return sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_MEDIA_CHECK, nullptr); }
};

// The model's CSD for the largest image a 512-byte block length covers
// holds READ_BL_LEN 9, C_SIZE 4095 and C_SIZE_MULT 7; the driver sizes the
// card from it.
TEST_F(SdDriver, OneGigabyteCardIsSizedFromItsVersionOneCsd)
{
    std::array<uint8_t, 16> csd{};
    BoardModelSdCsdOf(GIGABYTE, csd.data());
    EXPECT_EQ(csd[0] >> 6, 0);
    EXPECT_EQ(csd[5] & 0x0F, 9);
    EXPECT_EQ(((csd[6] & 3) << 10) | (csd[7] << 2) | (csd[8] >> 6), 4095);
    EXPECT_EQ(((csd[9] & 3) << 1) | (csd[10] >> 7), 7);

    CardInsert(GIGABYTE);
    DriverStart();
    EXPECT_EQ(sdTestBoard().driveFlags & (SD_DRIVE_VALID | SD_DRIVE_REMOVABLE),
              SD_DRIVE_VALID | SD_DRIVE_REMOVABLE);
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);
    EXPECT_NE(sdTestBoard().driveFlags & SD_DRIVE_MEDIA_READY, 0u);
    // 2,097,152 - 32 sectors: 65 heads of 32-sector tracks.
    const geometryT geometry = Geometry();
    EXPECT_EQ(geometry.heads, 65u);
    EXPECT_EQ(geometry.cylinders, 1008u);
    EXPECT_EQ(geometry.sectorsPerTrack, 32u);
    EXPECT_EQ(geometry.usableSectors, 1008u * 65u * 32u);
    EXPECT_EQ(Statistics().identifications, 1u);
}

// A 2 GB image needs READ_BL_LEN 10 in a version-1 CSD; above 2 GB the
// card has a version-2 CSD, which this driver does not recognise: sized
// with version-1 fields it would be mis-sized and mis-addressed.
TEST_F(SdDriver, CsdVersionDecidesWhetherTheCardIsRecognised)
{
    struct caseT {
        uint64_t bytes;
        int32_t media;
        uint32_t heads;
    };
    const caseT cases[] = {
        {2 * GIGABYTE, SD_MEDIA_READY, 129},
        {4 * GIGABYTE, SD_MEDIA_ABSENT, 0},
    };
    for (const caseT &test : cases) {
        SCOPED_TRACE(test.bytes);
        CardInsert(test.bytes);
        DriverStart();
        EXPECT_EQ(MediaCheck(), test.media);
        const sdStatistics statistics = Statistics();
        if (test.media == SD_MEDIA_READY) {
            EXPECT_EQ(Geometry().heads, test.heads);
        } else {
            EXPECT_EQ(sdTestBoard().driveFlags & SD_DRIVE_MEDIA_READY, 0u);
            EXPECT_EQ(statistics.identificationFailures, 1u);
            EXPECT_EQ(statistics.identificationRetries, 2u);
            std::array<uint8_t, 16> csd{};
            BoardModelSdCsdOf(test.bytes, csd.data());
            EXPECT_EQ(csd[0] >> 6, 1);
            // A format's geometry request finds no card it can size: the
            // FAT layer then reports media it does not recognise.
            EXPECT_EQ(Geometry().heads, 0u);
        }
        BoardModelSlotRemove();
    }
}

TEST_F(SdDriver, MediaCheckFollowsRemovalAndReinsertion)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);
    EXPECT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_MEDIA_PRESENT, nullptr), 0);
    EXPECT_EQ(Geometry().usableSectors, 819u * 5u * 32u);

    BoardModelSlotRemove();
    EXPECT_EQ(MediaCheck(), SD_MEDIA_ABSENT);
    EXPECT_EQ(sdTestBoard().driveFlags & SD_DRIVE_MEDIA_READY, 0u);
    EXPECT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_MEDIA_PRESENT, nullptr), 1);

    ASSERT_TRUE(BoardModelSlotInsert(ImagePath().c_str()));
    EXPECT_EQ(MediaCheck(), SD_MEDIA_CHANGED);
    EXPECT_EQ(MediaCheck(), SD_MEDIA_READY);
    EXPECT_NE(sdTestBoard().driveFlags & SD_DRIVE_MEDIA_READY, 0u);
    EXPECT_EQ(Statistics().identifications, 2u);
    EXPECT_EQ(MediaCheck(), SD_MEDIA_READY);
    EXPECT_EQ(Statistics().identifications, 2u);
}

TEST_F(SdDriver, SectorsWrittenAreInTheImageAndReadBack)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);
    std::array<uint8_t, 2 * 512> written{};
    for (size_t index = 0; index < written.size(); ++index)
        written[index] = static_cast<uint8_t>(index * 7 + 3);
    ASSERT_TRUE(sdIo(SD_TEST_DRIVE, 1000, written.data(), 2, false));

    std::ifstream image(ImagePath(), std::ios::binary);
    image.seekg(1000 * 512);
    std::array<char, 2 * 512> stored{};
    image.read(stored.data(), stored.size());
    EXPECT_EQ(std::memcmp(stored.data(), written.data(), written.size()), 0);

    std::array<uint8_t, 2 * 512> read{};
    ASSERT_TRUE(sdIo(SD_TEST_DRIVE, 1000, read.data(), 2, true));
    EXPECT_EQ(read, written);
    const sdStatistics statistics = Statistics();
    EXPECT_EQ(statistics.sectorsWritten, 2u);
    EXPECT_EQ(statistics.sectorsRead, 2u);
    EXPECT_EQ(statistics.bytesReadLow, 1024u);
    EXPECT_EQ(statistics.bytesWrittenLow, 1024u);
    EXPECT_EQ(statistics.readRequests, 1u);
    EXPECT_EQ(statistics.writeRequests, 1u);
    // A run past the card's last sector touches nothing.
    EXPECT_FALSE(sdIo(SD_TEST_DRIVE, 128 * 1024 - 1, read.data(), 2, true));
    EXPECT_FALSE(sdIo(SD_TEST_DRIVE, 0, read.data(), 0, true));
    EXPECT_FALSE(sdIo(SD_TEST_DRIVE + 1, 0, read.data(), 1, true));
}

// Only select and deselect reach the bus: port D's chip select goes low,
// then high again.
TEST_F(SdDriver, WriteToWriteProtectedCardIsRefusedWithoutTraffic)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    BoardModelSlotWriteProtectSet(TRUE);
    DriverStart();
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);

    BoardBusTraceStart(BOARD_CPM_DPRAM_BASE, BOARD_SPI_COMMAND);
    std::array<uint8_t, 512> sector{};
    EXPECT_FALSE(sdIo(SD_TEST_DRIVE, 10, sector.data(), 1, false));
    std::array<boardBusAccessT, 64> accesses{};
    const uint32_t count = BoardBusTraceGet(accesses.data(), accesses.size());
    std::vector<uint32_t> writes;
    for (uint32_t index = 0; index < count; ++index) {
        EXPECT_EQ(accesses[index].address, BOARD_PORTD_DATA) << index;
        if (accesses[index].write)
            writes.push_back(accesses[index].value & BOARD_PORTD_SPI_SELECT);
    }
    EXPECT_EQ(writes, (std::vector<uint32_t>{0, BOARD_PORTD_SPI_SELECT}));
    const sdStatistics statistics = Statistics();
    EXPECT_EQ(statistics.writeProtectedRefusals, 1u);
    EXPECT_EQ(statistics.sectorsWritten, 0u);
}

// Injected faults and what the driver counts for them.
TEST_F(SdDriver, FailedAttemptsAreRetriedAndCounted)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);
    std::array<uint8_t, 512> sector{};

    BoardModelSdFaultSet(boardSdFaultT::ResponseError, 17, 2);
    EXPECT_TRUE(sdIo(SD_TEST_DRIVE, 7, sector.data(), 1, true));
    sdStatistics statistics = Statistics();
    EXPECT_EQ(statistics.readRetries, 2u);
    EXPECT_EQ(statistics.sectorsRead, 1u);
    EXPECT_EQ(statistics.readFailures, 0u);
    EXPECT_EQ(statistics.commandResponseErrors, 2u);
    EXPECT_EQ(statistics.failedCommand[0], 17u);
    EXPECT_EQ(statistics.failedCommand[1], 0x04u);

    ASSERT_TRUE(sdStatisticsReset());
    BoardModelSdFaultSet(boardSdFaultT::DataCrc, 17, 3);
    EXPECT_FALSE(sdIo(SD_TEST_DRIVE, 7, sector.data(), 1, true));
    statistics = Statistics();
    EXPECT_EQ(statistics.dataReadCrcErrors, 3u);
    EXPECT_EQ(statistics.readFailures, 1u);
    EXPECT_EQ(statistics.failedRequests, 1u);

    ASSERT_TRUE(sdStatisticsReset());
    BoardModelSdFaultSet(boardSdFaultT::DataCrc, 24, 1);
    BoardModelSdFaultSet(boardSdFaultT::CommandCrc, 24, 1);
    EXPECT_TRUE(sdIo(SD_TEST_DRIVE, 7, sector.data(), 1, false));
    statistics = Statistics();
    EXPECT_EQ(statistics.commandCrcErrors, 1u);
    EXPECT_EQ(statistics.dataWriteCrcErrors, 1u);
    EXPECT_EQ(statistics.writeRetries, 2u);
    EXPECT_EQ(statistics.sectorsWritten, 1u);
    EXPECT_EQ(statistics.lastCommand[3], 0x05u);
}

TEST_F(SdDriver, BusyCardTimesOutTheWrite)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);
    std::array<uint8_t, 512> sector{};
    // The card stays busy while selected: the first attempt times out in
    // the busy wait, the two retries find no data response.
    BoardModelSdFaultSet(boardSdFaultT::Busy, 24, 1);
    EXPECT_FALSE(sdIo(SD_TEST_DRIVE, 3, sector.data(), 1, false));
    sdStatistics statistics = Statistics();
    EXPECT_EQ(statistics.dataWriteResponseErrors, 3u);
    EXPECT_EQ(statistics.writeRetries, 2u);
    EXPECT_EQ(statistics.writeFailures, 1u);
    EXPECT_EQ(statistics.failedRequests, 1u);
    // Deselecting ended the busy phase: the next request goes through.
    EXPECT_TRUE(sdIo(SD_TEST_DRIVE, 3, sector.data(), 1, false));
}

TEST_F(SdDriver, CardThatStaysIdleCountsOneTimeoutPerAttempt)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    BoardModelSdFaultSet(boardSdFaultT::Idle, 1, 3 * 101);
    EXPECT_EQ(MediaCheck(), SD_MEDIA_ABSENT);
    const sdStatistics statistics = Statistics();
    EXPECT_EQ(statistics.idleTimeouts, 3u);
    EXPECT_EQ(statistics.identificationRetries, 2u);
    EXPECT_EQ(statistics.identificationFailures, 1u);
    EXPECT_EQ(statistics.identifications, 0u);
    EXPECT_EQ(statistics.failedCommand[0], 1u);
    EXPECT_EQ(statistics.failedCommand[1], 0x01u);
}

TEST_F(SdDriver, RecordsAndRequestsTheDriverRefuses)
{
    sdConfig config = SD_TEST_CONFIG;
    config.one = 2;
    EXPECT_EQ(sdInitialise(&config, FALSE), 1);
    EXPECT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_WARM_START, nullptr), -1);
    EXPECT_FALSE(sdStatisticsReset());
    config = SD_TEST_CONFIG;
    config.configSize = 32;
    EXPECT_EQ(sdInitialise(&config, FALSE), 1);
    EXPECT_EQ(sdInitialise(nullptr, FALSE), 1);

    DriverStart();
    sdStatistics statistics{};
    statistics.size = SD_STATISTICS_SIZE;
    statistics.version = SD_STATISTICS_VERSION;
    EXPECT_FALSE(sdStatisticsGet(&statistics));
    statistics.one = 1;
    statistics.callerWord120 = 0x12345678;
    EXPECT_TRUE(sdStatisticsGet(&statistics));
    EXPECT_EQ(statistics.callerWord120, 0x12345678u);
    EXPECT_EQ(statistics.lastCommand[0], 0xFFFFu);
    EXPECT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_GEOMETRY, nullptr), -1);
    EXPECT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_FORMAT, nullptr), 0);
    EXPECT_EQ(Statistics().formatRequests, 1u);
}

TEST(SdConfigDecode, ReadsBigEndianWords)
{
    std::array<uint8_t, SD_CONFIG_SIZE> bytes{};
    const uint32_t words[] = {36, 1, 71, 72, 73, 74, 0, 1, 1};
    for (uint32_t word = 0; word < 9; ++word)
        bytes[word * 4 + 3] = static_cast<uint8_t>(words[word]);
    sdConfig config{};
    ASSERT_TRUE(sdConfigDecode(bytes.data(), bytes.size(), &config));
    EXPECT_EQ(config.writeProtectIndex, 74u);
    EXPECT_EQ(config.chipSelect, 1u);
    EXPECT_FALSE(sdConfigDecode(bytes.data(), SD_CONFIG_SIZE - 1, &config));
}

// With the check option each checksum error is also printed.
TEST_F(SdDriver, CheckOptionPrintsChecksumErrors)
{
    struct caseT {
        boardSdFaultT fault;
        uint32_t command;
        bool reading;
        const char *printed;
    };
    const caseT cases[] = {
        {boardSdFaultT::CommandCrc, 17, true, "\r\n[SD Card] Command checksum error.\r\n"},
        {boardSdFaultT::DataCrc, 17, true, "\r\n[SD Card] Data read checksum error.\r\n"},
        {boardSdFaultT::DataCrc, 24, false, "\r\n[SD Card] Data write checksum error.\r\n"},
    };
    CardInsert(64 * SD_TEST_MEGABYTE);
    ASSERT_EQ(sdInitialise(&SD_TEST_CONFIG, TRUE), 0);
    ASSERT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_WARM_START, nullptr), 0);
    ASSERT_EQ(MediaCheck(), SD_MEDIA_READY);
    std::array<uint8_t, 512> sector{};
    for (const caseT &test : cases) {
        sdTestBoard().printed.clear();
        BoardModelSdFaultSet(test.fault, test.command, 1);
        EXPECT_TRUE(sdIo(SD_TEST_DRIVE, 9, sector.data(), 1, test.reading));
        EXPECT_EQ(sdTestBoard().printed, test.printed);
    }
}

}  // namespace
