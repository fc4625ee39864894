// One filter against one record, condition by condition, and the ordered
// filter list of a definition.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"

namespace {

logRecordT Record()
{
    logRecordT record{};
    record.origin = 0xc0a80105;  // 192.168.1.5
    record.timeOfDay = 12 * 3600;
    record.device = 9;
    record.severity = 4 | LOG_FLAG_LOCTIME;
    record.date = logDatePack(15, 6, 99);  // 15 June 1999
    record.type = 2;
    record.subtype = 2;
    record.line = 100;
    record.module = LOG_MODULE_LOG;
    std::snprintf(record.sourceFile, sizeof record.sourceFile, "portmain.cpp");
    std::snprintf(record.reference, sizeof record.reference, "Port1");
    std::snprintf(record.text, sizeof record.text, "Port 1 is DOWN now");
    return record;
}

void Text(char *field, size_t size, const char *text)
{
    std::snprintf(field, size, "%s", text);
}

TEST(logFilterMatch, EachConditionAndOperator)
{
    struct caseT {
        const char *what;
        void (*set)(logFilterT &);
        uint32_t matches;
    };
    const caseT cases[] = {
        {"nothing tested", [](logFilterT &) {}, 0},
        {"ALL", [](logFilterT &f) { f.all = 1; }, 1},
        {"severity =>3", [](logFilterT &f) { f.severity = 3, f.severityOperator = LOG_FILTER_OP_AT_LEAST; }, 1},
        {"severity =>5", [](logFilterT &f) { f.severity = 5, f.severityOperator = LOG_FILTER_OP_AT_LEAST; }, 0},
        {"severity =<4 (flags ignored)",
         [](logFilterT &f) { f.severity = 4, f.severityOperator = LOG_FILTER_OP_AT_MOST; }, 1},
        {"severity =!4", [](logFilterT &f) { f.severity = 4, f.severityOperator = LOG_FILTER_OP_NOT_EQUAL; }, 0},
        {"module =LOG", [](logFilterT &f) { f.module = 57, f.moduleOperator = LOG_FILTER_OP_EQUAL; }, 1},
        {"module =34", [](logFilterT &f) { f.module = 34, f.moduleOperator = LOG_FILTER_OP_EQUAL; }, 0},
        {"type and subtype",
         [](logFilterT &f) {
             f.type = 2, f.typeOperator = LOG_FILTER_OP_EQUAL;
             f.subtype = 1, f.subtypeOperator = LOG_FILTER_OP_EQUAL;
         },
         0},
        {"contains on a number fails",
         [](logFilterT &f) { f.device = 9, f.deviceOperator = LOG_FILTER_OP_CONTAINS; }, 0},
        {"msgtext %down", [](logFilterT &f) { Text(f.text, sizeof f.text, "down"), f.textOperator = 5; }, 1},
        {"msgtext %up", [](logFilterT &f) { Text(f.text, sizeof f.text, "up"), f.textOperator = 5; }, 0},
        {"msgtext = ignoring case",
         [](logFilterT &f) { Text(f.text, sizeof f.text, "port 1 is down now"), f.textOperator = 1; }, 1},
        {"reference =<", [](logFilterT &f) { Text(f.reference, 16, "PORT2"), f.referenceOperator = 3; }, 1},
        {"reference =>", [](logFilterT &f) { Text(f.reference, 16, "PORT2"), f.referenceOperator = 4; }, 0},
        {"file =!", [](logFilterT &f) { Text(f.sourceFile, 16, "other.cpp"), f.sourceFileOperator = 2; }, 1},
        {"line =>", [](logFilterT &f) { f.line = 100, f.lineOperator = LOG_FILTER_OP_AT_LEAST; }, 1},
        {"time =<", [](logFilterT &f) { f.time = 11 * 3600, f.timeOperator = LOG_FILTER_OP_AT_MOST; }, 0},
        // 1999 is before 2001 although its two-digit year is larger.
        {"date =< 2001",
         [](logFilterT &f) { f.date = logDatePack(1, 1, 1), f.dateOperator = LOG_FILTER_OP_AT_MOST; }, 1},
        {"date => 2001",
         [](logFilterT &f) { f.date = logDatePack(1, 1, 1), f.dateOperator = LOG_FILTER_OP_AT_LEAST; }, 0},
        {"date = packed",
         [](logFilterT &f) { f.date = logDatePack(15, 6, 99), f.dateOperator = LOG_FILTER_OP_EQUAL; }, 1},
        {"origin in its /24", [](logFilterT &f) { f.origin = 0xc0a80100, f.mask = 0xffffff00; }, 1},
        {"origin elsewhere", [](logFilterT &f) { f.origin = 0xc0a80200, f.mask = 0xffffff00; }, 0},
        {"ORIGIN=0.0.0.0 alone", [](logFilterT &f) { f.origin = 0, f.mask = 0; }, 0},
        {"a passing and a failing condition",
         [](logFilterT &f) {
             f.module = 57, f.moduleOperator = LOG_FILTER_OP_EQUAL;
             f.line = 5, f.lineOperator = LOG_FILTER_OP_EQUAL;
         },
         0},
    };
    const logRecordT record = Record();
    for (const caseT &c : cases) {
        logFilterT filter{};
        c.set(filter);
        EXPECT_EQ(logFilterMatch(&record, &filter), c.matches) << c.what;
    }
}

bool Absent()
{
    return false;
}

class logFilterList : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
        logOutputDefT definition{};
        logOutputDefaultsGet(LOG_DEST_SYSLOG, &definition);
        ASSERT_EQ(logOutputCreateWithStore(&definition, 3), 1u);
    }
    void TearDown() override
    {
        logStoreNvsPresenceSet(nullptr);
        logModuleInit();
    }
    static logFilterT Line(uint16_t line)
    {
        logFilterT filter{};
        filter.line = line;
        filter.lineOperator = LOG_FILTER_OP_EQUAL;
        filter.action = LOG_FILTER_PROCESS;
        return filter;
    }
    static std::vector<uint16_t> Lines()
    {
        std::vector<uint16_t> lines;
        for (uint32_t p = 1; logFilterGet(3, p) != nullptr; ++p)
            lines.push_back(logFilterGet(3, p)->line);
        return lines;
    }
};

TEST_F(logFilterList, PositionsInsertAppendAndDelete)
{
    const logFilterT one = Line(1), two = Line(2), three = Line(3);
    // Without filters only 1 or the append position.
    EXPECT_EQ(logFilterAdd(3, 2, &one), 0u);
    EXPECT_EQ(logFilterAdd(3, LOG_FILTER_APPEND, &two), 1u);
    EXPECT_EQ(logFilterAdd(3, 1, &one), 1u);
    EXPECT_EQ(logFilterAdd(3, 4, &three), 0u);
    EXPECT_EQ(logFilterAdd(3, 3, &three), 1u);
    EXPECT_EQ(Lines(), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(logFilterCount(3), 3u);
    EXPECT_EQ(logFilterAdd(9, 1, &one), 0u);

    EXPECT_EQ(logFilterDelete(3, 2), 1u);
    EXPECT_EQ(logFilterDelete(3, 3), 0u);
    EXPECT_EQ(Lines(), (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(logFilterGet(3, 0), nullptr);
    EXPECT_EQ(logFilterGet(3, 3), nullptr);
    // A definition's filters go with it.
    EXPECT_EQ(logOutputDelete(3), 1u);
    EXPECT_EQ(logFilterCount(3), 0u);
}

}  // namespace
