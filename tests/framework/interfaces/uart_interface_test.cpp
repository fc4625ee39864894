// The UART client against a scripted "UartService" on a framework thread of
// its own: what each request carries, how replies are read (caps, missing
// elements, replies longer than the caller's room), the framework failures
// the client turns into its own statuses, and the notifications.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "svr_communication.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "uart_interface.h"

namespace {

// ---------------------------------------------------------------- the test server

const svrApiV2T *api = nullptr;
svrHandleT componentHandle = 0;

using addT = std::function<void(svrHandleT message)>;

// The script, set by the client side before a call and read by the server
// thread. Never destroyed: the server thread outlives the tests.
struct scriptT {
    std::mutex lock;
    addT reply;                               // the next reply's elements
    bool loseChannel = false;                 // drop the channel instead of replying
    std::string lastRequest;                  // "primitive:elements" of the last request
    std::map<uint16_t, addT> notifications;   // sent once on each subscription
};
scriptT &script = *new scriptT;

void ScriptReply(addT reply)
{
    std::lock_guard guard(script.lock);
    script.reply = std::move(reply);
}

std::string LastRequest()
{
    std::lock_guard guard(script.lock);
    return script.lastRequest;
}

void AddValues(svrHandleT message, std::initializer_list<uint32_t> values)
{
    for (uint32_t value : values)
        api->messages.MsgAddValue(message, value);
}

void AddHandle(svrHandleT message, uint32_t first, uint32_t second)
{
    const uartPortHandleT handle{{first, second}};
    uint8_t image[UART_PORT_HANDLE_SIZE];
    UartPortHandleEncode(&handle, image);
    api->messages.MsgAddStructure(message, image, sizeof image);
}

// The request elements of each primitive: V value, B boolean, Y byte, H the
// 8-byte handle, C a length and (when not 0) a structure of that length, S a
// length and (when not 0) a string.
const std::map<uint16_t, std::string> &RequestShapes()
{
    static const std::map<uint16_t, std::string> shapes = [] {
        std::map<uint16_t, std::string> table = {
            {1, ""},    {2, "VV"},  {3, "H"},  {4, "HC"},  {5, "HV"},   {6, "H"},
            {7, "HB"},  {8, "H"},   {9, "HV"}, {10, "H"},  {12, "HC"},  {13, "HV"},
            {14, "H"},  {21, "VS"}, {26, "VY"}, {47, "VV"}, {48, "VVV"},
        };
        for (uint16_t primitive : {17, 18, 19, 20, 22, 25, 27, 28, 31, 32, 34, 36, 38, 40, 42, 44,
                                   45, 49, 51})
            table[primitive] = "V";
        for (uint16_t primitive : {23, 29, 30, 33, 35, 37, 39, 41, 43, 46, 50})
            table[primitive] = "VV";
        return table;
    }();
    return shapes;
}

// Reads the request by its shape into text; "+" marks an element beyond it.
std::string RequestRead(uint16_t primitive, svrHandleT request)
{
    std::string text = std::to_string(primitive) + ":";
    const svrMsgBlockV2T &m = api->messages;
    for (char kind : RequestShapes().at(primitive)) {
        valueT value = 0;
        if (kind == 'H') {
            uint8_t image[UART_PORT_HANDLE_SIZE];
            uartPortHandleT handle{};
            if (m.MsgRemoveStructure(request, image, sizeof image) == SVR_STATUS_SUCCESS)
                UartPortHandleDecode(image, &handle);
            text += "H" + std::to_string(handle.word[0]) + "." + std::to_string(handle.word[1]);
        } else if (kind == 'B') {
            BOOL on = FALSE;
            m.MsgRemoveBoolean(request, &on);
            text += "B" + std::to_string(on);
        } else if (kind == 'Y') {
            uint8_t byte = 0;
            m.MsgRemoveByte(request, &byte);
            text += "Y" + std::to_string(byte);
        } else {
            m.MsgRemoveValue(request, &value);
            text += "V" + std::to_string(value);
        }
        if ((kind == 'C' || kind == 'S') && value != 0) {
            char data[256] = "";
            if (kind == 'C')
                m.MsgRemoveStructure(request, data, value);
            else
                m.MsgRemoveStringBounded(request, data, sizeof data);
            text += std::string(1, kind == 'C' ? 'D' : 'S') + std::string(data, std::strlen(data));
        }
    }
    valueT extra = 0;
    if (m.MsgRemoveValue(request, &extra) != SVR_STATUS_NO_PARAMETER)
        text += "+";
    return text;
}

void Request(svrHandleT transaction, svrHandleT request)
{
    svrMsgTransHeaderT header{};
    SvrMsgTransHeaderGet(request, &header);
    const std::string text = RequestRead(header.primitive, request);
    api->messages.MsgClose(request);
    addT reply;
    bool lose = false;
    {
        std::lock_guard guard(script.lock);
        script.lastRequest = text;
        reply = std::exchange(script.reply, nullptr);
        lose = std::exchange(script.loseChannel, false);
    }
    if (lose) {
        // The channel closes under the waiting client.
        SvrCommServerChannelLostMark(transaction);
        api->transactions.TransactionStop(transaction);
        return;
    }
    svrHandleT message = 0;
    api->messages.MsgCreate(&message);
    if (reply)
        reply(message);
    else
        AddValues(message, {UART_STATUS_SUCCESS});
    api->MsgSend(transaction, message);
    api->transactions.TransactionStop(transaction);
}

// Each subscription is answered once, a millisecond after it was taken,
// with the notification scripted for its primitive.
struct pendingNotificationT {
    svrHandleT notification;
    addT contents;
};

void NotificationSend(svrHandleT timer, uintptr_t argument)
{
    auto *pending = reinterpret_cast<pendingNotificationT *>(argument);
    svrHandleT transaction = 0;
    svrHandleT message = 0;
    if (api->transactions.TransactionStartNotificationOneWay(pending->notification,
                                                             &transaction) == SVR_STATUS_SUCCESS) {
        api->messages.MsgCreate(&message);
        pending->contents(message);
        api->MsgSend(transaction, message);
        api->transactions.TransactionStop(transaction);
    }
    api->timers.TimerDelete(timer);
    delete pending;
}

BOOL Subscribe(svrHandleT notification, svrHandleT request)
{
    svrMsgTransHeaderT header{};
    SvrMsgTransHeaderGet(request, &header);
    api->messages.MsgClose(request);
    addT contents;
    {
        std::lock_guard guard(script.lock);
        script.lastRequest = std::to_string(header.primitive) + ":subscribe";
        contents = script.notifications[header.primitive];
    }
    if (contents) {
        svrHandleT timer = 0;
        api->timers.TimerCreate(1, FALSE, NotificationSend,
                                reinterpret_cast<uintptr_t>(new pendingNotificationT{notification, contents}),
                                &timer);
        api->timers.TimerStart(timer);
    }
    return TRUE;
}

void Unsubscribed(svrHandleT) {}

void OnStartup(const void *serverApi)
{
    api = static_cast<const svrApiV2T *>(serverApi);
    for (uint16_t primitive = UART_PRIM_SERVICE_WAIT; primitive <= UART_PRIM_LINE_APPLY; ++primitive) {
        const bool subscription = primitive == UART_PRIM_RX_NOTIFY ||
                                  primitive == UART_PRIM_HANDLE_NOTIFY ||
                                  primitive == UART_PRIM_STATUS_NOTIFY ||
                                  primitive == UART_PRIM_PORT_NOTIFY;
        const svrStatusT status =
            subscription ? api->transactions.TransactionRegisterNotification(
                               componentHandle, primitive, Subscribe, Unsubscribed)
                         : api->transactions.TransactionRegisterTwoWay(componentHandle, primitive,
                                                                       Request);
        EXPECT_EQ(status, SVR_STATUS_SUCCESS);
    }
}

const svrRequiredInterfaceT testServer = {OnStartup, nullptr, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------- the client side

class UartInterface : public ::testing::Test {
protected:
    // The process plays the kernel's part for the start-up semaphores and
    // runs the test server on "UartService"; the main thread is a
    // non-framework thread with an interrupt receive queue, for the
    // notifications.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("UartService", 120, 0, 0, 0, 0, &thread), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreateV2(thread, UART_INTERFACE_NAME, UART_INTERFACE_VERSION,
                                       &testServer, &componentHandle),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    }
};

