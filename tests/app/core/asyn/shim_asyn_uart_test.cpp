// The asyn port shim against the real UART service on the board model's
// DUART: port numbers and speed indexes it refuses, the format, the output
// signals, transmit and its room check, received data nobody may take,
// the enable state the service reports, and the counter reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "asyn_unit.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "shim_board_info.h"
#include "sys.h"
#include "tty.h"
#include "uis_interface.h"
#include "user.h"
#include "utltimer.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t PORT = 1;
constexpr uint32_t OWNER = 25;

// What the owner's receive routine was handed.
struct receivedT {
    std::string text;
    uint32_t buffers = 0;
    uint32_t context = 0;
    uint16_t kind = 0;
};
receivedT received_f;

void Receive(uint32_t context, switchPktT *buffer)
{
    const auto *rx = reinterpret_cast<const asynRxBufferT *>(buffer);
    received_f.text.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    ++received_f.buffers;
    received_f.context = context;
    received_f.kind = rx->kind;
    monoAppBufferFree(buffer);
}

class asynUartTest : public asynUnitTest {
protected:
    void SetUp() override
    {
        asynUnitTest::SetUp();
        received_f = {};
        // The service keeps the output signals from one test to the next.
        dtr_ = Signal(UART_SIGNAL_DTR);
        rts_ = Signal(UART_SIGNAL_RTS);
    }
    void TearDown() override
    {
        UartIfaceSignalSet(PORT, UART_SIGNAL_DTR, dtr_);
        UartIfaceSignalSet(PORT, UART_SIGNAL_RTS, rts_);
        asynUnitTest::TearDown();
    }

    void Attach(uint32_t context = 7)
    {
        asynAttachParamsT params{};
        params.owner = OWNER;
        params.context = context;
        params.mode = 1;
        params.receive = Receive;
        ASSERT_EQ(asynLineAttach(PORT, &params), ASYN_OK);
        AsynUnitSettle();
    }

    static uint32_t Signal(uint32_t index)
    {
        uint32_t state = 0;
        EXPECT_EQ(UartIfaceSignalGet(PORT, index, &state), UART_STATUS_SUCCESS);
        return state;
    }

    uint32_t dtr_ = 0;
    uint32_t rts_ = 0;
};

TEST_F(asynUartTest, ThePortCountComesFromTheBoardAndAPortAtTheCountIsRefused)
{
    ASSERT_TRUE(UisInterfaceInitialise());
    boardAsynPortCountRead();
    EXPECT_EQ(boardAsynPortCountGet(), 2u) << "the unit's two UART records";
    EXPECT_EQ(asynPortCountGet(), 2u);

    const uint32_t bad = asynPortCountGet();
    uint8_t value = 9;
    EXPECT_EQ(asynLineSessionSet(bad, 1), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineSessionClear(bad), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineSessionEnable(bad), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineAutobaudGet(bad, &value), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineAutobaudSet(bad, ASYN_AUTOBAUD_DISABLED), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineSpeedConfigure(bad, UART_SPEED_9600), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineTxQueueLimitSet(bad, 1), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineCountersReset(bad, ASYN_COUNTERS_ALL), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineFlowControlSet(bad), ASYN_FLOW_BAD_PORT);
    EXPECT_EQ(asynLineDetach(bad), ASYN_DETACH_REFUSED);
    asynAttachParamsT params{};
    params.receive = Receive;
    EXPECT_EQ(asynLineAttach(bad, &params), ASYN_ATTACH_REFUSED);
    EXPECT_EQ(asynLineAttach(PORT, nullptr), ASYN_ATTACH_REFUSED);
    params.event4 = 2;
    EXPECT_EQ(asynLineAttach(PORT, &params), ASYN_ATTACH_REFUSED) << "a flag outside 0..1";
    params.event4 = 0;
    params.mode = 2;
    EXPECT_EQ(asynLineAttach(PORT, &params), ASYN_ATTACH_REFUSED) << "a mode outside 0..1";
    EXPECT_FALSE(asynPortGet(PORT)->attached);
}

