// The asyn port shim's owner operations against a scripted "UartService" on
// its own framework thread, reached through the real UART client: detach,
// the output limit, autobaud, format and speed settings, the release and
// the owner check, each as the requests the service receives.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cmd_driver.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "svr_api.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "uart_interface.h"

namespace {

// ---------------------------------------------------------------- a scripted UART service

// Every request it received as "primitive:elements", the primitive it
// refuses (0 none), and the second word of the handles it opens.
struct uartStandInT {
    const svrApiV2T *api = nullptr;
    svrHandleT component = 0;
    std::mutex lock;
    std::vector<std::string> requests;
    uint16_t refused = 0;
};
uartStandInT service_g;
constexpr uint32_t HANDLE_WORD = 77;

// The request elements by primitive: V a value, H the 8-byte handle.
const std::map<uint16_t, std::string> SHAPES = {
    {UART_PRIM_PORT_OPEN, "VV"},      {UART_PRIM_PORT_CLOSE, "H"},      {UART_PRIM_OUTPUT_QUEUE_GET, "H"},
    {UART_PRIM_OUTPUT_LIMIT_SET, "HV"}, {UART_PRIM_INPUT_FLUSH, "H"},   {UART_PRIM_INPUT_STOP, "V"},
    {UART_PRIM_INPUT_RESUME, "V"},    {UART_PRIM_LINE_HANG_UP, "V"},    {UART_PRIM_PORT_STATUS_SET, "VV"},
    {UART_PRIM_SPEED_CONFIGURE, "VV"}, {UART_PRIM_DATA_BITS_SET, "VV"}, {UART_PRIM_LINE_MODE_SET, "VV"},
    {UART_PRIM_PARITY_SET, "VV"},     {UART_PRIM_STOP_BITS_SET, "VV"},  {UART_PRIM_LINE_APPLY, "V"},
};

std::string RequestRead(uint16_t primitive, svrHandleT request)
{
    const svrMsgBlockV2T &m = service_g.api->messages;
    std::string text = std::to_string(primitive) + ":";
    const auto shape = SHAPES.find(primitive);
    if (shape == SHAPES.end())
        return text;
    for (char kind : shape->second) {
        if (text.back() != ':')
            text += ",";
        if (kind == 'H') {
            uint8_t image[UART_PORT_HANDLE_SIZE] = {};
            uartPortHandleT handle{};
            if (m.MsgRemoveStructure(request, image, sizeof image) == SVR_STATUS_SUCCESS)
                UartPortHandleDecode(image, &handle);
            text += "H" + std::to_string(handle.word[0]) + "." + std::to_string(handle.word[1]);
        } else {
            valueT value = 0;
            m.MsgRemoveValue(request, &value);
            text += std::to_string(value);
        }
    }
    return text;
}

// Answers success (or the scripted refusal) with what the reply carries:
// a handle for an open, an empty output queue for its query.
template <uint16_t primitive>
void Request(svrHandleT transaction, svrHandleT request)
{
    const svrApiV2T *api = service_g.api;
    const std::string text = RequestRead(primitive, request);
    valueT port = 0;
    if (primitive == UART_PRIM_PORT_OPEN)
        port = static_cast<valueT>(std::stoul(text.substr(text.find(':') + 1)));
    api->messages.MsgClose(request);
    bool refuse = false;
    {
        std::lock_guard hold(service_g.lock);
        service_g.requests.push_back(text);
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
// The handler of primitive p at index p - 1.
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

std::vector<std::string> Requests()
{
    std::lock_guard hold(service_g.lock);
    return std::exchange(service_g.requests, {});
}

void Refuse(uint16_t primitive)
{
    std::lock_guard hold(service_g.lock);
    service_g.refused = primitive;
}

// ---------------------------------------------------------------- the fixture

constexpr uint32_t PORT = 1;
constexpr uint32_t LOG_MODULE = 57;
const std::string HANDLE = "H1.77";

void Discard(uint32_t, switchPktT *buffer) { monoAppBufferChainFree(buffer); }

class asynLineTest : public cmdDriverTest {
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
        Refuse(0);
        Requests();
    }
    void TearDown() override { Refuse(0); }

    // Attaches the port for the log as its terminal output does.
    void Attach()
    {
        asynAttachParamsT params{};
        params.owner = LOG_MODULE;
        params.context = 2;
        params.mode = 1;
        params.receive = Discard;
        ASSERT_EQ(asynLineAttach(PORT, &params), ASYN_OK);
        Requests();
    }
};

// ---------------------------------------------------------------- the tests

TEST_F(asynLineTest, TheLogsTakeOverOfAnAutobaudingPortAndItsDetach)
{
    EXPECT_EQ(asynLineOwnerCheck(PORT, LOG_MODULE), 1u);
    uint8_t autobaud = 0;
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_ENABLED) << "a port starts autobauding";
    Attach();
    EXPECT_EQ(asynPortGet(PORT)->attachment.owner, LOG_MODULE);

    asynLineSessionRelease(PORT);
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 4), ASYN_OK);
    EXPECT_EQ(asynLineFlowControlSet(PORT), ASYN_OK);
    EXPECT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    asynLineFormatSet(PORT, 1, 3, 1);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_9600), ASYN_OK);
    const std::vector<std::string> takeOver = {
        "8:" + HANDLE, "19:1",                                  // release: no output queued, hang up
        "9:" + HANDLE + ",4",                                   // output limit of 4
        "18:1",                                                 // flow control
        "46:1,1",      "35:1,3", "50:1,1", "51:1",              // 8N1, committed
        "29:1,12",     "51:1",                                  // 9600, committed
    };
    EXPECT_EQ(Requests(), takeOver);
    const asynPortT *record = asynPortGet(PORT);
    EXPECT_EQ(record->txQueueLimit, 4u);
    EXPECT_EQ(record->config.speed, UART_SPEED_9600);
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_DISABLED);

    EXPECT_EQ(asynLineDetach(PORT), ASYN_OK);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"3:" + HANDLE, "19:1"}));
    EXPECT_FALSE(record->attached);
    EXPECT_EQ(record->attachment.owner, 0u);
    EXPECT_EQ(record->attachment.receive, nullptr);
    EXPECT_EQ(asynLineDetach(PORT), ASYN_DETACH_REFUSED) << "not attached";
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 4), ASYN_NOT_ATTACHED);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(asynLineTest, OutputLimitOfZeroIsTheServicesLargestAndARefusedCloseKeepsTheOwner)
{
    Attach();
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 0), ASYN_OK);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"9:" + HANDLE + ",16"}));
    EXPECT_EQ(asynPortGet(PORT)->txQueueLimit, 0u);

    Refuse(UART_PRIM_PORT_CLOSE);
    EXPECT_EQ(asynLineDetach(PORT), ASYN_DETACH_REFUSED);
    EXPECT_TRUE(asynPortGet(PORT)->attached);
    EXPECT_EQ(asynPortGet(PORT)->attachment.owner, LOG_MODULE);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"3:" + HANDLE})) << "no release after a refused close";
}

