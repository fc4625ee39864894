// The output definitions and the dispatch of records to them: the default
// standing logs, ordered PROCESS and IGNORE filters, SECURE records, the
// output switch, and the log's main-loop step.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"

namespace {

constexpr uint32_t USER = 3;

logRecordT Record(uint32_t module, uint32_t severity, const char *text)
{
    logRecordT record{};
    record.severity = static_cast<uint16_t>(severity);
    record.date = logDatePack(1, 2, 26);
    record.line = 1;
    record.module = static_cast<uint16_t>(module);
    std::snprintf(record.text, sizeof record.text, "%s", text);
    return record;
}

std::vector<std::string> Texts(uint32_t number)
{
    std::vector<std::string> texts;
    logRecordT record{};
    uint32_t sequence = 0;
    for (uint32_t k = 1; logStoreGet(number, k, &sequence, &record) != 0; ++k)
        texts.emplace_back(record.text);
    return texts;
}

bool Absent()
{
    return false;
}

class logDispatch : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
    }
    void TearDown() override
    {
        logStoreNvsPresenceSet(nullptr);
        logModuleInit();
        logTenSecondWord_g = 0;
    }
    // A MEMORY store as user definition 3 with these filters, so that what
    // it took can be read back.
    static void UserWith(std::initializer_list<logFilterT> filters, uint32_t secure = 0)
    {
        logOutputDefT definition{};
        logOutputDefaultsGet(LOG_DEST_MEMORY, &definition);
        definition.secure = secure;
        ASSERT_EQ(logOutputCreateWithStore(&definition, USER), 1u);
        for (const logFilterT &filter : filters)
            ASSERT_EQ(logFilterAdd(USER, LOG_FILTER_APPEND, &filter), 1u);
    }
    // Offers the records named by text: module 57 at severities 0, 3 and 6,
    // and module 34 at severity 3 with a text holding "Down".
    static void OfferSample()
    {
        const logRecordT records[] = {
            Record(57, 0, "log 0"),
            Record(57, 3, "log 3"),
            Record(57, 6, "log 6"),
            Record(34, 3, "link went Down"),
        };
        for (const logRecordT &record : records)
            logRecordDispatch(&record);
    }
};

logFilterT All(uint32_t action = LOG_FILTER_PROCESS)
{
    logFilterT filter{};
    filter.all = 1;
    filter.action = action;
    return filter;
}

logFilterT Module(uint8_t module, uint32_t action)
{
    logFilterT filter{};
    filter.module = module;
    filter.moduleOperator = LOG_FILTER_OP_EQUAL;
    filter.action = action;
    return filter;
}

logFilterT SeverityAtLeast(uint8_t severity, uint32_t action)
{
    logFilterT filter{};
    filter.severity = severity;
    filter.severityOperator = LOG_FILTER_OP_AT_LEAST;
    filter.action = action;
    return filter;
}

TEST_F(logDispatch, DefaultTemporaryTakesSeverityThreeAndAbove)
{
    EXPECT_EQ(logOutputCount(), 1u);
    const logOutputDefT *temporary = logOutputGet(LOG_OUTPUT_TEMPORARY);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->type, LOG_DEST_MEMORY);
    EXPECT_EQ(temporary->messages, 200u);
    EXPECT_EQ(temporary->zone, LOG_UTC_OFFSET_DEFAULT);
    EXPECT_EQ(temporary->secure, 1u);
    const logFilterT *filter = logFilterGet(LOG_OUTPUT_TEMPORARY, 1);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->defaultMarker, 1u);
    EXPECT_EQ(logFilterCount(LOG_OUTPUT_TEMPORARY), 1u);

    for (uint32_t severity = 0; severity <= 7; ++severity) {
        const std::string text = "severity " + std::to_string(severity);
        const logRecordT record = Record(57, severity, text.c_str());
        logRecordDispatch(&record);
    }
    EXPECT_EQ(Texts(LOG_OUTPUT_TEMPORARY),
              (std::vector<std::string>{"severity 3", "severity 4", "severity 5", "severity 6", "severity 7"}));
    EXPECT_EQ(logOutputProcessedGet(LOG_OUTPUT_TEMPORARY), 5u);

    // Generated messages reach it as well.
    logMessageGenerate("logdispatchtest", 7, 34, 0, 0, 3, nullptr, 0, 0, "made %u", 1u);
    EXPECT_EQ(Texts(LOG_OUTPUT_TEMPORARY).back(), "made 1");
}