TEST_F(asynUartTest, SpeedIndexTwentyIsRefusedAndIndexZeroStartsAutobaud)
{
    const asynConfigT &config = asynPortGet(PORT)->config;
    EXPECT_EQ(asynLineSpeedSet(PORT, 20), ASYN_SPEED_REFUSED);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, 20), ASYN_SPEED_REFUSED);
    EXPECT_EQ(asynLineSpeedSet(PORT, UART_SPEED_19200), ASYN_OK);
    EXPECT_EQ(config.speed, UART_SPEED_9600) << "the current speed only";

    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_19200), ASYN_OK);
    uint32_t speed = 0;
    EXPECT_EQ(UartIfaceSpeedGet(PORT, &speed), UART_STATUS_SUCCESS);
    EXPECT_EQ(speed, UART_SPEED_19200);
    EXPECT_EQ(config.speed, UART_SPEED_19200);

    ASSERT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_AUTOBAUD), ASYN_OK);
    EXPECT_EQ(config.autobaudActive, 1u);
    EXPECT_EQ(config.autobaud, ASYN_AUTOBAUD_ENABLED);
    EXPECT_EQ(asynPortGet(PORT)->rs232Async.autobaud, ASYN_AUTOBAUD_ENABLED);
    EXPECT_EQ(config.speed, UART_SPEED_19200) << "the configured speed is kept";
    uint8_t current = 99;
    EXPECT_EQ(asynLineSpeedGet(PORT, &current), ASYN_OK);
    EXPECT_EQ(current, 0u) << "Auto while the line searches";
    // The peer's carriage return ends the search; the line is left at 9600.
    AsynUnitFarWrite(PORT, "\r");
    AsynUnitSettle();
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_9600), ASYN_OK);
    EXPECT_EQ(config.autobaudActive, 0u);
}

TEST_F(asynUartTest, AFormatWithBadDataBitsSetsOnlyTheParity)
{
    uint32_t parity = 0;
    uint32_t dataBits = 0;
    asynLineFormatSet(PORT, UART_PARITY_NONE, UART_DATA_BITS_8, UART_STOP_BITS_1);
    asynLineFormatSet(PORT, UART_PARITY_EVEN, 4, UART_STOP_BITS_1);
    EXPECT_EQ(UartIfaceParityGet(PORT, &parity), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceDataBitsGet(PORT, &dataBits), UART_STATUS_SUCCESS);
    EXPECT_EQ(parity, UART_PARITY_EVEN);
    EXPECT_EQ(dataBits, UART_DATA_BITS_8);

    asynLineFormatSet(PORT, UART_PARITY_ODD, UART_DATA_BITS_7, 2);
    EXPECT_EQ(UartIfaceParityGet(PORT, &parity), UART_STATUS_SUCCESS);
    EXPECT_EQ(UartIfaceDataBitsGet(PORT, &dataBits), UART_STATUS_SUCCESS);
    uint32_t stop = 0;
    EXPECT_EQ(UartIfaceStopBitsGet(PORT, &stop), UART_STATUS_SUCCESS);
    EXPECT_EQ(parity, UART_PARITY_ODD);
    EXPECT_EQ(dataBits, UART_DATA_BITS_7);
    EXPECT_EQ(stop, UART_STOP_BITS_2);
    const asynConfigT &config = asynPortGet(PORT)->config;
    EXPECT_EQ(config.parity, UART_PARITY_NONE) << "what an attach applies stays";
    EXPECT_EQ(config.dataBits, UART_DATA_BITS_8);
    asynLineFormatSet(PORT, UART_PARITY_NONE, UART_DATA_BITS_8, UART_STOP_BITS_1);
}

TEST_F(asynUartTest, SignalsSetChangesOnlyTheSignalsGivenAndCountsEachChange)
{
    const asynPortT *record = asynPortGet(PORT);
    const uint32_t dtr = Signal(UART_SIGNAL_DTR);
    asynLineSignalsSet(PORT, ASYN_SIGNAL_LEAVE, ASYN_SIGNAL_ON);
    EXPECT_EQ(Signal(UART_SIGNAL_RTS), ASYN_SIGNAL_ON);
    EXPECT_EQ(Signal(UART_SIGNAL_DTR), dtr);
    EXPECT_EQ(record->outSignals[ASYN_OUT_RTS].changes, 1u);
    EXPECT_EQ(record->outSignals[ASYN_OUT_RTS].state, ASYN_SIGNAL_ON);
    EXPECT_EQ(record->outSignals[ASYN_OUT_DTR].changes, 0u);
    EXPECT_EQ(record->outSignals[ASYN_OUT_DTR].state, ASYN_SIGNAL_OFF) << "left as it was";

    const std::pair<uint8_t, uint8_t> refused[] = {{4, ASYN_SIGNAL_OFF}, {ASYN_SIGNAL_OFF, 4}, {0, 3}};
    for (const auto &[dtrValue, rtsValue] : refused) {
        asynLineSignalsSet(PORT, dtrValue, rtsValue);
        EXPECT_EQ(Signal(UART_SIGNAL_RTS), ASYN_SIGNAL_ON) << int(dtrValue) << "/" << int(rtsValue);
        EXPECT_EQ(Signal(UART_SIGNAL_DTR), dtr);
    }
    EXPECT_EQ(record->outSignals[ASYN_OUT_RTS].changes, 1u);
    EXPECT_EQ(record->outSignals[ASYN_OUT_DTR].changes, 0u);

    asynLineSignalsSet(PORT, ASYN_SIGNAL_LEAVE, ASYN_SIGNAL_ON);
    EXPECT_EQ(record->outSignals[ASYN_OUT_RTS].changes, 1u) << "the same state is no change";
    asynLineSignalsSet(PORT, ASYN_SIGNAL_OFF, ASYN_SIGNAL_OFF);
    EXPECT_EQ(Signal(UART_SIGNAL_RTS), ASYN_SIGNAL_OFF);
    EXPECT_EQ(record->outSignals[ASYN_OUT_RTS].changes, 2u);
    EXPECT_EQ(record->outSignals[ASYN_OUT_DTR].changes, 0u) << "DTR was stored off already";
}

