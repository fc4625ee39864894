// The terminal output against a scripted "UartService" on its own framework
// thread, reached through the real UART client and the asyn shim: the port
// taken with the Log module as owner (an autobauding one put on 9600 8N1),
// each record written in the definition's format, held records written
// first, oldest first, and the port given back when the definition goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "svr_api.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "uart_interface.h"

namespace {

// ---------------------------------------------------------------- a scripted UART service

// The line-setting requests it received as "primitive:port,value", the
// bytes written to the port, and the primitive it refuses (0 none).
struct uartStandInT {
    const svrApiV2T *api = nullptr;
    svrHandleT component = 0;
    std::mutex lock;
    std::vector<std::string> settings;
    std::string written;
    uint16_t refused = 0;
};
uartStandInT service_g;
constexpr uint32_t HANDLE_WORD = 77;

bool IsSetting(uint16_t primitive)
{
    return primitive == UART_PRIM_SPEED_CONFIGURE || primitive == UART_PRIM_DATA_BITS_SET ||
           primitive == UART_PRIM_PARITY_SET || primitive == UART_PRIM_STOP_BITS_SET;
}

// Reads what the test looks at: the port open's port, a write's bytes, a
// setting's port and value.
void RequestRead(uint16_t primitive, svrHandleT request, valueT *port)
{
    const svrMsgBlockV2T &m = service_g.api->messages;
    if (primitive == UART_PRIM_PORT_OPEN) {
        m.MsgRemoveValue(request, port);
    } else if (primitive == UART_PRIM_DATA_WRITE) {
        uint8_t image[UART_PORT_HANDLE_SIZE] = {};
        m.MsgRemoveStructure(request, image, sizeof image);
        valueT length = 0;
        m.MsgRemoveValue(request, &length);
        std::string bytes(length, '\0');
        if (length != 0)
            m.MsgRemoveStructure(request, bytes.data(), length);
        std::lock_guard hold(service_g.lock);
        if (service_g.refused != primitive)
            service_g.written += bytes;
    } else if (IsSetting(primitive)) {
        valueT line = 0;
        valueT value = 0;
        m.MsgRemoveValue(request, &line);
        m.MsgRemoveValue(request, &value);
        std::lock_guard hold(service_g.lock);
        service_g.settings.push_back(std::to_string(primitive) + ":" + std::to_string(line) + "," +
                                     std::to_string(value));
    }
}

template <uint16_t primitive>
void Request(svrHandleT transaction, svrHandleT request)
{
    const svrApiV2T *api = service_g.api;
    valueT port = 0;
    RequestRead(primitive, request, &port);
    api->messages.MsgClose(request);
    bool refuse = false;
    {
        std::lock_guard hold(service_g.lock);
        refuse = service_g.refused == primitive;
    }
    svrHandleT reply = 0;
    api->messages.MsgCreate(&reply);
    api->messages.MsgAddValue(reply, refuse ? UART_STATUS_OUT_OF_RANGE : UART_STATUS_SUCCESS);
    if (primitive == UART_PRIM_PORT_OPEN) {
        const uartPortHandleT handle = {{static_cast<uint32_t>(port), HANDLE_WORD}};
        uint8_t image[UART_PORT_HANDLE_SIZE];
        UartPortHandleEncode(&handle, image);
        api->messages.MsgAddStructure(reply, image, sizeof image);
    } else if (primitive == UART_PRIM_OUTPUT_QUEUE_GET) {
        api->messages.MsgAddValue(reply, 0);
    }
    if (api->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        api->messages.MsgClose(reply);
    api->transactions.TransactionStop(transaction);
}

BOOL Subscribe(svrHandleT, svrHandleT request)
{
    service_g.api->messages.MsgClose(request);
    return TRUE;
}
void Unsubscribed(svrHandleT) {}

template <uint16_t... indexes>
constexpr std::array<svrRequestHandlerT, sizeof...(indexes)> HandlersOf(std::integer_sequence<uint16_t, indexes...>)
{
    return {Request<indexes + 1>...};
}
constexpr auto HANDLERS = HandlersOf(std::make_integer_sequence<uint16_t, UART_PRIM_LINE_APPLY>{});

bool IsNotification(uint16_t primitive)
{
    return primitive == UART_PRIM_RX_NOTIFY || primitive == UART_PRIM_HANDLE_NOTIFY ||
           primitive == UART_PRIM_STATUS_NOTIFY || primitive == UART_PRIM_PORT_NOTIFY;
}

void StandInStartup(const void *api)
{
    service_g.api = static_cast<const svrApiV2T *>(api);
    const auto &transactions = service_g.api->transactions;
    for (uint16_t primitive = 1; primitive <= UART_PRIM_LINE_APPLY; ++primitive) {
        const svrStatusT status =
            IsNotification(primitive)
                ? transactions.TransactionRegisterNotification(service_g.component, primitive, Subscribe,
                                                               Unsubscribed)
                : transactions.TransactionRegisterTwoWay(service_g.component, primitive,
                                                         HANDLERS[primitive - 1]);
        EXPECT_EQ(status, SVR_STATUS_SUCCESS);
    }
}

const svrRequiredInterfaceT standIn_f = {StandInStartup, nullptr, nullptr, nullptr, nullptr};

std::vector<std::string> Settings()
{
    std::lock_guard hold(service_g.lock);
    return std::exchange(service_g.settings, {});
}

std::string Written()
{
    std::lock_guard hold(service_g.lock);
    return std::exchange(service_g.written, {});
}

void Refuse(uint16_t primitive)
{
    std::lock_guard hold(service_g.lock);
    service_g.refused = primitive;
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
        static bool started = false;
        if (started)
            return;
        started = true;
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("UartService", 120, 0, 0, 0, 0, &thread), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreateV2(thread, UART_INTERFACE_NAME, UART_INTERFACE_VERSION, &standIn_f,
                                       &service_g.component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    }

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ASSERT_EQ(asynShimInitialise(), ASYN_OK);
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
        Refuse(0);
        Settings();
        Written();
    }
    void TearDown() override
    {
        Refuse(0);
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
    EXPECT_EQ(Written(), first);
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
    EXPECT_EQ(Written(), second);
    EXPECT_TRUE(Settings().empty()) << "attached once";
    EXPECT_EQ(Held(), 0u);
}

TEST_F(logAsyn, AFixedSpeedPortKeepsItsLineAndTheFormatIsTheDefinitions)
{
    ASSERT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    Create(LOG_FORMAT_MSGONLY);
    const std::string text = Log("only the text", LOG_FORMAT_MSGONLY);
    EXPECT_EQ(text, "only the text\r\n");
    EXPECT_EQ(Written(), text);
    EXPECT_FALSE(HoldsFix(Settings()));
}

TEST_F(logAsyn, RecordsHeldWhileThePortCannotBeAttachedAreWrittenFirstOldestFirst)
{
    Refuse(UART_PRIM_PORT_OPEN);
    Create();
    const std::string one = Log("one");
    const std::string two = Log("two");
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Held(), 2u);
    EXPECT_FALSE(asynPortGet(PORT)->attached);
    EXPECT_EQ(logWork_g & LOG_WORK_ASYN, LOG_WORK_ASYN) << "the main loop is to try again";

    logMainLoopStep();
    EXPECT_TRUE(Written().empty()) << "still refused";
    EXPECT_EQ(Held(), 2u);

    Refuse(0);
    logWork_g = logWork_g | LOG_WORK_ASYN;
    logMainLoopStep();
    EXPECT_EQ(Written(), one + two);
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(logWork_g & LOG_WORK_ASYN, 0u);
    const std::string three = Log("three");
    EXPECT_EQ(Written(), three);
}

TEST_F(logAsyn, ARefusedWriteIsHeldAndGoesOutBeforeTheNextRecord)
{
    Create();
    const std::string one = Log("one");
    EXPECT_EQ(Written(), one);
    Refuse(UART_PRIM_DATA_WRITE);
    const std::string two = Log("two");
    EXPECT_EQ(Held(), 1u);
    Refuse(0);
    const std::string three = Log("three");
    EXPECT_EQ(Written(), two + three);
    EXPECT_EQ(Held(), 0u);
}

TEST_F(logAsyn, ADefinitionMovedToAnotherPortLeavesTheOldOne)
{
    Create();
    Log("on port 1");
    Written();
    logOutputDefT moved = *logOutputGet(TERMINAL);
    moved.asyn = 0;
    ASSERT_EQ(logOutputSet(TERMINAL, &moved), 1u);
    const std::string text = Log("on port 0");
    EXPECT_EQ(Written(), text);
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
    definition.asyn = ASYN_PORT_COUNT;
    EXPECT_EQ(logAsynAttach(TERMINAL, &definition), 0u);
    definition.asyn = PORT;
    definition.enabled = 0;
    EXPECT_EQ(logAsynAttach(TERMINAL, &definition), 0u);
}

}  // namespace