TEST_F(logDispatch, OrderedFiltersDecideWhatADefinitionTakes)
{
    logFilterT down{};
    std::snprintf(down.text, sizeof down.text, "down");
    down.textOperator = LOG_FILTER_OP_CONTAINS;
    down.action = LOG_FILTER_PROCESS;
    logFilterT originZero{};
    originZero.action = LOG_FILTER_PROCESS;
    struct caseT {
        const char *what;
        std::vector<logFilterT> filters;
        std::vector<std::string> taken;
    };
    const caseT cases[] = {
        {"no filters", {}, {}},
        {"all IGNORE", {Module(57, LOG_FILTER_IGNORE), Module(34, LOG_FILTER_IGNORE)}, {}},
        {"IGNORE vetoes an earlier PROCESS",
         {All(), SeverityAtLeast(5, LOG_FILTER_IGNORE)},
         {"log 0", "log 3", "link went Down"}},
        {"MODULE=LOG", {Module(57, LOG_FILTER_PROCESS)}, {"log 0", "log 3", "log 6"}},
        {"MSGTEXT=%down", {down}, {"link went Down"}},
        {"ORIGIN=0.0.0.0 alone", {originZero}, {}},
        {"severity or module",
         {SeverityAtLeast(6, LOG_FILTER_PROCESS), Module(34, LOG_FILTER_PROCESS)},
         {"log 6", "link went Down"}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        logOutputDefT definition{};
        logOutputDefaultsGet(LOG_DEST_MEMORY, &definition);
        ASSERT_EQ(logOutputCreateWithStore(&definition, USER), 1u);
        for (const logFilterT &filter : c.filters)
            ASSERT_EQ(logFilterAdd(USER, LOG_FILTER_APPEND, &filter), 1u);
        OfferSample();
        EXPECT_EQ(Texts(USER), c.taken);
        ASSERT_EQ(logOutputDelete(USER), 1u);
    }
}

TEST_F(logDispatch, SecureRecordsGoToSecureDefinitionsOnly)
{
    UserWith({All()});
    const logRecordT secure = Record(35, 3 | LOG_FLAG_SECURE, "manager command");
    logRecordDispatch(&secure);
    EXPECT_EQ(Texts(LOG_OUTPUT_TEMPORARY), (std::vector<std::string>{"manager command"}));
    EXPECT_TRUE(Texts(USER).empty());
    EXPECT_EQ(logOutputProcessedGet(USER), 0u);

    logOutputDefT settings = *logOutputGet(USER);
    settings.secure = 1;
    ASSERT_EQ(logOutputSet(USER, &settings), 1u);
    logRecordDispatch(&secure);
    EXPECT_EQ(Texts(USER), (std::vector<std::string>{"manager command"}));
}

TEST_F(logDispatch, DisabledOutputStopsUserDefinitionsOnly)
{
    UserWith({All()});
    logGlobal_g.outputEnabled = 0;
    const logRecordT record = Record(57, 4, "while disabled");
    logRecordDispatch(&record);
    EXPECT_EQ(Texts(LOG_OUTPUT_TEMPORARY), (std::vector<std::string>{"while disabled"}));
    EXPECT_TRUE(Texts(USER).empty());

    // A disabled definition takes nothing either.
    logGlobal_g.outputEnabled = 1;
    logOutputGet(USER)->enabled = 0;
    logRecordDispatch(&record);
    EXPECT_TRUE(Texts(USER).empty());
    logOutputGet(USER)->enabled = 1;
    logRecordDispatch(&record);
    EXPECT_EQ(Texts(USER), (std::vector<std::string>{"while disabled"}));
}

TEST_F(logDispatch, DefinitionNumbersAndSlots)
{
    logOutputDefT definition{};
    EXPECT_EQ(logOutputDefaultsGet(LOG_DEST_NONE, &definition), 0u);
    EXPECT_EQ(logOutputDefaultsGet(8, &definition), 0u);
    ASSERT_EQ(logOutputDefaultsGet(LOG_DEST_EMAIL, &definition), 1u);
    EXPECT_EQ(definition.messages, 100u);
    EXPECT_EQ(definition.maxQueueSeverity, 7u);
    EXPECT_EQ(definition.facility, LOG_FACILITY_DEFAULT);
    EXPECT_EQ(definition.localInterface, LOG_LOCAL_INTERFACE_NONE);
    for (const uint32_t number : {0u, 23u, LOG_OUTPUT_TEMPORARY})
        EXPECT_EQ(logOutputCreate(&definition, number), 0u) << number;
    EXPECT_EQ(logOutputGet(0), nullptr);
    EXPECT_EQ(logOutputGet(23), nullptr);
    EXPECT_EQ(logOutputDelete(USER), 0u);
    ASSERT_EQ(logOutputCreateWithStore(&definition, 20), 1u);
    EXPECT_EQ(logOutputCount(), 2u);
    uint32_t ram = 0, nvs = 0;
    ASSERT_EQ(logStoreCounts(20, nullptr, nullptr, &ram, &nvs), 1u);
    EXPECT_EQ(ram, 100u);
    EXPECT_EQ(nvs, 0u);  // no NVS on this board
    EXPECT_EQ(logStoreCounts(23, nullptr, nullptr, &ram, &nvs), 0u);
    EXPECT_EQ(logStoreNvsInstance(1), 20u);
    EXPECT_EQ(logStoreNvsInstance(LOG_OUTPUT_PERMANENT), 1020u);
    EXPECT_EQ(logStoreNvsInstance(LOG_OUTPUT_TEMPORARY), 1021u);
    EXPECT_EQ(logStoreNvsInstance(0), 0u);
}

TEST_F(logDispatch, MainLoopStepServesTheWorkWord)
{
    EXPECT_EQ(logWork_g, LOG_WORK_PERMANENT_RELOAD | LOG_WORK_RECEPTION_OPEN | LOG_WORK_ROUTER_REBUILD);
    EXPECT_EQ(logGlobal_g.receptionEnabled, 0u);
    // Reception opens only once the ten-second flag is set.
    logMainLoopStep();
    EXPECT_EQ(logWork_g, LOG_WORK_RECEPTION_OPEN);
    EXPECT_EQ(logGlobal_g.receptionEnabled, 0u);
    logTenSecondWord_g = 1;
    logMainLoopStep();
    EXPECT_EQ(logWork_g, 0u);
    EXPECT_EQ(logGlobal_g.receptionEnabled, 1u);
    EXPECT_EQ(logOutputState_g.idleLoopPasses, 2u);

    // A disabled log drops its whole work word.
    logWork_g = LOG_WORK_PERMANENT_RELOAD | LOG_WORK_MAIL;
    logGlobal_g.logEnabled = 0;
    logMainLoopStep();
    EXPECT_EQ(logWork_g, 0u);
}

}  // namespace