TEST_F(UartInterface, SecondInitialiseSucceedsAtOnce)
{
    EXPECT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
}

// Each enumerated reply value is stored as the smaller of it and its cap;
// the port goes out as the request's one value.
TEST_F(UartInterface, EnumeratedRepliesAreCapped)
{
    using getT = uartStatusT (*)(uint32_t, uint32_t *);
    const struct {
        getT get;
        uint16_t primitive;
        uint32_t sent;
        uint32_t stored;
    } cases[] = {
        {UartIfaceSpeedGet, UART_PRIM_SPEED_GET, 25, 20},
        {UartIfaceSpeedGet, UART_PRIM_SPEED_GET, 18, 18},
        {UartIfaceParityGet, UART_PRIM_PARITY_GET, 9, 6},
        {UartIfacePortStatusGet, UART_PRIM_PORT_STATUS_GET, 8, 3},
        {UartIfaceAutobaudStateGet, UART_PRIM_AUTOBAUD_STATE_GET, 7, 2},
        {UartIfaceRtsModeGet, UART_PRIM_RTS_MODE_GET, 4, 3},
        {UartIfaceDataBitsGet, UART_PRIM_DATA_BITS_GET, 9, 4},
        {UartIfaceDtrModeGet, UART_PRIM_DTR_MODE_GET, 4, 3},
        {UartIfaceLineModeGet, UART_PRIM_LINE_MODE_GET, 5, 1},
        {UartIfaceInFlowModeGet, UART_PRIM_IN_FLOW_MODE_GET, 9, 3},
        {UartIfaceOutFlowModeGet, UART_PRIM_OUT_FLOW_MODE_GET, 9, 3},
        {UartIfaceStopBitsGet, UART_PRIM_STOP_BITS_GET, 7, 4},
    };
    for (const auto &entry : cases) {
        ScriptReply([&](svrHandleT m) { AddValues(m, {0, entry.sent}); });
        uint32_t value = 99;
        EXPECT_EQ(entry.get(3, &value), UART_STATUS_SUCCESS);
        EXPECT_EQ(value, entry.stored) << "primitive " << entry.primitive;
        EXPECT_EQ(LastRequest(), std::to_string(entry.primitive) + ":V3");
    }

    ScriptReply([](svrHandleT m) { AddValues(m, {0, 5, 0}); });
    uint32_t input = 9;
    uint32_t output = 9;
    EXPECT_EQ(UartIfaceFlowStateGet(1, &input, &output), UART_STATUS_SUCCESS);
    EXPECT_EQ(input, 1u);
    EXPECT_EQ(output, 0u);

    // The signal state is not capped.
    ScriptReply([](svrHandleT m) { AddValues(m, {0, 77}); });
    uint32_t state = 0;
    EXPECT_EQ(UartIfaceSignalGet(1, UART_SIGNAL_CTS, &state), UART_STATUS_SUCCESS);
    EXPECT_EQ(state, 77u);
    EXPECT_EQ(LastRequest(), "47:V1V3");
}

