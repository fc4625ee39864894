// The UART service on its own framework thread, driven through the client
// library from the test's main thread: port 1 through its pseudo-terminal
// (found by the link the service publishes in the board directory), port 0
// through the process's standard input (a pipe here) and standard error
// (the console), the boot-loader console device, and the diagnostic console
// fed by a scripted event server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "board_model.h"
#include "event_interface.h"
#include "stderr_capture.h"
#include "svr_config.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "uart_bootloader.h"
#include "uart_interface.h"
#include "uart_server.h"

namespace {

using namespace std::chrono_literals;

constexpr char diagnosticText[] = "diag: hello from the event server\r\n";

// ---------------------------------------------------------------- a scripted event server

const svrApiV1T *eventApi = nullptr;
svrHandleT eventComponent = 0;

// Answers a diagnostic subscription once, a millisecond after taking it.
void DiagnosticSend(svrHandleT timer, uintptr_t notification)
{
    eventDataT event{};
    event.type = EVENT_TYPE_DIAGNOSTIC;
    std::strcpy(event.text, diagnosticText);
    uint8_t image[EVENT_DATA_SIZE];
    EventDataEncode(&event, image);
    svrHandleT transaction = 0;
    svrHandleT message = 0;
    if (eventApi->transactions.TransactionStartNotificationOneWay(
            static_cast<svrHandleT>(notification), &transaction) == SVR_STATUS_SUCCESS) {
        eventApi->messages.MsgCreate(&message);
        eventApi->messages.MsgAddStructure(message, image, sizeof image);
        eventApi->MsgSend(transaction, message);
        eventApi->transactions.TransactionStop(transaction);
    }
    eventApi->timers.TimerDelete(timer);
}

std::atomic<int> diagnosticSubscriptions{0};

BOOL DiagnosticSubscribe(svrHandleT notification, svrHandleT request)
{
    diagnosticSubscriptions += 1;
    eventApi->messages.MsgClose(request);
    svrHandleT timer = 0;
    eventApi->timers.TimerCreate(1, FALSE, DiagnosticSend, notification, &timer);
    eventApi->timers.TimerStart(timer);
    return TRUE;
}

void DiagnosticStop(svrHandleT) {}

void EventServerStartup(const void *api)
{
    eventApi = static_cast<const svrApiV1T *>(api);
    EXPECT_EQ(eventApi->transactions.TransactionRegisterNotification(
                  eventComponent, EVENT_PRIM_NOTIFY_DIAGNOSTICS, DiagnosticSubscribe, DiagnosticStop),
              SVR_STATUS_SUCCESS);
}

const svrRequiredInterfaceT eventServer = {EventServerStartup, nullptr, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------- the unit's surroundings

std::filesystem::path boardDirectory;
int consoleInput = -1;  // the write end of the pipe that is the process's standard input
StderrCapture *console = nullptr;

// The peer's side of port 1: the slave the published link points at.
int PeerOpen()
{
    const std::filesystem::path link = boardDirectory / "uart1";
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string slave = std::filesystem::read_symlink(link).string();
    EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
    const int peer = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    tcflush(peer, TCIOFLUSH);  // what an earlier test left unread
    return peer;
}

// Port 1 opened for data and the peer's end of its pseudo-terminal, both
// closed when the test ends.
struct openPortT {
    uartPortHandleT handle{};
    int peer = -1;
    openPortT()
    {
        EXPECT_EQ(UartIfacePortOpen(1, 2, &handle), UART_STATUS_SUCCESS);
        peer = PeerOpen();
    }
    ~openPortT()
    {
        EXPECT_EQ(UartIfacePortClose(&handle), UART_STATUS_SUCCESS);
        close(peer);
    }
};

void PeerWrite(int peer, const std::string &bytes)
{
    ASSERT_EQ(write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What the peer receives within the time given, until `want` bytes came.
std::string PeerRead(int peer, size_t want, std::chrono::milliseconds within = 3000ms)
{
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (received.size() < want && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{peer, POLLIN, 0};
        if (poll(&fd, 1, 10) <= 0)
            continue;
        char buffer[256];
        const ssize_t count = read(peer, buffer, sizeof buffer);
        if (count > 0)
            received.append(buffer, static_cast<size_t>(count));
    }
    return received;
}

std::string Read(const uartPortHandleT &handle, uint32_t *more = nullptr)
{
    char data[512];
    uint32_t length = 0;
    uint32_t left = 0;
    EXPECT_EQ(UartIfaceDataRead(&handle, sizeof data, data, &length, &left), UART_STATUS_SUCCESS);
    if (more != nullptr)
        *more = left;
    return std::string(data, length);
}

struct rxSeenT {
    int calls = 0;
    uartPortHandleT handle{};
    uint32_t length = 99;
};

void RxSeen(svrHandleT, const uartPortHandleT *handle, const uint8_t *, uint32_t length,
            void *argument)
{
    auto *seen = static_cast<rxSeenT *>(argument);
    seen->calls += 1;
    seen->handle = *handle;
    seen->length = length;
}

// How this process's unit was started: not yet, with the diagnostic
// console, or with "no_diag_console.txt" on its flash device.
enum class unitT { none, diagnostics, quiet };
unitT unitStarted = unitT::none;

// The process plays the kernel: the start-up semaphores, a board directory
// of its own, a pipe as standard input and a captured standard error for
// port 0, the scripted event server, then the service itself. The main
// thread is a non-framework thread with an interrupt receive queue, for the
// notifications. Once per process.
void UnitStart(unitT kind)
{
    if (unitStarted != unitT::none)
        return;
    unitStarted = kind;
    char pattern[] = "/tmp/quillon-uart-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    boardDirectory = pattern;
    std::filesystem::create_directory(boardDirectory / "flash");
    if (kind == unitT::quiet)
        std::ofstream(boardDirectory / "flash" / "no_diag_console.txt") << "\n";
    setenv("QUILLON_BOARD_DIR", pattern, 1);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(dup2(input[0], STDIN_FILENO), STDIN_FILENO);
    close(input[0]);
    consoleInput = input[1];
    console = new StderrCapture;

    ASSERT_TRUE(TestFrameworkStart([] {
        std::error_code error;
        std::filesystem::remove_all(boardDirectory, error);
    }));
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("Event_Service", 120, 0, 0, 4, 0, &thread), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreate(thread, EVENT_INTERFACE_NAME, EVENT_INTERFACE_VERSION,
                                 &eventServer, &eventComponent),
              SVR_STATUS_SUCCESS);
    // The board the kernel's initialisation hook would have set up: the
    // boot-loader console writes through its DUART.
    const boardModelConfigT board{8};
    ASSERT_TRUE(BoardModelInitialise(&board));
    ASSERT_EQ(UartServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    // Answered after the service's start-up, which subscribes (or not) to
    // diagnostic events before it serves any request.
    ASSERT_EQ(UartIfaceServiceWait(), UART_STATUS_SUCCESS);
}

class UartServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UnitStart(unitT::diagnostics); }
};

class UartServerQuiet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UnitStart(unitT::quiet); }
};

