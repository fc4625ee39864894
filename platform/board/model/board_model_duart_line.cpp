// The DUART's lines: received bytes into the receive FIFO (from the host
// side or an endpoint's receiving thread), transmitted bytes out to the
// endpoint or channel 0's console, the modem inputs with their change
// bits, breaks, and the peer's speed for autobaud.
#include <algorithm>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "board_model_duart.h"
#include "os_console.h"

// A run longer than this goes out to the console in pieces of this size.
constexpr size_t BOARD_DUART_RUN_LIMIT = 4096;
// What a byte sent at another speed than the receiver's reads as.
constexpr uint8_t BOARD_DUART_NOISE = 0xFF;
constexpr uint8_t BOARD_DUART_CARRIAGE_RETURN = 0x0D;
// Speeds closer than this (per cent) understand each other.
constexpr uint32_t BOARD_DUART_SPEED_TOLERANCE = 3;
constexpr size_t BOARD_DUART_READ_CHUNK = 256;
// How often a receiving thread waiting for room in the FIFO looks whether
// it is to stop.
constexpr auto BOARD_DUART_ROOM_LOOK = std::chrono::milliseconds(10);
// Bytes the line holds for a far end that reads late (enough for the
// bursts of the service's paced queue); past them it drops what is sent,
// so a terminal attached later does not get a flood of old output.
constexpr size_t BOARD_DUART_LINE_BACKLOG_MAX = 16 * 1024;
// The most bytes one write to the endpoint carries.
constexpr size_t BOARD_DUART_WRITE_CHUNK = 4096;

// ---------------------------------------------------------------- console runs

// The calling thread's run: how deep its RunBegin calls nest, and the
// bytes collected so far.
struct boardDuartRunT {
    uint32_t depth;
    std::string bytes;
};

static thread_local boardDuartRunT boardDuartRun_t;

// Channel 0's bytes go to its endpoint when it has one, else to the
// console; one call is one write, so the bytes stay together.
static void boardDuartConsoleOut_f(const char *bytes, size_t length)
{
    boardDuartChannelT &channel = boardDuartState().channels[0];
    if (channel.endpoint.load() < 0) {
        OsConsoleWrite(bytes, length);
        return;
    }
    boardDuartEndpointDeliver(channel, bytes, length);
}

static void boardDuartRunFlush_f()
{
    if (!boardDuartRun_t.bytes.empty())
        boardDuartConsoleOut_f(boardDuartRun_t.bytes.data(), boardDuartRun_t.bytes.size());
    boardDuartRun_t.bytes.clear();
}

static void boardDuartConsoleWrite_f(char character)
{
    if (boardDuartRun_t.depth == 0) {
        boardDuartConsoleOut_f(&character, 1);
        return;
    }
    boardDuartRun_t.bytes.push_back(character);
    if (boardDuartRun_t.bytes.size() >= BOARD_DUART_RUN_LIMIT)
        boardDuartRunFlush_f();
}

void BoardModelConsoleRunBegin()
{
    boardDuartRun_t.depth++;
}

void BoardModelConsoleRunEnd()
{
    if (boardDuartRun_t.depth == 0)
        return;
    if (--boardDuartRun_t.depth == 0)
        boardDuartRunFlush_f();
}

// ---------------------------------------------------------------- transmit

bool boardDuartFarEndHolds(const boardDuartChannelT &channel)
{
    return channel.index == 0 && channel.farEndFull.load();
}

// The line holds the bytes while it is in break, while auto flow control
// waits for CTS, or while the console's far end is full.
void boardDuartTransmitDrain(boardDuartChannelT &channel, std::string &out)
{
    if (channel.transmit.empty() || (channel.lcr & BOARD_DUART_LCR_BREAK) != 0 ||
        boardDuartFarEndHolds(channel))
        return;
    if ((channel.mcr & BOARD_DUART_MCR_AUTO_FLOW) != 0 &&
        (channel.msr & BOARD_DUART_INPUT_CTS) == 0)
        return;
    if (boardDuartState().paced && boardDuartSpeedOf(channel) != 0) {
        // The pacing thread moves the bytes out as the line takes them.
        if (channel.lineFreeNs == 0) {
            channel.lineFreeNs = boardDuartNowNs() + boardDuartByteNs(channel);
            boardDuartState().pacer.notify_all();
        }
        return;
    }
    for (const char byte : channel.transmit)
        boardDuartTraceAdd(channel, boardDuartTraceWhatT::Data, static_cast<uint8_t>(byte));
    out += channel.transmit;
    channel.transmit.clear();
    channel.lineFreeNs = 0;
    channel.transmitEmptyPending = true;
}

// A socket gets no SIGPIPE when its peer has gone and takes what fits
// without waiting; other files are written.
static ssize_t boardDuartEndpointWrite_f(int fd, const char *bytes, size_t length)
{
    const ssize_t sent = send(fd, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == ENOTSOCK)
        return write(fd, bytes, length);
    return sent;
}

