// The UART service on its own framework thread over the real driver and the
// board's DUART model, driven through the client library from the test's
// main thread. The process plays the kernel around it: the unit information
// service holds the two serial-port records (port 1 with polled modem
// lines, port 0 without), the boot-loader access semaphore exists, and a
// scripted event server feeds the diagnostic console. Both DUART channels
// have a socketpair endpoint whose far end the test writes and reads.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_description.h"
#include "board_model.h"
#include "event_interface.h"
#include "os.h"
#include "svr_config.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_uart_ports.h"
#include "test_unit.h"
#include "uart_bootloader.h"
#include "uart_interface.h"
#include "uart_server.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CONSOLE = 0;  // port and channel 0: no modem lines
constexpr uint32_t MODEM = 1;    // port and channel 1: modem lines, carrier detect polled
constexpr uint32_t NO_PORT = 2;  // no record
constexpr uint32_t PLL_RATIO = 8;
constexpr uint32_t HUNT_SPEED = 115200;
constexpr uint8_t LINES_UP = BOARD_DUART_INPUT_CTS | BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD;
constexpr uint32_t TRANSMIT_LIMIT = 5 * UART_OUTPUT_UNIT_BYTES;  // 8320, the default
constexpr uint32_t COUNTERS = 5;

// The board's offered speeds, each at the index the client's speed codes
// give it (UART_SPEED_9600 is entry 12, UART_SPEED_115200 entry 18).
constexpr std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> SPEEDS = {
    75,   110,   134,   150,   300,   600,   1200,  1800,   2000,  2400,
    4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 512000};

// ---------------------------------------------------------------- a scripted event server

// Diagnostic records the test hands in go out, from the event server's own
// thread, to the one subscriber the UART service makes.
struct eventServerT {
    const svrApiV1T *api = nullptr;
    svrHandleT component = 0;
    std::mutex lock;
    std::deque<std::array<uint8_t, EVENT_DATA_SIZE>> pending;
    svrHandleT subscriber = 0;  // on the event thread only
    std::atomic<int> subscriptions{0};
};
eventServerT events_g;

void EventsSend(svrHandleT, uintptr_t)
{
    std::lock_guard guard(events_g.lock);
    while (events_g.subscriber != 0 && !events_g.pending.empty()) {
        svrHandleT transaction = 0;
        svrHandleT message = 0;
        const svrApiV1T *api = events_g.api;
        if (api->transactions.TransactionStartNotificationOneWay(events_g.subscriber,
                                                                 &transaction) == SVR_STATUS_SUCCESS) {
            api->messages.MsgCreate(&message);
            api->messages.MsgAddStructure(message, events_g.pending.front().data(),
                                          EVENT_DATA_SIZE);
            api->MsgSend(transaction, message);
            api->transactions.TransactionStop(transaction);
        }
        events_g.pending.pop_front();
    }
}

BOOL DiagnosticSubscribe(svrHandleT notification, svrHandleT request)
{
    events_g.api->messages.MsgClose(request);
    events_g.subscriptions += 1;
    std::lock_guard guard(events_g.lock);
    events_g.subscriber = notification;
    return TRUE;
}

void DiagnosticStop(svrHandleT)
{
    std::lock_guard guard(events_g.lock);
    events_g.subscriber = 0;
}

void EventServerStartup(const void *api)
{
    events_g.api = static_cast<const svrApiV1T *>(api);
    EXPECT_EQ(events_g.api->transactions.TransactionRegisterNotification(
                  events_g.component, EVENT_PRIM_NOTIFY_DIAGNOSTICS, DiagnosticSubscribe,
                  DiagnosticStop),
              SVR_STATUS_SUCCESS);
    svrHandleT timer = 0;
    EXPECT_EQ(events_g.api->timers.TimerCreate(5, TRUE, EventsSend, 0, &timer), SVR_STATUS_SUCCESS);
    EXPECT_EQ(events_g.api->timers.TimerStart(timer), SVR_STATUS_SUCCESS);
}

const svrRequiredInterfaceT eventServer_f = {EventServerStartup, nullptr, nullptr, nullptr,
                                             nullptr};

// A diagnostic record whose text field is `text`, as the event server
// sends it; `fill` replaces the whole 259-byte field (no NUL) when set.
void DiagnosticPost(const std::string &text, char fill = '\0')
{
    eventDataT event{};
    event.type = EVENT_TYPE_DIAGNOSTIC;
    std::strncpy(event.text, text.c_str(), EVENT_TEXT_MAX);
    uint8_t raw[EVENT_DATA_SIZE];
    EventDataEncode(&event, raw);
    if (fill != '\0')
        std::memset(raw + EVENT_DATA_SIZE - EVENT_TEXT_FIELD_SIZE, fill, EVENT_TEXT_FIELD_SIZE);
    std::array<uint8_t, EVENT_DATA_SIZE> image;
    std::memcpy(image.data(), raw, EVENT_DATA_SIZE);
    std::lock_guard guard(events_g.lock);
    events_g.pending.push_back(image);
}

// ---------------------------------------------------------------- the unit

std::filesystem::path boardDirectory_g;
std::array<int, BOARD_DUART_CHANNELS> farEnd_g{-1, -1};
osObjectT bootloaderSemaphore_g = 0;

// A thread's primitive-1 wait issued before the port records exist.
struct readyWaiterT {
    std::atomic<bool> issued = false;
    std::atomic<bool> answered = false;
    std::atomic<uartStatusT> status = 99;
    bool answeredBeforeRecords = true;
};
readyWaiterT waiter_g;

void ReadyWait()
{
    ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
    waiter_g.issued = true;
    waiter_g.status = UartIfaceServiceWait();
    waiter_g.answered = true;
}

// The records of both ports: every offered speed, port 1 with modem lines
// whose carrier detect is polled, port 0 without modem lines.
void PortRecordsAdd()
{
    boardSerialT serial;
    serial.huntSpeed = HUNT_SPEED;
    std::copy(SPEEDS.begin(), SPEEDS.end(), serial.speeds.begin());
    serial.speedCount = BOARD_SERIAL_SPEEDS_MAX;
    serial.ports[MODEM].modemLines = TRUE;
    serial.ports[MODEM].modemInterrupts = FALSE;
    ASSERT_TRUE(TestUartPortsAdd(&serial));
}

// How this process's unit was started: not yet, with the diagnostic
// console, or with "no_diag_console.txt" on its flash device.
enum class unitT { none, diagnostics, quiet };
unitT unitStarted_g = unitT::none;