// Echo writes every block back to the peer; the first input notifies the
// subscriber and later input does not, until the port has been read.
TEST_F(UartServer, PtyEchoesAndNotifiesOncePerRead)
{
    openPortT port;
    ASSERT_GE(port.peer, 0);
    rxSeenT seen;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceRxNotifyRegister(RxSeen, &registration, &seen));
    ASSERT_EQ(UartIfaceEchoSet(&port.handle, TRUE), UART_STATUS_SUCCESS);

    PeerWrite(port.peer, "ping");
    EXPECT_EQ(PeerRead(port.peer, 4), "ping");
    ASSERT_TRUE(TestPollUntil([&] { return seen.calls == 1; }));
    EXPECT_EQ(seen.handle.word[0], port.handle.word[0]);
    EXPECT_EQ(seen.length, 0u);

    // The echo shows the service has taken "pong"; no second notification.
    PeerWrite(port.peer, "pong");
    EXPECT_EQ(PeerRead(port.peer, 4), "pong");
    TestPollUntil([] { return false; }, 200ms);  // serves whatever comes in that time
    EXPECT_EQ(seen.calls, 1);

    uint32_t more = 9;
    EXPECT_EQ(Read(port.handle, &more), "pingpong");
    EXPECT_EQ(more, 0u);
    PeerWrite(port.peer, "x");
    ASSERT_TRUE(TestPollUntil([&] { return seen.calls == 2; }));
    EXPECT_EQ(Read(port.handle), "x");

    uint32_t counters[5] = {};
    EXPECT_EQ(UartIfaceCountersGet(1, &counters[0], &counters[1], &counters[2], &counters[3],
                                   &counters[4]),
              UART_STATUS_SUCCESS);
    EXPECT_EQ(counters[0], 9u);  // received
    EXPECT_EQ(counters[1], 9u);  // sent: the echo
    EXPECT_EQ(UartIfaceCountersClear(1, 0), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceCountersGet(1, &counters[0], &counters[1], &counters[2], &counters[3],
                                   &counters[4]),
              UART_STATUS_SUCCESS);
    EXPECT_EQ(counters[0] + counters[1], 0u);

    EXPECT_TRUE(UartIfaceRxNotifyCancel(registration));
}

