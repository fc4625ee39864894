// The trigger displays, the configuration lines and the GUI objects: one
// row per trigger type, the header and rule, the full details, the
// configuration items of each type, the module summary and counters, and
// the objects of the GUI page.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "trgint.h"
#include "trg_test_ops.h"
#include "trgmodtrg.h"
#include "trgshow.h"
#include "utlsprint.h"

namespace {

constexpr utlPrintHandleT OUT = 16;
constexpr utlDateTimeT NOW = TRG_TEST_NOW;
constexpr uint32_t TEST_EVENT = 2;
// A PPP interface (kind 0x08) and a Frame Relay one (kind 0x04).
constexpr uint32_t PPP_IF = 0x0800;
constexpr uint32_t FR_IF = 0x0400;

// The test module's trigger handler: event 2 is "DeviceDown"; it shows and
// writes one parameter, and fails to show when told to.
bool showFails_f = false;
uint32_t handler_f(uint32_t operation, ...)
{
    va_list arguments;
    va_start(arguments, operation);
    uint32_t done = 1;
    if (operation == TRG_HANDLER_EVENT_NAME) {
        const uint32_t event = va_arg(arguments, uint32_t);
        va_arg(arguments, uint32_t);
        char *buffer = va_arg(arguments, char *);
        const uint32_t size = va_arg(arguments, uint32_t);
        utlSnprint(buffer, size, "%s", event == TEST_EVENT ? "DeviceDown" : "?");
    } else if (operation == TRG_HANDLER_SHOW_PARAMS) {
        const utlPrintHandleT out = va_arg(arguments, uint32_t);
        done = showFails_f ? 0 : 1;
        if (done != 0)
            utlPrint(out, "Ip %u\r\n", va_arg(arguments, uint32_t));
    } else if (operation == TRG_HANDLER_WRITE_PARAMS) {
        const utlPrintHandleT out = va_arg(arguments, uint32_t);
        utlPrint(out, " ipaddress=10.0.0.1");
    }
    va_end(arguments);
    return done;
}

std::string date_f(const utlDateTimeT &date)
{
    char text[64];
    utlSprint(text, "%D", &date);
    return text;
}

class TrgShowTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        trgOpsSet(&trgTestOps_g);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        trgModuleRegistrationsClear();
        trgModuleRegister(TRG_OWNER_PING, nullptr, nullptr, handler_f);
        showFails_f = false;
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        trgModuleDisable();
        trgTriggersPurge();
        trgModuleRegistrationsClear();
        trgOpsSet(nullptr);
    }

    static trgTriggerT Time(uint32_t seconds, uint32_t days)
    {
        trgTriggerT record = Base(TRG_TYPE_TIME);
        record.params.time.time = seconds;
        record.params.time.days = days;
        return record;
    }
    static trgTriggerT Base(uint32_t type)
    {
        trgTriggerT record{};
        record.enabled = 1;
        record.type = type;
        trgRepeatSet(&record, TRG_REPEAT_FOREVER);
        record.modified = NOW;
        if (type != TRG_TYPE_TIME) {
            record.params.window = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET};
            record.params.module.days = TRG_DAYS_ALL;  // the third word for every windowed type but two
        }
        if (type == TRG_TYPE_REBOOT)
            record.params.reboot.days = TRG_DAYS_ALL;
        if (type == TRG_TYPE_PERIODIC)
            record.params.periodic.days = TRG_DAYS_ALL;
        return record;
    }
    static trgTriggerT Tape()
    {
        trgTriggerT record = Time(7 * 3600 + 5 * 60, 0x3E);
        std::strcpy(record.name, "tape");
        record.scriptCount = 1;
        std::strcpy(record.scripts[0], "Tape.scp");
        return record;
    }
    static void Add(uint32_t n, const trgTriggerT &record) { ASSERT_EQ(trgTriggerAdd(n, &record), 1u); }
    static std::string Printed() { return cmdDriverCollect().text(OUT); }
    static std::string Row(uint32_t n, const trgTriggerT &record)
    {
        trgDisplayTrigger(OUT, n, &record, 1);
        return Printed();
    }
    static std::string Config()
    {
        trgConfigWrite(OUT);
        return Printed();
    }
};

