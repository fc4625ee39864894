// The terminal output against a scripted "UartService" on its own framework
// thread, reached through the real UART client and the asyn shim: the port
// taken with the Log module as owner (an autobauding one put on 9600 8N1),
// each record written in the definition's format, held records written
// first, oldest first, and the port given back when the definition goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "uart_stand_in.h"

namespace {

// ---------------------------------------------------------------- the stand-in's records

// The line-setting requests the UART stand-in received, as
// "primitive:port,value".
std::vector<std::string> Settings()
{
    std::vector<std::string> settings;
    for (const std::string &request : UartStandInRequests()) {
        const auto primitive = static_cast<uint16_t>(std::stoul(request));
        if (primitive == UART_PRIM_SPEED_CONFIGURE || primitive == UART_PRIM_DATA_BITS_SET ||
            primitive == UART_PRIM_PARITY_SET || primitive == UART_PRIM_STOP_BITS_SET)
            settings.push_back(request);
    }
    return settings;
}

// ---------------------------------------------------------------- the fixture

constexpr uint32_t PORT = 1;
constexpr uint32_t TERMINAL = 2;

bool Absent()
{
    return false;
}

class logAsyn : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        UartStandInStart();
    }

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ASSERT_EQ(asynShimInitialise(), ASYN_OK);
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
        UartStandInRefuse(0);
        Settings();
        UartStandInWritten();
    }
    void TearDown() override
    {
        UartStandInRefuse(0);
        logStoreNvsPresenceSet(nullptr);
        logModuleInit();
    }

    // ASYN definition 2 on port 1 taking every record.
    static void Create(uint32_t format = LOG_FORMAT_FULL)
    {
        logOutputDefT definition{};
        ASSERT_EQ(logOutputDefaultsGet(LOG_DEST_ASYN, &definition), 1u);
        definition.asyn = PORT;
        definition.format = format;
        ASSERT_EQ(logOutputCreateWithStore(&definition, TERMINAL), 1u);
        logFilterT all{};
        all.all = 1;
        all.action = LOG_FILTER_PROCESS;
        ASSERT_EQ(logFilterAdd(TERMINAL, LOG_FILTER_APPEND, &all), 1u);
    }
    // Logs a severity-3 record, which TEMPORARY keeps as well; returns it
    // rendered as the terminal should show it.
    static std::string Log(const char *text, uint32_t format = LOG_FORMAT_FULL)
    {
        logMessageGenerate("logtest.c", 11, LOG_MODULE_LOG, 0, 0, 3, "", 0, 0, "%s", text);
        uint32_t count = 0;
        logStoreCounts(LOG_OUTPUT_TEMPORARY, &count, nullptr, nullptr, nullptr);
        logRecordT record{};
        uint32_t sequence = 0;
        if (logStoreGet(LOG_OUTPUT_TEMPORARY, count, &sequence, &record) == 0)
            return {};
        char rendered[LOG_RENDER_SIZE];
        logRecordFormat(rendered, sizeof rendered, &record, format, logOutputGet(TERMINAL)->zone);
        return rendered;
    }
    static uint32_t Held()
    {
        uint32_t ram = 0;
        uint32_t nvs = 0;
        logStoreCounts(TERMINAL, &ram, &nvs, nullptr, nullptr);
        return ram + nvs;
    }
};

// What the log sends to take a port off autobaud, after the settings the
// attach itself applies: parity none, 8 data bits, one stop bit, 9600.
const std::vector<std::string> FIX_9600_8N1 = {"46:1,1", "35:1,3", "50:1,1", "29:1,12"};

bool HoldsFix(const std::vector<std::string> &settings)
{
    return std::search(settings.begin(), settings.end(), FIX_9600_8N1.begin(), FIX_9600_8N1.end()) !=
           settings.end();
}

// ---------------------------------------------------------------- the tests

TEST_F(logAsyn, EachRecordAppearsInFullFormOnAnAutobaudingPortPutOn9600_8N1)
{
    Create();
    const std::string first = Log("link up on port 4");
    EXPECT_NE(first.find("link up on port 4"), std::string::npos);
    EXPECT_EQ(UartStandInWritten(), first);
    const std::vector<std::string> settings = Settings();
    ASSERT_GE(settings.size(), FIX_9600_8N1.size());
    EXPECT_TRUE(std::equal(FIX_9600_8N1.rbegin(), FIX_9600_8N1.rend(), settings.rbegin()))
        << "the fix comes last, after the attach's own settings";
    const asynPortT *record = asynPortGet(PORT);
    EXPECT_TRUE(record->attached);
    EXPECT_EQ(record->attachment.owner, LOG_MODULE_LOG);
    EXPECT_EQ(record->attachment.context, TERMINAL);
    EXPECT_EQ(record->txQueueLimit, 4u);
    uint8_t autobaud = 0;
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_DISABLED);

    const std::string second = Log("link down on port 4");
    EXPECT_EQ(UartStandInWritten(), second);
    EXPECT_TRUE(Settings().empty()) << "attached once";
    EXPECT_EQ(Held(), 0u);
}

