// The trigger module's command-line values: bit-name lists both ways and
// the time, day-list, date and reboot-type converters with their refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "trg.h"
#include "utlcmd.h"
#include "utlhelp.h"

namespace {

struct listCaseT {
    const char *text;
    uint32_t ok;
    uint32_t mask;
};

TEST(TrgBitList, ParsesDayAndRebootLists)
{
    const std::string longName(TRG_LIST_NAME_MAX + 1, 'M');
    const std::vector<listCaseT> days = {
        {"Mon,Wed", 1, 0x0A},     {"weekdays,sat", 1, 0x7E}, {"weekend,mon", 1, 0x43}, {"all", 1, 0x7F},
        {"DAILY", 1, 0x7F},       {"Mon,", 1, 0x02},         {"", 1, 0},               {"Mon,,Tue", 0, 0},
        {",Mon", 0, 0},           {"Mond", 0, 0},            {"Monday,Funday", 0, 0},  {longName.c_str(), 0, 0},
    };
    for (const listCaseT &item : days) {
        uint32_t mask = 0xDEAD;
        EXPECT_EQ(trgBitListParse(&mask, trgDayNames_g, item.text, std::strlen(item.text)), item.ok) << item.text;
        if (item.ok != 0) {
            EXPECT_EQ(mask, item.mask) << item.text;
        }
    }
    uint32_t mask = 0;
    EXPECT_EQ(trgBitListParse(&mask, trgRebootTypeNames_g, "restart,crash", 13), 1u);
    EXPECT_EQ(mask, TRG_REBOOT_ALL);
    EXPECT_EQ(trgBitListParse(&mask, trgRebootTypeNames_g, "reboot", 6), 0u);
}

struct formatCaseT {
    uint32_t mask;
    const char *names;
    const char *pattern;
};

TEST(TrgBitList, FormatsNamesAndPatterns)
{
    const std::vector<formatCaseT> cases = {
        {0x43, "Mon,Sat,Sun", "M----SS"},
        {0x3E, "Weekdays", "MTWTF--"},
        {0x03, "Mon,Sun", "M-----S"},
        {0x7F, "Daily", "MTWTFSS"},
        {0x00, "", "-------"},
    };
    char out[64];
    for (const formatCaseT &item : cases) {
        EXPECT_EQ(trgBitNamesFormat(out, sizeof out, item.mask, trgDayNames_g, 0, 0, ',', 1), 1u);
        EXPECT_STREQ(out, item.names);
        EXPECT_EQ(trgBitNamesFormat(out, sizeof out, item.mask, trgDayNames_g, 1, '-', 0, 0), 1u);
        EXPECT_STREQ(out, item.pattern);
    }
    EXPECT_EQ(trgBitNamesFormat(out, sizeof out, TRG_REBOOT_ALL, trgRebootTypeNames_g, 14, 0, ',', 1), 1u);
    EXPECT_STREQ(out, "All");
    EXPECT_EQ(trgBitNamesFormat(out, sizeof out, TRG_REBOOT_CRASH, trgRebootTypeNames_g, 0, 0, ',', 1), 1u);
    EXPECT_STREQ(out, "Crash");

    // A short output is cut, ended and reported; nothing is written past it.
    char small[6];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(trgBitNamesFormat(small, 5, 0x43, trgDayNames_g, 0, 0, ',', 1), 0u);
    EXPECT_STREQ(small, "Mon,");
    EXPECT_EQ(small[5], 'x');
    EXPECT_EQ(trgBitNamesFormat(nullptr, 8, 1, trgDayNames_g, 0, 0, ',', 1), 0u);
    EXPECT_EQ(trgBitNamesFormat(out, sizeof out, 1, nullptr, 0, 0, ',', 1), 0u);
}

// What the converters handed to the store callback.
struct storedT {
    int32_t present = -1;
    std::vector<uint8_t> value;
};
storedT stored_f;

int32_t store_f(cmdContextT *, const utlCmdParamT *, int32_t present, const void *value, uint32_t size, uint32_t)
{
    stored_f.present = present;
    const auto *bytes = static_cast<const uint8_t *>(value);
    stored_f.value.assign(bytes, bytes + (value != nullptr ? size : 0));
    return 1;
}

uint32_t word_f()
{
    uint32_t word = 0;
    if (stored_f.value.size() == sizeof word)
        std::memcpy(&word, stored_f.value.data(), sizeof word);
    return word;
}

using converterT = int32_t (*)(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);

class TrgConvertTest : public cmdDriverTest {
protected:
    // Runs the converter on the value text; the console's output goes to printed_.
    int32_t Convert(converterT converter, const std::string &text)
    {
        stored_f = {};
        cmdContextT context{};
        context.handle = 16;
        context.module = TRG_MODULE_ID;
        const utlCmdRecordT record{"trigger", nullptr, nullptr, store_f, nullptr, nullptr};
        const utlCmdParamT param{};
        utlCmdItemT item{};
        item.value = {text.c_str(), static_cast<uint32_t>(text.size())};
        const int32_t result = converter(&context, &record, &param, &item);
        printed_ = cmdDriverCollect().text(16);
        return result;
    }
    std::string printed_;
};

struct timeCaseT {
    const char *text;
    int32_t result;
    uint32_t seconds;   // when accepted
    const char *error;  // when refused
};

TEST_F(TrgConvertTest, TimeIsExactlyHhMm)
{
    const std::vector<timeCaseT> cases = {
        {"22:00", 1, 79200, nullptr},
        {"06:00", 1, 21600, nullptr},
        {"00:00", 1, 0, nullptr},
        {"23:59", 1, 86340, nullptr},
        {"7:05", 0, 0, "illegal time value - must be HH:MM"},
        {"07:5", 0, 0, "illegal time value - must be HH:MM"},
        {"07.05", 0, 0, "illegal time value - must be HH:MM"},
        {"07:05x", 0, 0, "illegal time value - must be HH:MM"},
        {"24:00", 0, 0, "illegal time value - out of range"},
        {"12:60", 0, 0, "illegal time value - out of range"},
    };
    for (const timeCaseT &item : cases) {
        EXPECT_EQ(Convert(trgTimeConvert, item.text), item.result) << item.text;
        if (item.result != 0) {
            EXPECT_EQ(stored_f.present, 1);
            EXPECT_EQ(word_f(), item.seconds) << item.text;
            EXPECT_EQ(printed_, "");
        } else {
            EXPECT_EQ(stored_f.present, -1) << "nothing is stored";
            EXPECT_NE(printed_.find("Error (3053006)"), std::string::npos) << printed_;
            EXPECT_NE(printed_.find(std::string("\"") + item.error + "\""), std::string::npos) << printed_;
        }
    }
    // No value: handed on as a parameter without one.
    EXPECT_EQ(Convert(trgTimeConvert, ""), 1);
    EXPECT_EQ(stored_f.present, 0);
    trgInit();
    EXPECT_STREQ(utlCmdCustomHelpGet(trgTimeConvert), "a time in hours and minutes, in 24-hour format (e.g. 21:30)");
    EXPECT_STREQ(utlCmdCustomHelpGet(trgDateConvert), "a date in the format dd-mmm-yyyy (e.g. 10-Jan-2004)");
    EXPECT_STREQ(utlCmdCustomHelpGet(trgDaysConvert),
                 "a comma separated list of days (MONDAY to SUNDAY), or the keyword ALL");
}

TEST_F(TrgConvertTest, DaysDateAndRebootTypes)
{
    EXPECT_EQ(Convert(trgDaysConvert, "weekend,mon"), 1);
    EXPECT_EQ(word_f(), 0x43u);
    EXPECT_EQ(Convert(trgDaysConvert, "Mond"), 0);
    EXPECT_NE(printed_.find("\"Illegal day list\""), std::string::npos) << printed_;
    // A name longer than any list may hold is refused, not copied.
    EXPECT_EQ(Convert(trgDaysConvert, "Mon," + std::string(500, 'a')), 0);
    EXPECT_NE(printed_.find("\"Illegal day list\""), std::string::npos) << printed_;
    EXPECT_EQ(Convert(trgDaysConvert, ""), 0);
    EXPECT_NE(printed_.find("Error (3053010): Parameter DAYS requires a value"), std::string::npos) << printed_;

    EXPECT_EQ(Convert(trgDateConvert, "25-Dec-2026"), 1);
    ASSERT_EQ(stored_f.value.size(), sizeof(utlDateTimeT));
    utlDateTimeT date{};
    std::memcpy(&date, stored_f.value.data(), sizeof date);
    EXPECT_EQ(date.day, 25);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.year, 26);
    EXPECT_EQ(Convert(trgDateConvert, "29-Feb-2027"), 0);
    EXPECT_NE(printed_.find("\"Illegal date\""), std::string::npos) << printed_;
    EXPECT_EQ(Convert(trgDateConvert, ""), 0);
    EXPECT_NE(printed_.find("Parameter DATE requires a value"), std::string::npos) << printed_;

    EXPECT_EQ(Convert(trgRebootTypesConvert, "restart,crash"), 1);
    EXPECT_EQ(word_f(), TRG_REBOOT_ALL);
    EXPECT_EQ(Convert(trgRebootTypesConvert, "crash\rrest"), 1);
    EXPECT_EQ(word_f(), TRG_REBOOT_CRASH);
    EXPECT_EQ(Convert(trgRebootTypesConvert, ""), 1);
    EXPECT_EQ(stored_f.present, 0);
    std::string longList = "restart";
    while (longList.size() <= TRG_REBOOT_VALUE_MAX)
        longList += ",crash";
    EXPECT_EQ(Convert(trgRebootTypesConvert, longList), 0);
    EXPECT_NE(printed_.find("\"Illegal reboot type list\""), std::string::npos) << printed_;
}

}  // namespace