// The bytes join the line's backlog for its writer; without an endpoint,
// or past the backlog's bound on a line other than the console, they are
// lost on the line. The console's transmitter holds once the bound is
// reached, so its backlog passes it by a FIFO's worth at most.
void boardDuartEndpointDeliver(boardDuartChannelT &channel, const char *bytes, size_t length)
{
    std::lock_guard guard(channel.output);
    if (channel.endpoint.load() < 0 ||
        (channel.index != 0 && channel.lineBacklog.size() + length > BOARD_DUART_LINE_BACKLOG_MAX))
        return;
    channel.lineBacklog.append(bytes, length);
    channel.farEndFull = channel.lineBacklog.size() >= BOARD_DUART_LINE_BACKLOG_MAX;
    channel.lineReady.notify_one();
}

// The writer took the backlog: a held console line sends again.
static void boardDuartFarEndRoom_f(boardDuartChannelT &channel)
{
    std::unique_lock guard(boardDuartState().lock);
    if (!channel.farEndFull.exchange(false)) {
        guard.unlock();
        return;
    }
    std::string out;
    boardDuartPaceDue(channel, out);
    boardDuartTransmitDrain(channel, out);
    boardDuartInterruptUpdate();
    boardDuartDeliverInOrder(channel, guard, out);
}

void boardDuartDeliverInOrder(boardDuartChannelT &channel, std::unique_lock<std::mutex> &guard,
                              const std::string &out)
{
    // A loopback plug turns the bytes round: they arrive on the channel's
    // own receive line (an overrun when the FIFO has no room, as on a chip).
    if (channel.loopbackPlug && !out.empty()) {
        for (const char byte : out)
            boardDuartReceivePut(channel, static_cast<uint8_t>(byte), 0);
        boardDuartInterruptUpdate();
        guard.unlock();
        return;
    }
    if (out.empty()) {
        guard.unlock();
        return;
    }
    std::lock_guard order(channel.delivering);
    guard.unlock();
    boardDuartTransmitDeliver(channel, out);
}

void boardDuartTransmitDeliver(boardDuartChannelT &channel, const std::string &out)
{
    if (out.empty())
        return;
    // Channel 0 is the console: its bytes keep to the calling thread's run.
    if (channel.index == 0) {
        for (const char character : out)
            boardDuartConsoleWrite_f(character);
        return;
    }
    boardDuartEndpointDeliver(channel, out.data(), out.size());
}

// ---------------------------------------------------------------- receive

void boardDuartReceivePut(boardDuartChannelT &channel, uint8_t byte, uint8_t errors)
{
    if ((errors & BOARD_DUART_ERROR_OVERRUN) != 0)
        channel.overrun = true;
    if (channel.receiveCount >= boardDuartDepthOf(channel)) {
        channel.overrun = true;
        return;
    }
    const uint32_t last = (channel.receiveFirst + channel.receiveCount) % BOARD_DUART_FIFO_DEPTH;
    channel.receive[last] = {byte, static_cast<uint8_t>(errors & BOARD_DUART_LSR_BYTE_ERRORS)};
    channel.receiveCount++;
}

static bool boardDuartSpeedsDiffer_f(uint32_t peer, uint32_t programmed)
{
    const uint32_t gap = peer > programmed ? peer - programmed : programmed - peer;
    return static_cast<uint64_t>(gap) * 100 >
           static_cast<uint64_t>(peer) * BOARD_DUART_SPEED_TOLERANCE;
}

// A byte as the receiver reads it at its programmed speed.
static void boardDuartArrive_f(boardDuartChannelT &channel, uint8_t byte, uint8_t errors)
{
    const uint32_t speed = boardDuartSpeedOf(channel);
    if (channel.peerSpeed != 0 && boardDuartSpeedsDiffer_f(channel.peerSpeed, speed)) {
        const uint8_t sampled = byte == BOARD_DUART_CARRIAGE_RETURN
                                    ? BoardDuartCarriageReturnSampled(channel.peerSpeed, speed)
                                    : 0;
        if (sampled != 0) {
            byte = sampled;
        } else {
            byte = BOARD_DUART_NOISE;
            errors |= BOARD_DUART_ERROR_FRAMING;
        }
    }
    boardDuartReceivePut(channel, byte, errors);
}

// ---------------------------------------------------------------- endpoints

