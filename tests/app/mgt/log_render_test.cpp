// The text forms of a log record: summary, full and message-only lines,
// the word wrap under the headings, the zone mark and invalid times, the
// two-digit years, the vocabulary's display names and the date arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"

namespace {

// 7 March 2024 10:05:09, severity 3, LOG PINT DOWN, local, made here.
logRecordT SampleRecord(const char *text = "Link down")
{
    logRecordT record{};
    record.timeOfDay = 10 * 3600 + 5 * 60 + 9;
    record.device = 16;
    record.messageId = 42;
    record.severity = 3;
    record.date = logDatePack(7, 3, 24);
    record.type = 2;
    record.subtype = 2;
    record.line = 123;
    record.module = LOG_MODULE_LOG;
    std::strcpy(record.sourceFile, "logtest.cpp");
    std::strcpy(record.reference, "port1");
    std::strcpy(record.text, text);
    return record;
}

std::string Render(const logRecordT &record, uint32_t format, int32_t zone = 0)
{
    char buffer[LOG_RENDER_SIZE];
    EXPECT_TRUE(logRecordFormat(buffer, sizeof buffer, &record, format, zone));
    return buffer;
}

// The command driver's fixture gives the log the buffer pool its output
// definitions start with.
class LogRender : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logModuleInit();
        logUtcOffsetStore(0);
    }
    void TearDown() override { logModuleInit(); }
};

TEST_F(LogRender, SummaryFullAndMsgonlyLineUpUnderTheirHeadings)
{
    const logRecordT record = SampleRecord();
    EXPECT_EQ(Render(record, LOG_FORMAT_SUMMARY), "07 10:05:09 3 LOG  PINT  DOWN  Link down\r\n");
    // "Date/Time   S Mod  Type  SType Message": the text starts in column 32.
    EXPECT_EQ(Render(record, LOG_FORMAT_SUMMARY).find("Link"), std::string("Date/Time   S Mod  Type  SType ").size());
    EXPECT_EQ(Render(record, LOG_FORMAT_FULL),
              "10:05:09  3  LOG  PINT  DOWN  00016 Local            00042 logtest.cpp:123\r\n"
              "07-Mar-2024  port1            \r\n"
              "             Link down\r\n");
    EXPECT_EQ(Render(record, LOG_FORMAT_MSGONLY), "Link down\r\n");
    EXPECT_EQ(Render(record, 0), "");
    EXPECT_EQ(Render(record, 4), "");

    // Type and subtype 0 leave their columns empty; a received record shows
    // its origin; the flag words follow the reference.
    logRecordT received = record;
    received.type = 0;
    received.subtype = 0;
    received.origin = 0xC0A80102;
    received.severity = 6 | LOG_FLAG_SECURE | LOG_FLAG_CMDOUT;
    EXPECT_EQ(Render(received, LOG_FORMAT_FULL),
              "10:05:09  6  LOG              00016 192.168.1.2      00042 logtest.cpp:123\r\n"
              "07-Mar-2024  port1            SECURE CMDOUT \r\n"
              "             Link down\r\n");
    // Command output's summary is its text alone, padded to 79.
    EXPECT_EQ(Render(received, LOG_FORMAT_SUMMARY), "Link down" + std::string(70, ' ') + "\r\n");
    const std::string output(100, 'o');
    std::strcpy(received.text, output.c_str());
    EXPECT_EQ(Render(received, LOG_FORMAT_SUMMARY), output + "\r\n");
}

TEST_F(LogRender, LongTextsWrapAtColumn79UnderTheMessageColumn)
{
    const std::string a40(40, 'a');
    const logRecordT record = SampleRecord((a40 + " bbbbbbbbbb cccc").c_str());
    const std::string summary = Render(record, LOG_FORMAT_SUMMARY);
    EXPECT_EQ(summary, "07 10:05:09 3 LOG  PINT  DOWN  " + a40 + "\r\n" + std::string(31, ' ') + "bbbbbbbbbb cccc\r\n");

    const std::string z70(70, 'z');
    const std::string full = Render(SampleRecord(z70.c_str()), LOG_FORMAT_FULL);
    const std::string indent(13, ' ');
    EXPECT_NE(full.find("\r\n" + indent + std::string(66, 'z') + "\r\n" + indent + "zzzz\r\n"), std::string::npos)
        << full;
}