TEST_F(asynUartTest, TransmitWritesAWholeChainOrNoneOfIt)
{
    const uint32_t free = monoAppBufferFreeCountGet();
    switchPktT *chain = AsynUnitChain({5, 3});
    EXPECT_EQ(asynLineTransmit(PORT, chain), ASYN_NOT_ATTACHED);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free - 2) << "the chain stays the caller's";
    EXPECT_EQ(chain->data[0], 'a');
    EXPECT_EQ(asynLineTransmit(PORT, nullptr), ASYN_BAD_CHAIN);
    EXPECT_EQ(asynLineTransmit(asynPortCountGet(), chain), ASYN_BAD_CHAIN);

    Attach();
    EXPECT_EQ(asynLineTransmit(PORT, chain), ASYN_OK);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    EXPECT_EQ(asynPortGet(PORT)->counters.outBuffers, 1u);
    EXPECT_EQ(AsynUnitFarReadUntil(PORT, [](const std::string &got) { return got.size() >= 8; }),
              "aaaaabbb");
    EXPECT_TRUE(AsynUnitPollUntil([] { return asynLineTxEmpty(PORT) == 1; }));

    // The service holds at most sixteen units of 1664 bytes for a port,
    // whatever the port's own limit: a chain past that is refused before
    // any of it is written.
    chain = AsynUnitChain({1744, 1744, 1744, 1744, 1744, 1744, 1744, 1744, 1744, 1744, 1744,
                           1744, 1744, 1744, 1744, 1744});
    EXPECT_EQ(asynLineTransmit(PORT, chain), ASYN_NO_ROOM);
    EXPECT_EQ(asynLineTxEmpty(PORT), 1u);
    EXPECT_EQ(asynPortGet(PORT)->counters.outBuffers, 1u);
    monoAppBufferChainFree(chain);
}

// The port's own limit, in buffers of 1744 bytes, counts what the service
// holds for the port; an empty queue takes a chain past it so the owner
// never waits for room that cannot come. The far end's XOFF keeps the
// output queued.
TEST_F(asynUartTest, ThePortsOwnLimitCountsTheQueuedOutput)
{
    Attach();
    uint8_t inFlow = 0;
    uint8_t outFlow = 0;
    asynLineFlowModesGet(PORT, &inFlow, &outFlow);
    asynLineFlowModesSet(PORT, ASYN_FLOW_NONE, ASYN_FLOW_CHARACTER);
    AsynUnitFarWrite(PORT, "\x13");
    AsynUnitSettle();
    ASSERT_EQ(asynLineTxQueueLimitSet(PORT, 1), ASYN_OK);
    EXPECT_EQ(asynPortGet(PORT)->txQueueLimit, 1u);
    ASSERT_EQ(asynLineTransmit(PORT, AsynUnitChain({1744, 1744})), ASYN_OK);
    AsynUnitSettle();
    ASSERT_EQ(asynLineTxEmpty(PORT), 0u) << "held by the XOFF";
    switchPktT *chain = AsynUnitChain({1});
    ASSERT_EQ(asynLineTransmit(PORT, chain), ASYN_NO_ROOM) << "past one buffer queued";
    ASSERT_EQ(asynLineTxQueueLimitSet(PORT, 3), ASYN_OK);
    EXPECT_EQ(asynLineTransmit(PORT, chain), ASYN_OK);
    EXPECT_EQ(asynPortGet(PORT)->counters.outBuffers, 2u);

    AsynUnitFarWrite(PORT, "\x11");
    EXPECT_EQ(AsynUnitFarReadUntil(PORT, [](const std::string &got) { return got.size() >= 3489; })
                  .size(),
              3489u);
    EXPECT_TRUE(AsynUnitPollUntil([] { return asynLineTxEmpty(PORT) == 1; }));
    asynLineFlowModesSet(PORT, inFlow, outFlow);
}

