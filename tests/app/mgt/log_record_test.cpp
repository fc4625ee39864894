// The stored image of a log record: every field at its offset, big-endian,
// the texts NUL-padded and the tail zero; decoding gives the record back and
// cuts texts that lack their NUL.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "logint.h"

namespace {

logRecordT SampleRecord()
{
    logRecordT record{};
    record.origin = 0xC0A80102;  // 192.168.1.2
    record.timeOfDay = 86399;
    record.device = 0x01020304;
    record.messageId = 0xBEEF;
    record.severity = 5 | LOG_FLAG_LOCTIME | LOG_FLAG_SECURE;
    record.date = logDatePack(31, 12, 99);
    record.type = 88;
    record.subtype = 3;
    record.line = 2936;
    record.module = 57;
    std::strcpy(record.sourceFile, "logmain");
    std::strcpy(record.reference, "ref");
    std::strcpy(record.text, "Hello");
    return record;
}

TEST(LogRecord, ImageHoldsEveryFieldBigEndianAtItsOffset)
{
    std::array<uint8_t, LOG_RECORD_SIZE> image;
    image.fill(0xAA);
    const logRecordT record = SampleRecord();
    logRecordEncode(&record, image);

    struct fieldT {
        uint32_t offset;
        std::vector<uint8_t> bytes;
    };
    const uint16_t date = 31 | 12 << 5 | 99 << 9;
    const fieldT fields[] = {
        {0, {0, 0, 0, 0}},
        {4, {0xC0, 0xA8, 0x01, 0x02}},
        {8, {0x00, 0x01, 0x51, 0x7F}},
        {12, {0x01, 0x02, 0x03, 0x04}},
        {16, {0xBE, 0xEF}},
        {18, {0x00, 0x35}},
        {20, {static_cast<uint8_t>(date >> 8), static_cast<uint8_t>(date)}},
        {22, {0x00, 88}},
        {24, {0x00, 3}},
        {26, {0x0B, 0x78}},
        {28, {0x00, 57}},
        {30, {'l', 'o', 'g', 'm', 'a', 'i', 'n', 0}},
        {63, {'r', 'e', 'f', 0}},
        {79, {'H', 'e', 'l', 'l', 'o', 0}},
    };
    for (const fieldT &field : fields) {
        for (size_t i = 0; i < field.bytes.size(); ++i)
            EXPECT_EQ(image[field.offset + i], field.bytes[i]) << "offset " << field.offset + i;
    }
    // The rest of each text field, the alignment bytes and the reserved tail are zero.
    for (uint32_t at : {38u, 62u, 67u, 78u, 85u, 229u, 230u, 231u, 232u, 247u})
        EXPECT_EQ(image[at], 0) << "offset " << at;
}

TEST(LogRecord, DecodeGivesTheRecordBack)
{
    std::array<uint8_t, LOG_RECORD_SIZE> image{};
    const logRecordT record = SampleRecord();
    logRecordEncode(&record, image);
    logRecordT decoded;
    ASSERT_TRUE(logRecordDecode(image, &decoded));
    EXPECT_EQ(decoded.origin, record.origin);
    EXPECT_EQ(decoded.timeOfDay, record.timeOfDay);
    EXPECT_EQ(decoded.device, record.device);
    EXPECT_EQ(decoded.messageId, record.messageId);
    EXPECT_EQ(decoded.severity, record.severity);
    EXPECT_EQ(decoded.date, record.date);
    EXPECT_EQ(decoded.type, record.type);
    EXPECT_EQ(decoded.subtype, record.subtype);
    EXPECT_EQ(decoded.line, record.line);
    EXPECT_EQ(decoded.module, record.module);
    EXPECT_STREQ(decoded.sourceFile, record.sourceFile);
    EXPECT_STREQ(decoded.reference, record.reference);
    EXPECT_STREQ(decoded.text, record.text);
}

TEST(LogRecord, FullTextFieldsAreCutAndImpossibleTimesRefused)
{
    const logRecordT record = SampleRecord();
    std::array<uint8_t, LOG_RECORD_SIZE> image{};
    logRecordEncode(&record, image);
    // Texts without room for their NUL.
    std::memset(image.data() + 30, 'S', LOG_RECORD_SOURCE_SIZE);
    std::memset(image.data() + 63, 'R', LOG_RECORD_REFERENCE_SIZE);
    std::memset(image.data() + 79, 'T', LOG_RECORD_TEXT_SIZE);
    logRecordT decoded;
    ASSERT_TRUE(logRecordDecode(image, &decoded));
    EXPECT_EQ(std::strlen(decoded.sourceFile), LOG_RECORD_SOURCE_SIZE - 1);
    EXPECT_EQ(std::strlen(decoded.reference), LOG_RECORD_REFERENCE_SIZE - 1);
    EXPECT_EQ(std::strlen(decoded.text), LOG_TEXT_MAX);

    struct caseT {
        uint32_t timeOfDay;
        uint16_t date;
    };
    const caseT bad[] = {
        {86400, logDatePack(1, 1, 24)},
        {0, logDatePack(0, 1, 24)},
        {0, logDatePack(1, 0, 24)},
        {0, logDatePack(1, 13, 24)},
    };
    for (const caseT &c : bad) {
        logRecordT broken = record;
        broken.timeOfDay = c.timeOfDay;
        broken.date = c.date;
        logRecordEncode(&broken, image);
        EXPECT_FALSE(logRecordDecode(image, &decoded)) << c.timeOfDay << " " << c.date;
    }
}

}  // namespace
