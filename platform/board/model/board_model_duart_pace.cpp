// The DUART's line timing and what it shows outside: the pacing thread
// that sends transmitted bytes at the programmed speed, the transmit trace
// for tests, and the channels' lines in the board-state page (the modem
// inputs and events the launcher sets there, the outputs it reads back).
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "board_model_duart.h"
#include "board_page.h"

constexpr uint64_t BOARD_DUART_NS_PER_S = 1000000000;
constexpr uint64_t BOARD_DUART_BITS_PER_BYTE = 10;  // start, eight data bits, stop

uint64_t boardDuartNowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * BOARD_DUART_NS_PER_S +
           static_cast<uint64_t>(now.tv_nsec);
}

uint64_t boardDuartByteNs(const boardDuartChannelT &channel)
{
    const uint32_t speed = boardDuartSpeedOf(channel);
    return speed == 0 ? 0 : BOARD_DUART_BITS_PER_BYTE * BOARD_DUART_NS_PER_S / speed;
}

// ---------------------------------------------------------------- pacing

// Takes the bytes whose time on the line is over off the channel's
// transmit FIFO into out; lock held. A line held in break, by auto flow
// control or by the console's full far end stops between bytes.
static void boardDuartPaceChannel_f(boardDuartChannelT &channel, uint64_t nowNs, std::string &out)
{
    const bool held = (channel.lcr & BOARD_DUART_LCR_BREAK) != 0 ||
                      ((channel.mcr & BOARD_DUART_MCR_AUTO_FLOW) != 0 &&
                       (channel.msr & BOARD_DUART_INPUT_CTS) == 0) ||
                      boardDuartFarEndHolds(channel);
    const uint64_t byteNs = boardDuartByteNs(channel);
    while (!channel.transmit.empty() && channel.lineFreeNs != 0 && nowNs >= channel.lineFreeNs) {
        const uint8_t byte = static_cast<uint8_t>(channel.transmit.front());
        channel.transmit.erase(0, 1);
        out.push_back(static_cast<char>(byte));
        // Traced at the time its stop bit ended on the line.
        boardDuartTraceAddAt(channel, boardDuartTraceWhatT::Data, byte, channel.lineFreeNs);
        channel.lineFreeNs =
            channel.transmit.empty() || held || byteNs == 0 ? 0 : channel.lineFreeNs + byteNs;
        if (channel.transmit.empty())
            channel.transmitEmptyPending = true;
    }
    // The speed went away, or pacing was turned off, with bytes waiting.
    if (!channel.transmit.empty() && !held && (byteNs == 0 || !boardDuartState().paced)) {
        channel.lineFreeNs = 0;
        boardDuartTransmitDrain(channel, out);
    }
}

void boardDuartPaceDue(boardDuartChannelT &channel, std::string &out)
{
    if (channel.lineFreeNs != 0 || (!boardDuartState().paced && !channel.transmit.empty()))
        boardDuartPaceChannel_f(channel, boardDuartNowNs(), out);
}

// Sends what is due, then sleeps until the next byte is due or a writer
// starts an idle line. The wait is decided under the lock on the state as
// it is then, so no start of a line is missed while bytes were delivered.
static void boardDuartPacer_f()
{
    pthread_setname_np(pthread_self(), "duartpace");
    boardDuartT &duart = boardDuartState();
    std::unique_lock guard(duart.lock);
    for (;;) {
        bool sent = false;
        for (boardDuartChannelT &channel : duart.channels) {
            std::string out;
            boardDuartPaceDue(channel, out);
            if (out.empty())
                continue;
            sent = true;
            boardDuartInterruptUpdate();
            boardDuartDeliverInOrder(channel, guard, out);
            guard.lock();
        }
        if (sent)
            continue;
        uint64_t nextNs = 0;
        for (const boardDuartChannelT &channel : duart.channels)
            if (channel.lineFreeNs != 0 && (nextNs == 0 || channel.lineFreeNs < nextNs))
                nextNs = channel.lineFreeNs;
        if (nextNs == 0) {
            duart.pacer.wait(guard);
            continue;
        }
        const uint64_t now = boardDuartNowNs();
        if (nextNs > now)
            duart.pacer.wait_for(guard, std::chrono::nanoseconds(nextNs - now));
    }
}

void BoardModelDuartPacingSet(BOOL paced)
{
    boardDuartT &duart = boardDuartState();
    std::lock_guard guard(duart.lock);
    duart.paced = paced != FALSE;
    if (duart.paced && !duart.pacerStarted) {
        duart.pacerStarted = true;
        std::thread(boardDuartPacer_f).detach();
    }
    duart.pacer.notify_all();
}

// ---------------------------------------------------------------- the trace

void boardDuartTraceAddAt(boardDuartChannelT &channel, boardDuartTraceWhatT what, uint8_t value,
                          uint64_t timeNs)
{
    if (!channel.tracing)
        return;
    if (channel.trace.size() >= BOARD_DUART_TRACE_MAX) {
        channel.trace.pop_front();
        channel.traceDropped++;
    }
    channel.trace.push_back({timeNs / 1000, what, value});
}

void boardDuartTraceAdd(boardDuartChannelT &channel, boardDuartTraceWhatT what, uint8_t value)
{
    if (channel.tracing)
        boardDuartTraceAddAt(channel, what, value, boardDuartNowNs());
}