// The process plays the kernel: a board directory of its own, the board
// model with an endpoint on each channel, the boot-loader semaphore, the
// unit information service, the scripted event server, then the UART
// service. The main thread is a non-framework thread with an interrupt
// receive queue, for the notifications. The port records are added only
// once another thread waits for the ports. Once per process.
void UnitStart(unitT kind)
{
    if (unitStarted_g != unitT::none)
        return;
    unitStarted_g = kind;
    char pattern[] = "/tmp/quillon-uart-service-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    boardDirectory_g = pattern;
    std::filesystem::create_directory(boardDirectory_g / "flash");
    if (kind == unitT::quiet)
        std::ofstream(boardDirectory_g / "flash" / "no_diag_console.txt") << "\n";
    setenv("QUILLON_BOARD_DIR", pattern, 1);

    ASSERT_TRUE(TestFrameworkStart([] {
        std::error_code error;
        std::filesystem::remove_all(boardDirectory_g, error);
    }));
    const boardModelConfigT board{PLL_RATIO};
    ASSERT_TRUE(BoardModelInitialise(&board));
    for (uint32_t channel = 0; channel < BOARD_DUART_CHANNELS; ++channel) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        ASSERT_TRUE(BoardModelDuartEndpointSet(channel, ends[0]));
        farEnd_g[channel] = ends[1];
    }
    // Published by the kernel's character sessions in a unit.
    ASSERT_EQ(OsSemaphoreCreateBinary(&bootloaderSemaphore_g), Success);
    ASSERT_EQ(OsResourceRegisterLinkable(UART_BOOTLOADER_SEM_NAME, bootloaderSemaphore_g, nullptr),
              Success);

    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("Event_Service", 120, 0, 0, 4, 0, &thread), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreate(thread, EVENT_INTERFACE_NAME, EVENT_INTERFACE_VERSION,
                                 &eventServer_f, &events_g.component),
              SVR_STATUS_SUCCESS);
    ASSERT_TRUE(TestUartUnitInformationCreate());
    ASSERT_EQ(UartServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);

    std::thread(ReadyWait).detach();
    ASSERT_TRUE(TestWaitUntil([] { return waiter_g.issued.load(); }));
    std::this_thread::sleep_for(100ms);  // the request reaches the service
    waiter_g.answeredBeforeRecords = waiter_g.answered;
    PortRecordsAdd();
    ASSERT_TRUE(TestWaitUntil([] { return waiter_g.answered.load(); }));
}

// ---------------------------------------------------------------- the far ends and the client

void FarWrite(uint32_t channel, const std::string &bytes)
{
    ASSERT_EQ(send(farEnd_g[channel], bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
}

// What the channel sent to its far end until `done` holds of it or the
// limit passed; the main thread's notifications are served meanwhile.
std::string FarReadUntil(uint32_t channel, const std::function<bool(const std::string &)> &done,
                         std::chrono::milliseconds limit = TEST_WAIT_LIMIT)
{
    std::string received;
    TestPollUntil(
        [&] {
            char buffer[4096];
            ssize_t count = 0;
            while ((count = recv(farEnd_g[channel], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                received.append(buffer, static_cast<size_t>(count));
            return done(received);
        },
        limit);
    return received;
}

std::string FarRead(uint32_t channel, size_t want,
                    std::chrono::milliseconds limit = TEST_WAIT_LIMIT)
{
    return FarReadUntil(channel, [want](const std::string &got) { return got.size() >= want; },
                        limit);
}

// Serves the main thread's notifications for a while, to let any that
// should not come arrive.
void Settle(std::chrono::milliseconds time = 150ms)
{
    TestPollUntil([] { return false; }, time);
}

boardDuartLinesT Lines(uint32_t channel)
{
    boardDuartLinesT lines{};
    EXPECT_TRUE(BoardModelDuartLinesGet(channel, &lines));
    return lines;
}

// Received, transmitted, overruns, parity errors, framing errors, as the
// client gives them (primitive 25).
std::array<uint32_t, COUNTERS> Counters(uint32_t port)
{
    std::array<uint32_t, COUNTERS> counters;
    counters.fill(0xEEEEEEEE);
    EXPECT_EQ(UartIfaceCountersGet(port, &counters[0], &counters[1], &counters[2], &counters[3],
                                   &counters[4]),
              UART_STATUS_SUCCESS);
    return counters;
}

// Waits until the service has taken `total` received bytes from the port.
bool ReceivedReach(uint32_t port, uint32_t total)
{
    return TestPollUntil([&] { return Counters(port)[0] >= total; });
}

std::string Read(const uartPortHandleT &handle, uint32_t maximum = 4096, uint32_t *more = nullptr)
{
    std::vector<char> data(maximum);
    uint32_t length = 0;
    uint32_t left = 0xEE;
    EXPECT_EQ(UartIfaceDataRead(&handle, maximum, data.data(), &length, &left),
              UART_STATUS_SUCCESS);
    if (more != nullptr)
        *more = left;
    return std::string(data.data(), length);
}

uint32_t TransmitQueued(const uartPortHandleT &handle)
{
    uint32_t queued = 0xEEEEEEEE;
    EXPECT_EQ(UartIfaceOutputQueueGet(&handle, &queued), UART_STATUS_SUCCESS);
    return queued;
}

// A port (port 1 unless named) opened for data, closed when the test ends.
struct openPortT {
    uartPortHandleT handle{};
    explicit openPortT(uint32_t port = MODEM)
    {
        EXPECT_EQ(UartIfacePortOpen(port, 0, &handle), UART_STATUS_SUCCESS);
    }
    ~openPortT() { EXPECT_EQ(UartIfacePortClose(&handle), UART_STATUS_SUCCESS); }
};

// What the notifications of one kind brought, in order of arrival.
struct seenT {
    std::vector<uartPortHandleT> handles;  // data available, signal change
    std::vector<uint32_t> values;          // signal change: 0 up, 1 down; mode change: triples
};

void DataSeen(svrHandleT, const uartPortHandleT *handle, const uint8_t *, uint32_t length,
              void *argument)
{
    auto *seen = static_cast<seenT *>(argument);
    seen->handles.push_back(*handle);
    seen->values.push_back(length);
}

void SignalSeen(svrHandleT, const uartPortHandleT *handle, uint32_t value, void *argument)
{
    auto *seen = static_cast<seenT *>(argument);
    seen->handles.push_back(*handle);
    seen->values.push_back(value);
}

void ModeSeen(svrHandleT, uint32_t port, uint32_t oldMode, uint32_t newMode, void *argument)
{
    static_cast<seenT *>(argument)->values.insert(
        static_cast<seenT *>(argument)->values.end(), {port, oldMode, newMode});
}

// ---------------------------------------------------------------- the fixtures

// Every test starts from port 1 as the service created it, so that the
// tests also pass one after another in one process: each puts back what
// it changed (its port's far end, modes, line settings, queues, counters
// and the data-notified flag, which only a read clears).
class UartService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UnitStart(unitT::diagnostics); }

    void TearDown() override
    {
        ASSERT_TRUE(BoardModelDuartLoopbackSet(MODEM, FALSE));
        ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, LINES_UP));
        ASSERT_TRUE(BoardModelDuartPeerSpeedSet(MODEM, 0));
        const struct {
            uartStatusT (*set)(uint32_t, uint32_t);
            uint32_t value;
        } settings[] = {
            {UartIfaceRtsModeSet, 0},      // DCD mode (33)
            {UartIfaceLineModeSet, 0},     // transmit flow (39)
            {UartIfaceInFlowModeSet, 0},   // receive flow (41)
            {UartIfaceOutFlowModeSet, 0},  // escape mode (43)
            {UartIfaceDtrModeSet, 1},
            {UartIfaceDsrModeSet, UART_DSR_MODE_LINE},
            {UartIfacePortStatusSet, 1},
            {UartIfaceSpeedConfigure, UART_SPEED_9600},
            {UartIfaceDataBitsSet, UART_DATA_BITS_8},
            {UartIfaceParitySet, UART_PARITY_NONE},
            {UartIfaceStopBitsSet, UART_STOP_BITS_1},
        };
        for (const auto &setting : settings)
            EXPECT_EQ(setting.set(MODEM, setting.value), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceSignalSet(MODEM, UART_SIGNAL_DTR, UART_SIGNAL_ON), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceSignalSet(MODEM, UART_SIGNAL_RTS, UART_SIGNAL_ON), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceLineApply(MODEM), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceNameSet(MODEM, "uart1", 6), UART_STATUS_SUCCESS);
        uartPortHandleT handle{};
        ASSERT_EQ(UartIfacePortOpen(MODEM, 0, &handle), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceMatchStringSet(&handle, nullptr, 0), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceRxThresholdSet(&handle, 512), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceOutputLimitSet(&handle, 5), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceOutputFlush(&handle), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceInputFlush(&handle), UART_STATUS_SUCCESS);
        EXPECT_EQ(Read(handle), "");
        EXPECT_EQ(UartIfacePortClose(&handle), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceCountersClear(MODEM, 0), UART_STATUS_SUCCESS);
        Settle(20ms);  // notifications still on their way to cancelled subscriptions
        for (const uint32_t channel : {CONSOLE, MODEM})
            FarReadUntil(channel, [](const std::string &) { return true; });
    }
};

class UartServiceQuiet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UnitStart(unitT::quiet); }
};