// Port 0 reads the process's standard input and writes the console.
TEST_F(UartServer, ConsolePortReadsInputAndWritesTheConsole)
{
    uartPortHandleT handle{};
    ASSERT_EQ(UartIfacePortOpen(0, 1, &handle), UART_STATUS_SUCCESS);
    rxSeenT seen;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceRxNotifyRegister(RxSeen, &registration, &seen));
    ASSERT_EQ(write(consoleInput, "typed", 5), 5);
    ASSERT_TRUE(TestPollUntil([&] { return seen.calls == 1; }));
    // A handle whose first word is 0 names the first port.
    EXPECT_EQ(Read(uartPortHandleT{{0, 0}}), "typed");

    const char text[] = "written on port 0\r\n";
    EXPECT_EQ(UartIfaceDataWrite(&handle, text, sizeof text - 1), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceOutputDrainWait(&handle), UART_STATUS_SUCCESS);
    EXPECT_TRUE(console->WaitFor(text));
    EXPECT_TRUE(UartIfaceRxNotifyCancel(registration));
    EXPECT_EQ(UartIfacePortClose(&handle), UART_STATUS_SUCCESS);
}

TEST_F(UartServer, DiagnosticEventsReachTheConsole)
{
    EXPECT_EQ(diagnosticSubscriptions.load(), 1);
    EXPECT_TRUE(console->WaitFor(diagnosticText));
}

TEST_F(UartServerQuiet, FlagFileKeepsDiagnosticsOffTheConsole)
{
    if (unitStarted != unitT::quiet)
        GTEST_SKIP() << "this process's unit runs with the diagnostic console";
    EXPECT_EQ(diagnosticSubscriptions.load(), 0);
}

// Openers share one handle; the port closes with the last of them.
TEST_F(UartServer, HandlesAreCountedAndChecked)
{
    uartPortHandleT first{};
    uartPortHandleT second{};
    ASSERT_EQ(UartIfacePortOpen(1, 1, &first), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfacePortOpen(1, 2, &second), UART_STATUS_SUCCESS);
    EXPECT_EQ(first.word[0], second.word[0]);
    EXPECT_EQ(UartIfacePortClose(&first), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceOutputQueueGet(&first, nullptr), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfacePortClose(&second), UART_STATUS_SUCCESS);

    uint32_t length = 0;
    uint32_t more = 0;
    char data[4];
    EXPECT_EQ(UartIfaceDataRead(&first, sizeof data, data, &length, &more), UART_STATUS_NOT_OPEN);
    EXPECT_EQ(UartIfaceDataWrite(&first, "a", 1), UART_STATUS_NOT_OPEN);
    EXPECT_EQ(UartIfacePortClose(&first), UART_STATUS_NO_PORT);
    const uartPortHandleT closed{{UART_HANDLE_CLOSED, 1}};
    EXPECT_EQ(UartIfacePortClose(&closed), UART_STATUS_HANDLE_CLOSED);
    const uartPortHandleT unknown{{77, 0}};
    EXPECT_EQ(UartIfaceInputFlush(&unknown), UART_STATUS_NO_PORT);
    EXPECT_EQ(UartIfaceMatchStringSet(&unknown, "a", 1), UART_STATUS_FAILURE);
    uartPortHandleT none{};
    EXPECT_EQ(UartIfacePortOpen(2, 1, &none), UART_STATUS_NO_PORT);
    EXPECT_EQ(UartIfaceSpeedSet(2, UART_SPEED_9600), UART_STATUS_NO_PORT);
}

