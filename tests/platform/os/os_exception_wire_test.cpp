// The exception report's wire image: layout, the text cut to its limit, and
// images whose lengths do not agree refused without reading past them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os_exception_wire.h"

namespace {

osExceptionReportT Sample(const char *text, uint32_t textLength)
{
    osExceptionReportT report = {};
    report.addressSpaceId = 0x1234;
    std::strcpy(report.addressSpaceName, "Quillon");
    report.taskUniqueId = 0x5678;
    std::strcpy(report.taskName, "CLI_Shell");
    report.kind = OS_EXCEPTION_KIND_MEMORY_ACCESS;
    report.code = 0x2010b;
    report.address = 0x0000'7fff'0000'1000;
    osExceptionRecordT record{1, textLength, text, 99};
    OsExceptionReportRecordSet(&report, &record);
    return report;
}

}  // namespace

TEST(OsExceptionWire, ImageLayoutAndRoundTrip)
{
    osExceptionReportT report = Sample("abc", 4);
    uint8_t image[OS_EXCEPTION_WIRE_MAX];
    size_t length = OsExceptionReportEncode(report, image);
    ASSERT_EQ(length, OS_EXCEPTION_WIRE_FIXED + 4);
    const std::vector<uint8_t> head(image, image + 36);
    const std::vector<uint8_t> expected = {
        0, 0, 0, 1,  0, 0, 0x12, 0x34,  0, 0, 0x56, 0x78,  0, 0, 0, 2,
        0, 2, 0x01, 0x0b,  0, 0, 0, 1,  0, 0, 0, 99,  0, 0, 0x7f, 0xff,  0, 0, 0x10, 0};
    EXPECT_EQ(head, expected);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(image + 36)), "Quillon");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(image + 68)), "CLI_Shell");
    EXPECT_EQ(image[107], 4);
    EXPECT_EQ(std::memcmp(image + 108, "abc", 4), 0);

    osExceptionReportT decoded;
    ASSERT_EQ(OsExceptionReportDecode(image, length, &decoded), Success);
    EXPECT_EQ(decoded.addressSpaceId, 0x1234u);
    EXPECT_EQ(decoded.taskUniqueId, 0x5678u);
    EXPECT_STREQ(decoded.taskName, "CLI_Shell");
    EXPECT_EQ(decoded.address, report.address);
    EXPECT_EQ(decoded.record.line, 99u);
    EXPECT_EQ(decoded.record.textLength, 4u);
    EXPECT_EQ(decoded.record.text, decoded.text);
    EXPECT_STREQ(decoded.text, "abc");
}

TEST(OsExceptionWire, LongTextIsCutAndNoTextStaysEmpty)
{
    std::string longText(400, 'x');
    osExceptionReportT report = Sample(longText.c_str(), 401);
    EXPECT_EQ(report.record.textLength, OS_EXCEPTION_TEXT_MAX + 1);
    uint8_t image[OS_EXCEPTION_WIRE_MAX];
    EXPECT_EQ(OsExceptionReportEncode(report, image), OS_EXCEPTION_WIRE_MAX);

    // A text length shorter than the text stops the copy there.
    report = Sample("abcdef", 3);
    EXPECT_STREQ(report.text, "abc");

    report = Sample(nullptr, 12);
    EXPECT_EQ(report.record.textLength, 0u);
    size_t length = OsExceptionReportEncode(report, image);
    EXPECT_EQ(length, OS_EXCEPTION_WIRE_FIXED);
    osExceptionReportT decoded;
    ASSERT_EQ(OsExceptionReportDecode(image, length, &decoded), Success);
    EXPECT_EQ(decoded.record.textLength, 0u);
    EXPECT_STREQ(decoded.text, "");
}

TEST(OsExceptionWire, MalformedImagesAreRefused)
{
    osExceptionReportT report = Sample("abc", 4);
    uint8_t image[OS_EXCEPTION_WIRE_MAX];
    size_t length = OsExceptionReportEncode(report, image);
    osExceptionReportT decoded;
    EXPECT_EQ(OsExceptionReportDecode(image, OS_EXCEPTION_WIRE_FIXED - 1, &decoded), FrameMalformed);
    EXPECT_EQ(OsExceptionReportDecode(image, length - 1, &decoded), FrameMalformed);
    image[107] = 0xff;  // a text longer than any report carries
    EXPECT_EQ(OsExceptionReportDecode(image, length, &decoded), FrameMalformed);
    image[107] = 4;
    image[3] = 2;  // another version
    EXPECT_EQ(OsExceptionReportDecode(image, length, &decoded), FrameMalformed);
}