// ---------------------------------------------------------------- start-up and channels

// A wait issued before the records exist is answered only once the ports
// are made; one issued afterwards at once. By then port 0 has been taken
// over from the boot-loader console, whose in-use flag reads 0, and the
// boot-loader semaphore is free again.
TEST_F(UartService, ReadyWaitAndConsoleHandOver)
{
    EXPECT_FALSE(waiter_g.answeredBeforeRecords);
    EXPECT_TRUE(waiter_g.answered.load());
    EXPECT_EQ(waiter_g.status.load(), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceServiceWait(), UART_STATUS_SUCCESS);

    osObjectT device = 0;
    ASSERT_EQ(OsResourceRequest(UART_BOOTLOADER_DEVICE_NAME, SvrResourcePasswordGet(), &device),
              Success);
    uint32_t inUse = 99;
    EXPECT_EQ(OsIoDeviceRegisterRead(device, UART_BOOTLOADER_REG_IN_USE, &inUse), Success);
    EXPECT_EQ(inUse, UART_BOOTLOADER_RELEASED);
    OsObjectClose(device);
    // The service held the boot-loader semaphore only for the hand-over.
    uint32_t available = 0;
    EXPECT_EQ(OsSemaphoreGetValue(bootloaderSemaphore_g, &available), Success);
    EXPECT_EQ(available, 1u);
}

// Openers of a port share one handle; it stays valid until the last close.
// Handle id 0 writes to port 0 without an open; other unknown ids are no port.
TEST_F(UartService, HandlesAreSharedCountedAndChecked)
{
    uartPortHandleT first{};
    uartPortHandleT second{};
    ASSERT_EQ(UartIfacePortOpen(MODEM, 1, &first), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfacePortOpen(MODEM, 2, &second), UART_STATUS_SUCCESS);
    EXPECT_NE(first.word[0], UART_HANDLE_CLOSED);
    EXPECT_EQ(first.word[0], second.word[0]);
    EXPECT_EQ(UartIfacePortClose(&first), UART_STATUS_SUCCESS);
    EXPECT_EQ(TransmitQueued(second), 0u);  // one opener left
    EXPECT_EQ(UartIfacePortClose(&second), UART_STATUS_SUCCESS);
    uint32_t queued = 0;
    EXPECT_EQ(UartIfaceOutputQueueGet(&first, &queued), UART_STATUS_NO_PORT);
    EXPECT_EQ(UartIfacePortClose(&first), UART_STATUS_NO_PORT);

    const uartPortHandleT console{{0, 0}};
    const std::string text = "port 0 without an open\r\n";
    EXPECT_EQ(UartIfaceDataWrite(&console, text.data(), text.size()), UART_STATUS_SUCCESS);
    const std::string seen = FarReadUntil(
        CONSOLE, [&](const std::string &got) { return got.find(text) != std::string::npos; });
    EXPECT_NE(seen.find(text), std::string::npos) << seen;

    const uartPortHandleT unknown{{0x7A5C3, 1}};
    EXPECT_EQ(UartIfaceDataWrite(&unknown, "x", 1), UART_STATUS_NO_PORT);
    char data[4];
    uint32_t length = 0;
    uint32_t more = 0;
    EXPECT_EQ(UartIfaceDataRead(&unknown, sizeof data, data, &length, &more), UART_STATUS_NO_PORT);
    uartPortHandleT none{};
    EXPECT_EQ(UartIfacePortOpen(NO_PORT, 1, &none), UART_STATUS_NO_PORT);
}

// ---------------------------------------------------------------- the diagnostic console

TEST_F(UartService, DiagnosticTextsReachPort0)
{
    if (unitStarted_g != unitT::diagnostics)
        GTEST_SKIP() << "this process's unit runs without the diagnostic console";
    EXPECT_EQ(events_g.subscriptions.load(), 1);
    const std::string text = "diag: hello from the event server\r\n";
    DiagnosticPost(text);
    std::string seen = FarReadUntil(
        CONSOLE, [&](const std::string &got) { return got.find(text) != std::string::npos; });
    EXPECT_NE(seen.find(text), std::string::npos) << seen;

    // A text that fills its whole field without a NUL goes out no longer
    // than the field, and nothing of the record after it follows.
    const std::string marker = "<after the full field>";
    DiagnosticPost("", 'D');
    DiagnosticPost(marker);
    seen = FarReadUntil(
        CONSOLE, [&](const std::string &got) { return got.find(marker) != std::string::npos; });
    const size_t at = seen.find(marker);
    ASSERT_NE(at, std::string::npos) << seen.size() << " bytes";
    const size_t runStart = seen.find_last_not_of('D', at - 1);
    const size_t run = at - (runStart == std::string::npos ? 0 : runStart + 1);
    EXPECT_GE(run, 1u);
    EXPECT_LE(run, EVENT_TEXT_FIELD_SIZE);
}

TEST_F(UartServiceQuiet, FlagFileKeepsDiagnosticsOffPort0)
{
    if (unitStarted_g != unitT::quiet)
        GTEST_SKIP() << "this process's unit runs with the diagnostic console";
    ASSERT_EQ(UartIfaceServiceWait(), UART_STATUS_SUCCESS);  // start-up is over
    Settle();
    EXPECT_EQ(events_g.subscriptions.load(), 0);
}

// ---------------------------------------------------------------- the data path