// Waits until the endpoint is ready for `events`: false when the stop pipe
// spoke or the wait failed.
static bool boardDuartEndpointWait_f(int fd, short events, int stop)
{
    for (;;) {
        std::array<pollfd, 2> waits {{{fd, events, 0}, {stop, POLLIN, 0}}};
        if (poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        return waits[1].revents == 0;
    }
}

// The endpoint's peer waits while the receive FIFO is full, as a peer
// under flow control would, so no byte of a fast host pty is lost to the
// scheduling of the service that drains the FIFO. FALSE when the stop
// pipe spoke meanwhile; lock held.
static bool boardDuartRoomWait_f(boardDuartChannelT &channel, std::unique_lock<std::mutex> &guard,
                                 int stop)
{
    while (channel.receiveCount >= boardDuartDepthOf(channel)) {
        boardDuartState().receiveRoom.wait_for(guard, BOARD_DUART_ROOM_LOOK);
        pollfd wait {stop, POLLIN, 0};
        if (poll(&wait, 1, 0) > 0)
            return false;
    }
    return true;
}

// Moves what the endpoint sends into the receive FIFO a byte at a time,
// so the interrupt service can drain the FIFO between bytes; ends at the
// stop pipe, at end of file or on an error.
static void boardDuartReceiver_f(boardDuartChannelT *channel, int fd, int stop)
{
    char name[16];
    std::snprintf(name, sizeof name, "duart%urx", channel->index);
    pthread_setname_np(pthread_self(), name);
    std::array<uint8_t, BOARD_DUART_READ_CHUNK> buffer;
    while (boardDuartEndpointWait_f(fd, POLLIN, stop)) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return;
        for (ssize_t index = 0; index < got; index++) {
            std::unique_lock guard(boardDuartState().lock);
            if (!boardDuartRoomWait_f(*channel, guard, stop))
                return;
            // With a loopback plug in, the far end is not connected.
            if (!channel->loopbackPlug)
                boardDuartArrive_f(*channel, buffer[static_cast<size_t>(index)], 0);
            boardDuartInterruptUpdate();
        }
    }
}

// Writes the line's backlog to the endpoint as the far end takes it; ends
// at the stop pipe or when the far end is gone (what is left is lost).
static void boardDuartWriter_f(boardDuartChannelT *channel, int fd, int stop)
{
    char name[16];
    std::snprintf(name, sizeof name, "duart%utx", channel->index);
    pthread_setname_np(pthread_self(), name);
    std::string out;
    for (;;) {
        if (out.empty()) {
            std::unique_lock guard(channel->output);
            channel->lineReady.wait(guard, [channel] {
                return !channel->lineBacklog.empty() || channel->endpoint.load() < 0;
            });
            if (channel->endpoint.load() < 0)
                return;
            out.swap(channel->lineBacklog);
        }
        if (channel->farEndFull.load())
            boardDuartFarEndRoom_f(*channel);
        if (!boardDuartEndpointWait_f(fd, POLLOUT, stop))
            return;
        const ssize_t sent = boardDuartEndpointWrite_f(
            fd, out.data(), std::min(out.size(), BOARD_DUART_WRITE_CHUNK));
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return;
        out.erase(0, static_cast<size_t>(sent));
    }
}

static void boardDuartReceiverStop_f(boardDuartChannelT &channel)
{
    if (channel.endpointStop < 0)
        return;
    const char stop = 0;
    while (write(channel.endpointStop, &stop, 1) < 0 && errno == EINTR) {
    }
    channel.lineReady.notify_all();
    channel.receiver.join();
    channel.writer.join();
    close(channel.endpointStop);
    close(channel.receiverStopRead);
    channel.endpointStop = -1;
    channel.receiverStopRead = -1;
}

BOOL BoardModelDuartEndpointSet(uint32_t channel, int fd)
{
    static std::mutex lock;
    if (!boardDuartChannelMap(channel))
        return FALSE;
    std::lock_guard guard(lock);
    boardDuartChannelT &state = boardDuartState().channels[channel];
    {
        std::lock_guard output(state.output);
        state.endpoint = -1;
        state.lineBacklog.clear();
        state.farEndFull = false;
    }
    boardDuartReceiverStop_f(state);
    if (fd < 0)
        return TRUE;
    std::array<int, 2> stop {};
    if (pipe(stop.data()) != 0)
        return FALSE;
    {
        std::lock_guard output(state.output);
        state.endpoint = fd;
    }
    state.receiver = std::thread(boardDuartReceiver_f, &state, fd, stop[0]);
    state.writer = std::thread(boardDuartWriter_f, &state, fd, stop[0]);
    state.endpointStop = stop[1];
    state.receiverStopRead = stop[0];
    return TRUE;
}

// ---------------------------------------------------------------- the host side

// Runs change on the channel under the DUART's lock, then delivers what
// the change let the transmitter send.
template <typename changeT>
static BOOL boardDuartHostChange_f(uint32_t channel, changeT change)
{
    if (!boardDuartChannelMap(channel))
        return FALSE;
    boardDuartChannelT &state = boardDuartState().channels[channel];
    std::string out;
    std::unique_lock guard(boardDuartState().lock);
    boardDuartPaceDue(state, out);
    change(state);
    boardDuartTransmitDrain(state, out);
    boardDuartInterruptUpdate();
    boardDuartDeliverInOrder(state, guard, out);
    return TRUE;
}