// Settings the pseudo-terminal carries reach it when the line is applied;
// the others are recorded and answered as stored; values out of range
// change nothing.
TEST_F(UartServer, LineSettingsReachThePseudoTerminal)
{
    const int peer = PeerOpen();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(UartIfaceSpeedSet(1, UART_SPEED_115200), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceDataBitsSet(1, UART_DATA_BITS_7), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceParitySet(1, UART_PARITY_EVEN), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceStopBitsSet(1, UART_STOP_BITS_2), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceLineApply(1), UART_STATUS_SUCCESS);
    termios line{};
    ASSERT_EQ(tcgetattr(peer, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200));
    EXPECT_NE(line.c_cflag & CSTOPB, 0u);
    // A pseudo-terminal has 8 data bits and no parity whatever is asked.
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & PARENB, 0u);

    // 2000 bit/s has no host speed: recorded, the line keeps its own.
    EXPECT_EQ(UartIfaceSpeedSet(1, UART_SPEED_2000), UART_STATUS_SUCCESS);
    ASSERT_EQ(tcgetattr(peer, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200));

    const struct {
        uartStatusT (*set)(uint32_t, uint32_t);
        uint32_t value;
        uartStatusT status;
    } refused[] = {
        {UartIfaceSpeedSet, UART_SPEED_COUNT, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceSpeedConfigure, 25, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceDataBitsSet, 4, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceParitySet, 0, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceParitySet, 6, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceStopBitsSet, 4, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceInFlowModeSet, 3, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceOutFlowModeSet, 3, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceLineModeSet, 2, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceDtrModeSet, 4, UART_STATUS_OUT_OF_RANGE},
        {UartIfacePortStatusSet, 4, UART_STATUS_OUT_OF_RANGE},
        {UartIfaceRtsModeSet, UART_RTS_MODE_CONNECT, UART_STATUS_NO_FLOW_LINES},
        {UartIfaceRtsModeSet, UART_RTS_MODE_UNCHANGED, UART_STATUS_SUCCESS},
    };
    for (const auto &entry : refused)
        EXPECT_EQ(entry.set(1, entry.value), entry.status) << entry.value;
    uint32_t value = 0;
    EXPECT_EQ(UartIfaceParityGet(1, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_PARITY_EVEN);
    EXPECT_EQ(UartIfaceDataBitsGet(1, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_DATA_BITS_7);
    EXPECT_EQ(UartIfaceSignalGet(1, 5, &value), UART_STATUS_OUT_OF_RANGE);
    EXPECT_EQ(UartIfaceSignalSet(1, UART_SIGNAL_RTS, 4), UART_STATUS_OUT_OF_RANGE);
    EXPECT_EQ(UartIfaceSignalSet(1, UART_SIGNAL_RTS, UART_SIGNAL_OFF), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceSignalGet(1, UART_SIGNAL_RTS, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SIGNAL_OFF);
    EXPECT_EQ(UartIfaceSignalGet(1, UART_SIGNAL_CD, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SIGNAL_ON);
    EXPECT_EQ(UartIfaceBreakSend(1), UART_STATUS_SUCCESS);

    char name[16] = "";
    uint32_t room = sizeof name;
    EXPECT_EQ(UartIfaceNameSet(1, "modem line", 11), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceNameGet(1, name, &room), UART_STATUS_SUCCESS);
    EXPECT_STREQ(name, "modem line");
    EXPECT_EQ(room, 11u);
    const std::string tooLong(80, 'n');
    EXPECT_EQ(UartIfaceNameSet(1, tooLong.c_str(), 81), UART_STATUS_OUT_OF_RANGE);
    close(peer);
}

// Autobaud detection starts at 4800 bit/s and finds the rate with the
// first byte; hanging up turns DTR off and on again after a second.
TEST_F(UartServer, AutobaudAndHangUp)
{
    openPortT port;
    ASSERT_GE(port.peer, 0);
    EXPECT_EQ(UartIfaceSpeedConfigure(1, UART_SPEED_AUTOBAUD), UART_STATUS_SUCCESS);
    uint32_t value = 0;
    EXPECT_EQ(UartIfaceSpeedGet(1, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SPEED_4800);
    EXPECT_EQ(UartIfaceAutobaudStateGet(1, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_AUTOBAUD_SEARCHING);
    PeerWrite(port.peer, "U");
    ASSERT_TRUE(TestPollUntil([&] {
        UartIfaceAutobaudStateGet(1, &value);
        return value == UART_AUTOBAUD_FOUND;
    }));

    EXPECT_EQ(UartIfaceLineHangUp(1), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceAutobaudStateGet(1, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_AUTOBAUD_IDLE);
    EXPECT_EQ(UartIfaceSignalGet(1, UART_SIGNAL_DTR, &value), UART_STATUS_SUCCESS);
    EXPECT_EQ(value, UART_SIGNAL_OFF);
    EXPECT_TRUE(TestPollUntil([&] {
        UartIfaceSignalGet(1, UART_SIGNAL_DTR, &value);
        return value == UART_SIGNAL_ON;
    }));
}

// A stopped port queues its output and tells the status subscribers; the
// queue goes out when the port runs again.
TEST_F(UartServer, PortStatusHoldsOutput)
{
    openPortT port;
    ASSERT_GE(port.peer, 0);
    std::vector<uint32_t> changes;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfacePortNotifyRegister(
        [](svrHandleT, uint32_t port, uint32_t first, uint32_t second, void *argument) {
            auto *seen = static_cast<std::vector<uint32_t> *>(argument);
            seen->insert(seen->end(), {port, first, second});
        },
        &registration, &changes));

    EXPECT_EQ(UartIfacePortStatusSet(1, UART_PORT_STATUS_STOPPED), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfacePortStatusSet(1, UART_PORT_STATUS_STOPPED), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "held", 4), UART_STATUS_SUCCESS);
    uint32_t queued = 0;
    EXPECT_EQ(UartIfaceOutputQueueGet(&port.handle, &queued), UART_STATUS_SUCCESS);
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(PeerRead(port.peer, 4, 100ms), "");
    EXPECT_EQ(UartIfacePortStatusSet(1, UART_PORT_STATUS_RUNNING), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceOutputDrainWait(&port.handle), UART_STATUS_SUCCESS);
    EXPECT_EQ(PeerRead(port.peer, 4), "held");
    ASSERT_TRUE(TestPollUntil([&] { return changes.size() == 6; }));
    EXPECT_EQ(changes, (std::vector<uint32_t>{1, 1, 2, 1, 2, 1}));

    // Flushed output never leaves.
    EXPECT_EQ(UartIfacePortStatusSet(1, UART_PORT_STATUS_STOPPED_DTR_OFF), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "gone", 4), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceOutputFlush(&port.handle), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfacePortStatusSet(1, UART_PORT_STATUS_RUNNING), UART_STATUS_SUCCESS);
    EXPECT_EQ(PeerRead(port.peer, 4, 100ms), "");

    EXPECT_EQ(UartIfaceOutputLimitSet(&port.handle, UART_OUTPUT_LIMIT_UNITS_MAX + 1), UART_STATUS_FAILURE);
    EXPECT_EQ(UartIfaceOutputLimitSet(&port.handle, UART_OUTPUT_LIMIT_UNITS_MAX), UART_STATUS_SUCCESS);
    EXPECT_TRUE(UartIfacePortNotifyCancel(registration));
}

// With XON/XOFF output flow control the peer's XOFF holds the output and
// its XON lets it go; the flow subscribers hear both.
TEST_F(UartServer, XoffFromThePeerHoldsOutput)
{
    openPortT port;
    ASSERT_GE(port.peer, 0);
    std::vector<uint32_t> flags;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceHandleNotifyRegister(
        [](svrHandleT, const uartPortHandleT *, uint32_t flag, void *argument) {
            static_cast<std::vector<uint32_t> *>(argument)->push_back(flag);
        },
        &registration, &flags));
    ASSERT_EQ(UartIfaceOutFlowModeSet(1, UART_FLOW_XON_XOFF), UART_STATUS_SUCCESS);

    PeerWrite(port.peer, "\x13");
    ASSERT_TRUE(TestPollUntil([&] { return flags.size() == 1; }));
    uint32_t input = 9;
    uint32_t output = 9;
    EXPECT_EQ(UartIfaceFlowStateGet(1, &input, &output), UART_STATUS_SUCCESS);
    EXPECT_EQ(input, 0u);
    EXPECT_EQ(output, 1u);
    EXPECT_EQ(UartIfaceDataWrite(&port.handle, "later", 5), UART_STATUS_SUCCESS);
    EXPECT_EQ(PeerRead(port.peer, 5, 100ms), "");
    PeerWrite(port.peer, "\x11");
    EXPECT_EQ(PeerRead(port.peer, 5), "later");
    ASSERT_TRUE(TestPollUntil([&] { return flags.size() == 2; }));
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 0}));
    uint32_t more = 0;
    EXPECT_EQ(Read(port.handle, &more), "");  // the flow bytes are not input

    // Input flow: XOFF and XON go to the port.peer.
    EXPECT_EQ(UartIfaceInFlowModeSet(1, UART_FLOW_XON_XOFF), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceInputStop(1), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceFlowStateGet(1, &input, &output), UART_STATUS_SUCCESS);
    EXPECT_EQ(input, 1u);
    EXPECT_EQ(UartIfaceInputResume(1), UART_STATUS_SUCCESS);
    EXPECT_EQ(PeerRead(port.peer, 2), "\x13\x11");

    EXPECT_EQ(UartIfaceOutFlowModeSet(1, UART_FLOW_NONE), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceInFlowModeSet(1, UART_FLOW_NONE), UART_STATUS_SUCCESS);
    EXPECT_TRUE(UartIfaceHandleNotifyCancel(registration));
}