// Bytes from the far end reach the client after one notification per
// burst; bytes the client writes reach the far end; echo sends received
// bytes back; the counters count both ways until cleared.
TEST_F(UartService, DataFlowsBothWaysWithOneNotificationPerRead)
{
    openPortT port;
    // Input while nobody subscribes is queued; with nobody told, the first
    // subscriber still hears of the next input.
    FarWrite(MODEM, "pre");
    ASSERT_TRUE(ReceivedReach(MODEM, 3));
    seenT data;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceRxNotifyRegister(DataSeen, &registration, &data));

    FarWrite(MODEM, "hello");
    ASSERT_TRUE(TestPollUntil([&] { return data.values.size() == 1; }));
    EXPECT_EQ(data.handles[0].word[0], port.handle.word[0]);
    EXPECT_EQ(data.values[0], 0u);
    // More input before the read: no second notification.
    FarWrite(MODEM, "again");
    ASSERT_TRUE(ReceivedReach(MODEM, 13));
    Settle();
    EXPECT_EQ(data.values.size(), 1u);
    uint32_t more = 9;
    EXPECT_EQ(Read(port.handle, 4, &more), "preh");
    EXPECT_EQ(more, 1u);
    // A maximum far above what is queued answers with just the queued bytes.
    std::vector<char> buffer(64 * 1024);
    uint32_t length = 0;
    EXPECT_EQ(UartIfaceDataRead(&port.handle, 0xFFFFFFFF, buffer.data(), &length, &more),
              UART_STATUS_SUCCESS);
    EXPECT_EQ(std::string(buffer.data(), length), "elloagain");
    EXPECT_EQ(more, 0u);
    // After the read the next input notifies again.
    FarWrite(MODEM, "x");
    ASSERT_TRUE(TestPollUntil([&] { return data.values.size() == 2; }));
    EXPECT_EQ(Read(port.handle), "x");
    Settle();
    EXPECT_EQ(data.values.size(), 2u);

    const std::string text = "written by the client";
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, text.data(), text.size()), UART_STATUS_SUCCESS);
    EXPECT_EQ(FarRead(MODEM, text.size()), text);

    ASSERT_EQ(UartIfaceEchoSet(&port.handle, TRUE), UART_STATUS_SUCCESS);
    FarWrite(MODEM, "ping");
    EXPECT_EQ(FarRead(MODEM, 4), "ping");
    ASSERT_EQ(UartIfaceEchoSet(&port.handle, FALSE), UART_STATUS_SUCCESS);

    // Line errors: each byte still arrives and counts in its own counter.
    ASSERT_TRUE(BoardModelDuartErrorReceive(MODEM, '1', BOARD_DUART_ERROR_OVERRUN));
    ASSERT_TRUE(BoardModelDuartErrorReceive(MODEM, '2', BOARD_DUART_ERROR_FRAMING));
    ASSERT_TRUE(BoardModelDuartErrorReceive(MODEM, '3', BOARD_DUART_ERROR_PARITY));
    ASSERT_TRUE(BoardModelDuartErrorReceive(MODEM, '4', BOARD_DUART_ERROR_FRAMING));
    ASSERT_TRUE(ReceivedReach(MODEM, 22));
    const auto counters = Counters(MODEM);
    EXPECT_EQ(counters, (std::array<uint32_t, COUNTERS>{22, static_cast<uint32_t>(text.size()) + 4,
                                                        1, 1, 2}))
        << "received, transmitted (with the echo), overruns, parity and framing errors";
    EXPECT_EQ(UartIfaceCountersClear(MODEM, 0x5A), UART_STATUS_SUCCESS);
    EXPECT_EQ(Counters(MODEM), (std::array<uint32_t, COUNTERS>{}));
    EXPECT_TRUE(UartIfaceRxNotifyCancel(registration));
}

// With carrier detect reporting line up and down, dropping DCD tells the
// signal subscribers 1 and stops the transmitter (writes answer 8);
// raising it tells them 0 and writes go out again. A received break tells
// the break subscribers the port; its null character is not passed on.
TEST_F(UartService, LineEventsReachTheSubscribers)
{
    openPortT port;
    seenT signals;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceHandleNotifyRegister(SignalSeen, &registration, &signals));
    ASSERT_EQ(UartIfaceRtsModeSet(MODEM, 1), UART_STATUS_SUCCESS);  // DCD mode 1 (33)
    uint32_t mode = 9;
    EXPECT_EQ(UartIfaceRtsModeGet(MODEM, &mode), UART_STATUS_SUCCESS);  // 32
    EXPECT_EQ(mode, 1u);

    ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, BOARD_DUART_INPUT_CTS | BOARD_DUART_INPUT_DSR));
    ASSERT_TRUE(TestPollUntil([&] { return !signals.values.empty() && signals.values.back() == 1; },
                              2000ms))
        << signals.values.size() << " notifications";
    EXPECT_EQ(signals.handles.back().word[0], port.handle.word[0]);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "held", 4), 8u);

    ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, LINES_UP));
    ASSERT_TRUE(TestPollUntil([&] { return signals.values.back() == 0; }, 2000ms));
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "back", 4), UART_STATUS_SUCCESS);
    EXPECT_EQ(FarRead(MODEM, 4), "back");
    EXPECT_TRUE(UartIfaceHandleNotifyCancel(registration));

    std::vector<uint32_t> breaks;
    ASSERT_TRUE(UartIfaceStatusNotifyRegister(
        [](svrHandleT, uint32_t index, void *argument) {
            static_cast<std::vector<uint32_t> *>(argument)->push_back(index);
        },
        &registration, &breaks));
    ASSERT_TRUE(BoardModelDuartBreakReceive(MODEM));
    ASSERT_TRUE(TestPollUntil([&] { return !breaks.empty(); }));
    EXPECT_EQ(breaks, std::vector<uint32_t>{MODEM});
    FarWrite(MODEM, "z");
    ASSERT_TRUE(ReceivedReach(MODEM, 1));
    EXPECT_EQ(Read(port.handle), "z");
    EXPECT_TRUE(UartIfaceStatusNotifyCancel(registration));
}

// A loopback plug brings the port's own DTR back on DSR. Watched as the
// line, DSR off holds the output (writes answer 8) and is told as the line
// going down. Not watched, DTR off holds nothing and tells nothing; watched
// again, a DSR still off is told at once, one that came back is no change.
TEST_F(UartService, DsrModeOnALoopbackPlug)
{
    openPortT port;
    seenT signals;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceHandleNotifyRegister(SignalSeen, &registration, &signals));
    ASSERT_TRUE(BoardModelDuartLoopbackSet(MODEM, TRUE));
    auto dtr = [](uint32_t state) {
        EXPECT_EQ(UartIfaceSignalSet(MODEM, UART_SIGNAL_DTR, state), UART_STATUS_SUCCESS);
    };
    auto told = [&](size_t count, uint32_t last) {
        return TestPollUntil([&] { return signals.values.size() == count && signals.values.back() == last; });
    };

    dtr(UART_SIGNAL_OFF);
    ASSERT_TRUE(told(1, 1));
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "held", 4), 8u);
    dtr(UART_SIGNAL_ON);
    ASSERT_TRUE(told(2, 0));

    ASSERT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_IGNORE), UART_STATUS_SUCCESS);
    dtr(UART_SIGNAL_OFF);
    Settle();
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "<looped>", 8), UART_STATUS_SUCCESS);
    ASSERT_TRUE(ReceivedReach(MODEM, 8));
    EXPECT_EQ(Read(port.handle), "<looped>");
    EXPECT_EQ(signals.values.size(), 2u);

    ASSERT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_LINE), UART_STATUS_SUCCESS);
    ASSERT_TRUE(told(3, 1));
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "held", 4), 8u);
    dtr(UART_SIGNAL_ON);
    ASSERT_TRUE(told(4, 0));

    ASSERT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_IGNORE), UART_STATUS_SUCCESS);
    dtr(UART_SIGNAL_OFF);
    Settle();
    dtr(UART_SIGNAL_ON);
    Settle();
    ASSERT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_LINE), UART_STATUS_SUCCESS);
    Settle();
    EXPECT_EQ(signals.values.size(), 4u);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "x", 1), UART_STATUS_SUCCESS);

    // Ignored while DSR holds the line down: the line comes up; watched
    // again with DSR still off, it goes down again.
    dtr(UART_SIGNAL_OFF);
    ASSERT_TRUE(told(5, 1));
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "held", 4), 8u);
    ASSERT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_IGNORE), UART_STATUS_SUCCESS);
    ASSERT_TRUE(told(6, 0));
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "y", 1), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_LINE), UART_STATUS_SUCCESS);
    ASSERT_TRUE(told(7, 1));
    dtr(UART_SIGNAL_ON);
    ASSERT_TRUE(told(8, 0));

    EXPECT_EQ(UartIfaceDsrModeSet(MODEM, UART_DSR_MODE_LINE + 1), UART_STATUS_OUT_OF_RANGE);
    EXPECT_EQ(UartIfaceDsrModeSet(NO_PORT, UART_DSR_MODE_IGNORE), UART_STATUS_NO_PORT);
    EXPECT_TRUE(UartIfaceHandleNotifyCancel(registration));
}