// Statuses up to 11 pass as they came, higher ones read as 11; values that
// follow a failure status are read all the same, missing ones leave the
// caller's outputs.
TEST_F(UartInterface, StatusesAreCappedAndMissingValuesLeaveOutputs)
{
    for (uint32_t status : {5u, 9u, 11u}) {
        ScriptReply([&](svrHandleT m) { AddValues(m, {status}); });
        EXPECT_EQ(UartIfaceLineApply(0), status);
    }
    ScriptReply([](svrHandleT m) { AddValues(m, {14}); });
    uint32_t speed = 42;
    EXPECT_EQ(UartIfaceSpeedGet(0, &speed), UART_STATUS_NOT_OPEN);
    EXPECT_EQ(speed, 42u);

    // Three counters of five: the last two stay.
    ScriptReply([](svrHandleT m) { AddValues(m, {0, 10, 20, 30}); });
    uint32_t counters[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(UartIfaceCountersGet(1, &counters[0], &counters[1], &counters[2], &counters[3],
                                   &counters[4]),
              UART_STATUS_SUCCESS);
    EXPECT_EQ(std::vector<uint32_t>(counters, counters + 5), (std::vector<uint32_t>{10, 20, 30, 4, 5}));

    // A reply without even its status.
    ScriptReply([](svrHandleT) {});
    speed = 42;
    EXPECT_EQ(UartIfaceSpeedGet(0, &speed), UART_STATUS_FAILURE);
    EXPECT_EQ(speed, 42u);
}

// The channel closes while the client waits for the reply: status 2, no
// trap, the output as the caller left it; the next call connects afresh.
TEST_F(UartInterface, LostChannelReturnsTwoAndLeavesOutputs)
{
    {
        std::lock_guard guard(script.lock);
        script.loseChannel = true;
    }
    uint32_t speed = 42;
    EXPECT_EQ(UartIfaceSpeedGet(0, &speed), UART_STATUS_CHANNEL_LOST);
    EXPECT_EQ(speed, 42u);

    ScriptReply([](svrHandleT m) { AddValues(m, {0, 12}); });
    EXPECT_EQ(UartIfaceSpeedGet(0, &speed), UART_STATUS_SUCCESS);
    EXPECT_EQ(speed, 12u);
}

TEST_F(UartInterface, HandleTravelsAsTwoWords)
{
    ScriptReply([](svrHandleT m) {
        AddValues(m, {0});
        AddHandle(m, 0x01020304, 0xA0B0C0D0);
    });
    uartPortHandleT handle{};
    ASSERT_EQ(UartIfacePortOpen(1, 2, &handle), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "2:V1V2");
    EXPECT_EQ(handle.word[0], 0x01020304u);
    EXPECT_EQ(handle.word[1], 0xA0B0C0D0u);

    EXPECT_EQ(UartIfaceEchoSet(&handle, TRUE), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "7:H16909060.2695938256B1");
    EXPECT_EQ(UartIfacePortClose(&handle), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "3:H16909060.2695938256");
    EXPECT_EQ(UartIfacePortClose(nullptr), UART_STATUS_FAILURE);
}

// Counted data and names go out only when their length is not 0.
TEST_F(UartInterface, EmptyDataAndNamesSendTheLengthOnly)
{
    const uartPortHandleT handle{{2, 0}};
    EXPECT_EQ(UartIfaceDataWrite(&handle, nullptr, 0), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "4:H2.0V0");
    EXPECT_EQ(UartIfaceDataWrite(&handle, "abc", 3), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "4:H2.0V3Dabc");
    EXPECT_EQ(UartIfaceMatchStringSet(&handle, nullptr, 0), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "12:H2.0V0");

    EXPECT_EQ(UartIfaceNameSet(1, nullptr, 0), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "21:V1V0");
    EXPECT_EQ(UartIfaceNameSet(1, "modem", 6), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "21:V1V6Smodem");

    EXPECT_EQ(UartIfaceCountersClear(1, 7), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "26:V1Y7");
    EXPECT_EQ(UartIfaceSignalSet(1, UART_SIGNAL_RTS, UART_SIGNAL_OFF), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "48:V1V1V3");
}

TEST_F(UartInterface, ReadOfNothingStillReadsMore)
{
    const uartPortHandleT handle{{1, 0}};
    ScriptReply([](svrHandleT m) { AddValues(m, {0, 0, 1}); });
    uint8_t data[4] = {9, 9, 9, 9};
    uint32_t length = 5;
    uint32_t more = 0;
    EXPECT_EQ(UartIfaceDataRead(&handle, sizeof data, data, &length, &more), UART_STATUS_SUCCESS);
    EXPECT_EQ(LastRequest(), "5:H1.0V4");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(more, 1u);
    EXPECT_EQ(data[0], 9);

    ScriptReply([](svrHandleT m) {
        AddValues(m, {0, 3});
        api->messages.MsgAddStructure(m, "xyz", 3);
        AddValues(m, {0});
    });
    more = 7;
    EXPECT_EQ(UartIfaceDataRead(&handle, sizeof data, data, &length, &more), UART_STATUS_SUCCESS);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 3), "xyz");
    EXPECT_EQ(data[3], 9);
    EXPECT_EQ(more, 0u);
}

