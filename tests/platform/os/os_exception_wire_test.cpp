// The exception report's wire image: layout, registers, the text cut to its
// limit, and images whose lengths or counts do not agree refused without
// reading past them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os_exception_wire.h"

namespace {

osExceptionReportT Sample(const char *text, uint32_t textLength)
{
    osExceptionReportT report = {};
    report.reportKind = OS_EXCEPTION_REPORT_FAULT;
    report.addressSpaceId = 0x1234;
    std::strcpy(report.addressSpaceName, "Quillon");
    report.taskUniqueId = 0x5678;
    std::strcpy(report.taskName, "CLI_Shell");
    report.kind = OS_EXCEPTION_KIND_MEMORY_ACCESS;
    report.code = 0x2010b;
    report.address = 0x0000'7fff'0000'1000;
    report.registerCount = 2;
    report.registers[0] = 0x0102'0304'0506'0708;
    report.registers[1] = 0xffff'ffff'0000'0001;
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
    const std::vector<uint8_t> head(image, image + 40);
    const std::vector<uint8_t> expected = {
        0, 0, 0, 2,  0, 0, 0, 3,  0, 0, 0x12, 0x34,  0, 0, 0x56, 0x78,  0, 0, 0, 2,
        0, 2, 0x01, 0x0b,  0, 0, 0, 1,  0, 0, 0, 99,  0, 0, 0x7f, 0xff,  0, 0, 0x10, 0};
    EXPECT_EQ(head, expected);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(image + 40)), "Quillon");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(image + 72)), "CLI_Shell");
    const std::vector<uint8_t> registers(image + 108, image + 132);
    const std::vector<uint8_t> expectedRegisters = {
        0, 0, 0, 2,  1, 2, 3, 4, 5, 6, 7, 8,  0xff, 0xff, 0xff, 0xff, 0, 0, 0, 1,  0, 0, 0, 0};
    EXPECT_EQ(registers, expectedRegisters);
    EXPECT_EQ(image[371], 4);
    EXPECT_EQ(std::memcmp(image + 372, "abc", 4), 0);

    osExceptionReportT decoded;
    ASSERT_EQ(OsExceptionReportDecode(image, length, &decoded), Success);
    EXPECT_EQ(decoded.reportKind, OS_EXCEPTION_REPORT_FAULT);
    EXPECT_EQ(decoded.addressSpaceId, 0x1234u);
    EXPECT_EQ(decoded.taskUniqueId, 0x5678u);
    EXPECT_STREQ(decoded.taskName, "CLI_Shell");
    EXPECT_EQ(decoded.address, report.address);
    EXPECT_EQ(decoded.registerCount, 2u);
    EXPECT_EQ(decoded.registers[0], report.registers[0]);
    EXPECT_EQ(decoded.registers[1], report.registers[1]);
    EXPECT_EQ(decoded.registers[2], 0u);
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
    image[371] = 0xff;  // a text longer than any report carries
    EXPECT_EQ(OsExceptionReportDecode(image, length, &decoded), FrameMalformed);
    image[371] = 4;
    image[111] = OS_EXCEPTION_REGISTERS_MAX + 1;  // more registers than a report holds
    EXPECT_EQ(OsExceptionReportDecode(image, length, &decoded), FrameMalformed);
    image[111] = 2;
    ASSERT_EQ(OsExceptionReportDecode(image, length, &decoded), Success);
    image[3] = 1;  // another version
    EXPECT_EQ(OsExceptionReportDecode(image, length, &decoded), FrameMalformed);
}