// The transmit queue takes a write only whole and within its limit (8320
// bytes by default); the limit is set in units of 1664 bytes, at most 16.
// Held by CTS flow control, the queue keeps what the driver cannot take;
// once CTS returns every byte goes out in order.
TEST_F(UartService, TransmitQueueLimit)
{
    openPortT port;
    ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD));
    ASSERT_EQ(UartIfaceLineModeSet(MODEM, UART_FLOW_HARDWARE), UART_STATUS_SUCCESS);  // 39

    std::string sent;
    auto pattern = [&sent](uint32_t count) {
        std::string bytes;
        for (uint32_t index = 0; index < count; ++index)
            bytes.push_back(static_cast<char>('!' + (sent.size() + index) % 90));
        return bytes;
    };
    auto write = [&](uint32_t count) {
        const std::string bytes = pattern(count);
        const uartStatusT status = UartIfaceDataWrite(&port.handle, bytes.data(), count);
        if (status == UART_STATUS_SUCCESS)
            sent += bytes;
        return status;
    };

    ASSERT_EQ(write(2000), UART_STATUS_SUCCESS);
    // The driver takes one 512-byte chunk and refuses the next.
    ASSERT_TRUE(TestPollUntil([&] { return TransmitQueued(port.handle) <= 2000 - 512; }));
    Settle(100ms);
    const uint32_t queued = TransmitQueued(port.handle);
    EXPECT_EQ(queued, 2000u - 512);

    EXPECT_EQ(write(TRANSMIT_LIMIT - queued + 1), 10u);
    EXPECT_EQ(TransmitQueued(port.handle), queued);
    EXPECT_EQ(write(TRANSMIT_LIMIT - queued), UART_STATUS_SUCCESS);
    EXPECT_EQ(TransmitQueued(port.handle), TRANSMIT_LIMIT);
    EXPECT_EQ(write(1), 10u);
    EXPECT_EQ(UartIfaceOutputLimitSet(&port.handle, UART_OUTPUT_LIMIT_UNITS_MAX + 1),
              UART_STATUS_FAILURE);
    EXPECT_EQ(write(1), 10u);
    EXPECT_EQ(UartIfaceOutputLimitSet(&port.handle, 6), UART_STATUS_SUCCESS);
    EXPECT_EQ(write(1), UART_STATUS_SUCCESS);
    EXPECT_EQ(TransmitQueued(port.handle), TRANSMIT_LIMIT + 1);

    ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, LINES_UP));
    const std::string received = FarRead(MODEM, sent.size(), 10s);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "the bytes differ from what was written";
    EXPECT_EQ(TransmitQueued(port.handle), 0u);
    EXPECT_EQ(UartIfaceOutputDrainWait(&port.handle), UART_STATUS_SUCCESS);
}

// The data bytes of the channel's trace in runs: a pause of more than
// `gapUs` between two bytes starts a new run. Each run is its start time,
// its end time and its length.
struct traceRunT {
    uint64_t firstUs;
    uint64_t lastUs;
    uint32_t bytes;
};

std::vector<traceRunT> TraceRuns(uint32_t channel, uint64_t gapUs)
{
    std::vector<boardDuartTraceEntryT> entries(BOARD_DUART_TRACE_MAX);
    uint32_t taken = 0;
    uint32_t dropped = 0;
    EXPECT_TRUE(BoardModelDuartTraceTake(channel, entries.data(),
                                         static_cast<uint32_t>(entries.size()), &taken, &dropped));
    EXPECT_EQ(dropped, 0u);
    std::vector<traceRunT> runs;
    for (uint32_t index = 0; index < taken; ++index) {
        const boardDuartTraceEntryT &entry = entries[index];
        if (entry.what != boardDuartTraceWhatT::Data)
            continue;
        if (runs.empty() || entry.timeUs - runs.back().lastUs > gapUs)
            runs.push_back({entry.timeUs, entry.timeUs, 0});
        runs.back().lastUs = entry.timeUs;
        runs.back().bytes += 1;
    }
    return runs;
}

// The pacing pauses a whole period (32 characters' time) or more; a shorter
// pause inside a chunk is the host's late serving of the interrupts that
// refill the 16-byte FIFO, so runs are split only at pauses of two thirds
// of a period or more.
constexpr uint64_t PAUSE_9600_US = 22000;
constexpr uint64_t PAUSE_115200_US = 1850;

// Writes the bytes to the port and takes the runs the line carried them in.
std::vector<traceRunT> PacedRuns(const uartPortHandleT &handle, const std::string &bytes, uint64_t gapUs)
{
    EXPECT_TRUE(BoardModelDuartTraceStart(MODEM));
    EXPECT_EQ(UartIfaceDataWrite(&handle, bytes.data(), static_cast<uint32_t>(bytes.size())),
              UART_STATUS_SUCCESS);
    EXPECT_EQ(FarRead(MODEM, bytes.size()), bytes);
    return TraceRuns(MODEM, gapUs);
}

// The bytes sent before the first pause that falls inside a chunk of 512;
// 0 when every pause falls between whole chunks.
uint32_t FirstSplit(const std::vector<traceRunT> &runs, uint32_t total)
{
    uint32_t sent = 0;
    for (const traceRunT &run : runs) {
        sent += run.bytes;
        if (sent % 512 != 0 && sent != total)
            return sent;
    }
    return 0;
}

// Each pause on the line falls between two whole chunks of 512 bytes (a
// busy machine may run two chunks together, never split one), and the
// last chunk goes out no sooner than three pacing periods after the first.
// A host stalled past the pause for one refill splits a run as the pacing
// never does, so a split is looked at once more before it counts.
void ChunksCheck(const uartPortHandleT &handle, const std::string &bytes, uint64_t gapUs,
                 uint64_t threePeriodsUs)
{
    std::vector<traceRunT> runs = PacedRuns(handle, bytes, gapUs);
    if (FirstSplit(runs, static_cast<uint32_t>(bytes.size())) != 0)
        runs = PacedRuns(handle, bytes, gapUs);
    ASSERT_GE(runs.size(), 2u) << "the queue drained in pauses";
    EXPECT_EQ(FirstSplit(runs, static_cast<uint32_t>(bytes.size())), 0u);
    EXPECT_GE(runs.back().lastUs - runs.front().firstUs, threePeriodsUs);
}

