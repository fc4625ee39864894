// The Log module's GUI page: which requests it serves and how many objects
// each writes, the definitions with their zone, destination and masked
// password fields, the filters' operator and date texts, the records in
// full and as texts with their prepared date and time; and the event
// bridge, whose kernel events reach the log as System module records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "log.h"
#include "logint.h"
#include "sys_event.h"
#include "sysmod.h"

namespace {

constexpr uint16_t LOG_MODULE = 57;
constexpr uint32_t USER = 3;
constexpr uint32_t SERVER = 0xC6120001;  // 198.18.0.1

using fieldsT = std::vector<std::pair<uint32_t, std::string>>;

fieldsT Shown(const guiTestObjectT &object)
{
    fieldsT fields;
    for (const guiTestFieldT &field : object.fields)
        fields.emplace_back(field.field, field.text);
    return fields;
}

std::vector<uint32_t> Numbers(const guiTestObjectT &object)
{
    std::vector<uint32_t> numbers;
    for (const guiTestFieldT &field : object.fields)
        numbers.push_back(field.field);
    return numbers;
}

// The text of field `number`, or "<absent>".
std::string Field(const guiTestObjectT &object, uint32_t number)
{
    for (const guiTestFieldT &field : object.fields)
        if (field.field == number)
            return field.text;
    return "<absent>";
}

std::vector<guiTestObjectT> Page(uint8_t request)
{
    bool served = false;
    std::vector<guiTestObjectT> objects = guiTestObjects(LOG_MODULE, request, &served);
    EXPECT_TRUE(served) << "request " << unsigned{request};
    return objects;
}

// The object of kind 6 for definition number.
guiTestObjectT DefinitionObject(uint32_t number)
{
    const std::vector<guiTestObjectT> page = Page(6);
    EXPECT_EQ(page.size(), LOG_OUTPUT_LAST);
    return number >= 1 && number <= page.size() ? page[number - 1] : guiTestObjectT{};
}

logRecordT Record(const char *text, uint32_t timeOfDay = 10 * 3600 + 5 * 60 + 9)
{
    logRecordT record{};
    record.timeOfDay = timeOfDay;
    record.device = 16;
    record.messageId = 42;
    record.severity = 3;
    record.date = logDatePack(7, 3, 24);
    record.type = 2;  // PINT
    record.subtype = 0;
    record.line = 123;
    record.module = LOG_MODULE_LOG;
    std::snprintf(record.sourceFile, sizeof record.sourceFile, "loggui.cpp");
    std::snprintf(record.reference, sizeof record.reference, "ref");
    std::snprintf(record.text, sizeof record.text, "%s", text);
    return record;
}

bool Absent()
{
    return false;
}

class logGui : public cmdDriverTest {
protected:
    // The log as it starts on a board without NVS: TEMPORARY alone.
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
    // PERMANENT as the defaults make it (its store in RAM on this board).
    static void PermanentCreate()
    {
        logOutputDefT definition{};
        ASSERT_EQ(logOutputDefaultsGet(LOG_DEST_NVS, &definition), 1u);
        definition.zone = LOG_UTC_OFFSET_DEFAULT;
        ASSERT_EQ(logOutputCreateWithStore(&definition, LOG_OUTPUT_PERMANENT), 1u);
    }
    static void Create(uint32_t number, uint32_t type, void (*adjust)(logOutputDefT &))
    {
        logOutputDefT definition{};
        ASSERT_EQ(logOutputDefaultsGet(type, &definition), 1u);
        adjust(definition);
        ASSERT_EQ(logOutputCreateWithStore(&definition, number), 1u);
    }
};

TEST_F(logGui, OnlyRequestsOneToElevenAreServedEachWithItsKind)
{
    for (const uint32_t request : {0u, 12u, 200u, 255u}) {
        EXPECT_EQ(logGuiPageDispatch(static_cast<uint8_t>(request)), 0u) << request;
        bool served = true;
        EXPECT_TRUE(guiTestObjects(LOG_MODULE, static_cast<uint8_t>(request), &served).empty()) << request;
        EXPECT_FALSE(served) << request;
    }

    // A fresh log: TEMPORARY alone, its default filter, empty stores, no
    // outstanding router messages and no reception entries.
    const std::pair<uint8_t, size_t> expected[] = {
        {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 22}, {7, 1}, {8, 1}, {9, 0}, {10, 0}, {11, 0},
    };
    for (const auto &[request, count] : expected) {
        const std::vector<guiTestObjectT> page = Page(request);
        EXPECT_EQ(page.size(), count) << "request " << unsigned{request};
        for (const guiTestObjectT &object : page) {
            EXPECT_EQ(object.module, LOG_MODULE_LOG);
            EXPECT_EQ(object.kind, request);
        }
    }
    EXPECT_EQ(moduleTable_g[LOG_MODULE_LOG].guiPage, logGuiPageDispatch);
}

TEST_F(logGui, StatusAndCountersFollowTheLogsState)
{
    logMessageGenerate("loggui", 0, 34, 0, 0, 3, nullptr, 0, 0, "no line");
    logMessageGenerate("loggui", 5, 34, 0, 0, 3, nullptr, 0, 0, "made");

    const std::vector<guiTestObjectT> status = Page(1);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(Numbers(status[0]), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Field(status[0], 1), "1");
    EXPECT_EQ(Field(status[0], 3), "0") << "reception starts disabled";
    EXPECT_EQ(Field(status[0], 6), "1") << "one message numbered";
    EXPECT_EQ(Field(status[0], 7), "1");

    const std::vector<guiTestObjectT> counters = Page(2);
    ASSERT_EQ(counters.size(), 1u);
    std::vector<uint32_t> numbers;
    for (uint32_t field = 10; field <= 30; ++field)
        numbers.push_back(field);
    EXPECT_EQ(Numbers(counters[0]), numbers);
    EXPECT_EQ(Field(counters[0], 12), "2") << "messages generated";
    EXPECT_EQ(Field(counters[0], 22), "1") << "rejected for bad parameters";
}

TEST_F(logGui, DefinitionsPageHasAnObjectPerNumberAndOnlyTheNumberForAGap)
{
    PermanentCreate();
    const std::vector<guiTestObjectT> page = Page(6);
    ASSERT_EQ(page.size(), 22u);
    size_t numberOnly = 0;
    for (size_t index = 0; index < page.size(); ++index) {
        EXPECT_EQ(Field(page[index], 70), std::to_string(index + 1));
        numberOnly += page[index].fields.size() == 1 ? 1 : 0;
    }
    EXPECT_EQ(numberOnly, 20u);

    const guiTestObjectT &temporary = page[LOG_OUTPUT_TEMPORARY - 1];
    EXPECT_EQ(Numbers(temporary), (std::vector<uint32_t>{70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 61, 80, 152,
                                                         81, 151, 82, 153, 83, 84, 85, 64, 122}));
    EXPECT_EQ(Field(temporary, 72), "Memory");
    EXPECT_EQ(Field(temporary, 80), "200");
    EXPECT_EQ(Field(temporary, 152), "Summary");
    EXPECT_EQ(Field(temporary, 151), "Default");
    EXPECT_EQ(Field(temporary, 153), "Yes");
    EXPECT_EQ(Field(temporary, 64), "");
    EXPECT_EQ(Field(temporary, 122), "RAM");
    const guiTestObjectT &permanent = page[LOG_OUTPUT_PERMANENT - 1];
    EXPECT_EQ(Field(permanent, 72), "NVS");
    EXPECT_EQ(Field(permanent, 80), "20");
    EXPECT_EQ(Field(permanent, 122), "NVS");
}

TEST_F(logGui, ZoneInHoursDropsTheMinutesOfAHalfHourZone)
{
    const struct {
        int32_t zone;
        const char *hours;
    } cases[] = {
        {9 * 3600 + 1800, "+09:00:00"},
        {-(9 * 3600 + 1800), "-09:00:00"},
        {-5 * 3600, "-05:00:00"},
        {0, "+00:00:00"},
        {LOG_UTC_OFFSET_DEFAULT, "Default"},
        {LOG_UTC_OFFSET_NONE, "Undefine"},
    };
    for (const auto &c : cases) {
        logOutputDefT settings = *logOutputGet(LOG_OUTPUT_TEMPORARY);
        settings.zone = c.zone;
        ASSERT_EQ(logOutputSet(LOG_OUTPUT_TEMPORARY, &settings), 1u);
        const guiTestObjectT temporary = DefinitionObject(LOG_OUTPUT_TEMPORARY);
        EXPECT_EQ(Field(temporary, 151), c.hours) << c.zone;
        EXPECT_NE(Field(temporary, 81), "N/A") << c.zone;
    }
}

TEST_F(logGui, DestinationsShowTheirDetailAndPasswordsStayMasked)
{
    Create(3, LOG_DEST_SYSLOG, [](logOutputDefT &d) {
        d.server = SERVER;
        d.syslogFormat = LOG_SYSLOG_FORMAT_EXTENDED;
        d.facility = 128 + 3 * 8;  // LOCAL3
    });
    Create(4, LOG_DEST_ROUTER, [](logOutputDefT &d) {
        d.server = 0x0A000009;
        std::snprintf(d.password, sizeof d.password, "routersecret");
    });
    Create(5, LOG_DEST_ASYN, [](logOutputDefT &d) { d.asyn = 1; });
    Create(6, LOG_DEST_EMAIL, [](logOutputDefT &d) { std::snprintf(d.to, sizeof d.to, "ops@example.net"); });

    const std::vector<guiTestObjectT> page = Page(6);
    ASSERT_EQ(page.size(), 22u);
    const guiTestObjectT &syslog = page[2];
    EXPECT_EQ((std::vector<std::string>{Field(syslog, 76), Field(syslog, 77), Field(syslog, 78), Field(syslog, 79)}),
              (std::vector<std::string>{"198", "18", "0", "1"}));
    EXPECT_EQ(Field(syslog, 61), "198.18.0.1");
    EXPECT_EQ(Field(syslog, 72), "Syslog");
    EXPECT_EQ(Field(syslog, 81), "N/A");
    EXPECT_EQ(Field(syslog, 122), "198.18.0.1");
    EXPECT_EQ(Numbers(syslog).back(), 125u);
    EXPECT_EQ(Field(syslog, 123), "EXTENDED");
    EXPECT_EQ(Field(syslog, 124), "LOCAL3");
    EXPECT_EQ(Field(syslog, 125), "None");

    const guiTestObjectT &router = page[3];
    EXPECT_EQ(Field(router, 122), "10.0.0.9");
    EXPECT_EQ(Field(router, 123), "<absent>");
    EXPECT_NE(Field(router, 64), "");
    EXPECT_EQ(Field(router, 64).find("routersecret"), std::string::npos);
    EXPECT_EQ(Field(page[4], 122), "Asyn Port 1");
    EXPECT_EQ(Field(page[5], 122), "ops@example.net");

    const std::vector<guiTestObjectT> deliveries = Page(8);
    ASSERT_EQ(deliveries.size(), 5u) << "3, 4, 5, 6 and TEMPORARY";
    EXPECT_EQ(Shown(deliveries[0]), (fieldsT{{72, "Syslog"}, {155, std::to_string(sysHostIdGet())},
                                             {120, "3"}, {121, "0"}, {122, "198.18.0.1"}}));

    logReceiveEntryT entry{};
    entry.address = 0xC6120000;
    entry.mask = 0xFFFF0000;
    entry.protocols = LOG_PROTOCOL_NEW;
    entry.allow = 1;
    std::snprintf(entry.password, sizeof entry.password, "hmackey");
    ASSERT_EQ(logReceiveAdd(&entry), 1u);
    logReceiveEntryT any{};
    any.protocols = LOG_PROTOCOL_SYSLOG;
    ASSERT_EQ(logReceiveAdd(&any), 1u);
    const std::vector<guiTestObjectT> reception = Page(5);
    ASSERT_EQ(reception.size(), 2u);
    EXPECT_EQ(Numbers(reception[0]), (std::vector<uint32_t>{60, 61, 62, 63, 64}));
    EXPECT_EQ(Field(reception[0], 61), std::to_string(0xC6120000u));
    EXPECT_EQ(Field(reception[0], 63), std::to_string(LOG_PROTOCOL_NEW));
    EXPECT_NE(Field(reception[0], 64), "");
    EXPECT_EQ(Field(reception[0], 64).find("hmackey"), std::string::npos);
    EXPECT_EQ(Field(reception[1], 64), "");
    logReceiveClear();
}

TEST_F(logGui, FiltersShowTheirOperatorTextsByConditionAndContainsAsEmpty)
{
    Create(USER, LOG_DEST_EMAIL, [](logOutputDefT &) {});
    logFilterT ignore{};
    ignore.date = logDatePack(7, 3, 24);
    ignore.dateOperator = LOG_FILTER_OP_AT_MOST;
    ignore.time = 3600 + 2 * 60 + 3;
    ignore.timeOperator = LOG_FILTER_OP_AT_LEAST;
    ignore.module = LOG_MODULE_LOG;
    ignore.moduleOperator = LOG_FILTER_OP_NOT_EQUAL;
    std::snprintf(ignore.text, sizeof ignore.text, "down");
    ignore.textOperator = LOG_FILTER_OP_CONTAINS;
    ignore.origin = 0x0A000000;
    ignore.mask = 0xFF000000;
    ignore.action = LOG_FILTER_IGNORE;
    logFilterT all{};
    all.all = 1;
    all.action = LOG_FILTER_PROCESS;
    ASSERT_EQ(logFilterAdd(USER, LOG_FILTER_APPEND, &ignore), 1u);
    ASSERT_EQ(logFilterAdd(USER, LOG_FILTER_APPEND, &all), 1u);

    const std::vector<guiTestObjectT> page = Page(7);
    ASSERT_EQ(page.size(), 3u) << "two of definition 3, then TEMPORARY's";
    const guiTestObjectT &first = page[0];
    EXPECT_EQ(Field(first, 70), "3");
    EXPECT_EQ(Field(first, 90), "1");
    EXPECT_EQ(Field(first, 92), "7-Mar-24");
    EXPECT_EQ(Field(first, 93), "before");
    EXPECT_EQ(Field(first, 94), "1:2:3");
    EXPECT_EQ(Field(first, 95), "after");
    EXPECT_EQ(Field(first, 96), "Log");
    EXPECT_EQ(Field(first, 97), "apart from");
    EXPECT_EQ(Field(first, 99), "");
    EXPECT_EQ(Field(first, 112), "10.0.0.0");
    EXPECT_EQ(Field(first, 113), "255.0.0.0");
    EXPECT_EQ(Field(first, 114), "down");
    EXPECT_EQ(Field(first, 115), "") << "contains has no operator text";
    EXPECT_EQ(Field(first, 116), "0");
    EXPECT_EQ(Field(first, 154), "Ignore");
    EXPECT_EQ(first.fields.size(), 29u);

    EXPECT_EQ(Field(page[1], 90), "2");
    EXPECT_EQ(Field(page[1], 91), "1");
    EXPECT_EQ(Field(page[1], 92), "NotSet");
    EXPECT_EQ(Field(page[1], 154), "Process");
    EXPECT_EQ(Field(page[2], 70), "22");
    EXPECT_EQ(Field(page[2], 103), "above") << "the default filter's severity=>3";
}

TEST_F(logGui, RecordsAreListedInFullNewestFirstAndAsTextsOldestFirst)
{
    logUtcOffsetStore(3600);
    logRecordT late = Record("late", 23 * 3600 + 30 * 60);
    late.date = logDatePack(31, 12, 99);
    logRecordT remote = Record("remote");
    remote.origin = 0xC0A80102;
    remote.severity |= LOG_FLAG_LOCTIME;
    logRecordT invalid = Record("invalid");
    invalid.severity |= LOG_FLAG_INVALID_TIME;
    for (const logRecordT *record : {&late, &remote, &invalid})
        ASSERT_NE(logStoreAdd(LOG_OUTPUT_TEMPORARY, record), 0u);

    const std::vector<guiTestObjectT> full = Page(9);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(Field(full[0], 143), "invalid") << "newest first";
    EXPECT_EQ(Field(full[2], 143), "late");
    EXPECT_EQ(Numbers(full[0]), (std::vector<uint32_t>{130, 131, 132, 144, 145, 133, 134, 135, 136, 137, 51, 138,
                                                       139, 140, 141, 142, 143}));
    EXPECT_EQ(Shown(full[2]),
              (fieldsT{{130, "00:30:00"}, {131, "0"}, {132, "3"}, {144, "Information"}, {145, "57"},
                       {133, "Log"}, {134, "PINT"}, {135, "00000"}, {136, "16"}, {137, "0.0.0.0"}, {51, "42"},
                       {138, "loggui.cpp"}, {139, "123"}, {140, "01-JAN-2000"}, {141, "3"}, {142, "ref"},
                       {143, "late"}}));
    EXPECT_EQ(Field(full[1], 130), "10:05:09") << "a remote LOCTIME record stays in the sender's time";
    EXPECT_EQ(Field(full[1], 131), "1");
    EXPECT_EQ(Field(full[1], 140), "07-MAR-2024");
    EXPECT_EQ(Field(full[0], 130), "**:**:**");
    EXPECT_EQ(Field(full[0], 140), "**-***-****");
    EXPECT_EQ(Field(full[0], 131), "0");

    // PERMANENT's records live in NVS, which this board lacks: its kind
    // is written here from TEMPORARY's records.
    const std::vector<guiTestObjectT> permanent = guiTestObjectsThrough(LOG_MODULE, 11, [](uint8_t kind) {
        logGuiRecordsFull(LOG_OUTPUT_TEMPORARY, kind);
        return 1u;
    });
    ASSERT_EQ(permanent.size(), 3u);
    EXPECT_EQ(permanent[0].kind, 11u);
    EXPECT_EQ(Numbers(permanent[0])[4], 133u) << "kind 11 names the module before its id";
    EXPECT_EQ(Numbers(permanent[0])[5], 145u);
    EXPECT_EQ(Field(permanent[0], 130), "**:**:**");
    EXPECT_EQ(Field(permanent[0], 140), "**-***-****");

    const std::vector<guiTestObjectT> texts = Page(10);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(Shown(texts[0]), (fieldsT{{150, "late"}}));
    EXPECT_EQ(Shown(texts[2]), (fieldsT{{150, "invalid"}}));

    const std::vector<guiTestObjectT> stores = Page(3);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(Shown(stores[0]),
              (fieldsT{{40, "22"}, {41, "3"}, {42, "200"}, {43, "0"}, {44, "0"}, {45, "1"}}));
}

// A record read back from NVS or received from a peer may hold values no
// table names: the page still shows it, by number or as asterisks.
TEST_F(logGui, ARecordOutsideTheTablesStillShows)
{
    logRecordT odd = Record("odd");
    odd.date = logDatePack(7, 15, 24);
    odd.module = 200;
    odd.type = 999;
    odd.severity = 0xff;
    ASSERT_NE(logStoreAdd(LOG_OUTPUT_TEMPORARY, &odd), 0u);
    const std::vector<guiTestObjectT> full = Page(9);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(Field(full[0], 140), "**-***-****") << "the invalid-time flag is among the bits";
    EXPECT_EQ(Field(full[0], 144), "Critical");
    EXPECT_EQ(Field(full[0], 133), "200");
    EXPECT_EQ(Field(full[0], 134), "00999");

    logStoreClear(LOG_OUTPUT_TEMPORARY);
    odd.severity = 3;
    ASSERT_NE(logStoreAdd(LOG_OUTPUT_TEMPORARY, &odd), 0u);
    EXPECT_EQ(Field(Page(9).at(0), 140), "07-***-2024");
}

TEST_F(logGui, AKernelEventBecomesASystemRecordOfTypeExtspace)
{
    logRecordedTake();
    eventDataT event{};
    event.type = EVENT_TYPE_LOG;
    event.firstValue = 3;      // KERNEL
    event.secondValue = 0x25;  // severity 5 with a flag the log keeps for itself
    event.line = 77;
    std::snprintf(event.file, sizeof event.file, "kernel/event_service.cpp");
    std::snprintf(event.text, sizeof event.text, "fan %%s stopped at 100%%");
    sysEventLog(0, &event);

    const std::vector<logRecordedT> recorded = logRecordedTake();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].module, MODULE_ID_SYSTEM);
    EXPECT_EQ(recorded[0].type, SYS_EVENT_LOG_TYPE);
    EXPECT_EQ(recorded[0].subtype, 3u);
    EXPECT_EQ(recorded[0].severity, 5u);
    EXPECT_EQ(recorded[0].line, 77u);
    EXPECT_EQ(recorded[0].source, "kernel/event_service.cpp");
    EXPECT_EQ(recorded[0].text, "fan %s stopped at 100%") << "the text is not a format";

    const std::vector<guiTestObjectT> full = Page(9);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(Field(full[0], 133), "SYS");
    EXPECT_EQ(Field(full[0], 134), "EXTSPACE");
    EXPECT_EQ(Field(full[0], 135), "KERNEL");

    // Without an event server bound nothing is subscribed; a later call
    // tries again.
    EXPECT_EQ(sysEventSubscribe(), 0u);
}

}  // namespace