// A server that sends more than the caller has room for: the room is
// filled, the rest dropped, and the cut is reported as a failure.
TEST_F(UartInterface, RepliesLongerThanTheRoomAreCut)
{
    const uartPortHandleT handle{{1, 0}};
    ScriptReply([](svrHandleT m) {
        AddValues(m, {0, 8});
        api->messages.MsgAddStructure(m, "abcdefgh", 8);
        AddValues(m, {1});
    });
    uint8_t data[6] = {'-', '-', '-', '-', '-', '-'};
    uint32_t length = 0;
    uint32_t more = 0;
    EXPECT_EQ(UartIfaceDataRead(&handle, 4, data, &length, &more), UART_STATUS_FAILURE);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 6), "abcd--");
    EXPECT_EQ(more, 1u);

    // The length says 2 and the structure holds 8: still no more than 2.
    ScriptReply([](svrHandleT m) {
        AddValues(m, {0, 2});
        api->messages.MsgAddStructure(m, "ABCDEFGH", 8);
        AddValues(m, {0});
    });
    EXPECT_EQ(UartIfaceDataRead(&handle, 6, data, &length, &more), UART_STATUS_FAILURE);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 6), "ABcd--");

    ScriptReply([](svrHandleT m) {
        AddValues(m, {0, 12});
        api->messages.MsgAddString(m, "console0123");
    });
    char name[8];
    std::memset(name, '#', sizeof name);
    uint32_t room = sizeof name;
    EXPECT_EQ(UartIfaceNameGet(0, name, &room), UART_STATUS_FAILURE);
    EXPECT_STREQ(name, "console");
    EXPECT_EQ(room, 8u);

    ScriptReply([](svrHandleT m) {
        AddValues(m, {0, 4});
        api->messages.MsgAddString(m, "aux");
    });
    room = sizeof name;
    EXPECT_EQ(UartIfaceNameGet(1, name, &room), UART_STATUS_SUCCESS);
    EXPECT_STREQ(name, "aux");
    EXPECT_EQ(room, 4u);
    EXPECT_EQ(LastRequest(), "20:V1");

    ScriptReply([](svrHandleT m) { AddValues(m, {0, 0}); });
    room = sizeof name;
    EXPECT_EQ(UartIfaceNameGet(1, name, &room), UART_STATUS_SUCCESS);
    EXPECT_EQ(room, 0u);
}

