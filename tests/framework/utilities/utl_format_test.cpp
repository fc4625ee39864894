// The bounded formatter: limits and counting, the main loop, every
// conversion's main forms, and labelled lines.
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "utl_calendar.h"
#include "utl_format.h"

namespace {

constexpr uint32_t bufferSize = 255;

// Formats into a large buffer; checks the NUL after the text and that
// counting mode counts the same. Returns the text (NUL bytes included).
template <typename... Args>
std::string Fmt(const char *format, Args... args)
{
    std::array<char, bufferSize + 2> buffer;
    buffer.fill('#');
    const uint32_t n = UtlStringPrintf(buffer.data(), bufferSize, format, args...);
    EXPECT_LE(n, bufferSize);
    EXPECT_EQ(buffer[n], '\0') << format;
    EXPECT_EQ(UtlStringPrintf(nullptr, bufferSize, format, args...), n) << format;
    return std::string(buffer.data(), n);
}

utlCalendarTimeT Record(uint32_t year, uint32_t month, uint8_t day, uint8_t hour, uint8_t minute,
                        uint8_t second)
{
    utlCalendarTimeT r{};
    r.year = static_cast<uint16_t>(year);
    r.month = month;
    r.day = day;
    r.hour = hour;
    r.minute = minute;
    r.second = second;
    return r;
}

TEST(UtlFormat, OutputStopsAtSizeAndIsTerminated)
{
    std::array<char, 8> buffer;
    buffer.fill('#');
    EXPECT_EQ(UtlStringPrintf(buffer.data(), 5, "abc%u", 12345), 5u);
    EXPECT_EQ(std::string(buffer.data()), "abc12");
    EXPECT_EQ(buffer[6], '#');  // nothing beyond size + 1 bytes

    buffer.fill('#');
    EXPECT_EQ(UtlStringPrintf(buffer.data(), 0, "abc"), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');

    // A conversion cut in its middle.
    const uint8_t mac[6] = {0, 10, 11, 12, 13, 14};
    buffer.fill('#');
    EXPECT_EQ(UtlStringPrintf(buffer.data(), 4, "%E", mac), 4u);
    EXPECT_EQ(std::string(buffer.data()), "00-0");

    buffer.fill('#');
    EXPECT_EQ(UtlStringPrintf(buffer.data(), 7, "%r", 'x', 1000000000), 7u);
    EXPECT_EQ(std::string(buffer.data()), "xxxxxxx");
}

TEST(UtlFormat, CountingModeCountsUpToSize)
{
    EXPECT_EQ(UtlStringPrintf(nullptr, 79, "%r", 'a', 100), 79u);
    EXPECT_EQ(UtlStringPrintf(nullptr, 79, "Port %u is %s", 12, "up"), 13u);
    EXPECT_EQ(UtlStringPrintf(nullptr, 79, nullptr), 0u);

    std::array<char, 4> buffer;
    buffer.fill('#');
    EXPECT_EQ(UtlStringPrintf(buffer.data(), 3, nullptr), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(UtlFormat, U64DecimalWritesThroughAnOutputState)
{
    std::array<char, 32> buffer{};
    utlFormatOutputT out{buffer.data(), 30, 0};
    EXPECT_EQ(UtlU64FormatDecimal(&out, 42), 20u);
    EXPECT_EQ(std::string(buffer.data(), 20), std::string(18, ' ') + "42");

    utlFormatOutputT counting{nullptr, 5, 3};
    EXPECT_EQ(UtlU64FormatDecimal(&counting, UINT64_MAX), 2u);
    EXPECT_EQ(counting.count, 5u);
}

TEST(UtlFormat, MainLoop)
{
    EXPECT_EQ(Fmt("plain\r\n"), "plain\r\n");
    EXPECT_EQ(Fmt("100%%"), "100%");
    EXPECT_EQ(Fmt("%v%B%e%l%7"), "vBel7");
    // "Q" and "q" are read as "j" and "i", which have no conversion here.
    EXPECT_EQ(Fmt("%Q%q"), "ji");
    // Letters without a conversion consume no argument.
    EXPECT_EQ(Fmt("%y%Y%m%M%i%j%R%t%u", 5), "yYmMijRt5");
    EXPECT_EQ(Fmt("abc%"), "abc");
    // "%I" has no "6" form; "%T" consumes no following "C".
    EXPECT_EQ(Fmt("%I6", 0x0A000001, 0), "10.0.0.16");
    const utlCalendarTimeT t = Record(2004, 1, 5, 13, 5, 9);
    EXPECT_EQ(Fmt("%TC", &t), "13:05:09C");
}

struct caseT {
    const char *name;
    std::string got;
    std::string want;
};

void CheckCases(const std::initializer_list<caseT> &cases)
{
    for (const caseT &c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(UtlFormat, NumberConversions)
{
    const uint64_t big = 1234567890123ull;
    const uint64_t max = UINT64_MAX;
    CheckCases({
        {"%u 0", Fmt("%u", 0), "0"},
        {"%u max", Fmt("%u", 0xFFFFFFFFu), "4294967295"},
        {"%U 3", Fmt("%U", 12345, 3), "345"},
        {"%U -3", Fmt("%U", 12345, -3), "123"},
        {"%U 7", Fmt("%U", 12345, 7), "  12345"},
        {"%U -7", Fmt("%U", 12345, -7), "12345  "},
        {"%U 0", Fmt("%U|", 12345, 0), "|"},
        {"%U 0 value", Fmt("%U", 0, 3), "  0"},
        {"%V 0", Fmt("%V|", 0, 4), "    |"},
        {"%V 42", Fmt("%V", 42, 4), "  42"},
        {"%V -3", Fmt("%V|", 42, -3), "|"},
        {"%d 3", Fmt("%d", 5, 3), "005"},
        {"%d 2", Fmt("%d", 12345, 2), "45"},
        {"%d 0", Fmt("%d|", 7, 0), "|"},
        {"%d -1", Fmt("%d|", 7, -1), "|"},
        {"%d 12", Fmt("%d", 0xFFFFFFFFu, 12), "004294967295"},
        {"%o", Fmt("%o", 8, 4), "0010"},
        {"%x", Fmt("%x", 4660, 2), "34"},
        {"%x 10", Fmt("%x", 0xDEADBEEFu, 10), "00deadbeef"},
        {"%X", Fmt("%X", 0xABCD, 4), "ABCD"},
        {"%C", Fmt("%C|", (3u << 10) | 17u), "3.17   |"},
        {"%C full", Fmt("%C", 0xFFFFFFFFu), "63.1023"},
        {"%L", Fmt("%L", &big), "       1234567890123"},
        {"%L max", Fmt("%L", &max), "18446744073709551615"},
        {"%P 5", Fmt("%P", 5), "5"},
        {"%P 255", Fmt("%P", 255), "255"},
        {"%P 0x0105", Fmt("%P", 0x0105), "1.5"},
        {"%P 0x1203", Fmt("%P", 0x1203), "18.3"},
        {"%p console", Fmt("%p", 8), "Cons"},
        {"%p 2", Fmt("%p", 2), " 00 "},
        {"%p 7", Fmt("%p", 7), " 05 "},
        {"%p 9", Fmt("%p", 9), " 00 "},
        {"%p 32", Fmt("%p", 32), " 23 "},
        {"%p 1", Fmt("%p", 1), " ?? "},
        {"%p 33", Fmt("%p", 33), " ?? "},
    });
}

TEST(UtlFormat, TextConversions)
{
    const uint8_t keyword[] = {3, 'S', 'H', 'O', 'W', 0};
    const uint8_t shortKeyword[] = {9, 'A', 'b', 0};
    const uint8_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t upper[] = {0xAB, 0xCD, 0xEF, 0x01, 0x23};
    const uint8_t printable[] = {0x41, 0x0D, 0xFF, 0x00, 0x7E};
    const char withNul[] = {'a', '\0', 'b'};
    CheckCases({
        {"%c", Fmt("%c", 'A'), "A"},
        {"%c low byte", Fmt("%c", 0x141), "A"},
        {"%r", Fmt("%r", '-', 3), "---"},
        {"%r -2", Fmt("%r|", '-', -2), "|"},
        {"%s", Fmt("[%s]", "abc"), "[abc]"},
        {"%s 0x04", Fmt("%s", "ab\x04" "cd"), "ab"},
        {"%z", Fmt("%z", "AbC-Z9"), "abc-z9"},
        {"%k", Fmt("%k", keyword), "sho"},
        {"%k NUL", Fmt("%k", shortKeyword), "ab"},
        {"%w 5", Fmt("%w|", "abc", 5), "abc  |"},
        {"%w 2", Fmt("%w", "abc", 2), "ab"},
        {"%w 0", Fmt("%w|", "abc", 0), "|"},
        {"%w 0x04", Fmt("%w|", "a\x04" "bc", 3), "a  |"},
        {"%W cut", Fmt("%W", "abcdefghij", 10, 4), "abcd..."},
        {"%W short", Fmt("%W", "ab", 2, 4), "ab"},
        {"%W NUL", Fmt("%W", withNul, 3, 3), std::string(withNul, 3)},
        {"%f", Fmt("%f", printable, 5), "A~M.~@~"},
        {"%h", Fmt("%h", eight, 8), "0102030405060708"},
        {"%hs", Fmt("%hs", eight, 8), "01020304 05060708"},
        {"%Hs", Fmt("%Hs", upper, 5), "ABCDEF01 23"},
        {"%H", Fmt("%H", upper, 2), "ABCD"},
        {"%n 0", Fmt("%n", 0), "nax system"},
        {"%n 1", Fmt("%n|%u", 1, 7), "nax system|7"},
    });
}

TEST(UtlFormat, AddressConversions)
{
    const uint8_t mac[6] = {0, 10, 11, 12, 13, 14};
    const utlDigitRecordT digits{3, {0x12, 0xF0}};
    const utlDigitRecordT tooMany{20, {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56}};
    CheckCases({
        {"%E", Fmt("%E", mac), "00-0a-0b-0c-0d-0e"},
        {"%I pad", Fmt("%I|", 0x0A000001, 1), "10.0.0.1       |"},
        {"%I", Fmt("%I|", 0xC0A80101u, 0), "192.168.1.1|"},
        {"%I max", Fmt("%I|", 0xFFFFFFFFu, 1), "255.255.255.255|"},
        {"%b", Fmt("%b", 0xC0A80000u, 0xFFFF0000u, 0), "192.168.*.*"},
        {"%b pad", Fmt("%b|", 0xC0A80000u, 0xFF00FF00u, 1), "192.*.0.*      |"},
        {"%A", Fmt("%A|", &digits), "12X            |"},
        {"%a", Fmt("%a|", &digits), "12X|"},
        {"%a 15 at most", Fmt("%a", &tooMany), "123456789012345"},
    });
}

TEST(UtlFormat, DateAndTime)
{
    const utlCalendarTimeT date = Record(2004, 1, 5, 0, 0, 0);
    const utlCalendarTimeT lastDay = Record(2037, 12, 31, 23, 59, 59);
    utlCalendarTimeT month13 = date;
    month13.month = 13;
    utlCalendarTimeT month0 = date;
    month0.month = 0;
    const utlCalendarTimeT notLeap = Record(2001, 2, 29, 12, 0, 0);
    utlCalendarTimeT hour24 = date;
    hour24.hour = 24;
    CheckCases({
        {"%D", Fmt("%D", &date), "05-Jan-2004"},
        {"%D last", Fmt("%D %T", &lastDay, &lastDay), "31-Dec-2037 23:59:59"},
        {"%D month 13", Fmt("%D", &month13), "**-***-****"},
        {"%D month 0", Fmt("%D", &month0), "**-***-****"},
        {"%D 29 Feb 2001", Fmt("%D", &notLeap), "**-***-****"},
        {"%T", Fmt("%T", &date), "00:00:00"},
        {"%T hour 24", Fmt("%T", &hour24), "**:**:**"},
        {"%T month 13", Fmt("%T", &month13), "**:**:**"},
    });
}

TEST(UtlFormat, NullPointerArgumentsPrintAMarker)
{
    const void *none = nullptr;
    CheckCases({
        {"%s", Fmt("%s", none), "(null)"},
        {"%z", Fmt("%z", none), "(null)"},
        {"%w", Fmt("%w|", none, 8), "(null)  |"},
        {"%k", Fmt("%k", none), "(null)"},
        {"%W", Fmt("%W", none, 3, 3), "(null)"},
        {"%f", Fmt("%f", none, 3), "(null)"},
        {"%hs", Fmt("%hs|", none, 3), "(null)|"},
        {"%E", Fmt("%E", none), "(null)"},
        {"%a", Fmt("%a", none), "(null)"},
        {"%L", Fmt("%L", none), "(null)"},
        {"%D", Fmt("%D", none), "**-***-****"},
        {"%T", Fmt("%T", none), "**:**:**"},
    });
}

// Builds a labelled line; returns {result, text} and checks the NUL.
template <typename... Args>
std::pair<uint32_t, std::string> Labelled(uint32_t width, uint32_t level, const char *label,
                                          const char *format, Args... args)
{
    std::array<char, 256> buffer;
    buffer.fill('#');
    const uint32_t result = UtlStringPrintLabelled(buffer.data(), width, level, label, format, args...);
    EXPECT_EQ(buffer[width], '\0');
    EXPECT_EQ(buffer[width + 1], '#');
    return {result, std::string(buffer.data())};
}

TEST(UtlFormat, LabelledLine)
{
    using resultT = std::pair<uint32_t, std::string>;
    EXPECT_EQ(Labelled(20, 1, "Speed", "%s", "100M"), resultT(0, "  Speed ....... 100M"));
    EXPECT_EQ(Labelled(10, 1, "Speed", "%s", "100M"), resultT(1, "Too wide! "));
    EXPECT_EQ(Labelled(5, 1, "Speed", "%s", "100M"), resultT(1, "Too w"));
    // No room for leaders: label and value meet at one space.
    EXPECT_EQ(Labelled(10, 0, "Speed", "%s", "100M"), resultT(0, "Speed 100M"));
    // One place of gap: just the space before the value.
    EXPECT_EQ(Labelled(11, 0, "Speed", "%s", "100M"), resultT(0, "Speed  100M"));
    // No value: spaces instead of points.
    EXPECT_EQ(Labelled(12, 0, "Name", ""), resultT(0, "Name        "));
    // No label: no space after it.
    EXPECT_EQ(Labelled(8, 0, "", "%u", 42), resultT(0, "..... 42"));
    EXPECT_EQ(Labelled(8, 1, nullptr, "%u", 42), resultT(0, "  ... 42"));
    EXPECT_EQ(UtlStringPrintLabelled(nullptr, 20, 0, "Speed", "%u", 1), 1u);
}

TEST(UtlFormat, LabelledLineKeepsItsWidthForALongValue)
{
    // A value is measured up to 79 characters and cut there.
    const auto [result, text] = Labelled(100, 0, "", "%r", 'x', 90);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(text, std::string(20, '.') + " " + std::string(79, 'x'));
}

}  // namespace