TEST_F(UartService, TransmitIsPacedInChunks)
{
    openPortT port;
    std::string bytes;
    for (uint32_t index = 0; index < 2000; ++index)
        bytes.push_back(static_cast<char>('0' + index % 64));

    ChunksCheck(port.handle, bytes, PAUSE_9600_US, 3 * 35000);

    ASSERT_EQ(UartIfaceSpeedConfigure(MODEM, UART_SPEED_115200), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfaceLineApply(MODEM), UART_STATUS_SUCCESS);
    ChunksCheck(port.handle, bytes, PAUSE_115200_US, 3 * 2500);

    // 512 bytes take 44 ms at 115200: the FIFO fills and chunks wait.
    BoardModelDuartPacingSet(TRUE);
    std::string many;
    for (uint32_t index = 0; index < 6000; ++index)
        many.push_back(static_cast<char>('A' + index % 26));
    ASSERT_EQ(UartIfaceDataWrite(&port.handle, many.data(), 6000), UART_STATUS_SUCCESS);
    EXPECT_EQ(FarRead(MODEM, many.size(), 10s), many);
    BoardModelDuartPacingSet(FALSE);
    BoardModelDuartTraceStop(MODEM);
    EXPECT_EQ(UartIfaceOutputDrainWait(&port.handle), UART_STATUS_SUCCESS);
}

// With two match characters, a byte equal to neither is queued once and
// does not notify; one equal to either is queued once and notifies. In
// escape mode 0x7D 0x41 queues 0x61, 0x7D 0x7E discards the receive queue
// and other bytes are queued as they are.
TEST_F(UartService, MatchCharactersAndEscapedReceive)
{
    openPortT port;
    seenT data;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceRxNotifyRegister(DataSeen, &registration, &data));
    EXPECT_EQ(UartIfaceMatchStringSet(&port.handle, std::string(32, 'm').data(), 32),
              UART_STATUS_FAILURE);
    ASSERT_EQ(UartIfaceMatchStringSet(&port.handle, "mn", 2), UART_STATUS_SUCCESS);

    FarWrite(MODEM, "x");
    ASSERT_TRUE(ReceivedReach(MODEM, 1));
    Settle();
    EXPECT_TRUE(data.values.empty());
    FarWrite(MODEM, "m");
    ASSERT_TRUE(TestPollUntil([&] { return data.values.size() == 1; }));
    EXPECT_EQ(Read(port.handle), "xm");
    FarWrite(MODEM, "yn");
    ASSERT_TRUE(TestPollUntil([&] { return data.values.size() == 2; }));
    EXPECT_EQ(Read(port.handle), "yn");

    // Byte by byte, a queue that has reached the notify threshold notifies
    // before the next byte; a threshold above 512 is ignored.
    EXPECT_EQ(UartIfaceRxThresholdSet(&port.handle, 3), UART_STATUS_SUCCESS);  // 13
    EXPECT_EQ(UartIfaceRxThresholdSet(&port.handle, 513), UART_STATUS_SUCCESS);
    FarWrite(MODEM, "abc");
    ASSERT_TRUE(ReceivedReach(MODEM, 7));
    Settle();
    EXPECT_EQ(data.values.size(), 2u);
    FarWrite(MODEM, "d");
    ASSERT_TRUE(TestPollUntil([&] { return data.values.size() == 3; }));
    EXPECT_EQ(Read(port.handle), "abcd");

    ASSERT_EQ(UartIfaceOutFlowModeSet(MODEM, 1), UART_STATUS_SUCCESS);  // escape mode (43)
    uint32_t escape = 9;
    EXPECT_EQ(UartIfaceLineModeGet(MODEM, &escape), UART_STATUS_SUCCESS);  // 38
    EXPECT_EQ(escape, 1u);
    FarWrite(MODEM, "q\x7D\x41r");
    ASSERT_TRUE(ReceivedReach(MODEM, 12));
    EXPECT_EQ(Read(port.handle), "qar");
    FarWrite(MODEM, "gone\x7D\x7E");
    FarWrite(MODEM, "kept");
    ASSERT_TRUE(ReceivedReach(MODEM, 22));
    EXPECT_EQ(Read(port.handle), "kept");
    EXPECT_TRUE(UartIfaceRxNotifyCancel(registration));
}

// ---------------------------------------------------------------- line control

// Leaving data mode negates DTR and tells the mode subscribers (port, 1, 0);
// writes and reads then answer 11; the same mode again changes and tells
// nothing; data mode again drives DTR by the DTR mode.
TEST_F(UartService, PortModeDrivesDtrAndNotifies)
{
    openPortT port;
    seenT modes;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfacePortNotifyRegister(ModeSeen, &registration, &modes));
    uint32_t mode = 9;
    EXPECT_EQ(UartIfacePortStatusGet(MODEM, &mode), UART_STATUS_SUCCESS);  // 22
    EXPECT_EQ(mode, 1u);
    EXPECT_TRUE(Lines(MODEM).dtr);

    EXPECT_EQ(UartIfacePortStatusSet(MODEM, 0), UART_STATUS_SUCCESS);  // 23
    EXPECT_FALSE(Lines(MODEM).dtr);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "idle", 4), 11u);
    char data[4];
    uint32_t length = 0;
    uint32_t more = 0;
    EXPECT_EQ(UartIfaceDataRead(&port.handle, sizeof data, data, &length, &more), 11u);
    EXPECT_EQ(UartIfacePortStatusSet(MODEM, 0), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfacePortStatusSet(MODEM, 1), UART_STATUS_SUCCESS);
    EXPECT_TRUE(Lines(MODEM).dtr);
    ASSERT_TRUE(TestPollUntil([&] { return modes.values.size() >= 6; }));
    Settle();
    EXPECT_EQ(modes.values, (std::vector<uint32_t>{MODEM, 1, 0, MODEM, 0, 1}));

    EXPECT_TRUE(UartIfacePortNotifyCancel(registration));

    // The DTR mode decides DTR and the transmitter when data mode starts:
    // 0 negates DTR and writes answer 8; 2 follows carrier detect, which
    // only a port with modem lines has.
    EXPECT_EQ(UartIfaceDtrModeSet(CONSOLE, 2), 9u);  // 37
    EXPECT_EQ(UartIfaceDtrModeGet(CONSOLE, &mode), UART_STATUS_SUCCESS);  // 36
    EXPECT_EQ(mode, 1u);
    const struct {
        uint32_t dtrMode;
        uint8_t inputs;
        bool dtr;
        uartStatusT write;
    } starts[] = {
        {0, LINES_UP, false, 8},
        {2, LINES_UP, true, UART_STATUS_SUCCESS},
        {2, BOARD_DUART_INPUT_CTS | BOARD_DUART_INPUT_DSR, false, 8},
        {1, BOARD_DUART_INPUT_CTS | BOARD_DUART_INPUT_DSR, true, UART_STATUS_SUCCESS},
    };
    for (const auto &start : starts) {
        ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, start.inputs));
        EXPECT_EQ(UartIfaceDtrModeSet(MODEM, start.dtrMode), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfaceDtrModeGet(MODEM, &mode), UART_STATUS_SUCCESS);
        EXPECT_EQ(mode, start.dtrMode);
        EXPECT_EQ(UartIfacePortStatusSet(MODEM, 0), UART_STATUS_SUCCESS);
        EXPECT_EQ(UartIfacePortStatusSet(MODEM, 1), UART_STATUS_SUCCESS);
        EXPECT_EQ(Lines(MODEM).dtr != FALSE, start.dtr) << "DTR mode " << start.dtrMode;
        EXPECT_EQ(UartIfaceDataWrite(&port.handle, "w", 1), start.write)
            << "DTR mode " << start.dtrMode;
    }
    EXPECT_EQ(FarRead(MODEM, 2), "ww");
}