// Each piece of input the service hands over is one discard; a busy host may
// hand the four characters over in more than one piece.
TEST_F(asynUartTest, InputNobodyMayTakeIsCountedAsADiscard)
{
    Attach(9);
    ASSERT_EQ(asynLineSessionClear(PORT), ASYN_OK);
    AsynUnitFarWrite(PORT, "lost");
    const asynPortT *record = asynPortGet(PORT);
    EXPECT_TRUE(AsynUnitPollUntil([&] { return record->counters.receiveDiscards != 0; }));
    AsynUnitSettle();
    const uint32_t discards = record->counters.receiveDiscards;
    EXPECT_GE(discards, 1u);
    EXPECT_LE(discards, 4u);
    EXPECT_EQ(received_f.buffers, 0u);

    ASSERT_EQ(asynLineSessionSet(PORT, 1), ASYN_OK);
    AsynUnitFarWrite(PORT, "taken");
    EXPECT_TRUE(AsynUnitPollUntil([] { return received_f.text == "taken"; })) << received_f.text;
    EXPECT_EQ(received_f.context, 9u);
    EXPECT_EQ(received_f.kind, ASYN_RX_KIND_CHARACTERS);
    EXPECT_EQ(record->counters.inBuffers, received_f.buffers);
    EXPECT_EQ(record->counters.receiveDiscards, discards);
}

// An owner that detaches the port from its receive routine (a command typed
// on the port) gets no more of the port's input, though more was waiting.
TEST_F(asynUartTest, ADetachFromTheReceiveRoutineEndsTheDrain)
{
    asynAttachParamsT params{};
    params.owner = OWNER;
    params.mode = 1;
    params.receive = [](uint32_t context, switchPktT *buffer) {
        Receive(context, buffer);
        asynLineDetach(PORT);
    };
    ASSERT_EQ(asynLineAttach(PORT, &params), ASYN_OK);
    AsynUnitSettle();
    ASSERT_EQ(asynLineSessionSet(PORT, 1), ASYN_OK);
    AsynUnitFarWrite(PORT, std::string(3 * ASYN_RX_DATA_MAX, 'x'));
    EXPECT_TRUE(AsynUnitPollUntil([] { return !asynPortGet(PORT)->attached; }));
    AsynUnitSettle(300ms);
    EXPECT_EQ(received_f.buffers, 1u);
    EXPECT_LE(received_f.text.size(), ASYN_RX_DATA_MAX);

    // The service tells of input again only once what waits is read, and
    // the far end's bytes keep coming at the line's speed: the next tests
    // need the port's notifications back and a quiet line, so it is read
    // until nothing came for half a second.
    Attach();
    auto heard = std::chrono::steady_clock::now();
    size_t taken = received_f.text.size();
    EXPECT_TRUE(AsynUnitPollUntil(
        [&] {
            std::string rest(ASYN_RX_DATA_MAX, '\0');
            uint32_t length = 0;
            uint32_t more = 0;
            UartIfaceDataRead(&asynPortGet(PORT)->channel, ASYN_RX_DATA_MAX,
                              reinterpret_cast<uint8_t *>(rest.data()), &length, &more);
            const auto now = std::chrono::steady_clock::now();
            if (length != 0 || more != 0 || received_f.text.size() != taken)
                heard = now;
            taken = received_f.text.size();
            return now - heard > 500ms;
        },
        15s));
}