TEST_F(logAsyn, AFixedSpeedPortKeepsItsLineAndTheFormatIsTheDefinitions)
{
    ASSERT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    Create(LOG_FORMAT_MSGONLY);
    const std::string text = Log("only the text", LOG_FORMAT_MSGONLY);
    EXPECT_EQ(text, "only the text\r\n");
    EXPECT_EQ(UartStandInWritten(), text);
    EXPECT_FALSE(HoldsFix(Settings()));
}

TEST_F(logAsyn, RecordsHeldWhileThePortCannotBeAttachedAreWrittenFirstOldestFirst)
{
    UartStandInRefuse(UART_PRIM_PORT_OPEN);
    Create();
    const std::string one = Log("one");
    const std::string two = Log("two");
    EXPECT_TRUE(UartStandInWritten().empty());
    EXPECT_EQ(Held(), 2u);
    EXPECT_FALSE(asynPortGet(PORT)->attached);
    EXPECT_EQ(logWork_g & LOG_WORK_ASYN, LOG_WORK_ASYN) << "the main loop is to try again";

    logMainLoopStep();
    EXPECT_TRUE(UartStandInWritten().empty()) << "still refused";
    EXPECT_EQ(Held(), 2u);

    UartStandInRefuse(0);
    logWork_g = logWork_g | LOG_WORK_ASYN;
    logMainLoopStep();
    EXPECT_EQ(UartStandInWritten(), one + two);
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(logWork_g & LOG_WORK_ASYN, 0u);
    const std::string three = Log("three");
    EXPECT_EQ(UartStandInWritten(), three);
}

TEST_F(logAsyn, ARefusedWriteIsHeldAndGoesOutBeforeTheNextRecord)
{
    Create();
    const std::string one = Log("one");
    EXPECT_EQ(UartStandInWritten(), one);
    UartStandInRefuse(UART_PRIM_DATA_WRITE);
    const std::string two = Log("two");
    EXPECT_EQ(Held(), 1u);
    UartStandInRefuse(0);
    const std::string three = Log("three");
    EXPECT_EQ(UartStandInWritten(), two + three);
    EXPECT_EQ(Held(), 0u);
}

TEST_F(logAsyn, ADefinitionMovedToAnotherPortLeavesTheOldOne)
{
    Create();
    Log("on port 1");
    UartStandInWritten();
    logOutputDefT moved = *logOutputGet(TERMINAL);
    moved.asyn = 0;
    ASSERT_EQ(logOutputSet(TERMINAL, &moved), 1u);
    const std::string text = Log("on port 0");
    EXPECT_EQ(UartStandInWritten(), text);
    EXPECT_FALSE(asynPortGet(PORT)->attached);
    EXPECT_EQ(asynPortGet(0)->attachment.owner, LOG_MODULE_LOG);
    uint32_t port = 9;
    EXPECT_EQ(logAsynAttachedPortGet(TERMINAL, &port), 1u);
    EXPECT_EQ(port, 0u);
}

TEST_F(logAsyn, DestroyingTheDefinitionGivesThePortBack)
{
    Create();
    Log("attach");
    ASSERT_TRUE(asynPortGet(PORT)->attached);
    uint32_t port = 9;
    EXPECT_EQ(logAsynAttachedPortGet(TERMINAL, &port), 1u);
    EXPECT_EQ(port, PORT);
    EXPECT_EQ(logOutputDelete(TERMINAL), 1u);
    EXPECT_FALSE(asynPortGet(PORT)->attached);
    EXPECT_EQ(asynPortGet(PORT)->attachment.owner, 0u);
    EXPECT_EQ(logAsynAttachedPortGet(TERMINAL, nullptr), 0u);

    // A port number without a port is never attached.
    logOutputDefT definition{};
    logOutputDefaultsGet(LOG_DEST_ASYN, &definition);
    definition.asyn = asynPortCountGet();
    EXPECT_EQ(logAsynAttach(TERMINAL, &definition), 0u);
    definition.asyn = PORT;
    definition.enabled = 0;
    EXPECT_EQ(logAsynAttach(TERMINAL, &definition), 0u);
}

}  // namespace
