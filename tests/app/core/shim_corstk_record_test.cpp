// The board and time-sync record data as received from other units: the
// exact byte layout, and every field that is refused before use.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "shim_corstk_record.h"

namespace {

corStkBoardT Board()
{
    corStkBoardT board{};
    board.boardClass = 0x01020304;
    board.boardType = 255;
    board.revision = 7;
    board.hwModLevel = 2;
    board.oemCode = 9;
    std::memcpy(board.serial, "A1B2C3", 6);
    std::strcpy(board.bootScript, "stack.cfg");
    board.timeSourceHost = 1;
    return board;
}

std::vector<uint8_t> Encoded(const corStkBoardT &board)
{
    std::array<uint8_t, COR_STK_BOARD_SIZE> data{};
    corStkBoardEncode(board, data);
    return {data.begin(), data.end()};
}

utlDateTimeT Time(uint8_t hour, uint8_t day, uint8_t month, uint8_t year)
{
    return utlDateTimeT{50, hour, 30, 15, month, day, year, 3, UTL_DATE_TIME_KIND_DATE_TIME};
}

std::vector<uint8_t> Encoded(const corStkTimeSyncT &sync)
{
    std::array<uint8_t, COR_STK_TIME_SYNC_SIZE> data{};
    corStkTimeSyncEncode(sync, data);
    return {data.begin(), data.end()};
}

TEST(CorStkRecordTest, BoardRecordLayoutRoundTripsAndTheTagIsAtItsEnd)
{
    const std::vector<uint8_t> data = Encoded(Board());
    ASSERT_EQ(data.size(), 316u);
    EXPECT_EQ((std::vector<uint8_t>{data.begin(), data.begin() + 12}),
              (std::vector<uint8_t>{1, 2, 3, 4, 0, 255, 0, 7, 0, 2, 0, 9}));
    EXPECT_EQ(std::memcmp(&data[16], "A1B2C3", 6), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(&data[28]), "stack.cfg");
    EXPECT_EQ(data[295], 1);
    EXPECT_EQ(std::memcmp(&data[312], "CORF", 4), 0);

    corStkBoardT decoded{};
    ASSERT_EQ(corStkBoardDecode(data, &decoded), corStkDecodeT::OK);
    EXPECT_EQ(decoded.boardClass, 0x01020304u);
    EXPECT_EQ(decoded.oemCode, 9);
    EXPECT_STREQ(decoded.bootScript, "stack.cfg");
    EXPECT_EQ(decoded.timeSourceHost, 1u);
}

TEST(CorStkRecordTest, BoardRecordsOfAnotherSizeTagOrAnUnterminatedNameAreRefusedUntouched)
{
    const std::vector<uint8_t> good = Encoded(Board());
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> badTag = good;
    badTag[315] ^= 1;
    // 261 characters: one more than the field's name may hold, NUL after it.
    std::vector<uint8_t> tooLong = good;
    std::memset(&tooLong[28], 'a', 261);
    tooLong[28 + 261] = 0;
    // The name runs to the end of its field with no NUL at all.
    std::vector<uint8_t> unterminated = good;
    std::memset(&unterminated[28], 'a', 264);
    // 260 characters is the longest name.
    std::vector<uint8_t> longest = good;
    std::memset(&longest[28], 'b', 260);
    longest[28 + 260] = 0;

    const struct {
        const std::vector<uint8_t> *data;
        corStkDecodeT result;
    } cases[] = {
        {&shorter, corStkDecodeT::BAD_SIZE},         {&longer, corStkDecodeT::BAD_SIZE},
        {&badTag, corStkDecodeT::BAD_TAG},           {&tooLong, corStkDecodeT::BAD_BOOT_SCRIPT},
        {&unterminated, corStkDecodeT::BAD_BOOT_SCRIPT}, {&longest, corStkDecodeT::OK},
    };
    for (const auto &c : cases) {
        corStkBoardT decoded{};
        decoded.boardClass = 77;
        EXPECT_EQ(corStkBoardDecode(*c.data, &decoded), c.result) << c.data->size();
        if (c.result != corStkDecodeT::OK)
            EXPECT_EQ(decoded.boardClass, 77u);
    }
    corStkBoardT decoded{};
    ASSERT_EQ(corStkBoardDecode(longest, &decoded), corStkDecodeT::OK);
    EXPECT_EQ(std::strlen(decoded.bootScript), 260u);
}

TEST(CorStkRecordTest, TimeSyncLayoutRoundTrips)
{
    corStkTimeSyncT sync{};
    sync.time = Time(23, 29, 2, 24);
    sync.hostId = 7;
    sync.externalTimeSet = 1;
    const std::vector<uint8_t> data = Encoded(sync);
    ASSERT_EQ(data.size(), 40u);
    EXPECT_EQ((std::vector<uint8_t>{data.begin(), data.begin() + 9}),
              (std::vector<uint8_t>{50, 23, 30, 15, 2, 29, 24, 3, 2}));
    EXPECT_EQ(data[15], 7);
    EXPECT_EQ(data[19], 1);
    EXPECT_EQ(std::memcmp(&data[36], "CORG", 4), 0);
    corStkTimeSyncT decoded{};
    ASSERT_EQ(corStkTimeSyncDecode(data, &decoded), corStkDecodeT::OK);
    EXPECT_EQ(decoded.hostId, 7u);
    EXPECT_EQ(decoded.externalTimeSet, 1u);
    EXPECT_EQ(decoded.time.day, 29);
}

TEST(CorStkRecordTest, TimeSyncRecordsWithAFieldOutOfRangeNeverReachTheClock)
{
    struct caseT {
        const char *what;
        utlDateTimeT time;
        corStkDecodeT result;
    };
    utlDateTimeT kindTime = Time(1, 1, 1, 24);
    kindTime.kind = UTL_DATE_TIME_KIND_TIME;
    utlDateTimeT noTime{};
    utlDateTimeT hundredths = Time(1, 1, 1, 24);
    hundredths.hundredths = 100;
    utlDateTimeT minute = Time(1, 1, 1, 24);
    minute.minute = 60;
    const caseT cases[] = {
        {"valid", Time(12, 31, 12, 99), corStkDecodeT::OK},
        {"leap day", Time(12, 29, 2, 0), corStkDecodeT::OK},
        {"no time at all", noTime, corStkDecodeT::OK},
        {"hour 24", Time(24, 1, 1, 24), corStkDecodeT::BAD_TIME},
        {"month 0", Time(1, 1, 0, 24), corStkDecodeT::BAD_TIME},
        {"month 13", Time(1, 1, 13, 24), corStkDecodeT::BAD_TIME},
        {"day 0", Time(1, 0, 1, 24), corStkDecodeT::BAD_TIME},
        {"31 April", Time(1, 31, 4, 24), corStkDecodeT::BAD_TIME},
        {"29 February 2023", Time(1, 29, 2, 23), corStkDecodeT::BAD_TIME},
        {"year 100", Time(1, 1, 1, 100), corStkDecodeT::BAD_TIME},
        {"year past 2037", Time(1, 1, 1, 50), corStkDecodeT::BAD_TIME},
        {"hundredths 100", hundredths, corStkDecodeT::BAD_TIME},
        {"minute 60", minute, corStkDecodeT::BAD_TIME},
        {"time without a date", kindTime, corStkDecodeT::BAD_TIME},
    };
    for (const caseT &c : cases) {
        corStkTimeSyncT sync{};
        sync.time = c.time;
        sync.hostId = 3;
        corStkTimeSyncT decoded{};
        decoded.hostId = 99;
        EXPECT_EQ(corStkTimeSyncDecode(Encoded(sync), &decoded), c.result) << c.what;
        EXPECT_EQ(decoded.hostId, c.result == corStkDecodeT::OK ? 3u : 99u) << c.what;
    }
    corStkTimeSyncT sync{};
    sync.time = Time(1, 1, 1, 24);
    std::vector<uint8_t> data = Encoded(sync);
    data.pop_back();
    corStkTimeSyncT decoded{};
    EXPECT_EQ(corStkTimeSyncDecode(data, &decoded), corStkDecodeT::BAD_SIZE);
    data = Encoded(sync);
    data[36] = 'X';
    EXPECT_EQ(corStkTimeSyncDecode(data, &decoded), corStkDecodeT::BAD_TAG);
}

}  // namespace