TEST_F(asynUartTest, DisabledInEnableModeBreakLogsTheSessionsUserOff)
{
    ttyModuleInit();
    userModuleInit();
    ttySessionParamsT params{};
    params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
    params.kind = TTY_KIND_ASYN;
    params.ownerContext = PORT;
    params.writeFn = asynLineTransmit;
    params.closeFn = asynLineSessionRelease;
    const uint32_t tty = ttyAttach(&params);
    ASSERT_NE(tty, 0u);
    ASSERT_EQ(ttyFindByAsynPort(PORT), tty);
    Attach(tty);
    ttyLoginNameSet(tty, "manager");
    ttyLoggedInSet(tty, 1);

    asynLineEnableStateSet(PORT, ASYN_DISABLED);
    uint8_t method = 1;
    EXPECT_TRUE(AsynUnitPollUntil([&] {
        ttyLoggedInGet(tty, &method);
        return method == 0;
    }));
    EXPECT_EQ(asynPortGet(PORT)->config.enableState, ASYN_DISABLED);

    // Enabled again, then disabled in enable mode none: the user stays.
    asynLineEnableStateSet(PORT, ASYN_ENABLED);
    ttyLoggedInSet(tty, 1);
    asynLineEnableModeSet(PORT, ASYN_ENABLE_MODE_NONE);
    asynLineEnableStateSet(PORT, ASYN_DISABLED);
    AsynUnitSettle();
    ttyLoggedInGet(tty, &method);
    EXPECT_EQ(method, 1u);
    asynLineEnableStateSet(PORT, ASYN_ENABLED);
    AsynUnitSettle();
    ttyReset();
    userPurge();
}

// Seconds of the enable timer's queue, each processed as the main loop does.
void Seconds(uint32_t count)
{
    for (uint32_t second = 0; second < count; ++second) {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_1S);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

TEST_F(asynUartTest, TheEnableTimerDisablesAPortInBreakModeUnlessInputRestartsIt)
{
    Attach();
    asynPortT *record = asynPortGet(PORT);
    asynLineEnableTimeoutSet(PORT, 3);
    utlTimerStart(&record->enableTimer);
    uint32_t left = 0;
    EXPECT_EQ(asynLineEnableTimeLeftGet(PORT, &left), ASYN_OK);
    EXPECT_EQ(left, 3u);
    Seconds(2);
    AsynUnitFarWrite(PORT, "x");
    EXPECT_TRUE(AsynUnitPollUntil([] { return received_f.buffers != 0; }));
    Seconds(2);
    uint32_t status = 0;
    EXPECT_EQ(UartIfacePortStatusGet(PORT, &status), UART_STATUS_SUCCESS);
    EXPECT_EQ(status, ASYN_ENABLED) << "input restarted the timer";
    EXPECT_EQ(record->config.enableState, ASYN_ENABLED);

    Seconds(1);
    EXPECT_EQ(UartIfacePortStatusGet(PORT, &status), UART_STATUS_SUCCESS);
    EXPECT_EQ(status, ASYN_DISABLED);
    EXPECT_EQ(record->config.enableState, ASYN_DISABLED);
    EXPECT_EQ(utlTimerIsRunning(&record->enableTimer), 0u);

    // In enable mode none the timer stops and the port stays as it is.
    asynLineEnableStateSet(PORT, ASYN_ENABLED);
    utlTimerStart(&record->enableTimer);
    asynLineEnableModeSet(PORT, ASYN_ENABLE_MODE_NONE);
    EXPECT_EQ(utlTimerIsRunning(&record->enableTimer), 0u);
    Seconds(4);
    EXPECT_EQ(UartIfacePortStatusGet(PORT, &status), UART_STATUS_SUCCESS);
    EXPECT_EQ(status, ASYN_ENABLED);
    AsynUnitSettle();
}

TEST_F(asynUartTest, CountersResetClearsTheServicesCountersAndZeroesTheShimsOwn)
{
    Attach();
    asynPortT *record = asynPortGet(PORT);
    ASSERT_TRUE(asynUartCountersRefresh(record));
    const uint32_t before = record->inCharacters;
    AsynUnitFarWrite(PORT, "0123456789");
    EXPECT_TRUE(AsynUnitPollUntil([] { return received_f.text.size() == 10; }));
    ASSERT_TRUE(asynUartCountersRefresh(record));
    EXPECT_EQ(record->inCharacters, before + 10);
    record->counters.fcsErrors = 3;
    record->counters.receiveDiscards = 4;
    record->counters.lostInterrupts = 5;
    record->outSignals[ASYN_OUT_RTS].changes = 2;

    EXPECT_EQ(asynLineCountersReset(PORT, ASYN_COUNTERS_RS232), ASYN_OK);
    EXPECT_EQ(record->inCharacters, 0u) << "the service's counters, read again";
    const asynPortCountersT zero{};
    EXPECT_EQ(std::memcmp(&record->counters, &zero, sizeof zero), 0);
    EXPECT_EQ(record->outSignals[ASYN_OUT_RTS].changesAtReset, 2u);
}

}  // namespace