TEST_F(TrgShowTest, HeaderRuleAndTimeRow)
{
    trgDisplayHeader(OUT);
    EXPECT_EQ(Printed(), "\r\n TR# Type & Details                Name              En Te Rept #Scr Days/Date\r\n"
                         " " + std::string(79, '-') + "\r\n");
    EXPECT_EQ(Row(1, Tape()), " 001 Time (07:05)                  tape              Y  N  Yes   01  MTWTF--\r\n");
    trgDisplayRule(OUT);
    EXPECT_EQ(Printed(), " " + std::string(79, '-') + "\r\n");
}

TEST_F(TrgShowTest, RowColumnsByTypeAndSetting)
{
    trgTriggerT repeat3 = Tape();
    trgRepeatSet(&repeat3, 3);
    trgTriggerT once = Tape();
    trgRepeatSet(&once, 1);
    once.enabled = 0;
    once.test = 1;
    trgTriggerT daily = Time(0, TRG_DAYS_ALL);
    trgTriggerT dated = Time(0, trgDaysOfDate(24, 12, 26));
    trgTriggerT reboot = Base(TRG_TYPE_REBOOT);
    reboot.params.reboot.rebootTypes = TRG_REBOOT_ALL;
    trgTriggerT periodic = Base(TRG_TYPE_PERIODIC);
    periodic.params.periodic.interval = 15;
    trgTriggerT cpu = Base(TRG_TYPE_CPU);
    cpu.params.resource = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, 80, 0, TRG_DIRECTION_BOTH};
    trgTriggerT memory = cpu;
    memory.type = TRG_TYPE_MEMORY;
    memory.params.resource.direction = TRG_DIRECTION_UP;
    trgTriggerT ppp = Base(TRG_TYPE_INTERFACE);
    ppp.params.interface.ifId = PPP_IF;
    ppp.params.interface.events = TRG_EVENT_ANY;
    ppp.params.interface.cp = 1;
    trgTriggerT fr = ppp;
    fr.params.interface.ifId = FR_IF;
    fr.params.interface.events = TRG_EVENT_DOWN;
    fr.params.interface.dlci = TRG_DLCI_NONE;
    trgTriggerT module = Base(TRG_TYPE_MODULE);
    module.params.module.moduleId = TRG_OWNER_PING;
    module.params.module.event = TEST_EVENT;
    trgTriggerT unknown = Base(TRG_TYPE_BUFFER);

    struct caseT {
        const char *what;
        const trgTriggerT *record;
        std::string details;  // the 29-character column, trimmed
        std::string tail;     // from the En column on
    };
    const std::string dateText = date_f({0, 0, 0, 0, 12, 24, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME});
    const caseT cases[] = {
        {"repeat 3", &repeat3, "Time (07:05)", "Y  N  0003  01  MTWTF--"},
        {"once, disabled, test", &once, "Time (07:05)", "N  Y  No    01  MTWTF--"},
        {"daily", &daily, "Time (00:00)", "Y  N  Yes   00  MTWTFSS"},
        {"date", &dated, "Time (00:00)", "Y  N  Yes   00  " + dateText},
        {"reboot", &reboot, "Reboot (All)", "Y  N  Yes   00  MTWTFSS"},
        {"periodic", &periodic, "Periodic (15 min)", "Y  N  Yes   00  MTWTFSS"},
        {"cpu", &cpu, "CPU (80 %) UP&DOWN", "Y  N  Yes   00  MTWTFSS"},
        {"memory", &memory, "Memory (80 %) UP", "Y  N  Yes   00  MTWTFSS"},
        {"module", &module, "Module (Ping) DeviceDown", "Y  N  Yes   00  MTWTFSS"},
        {"unknown type", &unknown, "Unknown Type (5)", "Y  N  Yes   00  " + date_f({})},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string row = Row(7, *c.record);
        ASSERT_GE(row.size(), 53u);
        EXPECT_EQ(row.substr(0, 5), " 007 ");
        EXPECT_EQ(row.substr(5, 29), c.details + std::string(29 - c.details.size(), ' '));
        EXPECT_EQ(row.substr(53), c.tail + "\r\n");
    }
    // Interface details carry the event and the sub-address.
    const std::string pppRow = Row(2, ppp);
    EXPECT_NE(pppRow.find("ANY) [IPCP]"), std::string::npos) << pppRow;
    const std::string frRow = Row(2, fr);
    EXPECT_NE(frRow.find("DOWN) [-]"), std::string::npos) << frRow;
}