// Framed mode: the escape goes, the byte after it is queued exclusive-or
// 0x20 and never matches; a one-byte match string is not queued and
// notifies; escape and flag abort the frame.
TEST_F(UartServer, FramedInputAndMatchString)
{
    openPortT port;
    ASSERT_GE(port.peer, 0);
    rxSeenT seen;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceRxNotifyRegister(RxSeen, &registration, &seen));
    ASSERT_EQ(UartIfaceLineModeSet(1, UART_LINE_MODE_FRAMED), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfaceMatchStringSet(&port.handle, "\x7e", 1), UART_STATUS_SUCCESS);
    ASSERT_EQ(UartIfaceMatchStringSet(&port.handle, std::string(32, 'm').data(), 32), UART_STATUS_FAILURE);

    PeerWrite(port.peer, "ab\x7d\x5e\x7d\x7e");  // aborted: nothing stays queued
    PeerWrite(port.peer, "c\x7d\x5e" "d\x7e");
    ASSERT_TRUE(TestPollUntil([&] { return seen.calls == 1; }));
    EXPECT_EQ(Read(port.handle), "c\x7e" "d");

    EXPECT_EQ(UartIfaceLineModeSet(1, UART_LINE_MODE_CHARACTER), UART_STATUS_SUCCESS);
    EXPECT_TRUE(UartIfaceRxNotifyCancel(registration));
}