template <typename changeT>
static BOOL boardDuartTraceChange_f(uint32_t channel, changeT change)
{
    if (!boardDuartChannelMap(channel))
        return FALSE;
    std::lock_guard guard(boardDuartState().lock);
    change(boardDuartState().channels[channel]);
    return TRUE;
}

BOOL BoardModelDuartTraceStart(uint32_t channel)
{
    return boardDuartTraceChange_f(channel, [](boardDuartChannelT &state) {
        state.trace.clear();
        state.traceDropped = 0;
        state.tracing = true;
    });
}

BOOL BoardModelDuartTraceStop(uint32_t channel)
{
    return boardDuartTraceChange_f(channel,
                                   [](boardDuartChannelT &state) { state.tracing = false; });
}

BOOL BoardModelDuartTraceTake(uint32_t channel, boardDuartTraceEntryT *entries, uint32_t capacity,
                              uint32_t *taken, uint32_t *dropped)
{
    if ((entries == nullptr && capacity > 0) || taken == nullptr || dropped == nullptr)
        return FALSE;
    return boardDuartTraceChange_f(channel, [&](boardDuartChannelT &state) {
        const uint32_t count =
            std::min(capacity, static_cast<uint32_t>(state.trace.size()));
        std::copy_n(state.trace.begin(), count, entries);
        state.trace.erase(state.trace.begin(), state.trace.begin() + count);
        *taken = count;
        *dropped = state.traceDropped;
        state.traceDropped = 0;
    });
}

// ---------------------------------------------------------------- the board-state page

void boardDuartOutputsPublish(const boardDuartChannelT &channel)
{
    boardPageSerialT &serial = BoardPageAttach()->serial[channel.index];
    serial.lcr.store(channel.lcr);
    serial.mcr.store(channel.mcr);
    serial.speed.store(boardDuartSpeedOf(channel));
}

// What the launcher set for one channel that the model does not show yet:
// the counts last played and the inputs word last applied.
struct boardDuartFollowT {
    uint32_t breaks;
    uint32_t rings;
    uint32_t inputs;
};

static void boardDuartFollowApply_f(boardPageT *page, uint32_t channel, boardDuartFollowT &seen)
{
    boardPageSerialT &serial = page->serial[channel];
    // The plug first: while it is in, the far end's inputs do not reach the chip.
    BoardModelDuartLoopbackSet(channel, serial.loopback.load() != 0 ? TRUE : FALSE);
    const uint32_t word = serial.inputs.load();
    const auto levels = static_cast<uint8_t>(word & BOARD_PAGE_SERIAL_LEVELS & ~BOARD_PAGE_SERIAL_RI);
    const auto between = static_cast<uint8_t>(BoardPageSerialLevelsBetween(seen.inputs, word) &
                                              ~BOARD_PAGE_SERIAL_RI);
    if (between != levels)
        BoardModelDuartInputsSet(channel, between);
    BoardModelDuartInputsSet(channel, levels);
    seen.inputs = word;
    BoardModelDuartPeerSpeedSet(channel, serial.peerSpeed.load());
    for (const uint32_t breaks = serial.breaks.load(); seen.breaks != breaks; seen.breaks++)
        BoardModelDuartBreakReceive(channel);
    // A ring pulse: RI on, then off (its trailing edge is what the chip reports).
    for (const uint32_t rings = serial.rings.load(); seen.rings != rings; seen.rings++) {
        BoardModelDuartInputsSet(channel, levels | BOARD_DUART_INPUT_RI);
        BoardModelDuartInputsSet(channel, levels);
    }
}

static void boardDuartFollow_f(boardPageT *page, uint32_t changes,
                               std::array<boardDuartFollowT, BOARD_DUART_CHANNELS> seen)
{
    pthread_setname_np(pthread_self(), "duartpage");
    for (;;) {
        changes = BoardPageSerialChangeWait(page, changes);
        for (uint32_t channel = 0; channel < BOARD_DUART_CHANNELS; channel++)
            boardDuartFollowApply_f(page, channel, seen[channel]);
    }
}

BOOL BoardModelDuartPageFollow()
{
    static std::mutex lock;
    static BOOL following = FALSE;
    std::lock_guard guard(lock);
    if (following)
        return TRUE;
    if (!boardDuartChannelMap(0) || !boardDuartChannelMap(1))
        return FALSE;
    boardPageT *page = BoardPageAttach();
    // Breaks and rings sent before this kernel started are not played again;
    // the inputs are a state and hold now.
    const uint32_t changes = page->serialChanges.load();
    std::array<boardDuartFollowT, BOARD_DUART_CHANNELS> seen {};
    for (uint32_t channel = 0; channel < BOARD_DUART_CHANNELS; channel++) {
        seen[channel] = {page->serial[channel].breaks.load(), page->serial[channel].rings.load(),
                         page->serial[channel].inputs.load()};
        boardDuartFollowApply_f(page, channel, seen[channel]);
        std::lock_guard duart(boardDuartState().lock);
        boardDuartOutputsPublish(boardDuartState().channels[channel]);
    }
    std::thread(boardDuartFollow_f, page, changes, seen).detach();
    following = TRUE;
    return TRUE;
}