// Every notification calls its callback once with what it held; an element
// missing reads as 0 (data as nullptr).
TEST_F(UartInterface, NotificationsReachTheirCallbacks)
{
    struct seenT {
        int calls = 0;
        svrHandleT registration = 0;
        uartPortHandleT handle{};
        std::string data;
        bool dataNull = false;
        std::vector<uint32_t> values;
    };
    static seenT rx, flow, line, status;
    {
        std::lock_guard guard(script.lock);
        script.notifications[UART_PRIM_RX_NOTIFY] = [](svrHandleT m) {
            AddHandle(m, 2, 0);
            AddValues(m, {3});
            api->messages.MsgAddStructure(m, "hey", 3);
        };
        script.notifications[UART_PRIM_HANDLE_NOTIFY] = [](svrHandleT m) {
            AddHandle(m, 1, 0);
            AddValues(m, {4});
        };
        script.notifications[UART_PRIM_STATUS_NOTIFY] = [](svrHandleT) {};
        script.notifications[UART_PRIM_PORT_NOTIFY] = [](svrHandleT m) { AddValues(m, {1, 2, 9}); };
    }
    svrHandleT registrations[4] = {};
    ASSERT_TRUE(UartIfaceRxNotifyRegister(
        [](svrHandleT registration, const uartPortHandleT *handle, const uint8_t *data,
           uint32_t length, void *argument) {
            auto *seen = static_cast<seenT *>(argument);
            seen->calls += 1;
            seen->registration = registration;
            seen->handle = *handle;
            seen->dataNull = data == nullptr;
            if (data != nullptr)
                seen->data.assign(reinterpret_cast<const char *>(data), length);
        },
        &registrations[0], &rx));
    ASSERT_TRUE(UartIfaceHandleNotifyRegister(
        [](svrHandleT, const uartPortHandleT *handle, uint32_t flag, void *argument) {
            auto *seen = static_cast<seenT *>(argument);
            seen->calls += 1;
            seen->handle = *handle;
            seen->values = {flag};
        },
        &registrations[1], &flow));
    ASSERT_TRUE(UartIfaceStatusNotifyRegister(
        [](svrHandleT, uint32_t port, void *argument) {
            auto *seen = static_cast<seenT *>(argument);
            seen->calls += 1;
            seen->values = {port};
        },
        &registrations[2], &line));
    ASSERT_TRUE(UartIfacePortNotifyRegister(
        [](svrHandleT, uint32_t port, uint32_t first, uint32_t second, void *argument) {
            auto *seen = static_cast<seenT *>(argument);
            seen->calls += 1;
            seen->values = {port, first, second};
        },
        &registrations[3], &status));

    ASSERT_TRUE(TestPollUntil([] { return rx.calls && flow.calls && line.calls && status.calls; }));
    EXPECT_EQ(rx.registration, registrations[0]);
    EXPECT_EQ(rx.handle.word[0], 2u);
    EXPECT_EQ(rx.data, "hey");
    EXPECT_EQ(flow.handle.word[0], 1u);
    EXPECT_EQ(flow.values, std::vector<uint32_t>{1});   // capped
    EXPECT_EQ(line.values, std::vector<uint32_t>{0});   // nothing sent: 0
    EXPECT_EQ(status.values, (std::vector<uint32_t>{1, 2, 3}));

    for (svrHandleT registration : registrations)
        EXPECT_TRUE(UartIfaceRxNotifyCancel(registration));
    EXPECT_FALSE(UartIfacePortNotifyCancel(registrations[3]));  // gone already
    EXPECT_FALSE(UartIfaceRxNotifyRegister(nullptr, &registrations[0], nullptr));
}

}  // namespace