TEST_F(TrgShowTest, RowWithScriptsAndNullRecord)
{
    trgTriggerT record = Tape();
    record.scriptCount = 2;
    std::strcpy(record.scripts[1], "b.scp");
    trgDisplayTrigger(OUT, 1, &record, 2);
    const std::string text = Printed();
    EXPECT_NE(text.find("MTWTF--\r\n    Tape.scp\r\n    b.scp\r\n"), std::string::npos) << text;

    trgDisplayTrigger(OUT, 1, nullptr, 1);
    const cmdDriverResultT result = cmdDriverCollect();
    EXPECT_EQ(result.text(OUT), "");
    bool logged = false;
    for (const logRecordedT &log : result.logs)
        logged = logged || log.text.find("TRG, NULL pointer passed to trgDisplayTrigger") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(TrgShowTest, FullDetailsValuesFromColumn31)
{
    trgTriggerT record = Tape();
    record.activations = 2;
    record.lastActivation = NOW;
    trgDisplayTrigger(OUT, 1, &record, 3);
    const std::string stamp = date_f(NOW);
    char time[32];
    utlSprint(time, "%T", &NOW);
    const std::string expected = "Trigger ..................... 1\r\n"
                                 "Name ........................ tape\r\n"
                                 "Type and details ............ Time (07:05)\r\n"
                                 "Days ........................ Weekdays\r\n"
                                 "Enabled ..................... Enabled\r\n"
                                 "Test ........................ No\r\n"
                                 "Repeat ...................... Yes\r\n"
                                 "Created/Modified ............ " + stamp + " " + time + "\r\n"
                                 "Number of Activations ....... 2\r\n"
                                 "Last Activation ............. " + stamp + " " + time + "\r\n"
                                 "Number of scripts ........... 1\r\n"
                                 "\r\n"
                                 "    Tape.scp\r\n";
    EXPECT_EQ(Printed(), expected);
}

TEST_F(TrgShowTest, FullDetailsOfWindowedDatedAndModuleTriggers)
{
    trgTriggerT periodic = Base(TRG_TYPE_PERIODIC);
    periodic.params.periodic.interval = 5;
    periodic.params.periodic.days = trgDaysOfDate(24, 12, 26);
    periodic.params.window = {22 * 3600, 6 * 3600 + 30 * 60};
    trgRepeatSet(&periodic, 3);
    trgDisplayTrigger(OUT, 4, &periodic, 3);
    std::string text = Printed();
    EXPECT_NE(text.find("Name ........................ -\r\n"), std::string::npos);
    EXPECT_NE(text.find("Date ........................ " +
                        date_f({0, 0, 0, 0, 12, 24, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME}) + "\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Start Time .................. 22:00\r\nEnd Time .................... 06:30\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Repeat ...................... 3\r\n"), std::string::npos);
    EXPECT_NE(text.find("Last Activation ............. " + date_f({}) + " "), std::string::npos);

    trgTriggerT module = Base(TRG_TYPE_MODULE);
    module.params.module.moduleId = TRG_OWNER_PING;
    module.params.module.event = TEST_EVENT;
    trgDisplayTrigger(OUT, 9, &module, 3);
    text = Printed();
    EXPECT_NE(text.find("Type and details ............ Module (Ping) DeviceDown\r\n"
                        "Other parameters ............ Ip 2\r\n"
                        "Days ........................ Daily\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Start Time"), std::string::npos);
    showFails_f = true;
    trgDisplayTrigger(OUT, 9, &module, 3);
    EXPECT_NE(Printed().find("Other parameters ............ Internal error\r\n"), std::string::npos);
}

TEST_F(TrgShowTest, ConfigurationOfTimeTriggers)
{
    EXPECT_EQ(Config(), "# TRIGGER Configuration\r\n");
    trgModuleEnable();
    EXPECT_EQ(Config(), "# TRIGGER Configuration\r\nenable trigger\r\n");
    Add(1, Tape());
    trgTriggerT daily = Time(23 * 3600 + 59 * 60, TRG_DAYS_ALL);
    trgRepeatSet(&daily, 1);
    Add(2, daily);
    EXPECT_EQ(Config(), "# TRIGGER Configuration\r\n"
                        "enable trigger\r\n"
                        "create trigger=1 time=07:05 days=weekdays name=\"tape\" script=tape.scp\r\n"
                        "create trigger=2 time=23:59 repeat=1\r\n");
}

TEST_F(TrgShowTest, ConfigurationItemsByType)
{
    trgTriggerT reboot = Base(TRG_TYPE_REBOOT);
    reboot.params.reboot.rebootTypes = TRG_REBOOT_CRASH;
    reboot.params.reboot.days = 0x0A;
    reboot.params.window = {8 * 3600, 18 * 3600};
    reboot.enabled = 0;
    reboot.test = 1;
    trgTriggerT periodic = Base(TRG_TYPE_PERIODIC);
    periodic.params.periodic.interval = 30;
    periodic.params.periodic.days = trgDaysOfDate(24, 12, 26);
    trgTriggerT ppp = Base(TRG_TYPE_INTERFACE);
    ppp.params.interface.ifId = PPP_IF;
    ppp.params.interface.events = TRG_EVENT_ANY;
    ppp.params.interface.cp = 1;
    trgTriggerT fr = ppp;
    fr.params.interface.ifId = FR_IF;
    fr.params.interface.events = TRG_EVENT_UP;
    fr.params.interface.dlci = 16;
    trgTriggerT cpu = Base(TRG_TYPE_CPU);
    cpu.params.resource = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, 80, 0, TRG_DIRECTION_BOTH};
    trgTriggerT memory = cpu;
    memory.type = TRG_TYPE_MEMORY;
    memory.params.resource.direction = TRG_DIRECTION_DOWN;
    trgTriggerT module = Base(TRG_TYPE_MODULE);
    module.params.module.moduleId = TRG_OWNER_PING;
    module.params.module.event = TEST_EVENT;
    Add(3, reboot);
    Add(4, periodic);
    Add(5, ppp);
    Add(6, fr);
    Add(7, cpu);
    Add(8, memory);
    Add(9, module);
    const std::string text = Config();
    char date[32];
    const utlDateTimeT dated = {0, 0, 0, 0, 12, 24, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME};
    utlSprint(date, "%D", &dated);
    const std::vector<std::string> expected = {
        "create trigger=3 reboot=crash test=yes state=disabled days=mon,wed before=18:00 after=08:00\r\n",
        "create trigger=4 periodic=30 date=" + std::string(date) + "\r\n",
        " event=any cp=ipcp\r\n",
        " event=up dlci=16\r\n",
        "create trigger=7 cpu=80\r\n",
        "create trigger=8 memory=80 dir=down\r\n",
        "create trigger=9 module=ping event=devicedown ipaddress=10.0.0.1\r\n",
    };
    for (const std::string &line : expected)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(TrgShowTest, ModuleSummaryAndCounters)
{
    trgShowConfiguration(OUT);
    std::string text = Printed();
    EXPECT_EQ(text.rfind("\r\n Trigger Module Configuration\r\n " + std::string(78, '-') + "\r\n", 0), 0u);
    EXPECT_NE(text.find("   Trigger Module ........... Disabled\r\n"
                        "   Triggers configured ...... 0\r\n"
                        "   Queued Commands .......... 0\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("WARNING"), std::string::npos);

    trgModuleEnable();
    Add(1, Tape());
    trgTriggerT off = Tape();
    off.enabled = 0;
    Add(2, off);
    trgTriggerT cpu = Base(TRG_TYPE_CPU);
    cpu.params.resource = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, 80, 0, TRG_DIRECTION_UP};
    Add(3, cpu);
    Add(4, Base(TRG_TYPE_BUFFER));
    trgShowConfiguration(OUT);
    text = Printed();
    EXPECT_NE(text.find("   Trigger Module ........... Enabled\r\n"
                        "   Triggers configured ...... 4 (1 disabled)\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n Time Triggers\r\n"
                        "   Configured ............... 2\r\n"
                        "   Active ................... 1\r\n"
                        "   Activated today .......... 0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n Resource Triggers\r\n"
                        "   Configured ............... 1\r\n"
                        "   Active ................... 1\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("WARNING: 1 triggers have illegal type values\r\n\r\n\r\n"), std::string::npos);

    trgState_g.counters.polls = 12;
    trgState_g.counters.moduleToday = 3;
    trgShowCounters(OUT);
    text = Printed();
    EXPECT_EQ(text.rfind("\r\n Trigger Module Counters\r\n " + std::string(78, '-') + "\r\n\r\n", 0), 0u);
    EXPECT_NE(text.find(" Polls (05 sec timer) ............... 12\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Time triggers activated today ...... 0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Module triggers activated today .... 3\r\n\r\n"), std::string::npos) << text;
}

// The fields of an object as (field, text or number) in order.
std::vector<std::pair<uint32_t, std::string>> fields_f(const guiTestObjectT &object)
{
    std::vector<std::pair<uint32_t, std::string>> fields;
    for (const guiTestFieldT &field : object.fields) {
        if (field.kind == GUI_FIELD_TEXT)
            fields.emplace_back(field.field, field.text);
        else
            fields.emplace_back(field.field, "#" + std::to_string(guiTestNumber(field)));
    }
    return fields;
}

TEST_F(TrgShowTest, GuiModuleObjectAndUnknownPage)
{
    bool servedDisabled = false;
    std::vector<guiTestObjectT> objects = guiTestObjects(TRG_MODULE_ID, 2, &servedDisabled);
    EXPECT_TRUE(servedDisabled);
    trgModuleEnable();
    EXPECT_EQ(trgGuiPage(3), 0u);
    bool served = false;
    for (guiTestObjectT &object : guiTestObjects(TRG_MODULE_ID, 2, &served))
        objects.push_back(std::move(object));
    EXPECT_TRUE(served);
    ASSERT_EQ(objects.size(), 2u);
    using fieldsT = std::vector<std::pair<uint32_t, std::string>>;
    EXPECT_EQ(objects[0].module, TRG_MODULE_ID);
    EXPECT_EQ(objects[0].kind, 2u);
    EXPECT_EQ(fields_f(objects[0]), (fieldsT{{45, "#1"}, {46, "0"}}));
    EXPECT_EQ(fields_f(objects[1]), (fieldsT{{45, "#1"}, {46, "1"}}));
}

TEST_F(TrgShowTest, GuiTriggerObjects)
{
    Add(1, Tape());
    trgTriggerT periodic = Base(TRG_TYPE_PERIODIC);
    periodic.params.periodic.interval = 15;
    periodic.params.periodic.days = trgDaysOfDate(24, 12, 26);
    periodic.params.window = {6 * 3600 + 5 * 60, TRG_TIME_NOT_SET};
    trgRepeatSet(&periodic, 4);
    Add(3, periodic);
    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(TRG_MODULE_ID, 1, &served);
    EXPECT_TRUE(served);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].kind, 1u);
    using fieldsT = std::vector<std::pair<uint32_t, std::string>>;
    const fieldsT time = {
        {1, "#1"},        {19, "Yes"},      {33, ""},          {5, "No"},          {40, "#0"},
        {8, "#1"},        {4, "Enabled"},   {3, "tape"},       {32, "#0"},         {6, "Tape.scp"},
        {39, "#1"},       {34, "Tape.scp"}, {15, "07:05"},     {16, "05"},         {17, "07"},
        {2, "Time"},      {31, "Time (07:05)"}, {29, "#62"},   {22, "Days"},       {21, "#1"},
        {23, ""},         {24, ""},         {25, ""},          {26, ""},           {27, ""},
        {28, ""},         {7, "MTWTF--"},   {42, ""},          {41, "Weekdays"},
    };
    EXPECT_EQ(fields_f(objects[0]), time);
    const std::string date = date_f({0, 0, 0, 0, 12, 24, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME});
    const fieldsT dated = {
        {1, "#3"},       {19, "Count"},   {33, "4"},        {5, "No"},       {40, "#0"},
        {8, "#1"},       {4, "Enabled"},  {3, ""},          {32, "#0"},      {6, "-No Script-"},
        {39, "#0"},      {14, "#15"},     {2, "Periodic"},  {31, "Periodic (15 min)"},
        {22, "Date"},    {21, "#0"},      {23, ""},         {24, ""},        {25, ""},
        {26, "06:05"},   {27, "05"},      {28, "06"},       {7, date},       {42, date},
        {41, ""},
    };
    EXPECT_EQ(fields_f(objects[1]), dated);
}

}  // namespace