TEST_F(asynLineTest, FormatSetStopsAtTheFirstCodeOutOfRangeAndCommitsOnlyAWholeFormat)
{
    struct caseT {
        uint8_t parity;
        uint8_t dataBits;
        uint8_t stop;
        std::vector<std::string> sent;
    };
    const caseT cases[] = {
        {2, 2, 2, {"46:1,2", "35:1,2", "50:1,2", "51:1"}},
        {5, 0, 3, {"46:1,5", "35:1,0", "50:1,3", "51:1"}},
        {3, 3, 4, {"46:1,3", "35:1,3", "50:1,1", "51:1"}},  // the second code for one stop bit
        {1, 4, 1, {"46:1,1"}},
        {1, 3, 0, {"46:1,1", "35:1,3"}},
        {1, 3, 5, {"46:1,1", "35:1,3"}},
        {0, 3, 1, {}},
        {6, 3, 1, {}},
    };
    for (const caseT &c : cases) {
        asynLineFormatSet(PORT, c.parity, c.dataBits, c.stop);
        EXPECT_EQ(Requests(), c.sent) << int(c.parity) << "/" << int(c.dataBits) << "/" << int(c.stop);
    }
    const asynConfigT &config = asynPortGet(PORT)->config;
    EXPECT_EQ(config.parity, UART_PARITY_NONE) << "the stored settings stay";
    EXPECT_EQ(config.dataBits, UART_DATA_BITS_8);
    EXPECT_EQ(config.stopBits, UART_STOP_BITS_1);
    asynLineFormatSet(ASYN_PORT_COUNT, 1, 3, 1);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(asynLineTest, SpeedConfigureStoresTheSpeedOrStartsAutobaud)
{
    const asynConfigT &config = asynPortGet(PORT)->config;
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_115200), ASYN_OK);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"29:1,18", "51:1"}));
    EXPECT_EQ(config.speed, UART_SPEED_115200);

    EXPECT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_AUTOBAUD), ASYN_OK);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"29:1,0", "51:1"}));
    EXPECT_EQ(config.speed, UART_SPEED_115200) << "the configured speed keeps its index";
    EXPECT_EQ(config.autobaud, ASYN_AUTOBAUD_ENABLED);
    EXPECT_EQ(config.autobaudActive, 1u);

    EXPECT_EQ(asynLineSpeedConfigure(PORT, ASYN_SPEED_SETTABLE_MAX), ASYN_OK);
    EXPECT_EQ(config.autobaudActive, 0u);
    Requests();
    EXPECT_EQ(asynLineSpeedConfigure(PORT, ASYN_SPEED_SETTABLE_MAX + 1), ASYN_SPEED_REFUSED);
    EXPECT_TRUE(Requests().empty()) << "the read-back-only index is never sent";

    Refuse(UART_PRIM_SPEED_CONFIGURE);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_2400), ASYN_SPEED_REFUSED);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"29:1,10"})) << "no commit";
    EXPECT_EQ(config.speed, ASYN_SPEED_SETTABLE_MAX);
}

TEST_F(asynLineTest, APortWithoutARecordIsRefusedAndNothingIsSent)
{
    const uint32_t bad = ASYN_PORT_COUNT;
    uint8_t autobaud = 9;
    EXPECT_EQ(asynLineDetach(bad), ASYN_DETACH_REFUSED);
    EXPECT_EQ(asynLineTxQueueLimitSet(bad, 4), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineAutobaudGet(bad, &autobaud), ASYN_BAD_PORT);
    EXPECT_EQ(autobaud, 9u);
    EXPECT_EQ(asynLineAutobaudSet(bad, ASYN_AUTOBAUD_DISABLED), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineSpeedConfigure(bad, UART_SPEED_9600), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineFlowControlSet(bad), ASYN_FLOW_BAD_PORT);
    asynLineSessionRelease(bad);
    EXPECT_TRUE(Requests().empty());

    EXPECT_EQ(asynLineAutobaudSet(PORT, 3), ASYN_OK);
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_ENABLED) << "a setting other than 1 or 2 is ignored";
}

}  // namespace