TEST_F(LogRender, WrapBreaksAtTheLastSpaceOrWhereTheLineIsFull)
{
    struct caseT {
        std::string text;
        uint32_t indent;
        std::string wrapped;
    };
    const std::string x48(48, 'x');
    const std::string pad31(31, ' ');
    const caseT cases[] = {
        {x48, 31, x48 + "\r\n"},                                        // exactly fills the line
        {x48 + "y", 31, x48 + "\r\n" + pad31 + "y\r\n"},                // no space: broken where it is
        {x48 + " y", 31, x48 + "\r\n" + pad31 + "y\r\n"},               // the space at the break goes
        {"ab cd", 76, "ab\r\n" + std::string(76, ' ') + "cd\r\n"},      // the word moves down whole
        {"", 31, "\r\n"},
    };
    for (const caseT &c : cases) {
        char buffer[LOG_RENDER_SIZE];
        EXPECT_TRUE(logTextWrap(buffer, sizeof buffer, c.text.c_str(), c.indent, LOG_WRAP_WIDTH));
        EXPECT_EQ(std::string(buffer), c.wrapped) << c.text;
    }
    // A buffer too small is filled and the result says so.
    char small[10];
    EXPECT_FALSE(logTextWrap(small, sizeof small, x48.c_str(), 31, LOG_WRAP_WIDTH));
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

TEST_F(LogRender, ACutRenderingStillEndsItsLine)
{
    const logRecordT record = SampleRecord();
    char buffer[20];
    EXPECT_FALSE(logRecordFormat(buffer, sizeof buffer, &record, LOG_FORMAT_FULL, 0));
    EXPECT_EQ(std::string(buffer), "10:05:09  3  LOG \r\n");
}

TEST_F(LogRender, ZoneDecidesBetweenConvertingAndMarking)
{
    struct caseT {
        const char *name;
        int32_t logOffset;
        uint16_t flags;
        uint32_t origin;
        int32_t zone;
        const char *start;  // the summary's day, mark and time
    };
    const caseT cases[] = {
        {"UTC shown in +1h", 0, 0, 0, 3600, "07 11:05:09"},
        {"UTC shown with the log's offset", -1800, 0, 0, LOG_UTC_OFFSET_DEFAULT, "07 09:35:09"},
        {"UTC shown with no zone", 0, 0, 0, LOG_UTC_OFFSET_NONE, "07*10:05:09"},
        {"UTC crossing midnight", 0, 0, 0, 14 * 3600, "08 00:05:09"},
        {"local, zone is the log's offset", LOG_UTC_OFFSET_NONE, LOG_FLAG_LOCTIME, 0, LOG_UTC_OFFSET_DEFAULT,
         "07 10:05:09"},
        {"local, no offset anywhere", LOG_UTC_OFFSET_NONE, LOG_FLAG_LOCTIME, 0, LOG_UTC_OFFSET_NONE, "07 10:05:09"},
        {"local, offset set since", 3600, LOG_FLAG_LOCTIME, 0, 0, "07*10:05:09"},
        {"local, received", 3600, LOG_FLAG_LOCTIME, 0x0A000001, 3600, "07*10:05:09"},
        {"invalid time", 0, LOG_FLAG_INVALID_TIME, 0, 3600, "** **:**:**"},
    };
    for (const caseT &c : cases) {
        logUtcOffsetStore(c.logOffset);
        logRecordT record = SampleRecord();
        record.severity |= c.flags;
        record.origin = c.origin;
        EXPECT_EQ(Render(record, LOG_FORMAT_SUMMARY, c.zone).substr(0, 11), c.start) << c.name;
    }
    logRecordT invalid = SampleRecord();
    invalid.severity |= LOG_FLAG_INVALID_TIME;
    EXPECT_EQ(Render(invalid, LOG_FORMAT_FULL).substr(0, 13), "**:**:**  3  ");
    EXPECT_NE(Render(invalid, LOG_FORMAT_FULL).find("\r\n**-***-*****"), std::string::npos);
}

TEST_F(LogRender, TwoDigitYearsBelow88AreThisCentury)
{
    struct caseT {
        uint32_t year;
        const char *date;
    };
    const caseT cases[] = {{87, "07-Mar-2087"}, {88, "07-Mar-1988"}, {0, "07-Mar-2000"}, {99, "07-Mar-1999"}};
    for (const caseT &c : cases) {
        logRecordT record = SampleRecord();
        record.date = logDatePack(7, 3, c.year);
        const std::string full = Render(record, LOG_FORMAT_FULL);
        EXPECT_EQ(full.substr(full.find("\r\n") + 2, 11), c.date);
        EXPECT_EQ(logFullYear(c.year), std::stoul(std::string(c.date).substr(7)));
    }
}

TEST(LogNames, FirstKeywordWithTheNumberElseTheNumber)
{
    struct caseT {
        const char *kind;
        uint32_t type;
        uint32_t number;
        const char *name;
    };
    const caseT cases[] = {
        {"type", 0, 0, "NULL"},         {"type", 88, 88, "EXTSPACE"},   {"type", 13, 13, "00013"},
        {"type", 91, 91, "00091"},      {"subtype", 2, 6, "NTON"},      {"subtype", 3, 9, "DESTROY"},
        {"subtype", 7, 2, "DETCH"},     {"subtype", 15, 23, "LOCAL7"},  {"subtype", 14, 3, "00003"},
        {"subtype", 2, 99, "00099"},    {"subtype", 200, 1, "00001"},   {"module", 0, 57, "LOG"},
        {"module", 0, 53, "TRG"},       {"module", 0, 1, "0001"},
    };
    for (const caseT &c : cases) {
        char text[LOG_NAME_SIZE];
        const std::string kind = c.kind;
        const bool fitted = kind == "type"      ? logTypeNameGet(c.number, text, sizeof text)
                            : kind == "subtype" ? logSubtypeNameGet(c.type, c.number, text, sizeof text)
                                                : logModuleNameGet(c.number, text, sizeof text);
        EXPECT_TRUE(fitted);
        EXPECT_STREQ(text, c.name) << c.kind << " " << c.type << " " << c.number;
    }
    char tiny[4];
    EXPECT_FALSE(logTypeNameGet(88, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "EXT");
}

TEST_F(LogRender, OffsetCarriesThroughDaysMonthsAndYearsBothWays)
{
    struct caseT {
        uint32_t from[6];  // day, month, year, hours, minutes, seconds
        int32_t offset;
        uint32_t result;
        uint32_t to[6];
    };
    const caseT cases[] = {
        {{31, 12, 99, 23, 30, 0}, 3600, 1, {1, 1, 0, 0, 30, 0}},
        {{1, 1, 0, 0, 30, 0}, -3600, 1, {31, 12, 99, 23, 30, 0}},
        {{28, 2, 24, 23, 0, 0}, 3600, 1, {29, 2, 24, 0, 0, 0}},
        {{28, 2, 23, 23, 0, 0}, 3600, 1, {1, 3, 23, 0, 0, 0}},
        {{1, 3, 24, 0, 10, 0}, -3600, 1, {29, 2, 24, 23, 10, 0}},
        {{30, 4, 24, 12, 0, 0}, 12 * 3600 + 59, 1, {1, 5, 24, 0, 0, 59}},
        {{15, 6, 24, 10, 0, 0}, 9 * 3600 + 1800, 1, {15, 6, 24, 19, 30, 0}},
        {{15, 6, 24, 10, 0, 0}, LOG_UTC_OFFSET_NONE, 0, {15, 6, 24, 10, 0, 0}},
        {{15, 6, 24, 10, 0, 0}, -LOG_UTC_OFFSET_NONE, 0, {15, 6, 24, 10, 0, 0}},
        // DEFAULT is the log's offset, not set here.
        {{15, 6, 24, 10, 0, 0}, LOG_UTC_OFFSET_DEFAULT, 0, {15, 6, 24, 10, 0, 0}},
    };
    logUtcOffsetStore(LOG_UTC_OFFSET_NONE);
    for (const caseT &c : cases) {
        uint32_t v[6];
        std::memcpy(v, c.from, sizeof v);
        EXPECT_EQ(logDateTimeOffsetApply(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], c.offset), c.result) << c.offset;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(v[i], c.to[i]) << c.offset << " field " << i;
    }
    logUtcOffsetStore(-1800);
    uint32_t v[6] = {1, 1, 24, 0, 10, 0};
    EXPECT_EQ(logDateTimeOffsetApply(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], LOG_UTC_OFFSET_DEFAULT), 1u);
    const uint32_t expected[6] = {31, 12, 23, 23, 40, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i], expected[i]) << "field " << i;
}

}  // namespace