// Stopping and resuming the remote sender: XOFF and XON on the line in
// XON/XOFF receive flow, RTS off and on in hardware receive flow.
TEST_F(UartService, RemoteSenderStopAndResume)
{
    EXPECT_EQ(UartIfaceInputStop(MODEM), UART_STATUS_SUCCESS);  // 17, flow 0: nothing
    ASSERT_EQ(UartIfaceInFlowModeSet(MODEM, UART_FLOW_XON_XOFF), UART_STATUS_SUCCESS);  // 41
    uint32_t mode = 9;
    EXPECT_EQ(UartIfaceOutFlowModeGet(MODEM, &mode), UART_STATUS_SUCCESS);  // 42
    EXPECT_EQ(mode, UART_FLOW_XON_XOFF);
    EXPECT_EQ(UartIfaceInputStop(MODEM), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceInputResume(MODEM), UART_STATUS_SUCCESS);  // 18
    EXPECT_EQ(FarRead(MODEM, 2), "\x13\x11");

    ASSERT_EQ(UartIfaceInFlowModeSet(MODEM, UART_FLOW_HARDWARE), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceInputStop(MODEM), UART_STATUS_SUCCESS);
    EXPECT_FALSE(Lines(MODEM).rts);
    EXPECT_EQ(UartIfaceInputResume(MODEM), UART_STATUS_SUCCESS);
    EXPECT_TRUE(Lines(MODEM).rts);
    EXPECT_EQ(UartIfaceInputStop(NO_PORT), UART_STATUS_FAILURE);
    EXPECT_EQ(UartIfaceInputResume(NO_PORT), UART_STATUS_NO_PORT);
}