// The boot-loader console once the service owns port 0: the in-use flag
// reads 0, output still reaches the console, a control write sets the
// console up again and leaves the flag as it was.
TEST_F(UartServer, BootloaderDeviceAndThreadResource)
{
    osObjectT task = 0;
    EXPECT_EQ(OsResourceRequest(UART_THREAD_RESOURCE_NAME, nullptr, &task), Success);
    osObjectT device = 0;
    ASSERT_EQ(OsResourceRequest(UART_BOOTLOADER_DEVICE_NAME, SvrResourcePasswordGet(), &device),
              Success);
    uint32_t inUse = 99;
    ASSERT_EQ(OsIoDeviceRegisterRead(device, UART_BOOTLOADER_REG_IN_USE, &inUse), Success);
    EXPECT_EQ(inUse, UART_BOOTLOADER_RELEASED);

    char text[] = "straight to the console\r\n";
    osBufferT buffer{OS_BUFFER_COPY, text, sizeof text - 1, 0};
    EXPECT_EQ(OsIoDeviceBufferWrite(device, 0, 0x81, &buffer), Success);
    EXPECT_TRUE(console->WaitFor(text));
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, UART_BOOTLOADER_REG_CONTROL, 0), Success);
    ASSERT_EQ(OsIoDeviceRegisterRead(device, UART_BOOTLOADER_REG_IN_USE, &inUse), Success);
    EXPECT_EQ(inUse, UART_BOOTLOADER_RELEASED);
}

}  // namespace