BOOL BoardModelDuartReceive(uint32_t channel, const uint8_t *bytes, uint32_t length)
{
    if (bytes == nullptr && length > 0)
        return FALSE;
    return boardDuartHostChange_f(channel, [&](boardDuartChannelT &state) {
        for (uint32_t index = 0; index < length; index++)
            boardDuartArrive_f(state, bytes[index], 0);
    });
}

BOOL BoardModelDuartErrorReceive(uint32_t channel, uint8_t byte, uint8_t errors)
{
    return boardDuartHostChange_f(channel, [&](boardDuartChannelT &state) {
        boardDuartArrive_f(state, byte,
                           errors & (BOARD_DUART_ERROR_OVERRUN | BOARD_DUART_ERROR_PARITY |
                                     BOARD_DUART_ERROR_FRAMING));
    });
}

// A break arrives as a zero byte flagged with break (not through a loopback plug).
BOOL BoardModelDuartBreakReceive(uint32_t channel)
{
    return boardDuartHostChange_f(channel, [](boardDuartChannelT &state) {
        if (!state.loopbackPlug)
            boardDuartReceivePut(state, 0, BOARD_DUART_LSR_BREAK);
    });
}

// Each input that changes sets its change bit; RI only when it goes off.
void boardDuartInputsApply(boardDuartChannelT &channel, uint8_t inputs)
{
    const uint8_t now = inputs & BOARD_DUART_MSR_INPUTS;
    const uint8_t before = channel.msr & BOARD_DUART_MSR_INPUTS;
    const uint8_t flipped = now ^ before;
    uint8_t changes = 0;
    if ((flipped & BOARD_DUART_INPUT_CTS) != 0)
        changes |= BOARD_DUART_MSR_CTS_CHANGED;
    if ((flipped & BOARD_DUART_INPUT_DSR) != 0)
        changes |= BOARD_DUART_MSR_DSR_CHANGED;
    if ((before & ~now & BOARD_DUART_INPUT_RI) != 0)
        changes |= BOARD_DUART_MSR_RING_ENDED;
    if ((flipped & BOARD_DUART_INPUT_DCD) != 0)
        changes |= BOARD_DUART_MSR_DCD_CHANGED;
    channel.msr = now | (channel.msr & BOARD_DUART_MSR_DELTAS) | changes;
}

// The usual loopback plug's wiring: RTS to CTS; DTR to DSR, DCD and RI.
void boardDuartLoopbackInputs(boardDuartChannelT &channel)
{
    if (!channel.loopbackPlug)
        return;
    uint8_t inputs = 0;
    if ((channel.mcr & BOARD_DUART_MCR_RTS) != 0)
        inputs |= BOARD_DUART_INPUT_CTS;
    if ((channel.mcr & BOARD_DUART_MCR_DTR) != 0)
        inputs |= BOARD_DUART_INPUT_DSR | BOARD_DUART_INPUT_DCD | BOARD_DUART_INPUT_RI;
    boardDuartInputsApply(channel, inputs);
}

// With a loopback plug in, the far end's inputs reach nothing.
BOOL BoardModelDuartInputsSet(uint32_t channel, uint8_t inputs)
{
    return boardDuartHostChange_f(channel, [inputs](boardDuartChannelT &state) {
        if (!state.loopbackPlug)
            boardDuartInputsApply(state, inputs);
    });
}

BOOL BoardModelDuartLoopbackSet(uint32_t channel, BOOL on)
{
    return boardDuartHostChange_f(channel, [on](boardDuartChannelT &state) {
        state.loopbackPlug = on == TRUE;
        boardDuartLoopbackInputs(state);
    });
}

BOOL BoardModelDuartPeerSpeedSet(uint32_t channel, uint32_t speed)
{
    return boardDuartHostChange_f(channel, [=](boardDuartChannelT &state) { state.peerSpeed = speed; });
}

BOOL BoardModelDuartLinesGet(uint32_t channel, boardDuartLinesT *lines)
{
    if (lines == nullptr)
        return FALSE;
    return boardDuartHostChange_f(channel, [lines](boardDuartChannelT &state) {
        lines->dtr = (state.mcr & BOARD_DUART_MCR_DTR) != 0 ? TRUE : FALSE;
        lines->rts = (state.mcr & BOARD_DUART_MCR_RTS) != 0 ? TRUE : FALSE;
        lines->breakOn = (state.lcr & BOARD_DUART_LCR_BREAK) != 0 ? TRUE : FALSE;
        lines->lcr = state.lcr;
        lines->mcr = state.mcr;
        lines->speed = boardDuartSpeedOf(state);
    });
}