// Line settings become the port's at once and the chip's when the line is
// applied (51), which also restores DTR and RTS; the current speed index
// changes nothing; index 0 hunts at the board's autobaud speed until a
// carriage return arrives.
TEST_F(UartService, LineSettingsReachTheChip)
{
    uint32_t value = 0;
    EXPECT_EQ(UartIfaceSpeedGet(MODEM, &value), UART_STATUS_SUCCESS);  // 27
    EXPECT_EQ(value, UART_SPEED_9600);
    EXPECT_NEAR(Lines(MODEM).speed, 9600, 96);
    EXPECT_EQ(UartIfaceSpeedConfigure(MODEM, UART_SPEED_9600), UART_STATUS_SUCCESS);  // 29
    EXPECT_NEAR(Lines(MODEM).speed, 9600, 96);

    EXPECT_EQ(UartIfaceSpeedConfigure(MODEM, UART_SPEED_19200), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceSpeedGet(MODEM, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SPEED_19200);
    EXPECT_EQ(UartIfaceSpeedSet(MODEM, UART_SPEED_57600), UART_STATUS_SUCCESS);  // 30: a check
    EXPECT_EQ(UartIfaceDataBitsSet(MODEM, UART_DATA_BITS_7), UART_STATUS_SUCCESS);  // 35
    EXPECT_EQ(UartIfaceParitySet(MODEM, UART_PARITY_EVEN), UART_STATUS_SUCCESS);    // 46
    EXPECT_EQ(UartIfaceStopBitsSet(MODEM, UART_STOP_BITS_2), UART_STATUS_SUCCESS);  // 50
    EXPECT_EQ(UartIfaceLineApply(MODEM), UART_STATUS_SUCCESS);                      // 51
    boardDuartLinesT lines = Lines(MODEM);
    EXPECT_NEAR(lines.speed, 19200, 192);
    EXPECT_EQ(lines.lcr, 0x02 | 0x04 | 0x18) << "7 data bits, 2 stop bits, even parity";
    EXPECT_TRUE(lines.dtr);
    EXPECT_TRUE(lines.rts);
    const struct {
        uint16_t primitive;
        uartStatusT (*get)(uint32_t, uint32_t *);
        uint32_t value;
    } settings[] = {
        {34, UartIfaceDataBitsGet, UART_DATA_BITS_7},
        {45, UartIfaceParityGet, UART_PARITY_EVEN},
        {49, UartIfaceStopBitsGet, UART_STOP_BITS_2},
    };
    for (const auto &setting : settings) {
        value = 99;
        EXPECT_EQ(setting.get(MODEM, &value), UART_STATUS_SUCCESS) << setting.primitive;
        EXPECT_EQ(value, setting.value) << setting.primitive;
    }

    // The signals by hand (48) and as read back (47).
    EXPECT_EQ(UartIfaceSignalSet(MODEM, UART_SIGNAL_DTR, UART_SIGNAL_OFF), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceSignalSet(MODEM, UART_SIGNAL_RTS, UART_SIGNAL_OFF), UART_STATUS_SUCCESS);
    lines = Lines(MODEM);
    EXPECT_FALSE(lines.dtr);
    EXPECT_FALSE(lines.rts);
    EXPECT_EQ(UartIfaceLineApply(MODEM), UART_STATUS_SUCCESS);  // keeps them as set
    lines = Lines(MODEM);
    EXPECT_FALSE(lines.dtr);
    EXPECT_FALSE(lines.rts);
    EXPECT_EQ(UartIfaceSignalGet(MODEM, UART_SIGNAL_CD, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SIGNAL_ON);
    ASSERT_TRUE(BoardModelDuartInputsSet(MODEM, BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD));
    EXPECT_EQ(UartIfaceSignalGet(MODEM, UART_SIGNAL_CTS, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SIGNAL_OFF);

    EXPECT_EQ(UartIfaceSpeedConfigure(MODEM, UART_SPEED_AUTOBAUD), UART_STATUS_SUCCESS);
    EXPECT_NEAR(Lines(MODEM).speed, HUNT_SPEED, HUNT_SPEED / 100);
    uint32_t receiveNormal = 9;
    uint32_t transmitAllowed = 9;
    EXPECT_EQ(UartIfaceFlowStateGet(MODEM, &receiveNormal, &transmitAllowed), UART_STATUS_SUCCESS);
    EXPECT_EQ(receiveNormal, 0u);
    EXPECT_EQ(UartIfaceAutobaudStateGet(MODEM, &value), UART_STATUS_SUCCESS);  // 28
    EXPECT_EQ(value, 0u);
    FarWrite(MODEM, "\r");
    EXPECT_TRUE(TestPollUntil([&] {
        UartIfaceFlowStateGet(MODEM, &receiveNormal, &transmitAllowed);
        return receiveNormal == 1;
    }));

    char name[16] = "";
    uint32_t room = sizeof name;
    EXPECT_EQ(UartIfaceNameGet(MODEM, name, &room), UART_STATUS_SUCCESS);  // 20
    EXPECT_STREQ(name, "uart1");
    EXPECT_EQ(UartIfaceNameSet(MODEM, "modem", 6), UART_STATUS_SUCCESS);  // 21
    room = sizeof name;
    EXPECT_EQ(UartIfaceNameGet(MODEM, name, &room), UART_STATUS_SUCCESS);
    EXPECT_STREQ(name, "modem");
}

// A break holds the line for about 100 ms; bytes written meanwhile go out
// once it ends.
TEST_F(UartService, BreakHoldsTheLineThenQueuedDataGoes)
{
    openPortT port;
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(UartIfaceBreakSend(MODEM), UART_STATUS_SUCCESS);  // 31
    const BOOL held = Lines(MODEM).breakOn;
    // Only a look well inside the 100 ms tells whether the break was on.
    if (std::chrono::steady_clock::now() - sent < 50ms)
        EXPECT_TRUE(held);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "after", 5), UART_STATUS_SUCCESS);
    EXPECT_TRUE(TestPollUntil([] { return !Lines(MODEM).breakOn; }, 1000ms));
    EXPECT_EQ(FarRead(MODEM, 5), "after");
}

// Hanging up in data mode with carrier detect ignored leaves DTR alone;
// with carrier detect in use DTR drops and comes back after a second.
TEST_F(UartService, HangUpDropsDtrOnlyWithCarrierDetect)
{
    openPortT port;
    EXPECT_EQ(UartIfaceLineHangUp(MODEM), UART_STATUS_SUCCESS);  // 19
    EXPECT_TRUE(Lines(MODEM).dtr);

    ASSERT_EQ(UartIfaceRtsModeSet(MODEM, 1), UART_STATUS_SUCCESS);  // DCD mode 1 (33)
    EXPECT_EQ(UartIfaceLineHangUp(MODEM), UART_STATUS_SUCCESS);
    EXPECT_FALSE(Lines(MODEM).dtr);
    EXPECT_TRUE(TestPollUntil([] { return Lines(MODEM).dtr != FALSE; }, 3000ms));
}

// Values out of range answer 6, settings a port without modem lines lacks
// answer 9, a port without record answers 5; none changes a setting.
TEST_F(UartService, RefusedLineSettings)
{
    const struct {
        uint16_t primitive;
        uartStatusT (*set)(uint32_t, uint32_t);
        uint32_t port;
        uint32_t value;
        uartStatusT status;
    } refused[] = {
        {23, UartIfacePortStatusSet, MODEM, 4, UART_STATUS_OUT_OF_RANGE},
        {29, UartIfaceSpeedConfigure, MODEM, 20, UART_STATUS_OUT_OF_RANGE},
        {30, UartIfaceSpeedSet, MODEM, 20, UART_STATUS_OUT_OF_RANGE},
        {33, UartIfaceRtsModeSet, MODEM, 4, UART_STATUS_OUT_OF_RANGE},
        {35, UartIfaceDataBitsSet, MODEM, 4, UART_STATUS_OUT_OF_RANGE},
        {37, UartIfaceDtrModeSet, MODEM, 4, UART_STATUS_OUT_OF_RANGE},
        {39, UartIfaceLineModeSet, MODEM, 3, UART_STATUS_OUT_OF_RANGE},
        {41, UartIfaceInFlowModeSet, MODEM, 3, UART_STATUS_OUT_OF_RANGE},
        {43, UartIfaceOutFlowModeSet, MODEM, 2, UART_STATUS_OUT_OF_RANGE},
        {46, UartIfaceParitySet, MODEM, 0, UART_STATUS_OUT_OF_RANGE},
        {46, UartIfaceParitySet, MODEM, 6, UART_STATUS_OUT_OF_RANGE},
        {50, UartIfaceStopBitsSet, MODEM, 0, UART_STATUS_OUT_OF_RANGE},
        {50, UartIfaceStopBitsSet, MODEM, 4, UART_STATUS_OUT_OF_RANGE},
        {33, UartIfaceRtsModeSet, CONSOLE, 1, UART_STATUS_NO_FLOW_LINES},
        {33, UartIfaceRtsModeSet, CONSOLE, 2, UART_STATUS_NO_FLOW_LINES},
        {23, UartIfacePortStatusSet, NO_PORT, 1, UART_STATUS_NO_PORT},
        {46, UartIfaceParitySet, NO_PORT, 1, UART_STATUS_NO_PORT},
    };
    for (const auto &entry : refused)
        EXPECT_EQ(entry.set(entry.port, entry.value), entry.status)
            << "primitive " << entry.primitive << " on port " << entry.port << " with "
            << entry.value;

    uint32_t value = 9;
    EXPECT_EQ(UartIfaceSignalGet(MODEM, 5, &value), UART_STATUS_OUT_OF_RANGE);  // 47
    EXPECT_EQ(UartIfaceSignalSet(MODEM, 2, UART_SIGNAL_ON), UART_STATUS_OUT_OF_RANGE);  // 48
    EXPECT_EQ(UartIfaceSignalSet(MODEM, 0, 4), UART_STATUS_OUT_OF_RANGE);
    const std::string longName(255, 'n');
    EXPECT_EQ(UartIfaceNameSet(MODEM, longName.c_str(), 255), UART_STATUS_OUT_OF_RANGE);  // 21

    // The settings as the port was created.
    const struct {
        uint16_t primitive;
        uartStatusT (*get)(uint32_t, uint32_t *);
        uint32_t port;
        uint32_t value;
    } kept[] = {
        {22, UartIfacePortStatusGet, MODEM, 1},
        {27, UartIfaceSpeedGet, MODEM, UART_SPEED_9600},
        {32, UartIfaceRtsModeGet, MODEM, 0},
        {32, UartIfaceRtsModeGet, CONSOLE, 0},
        {34, UartIfaceDataBitsGet, MODEM, UART_DATA_BITS_8},
        {36, UartIfaceDtrModeGet, MODEM, 1},
        {38, UartIfaceLineModeGet, MODEM, 0},
        {40, UartIfaceInFlowModeGet, MODEM, 0},
        {42, UartIfaceOutFlowModeGet, MODEM, 0},
        {45, UartIfaceParityGet, MODEM, UART_PARITY_NONE},
        {49, UartIfaceStopBitsGet, MODEM, UART_STOP_BITS_1},
    };
    for (const auto &entry : kept) {
        value = 99;
        EXPECT_EQ(entry.get(entry.port, &value), UART_STATUS_SUCCESS)
            << "primitive " << entry.primitive << " on port " << entry.port;
        EXPECT_EQ(value, entry.value) << "primitive " << entry.primitive << " on port " << entry.port;
    }
    uint32_t receiveNormal = 9;
    uint32_t transmitAllowed = 9;
    EXPECT_EQ(UartIfaceFlowStateGet(MODEM, &receiveNormal, &transmitAllowed), UART_STATUS_SUCCESS);
    EXPECT_EQ(receiveNormal, 1u);
    EXPECT_EQ(transmitAllowed, 1u);
    EXPECT_EQ(UartIfaceFlowStateGet(NO_PORT, &receiveNormal, &transmitAllowed),
              UART_STATUS_NO_PORT);  // 44
}

}  // namespace
// Input the far end sends without a pause comes in at the line's speed:
// never faster, and not slowed by the pacing timer's whole milliseconds
// (32 characters at 512000 bit/s take 0.63 ms). The bound below the line's
// rate leaves room for a loaded machine.
TEST_F(UartService, ReceiveKeepsUpWithTheLine)
{
    openPortT port;
    ASSERT_EQ(UartIfaceSpeedConfigure(MODEM, UART_SPEED_512000), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfaceLineApply(MODEM), UART_STATUS_SUCCESS);
    Settle();
    // One second of the line at 10 bits a character.
    const std::string bytes(51200, 'k');
    const auto start = std::chrono::steady_clock::now();
    FarWrite(MODEM, bytes);
    std::string got;
    TestPollUntil(
        [&] {
            got += Read(port.handle, 65536);
            return got.size() >= bytes.size();
        },
        20s);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(got, bytes);
    EXPECT_GE(took, 950ms) << "faster than the line";
    EXPECT_LE(took, 1350ms) << "the line's time is lost between batches";
}
