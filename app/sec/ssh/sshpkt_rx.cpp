// The receive side of a session: TCP reads assembled into frames of the
// size their length field gives, a frame too big for the channel refused
// before any more buffer is taken for it, and complete frames handed to
// the check or, on an enciphered session, to the engine first.
#include "enco.h"
#include "mono.h"
#include "sshkexint.h"
#include "sshpktint.h"
#include "sys.h"
#include "tcp.h"

namespace {

constexpr const char *TRACE_EXPECTED = "\r\nSSH rxd - Expected(%u) readLen(%u)\r\n";
constexpr const char *TRACE_TOO_BIG = "\r\nSSH rxd - frameLength(%u) is bigger than MDL(%u)\r\n";
constexpr const char *TRACE_MORE = "SSH rxd - Expected(%u) FrameLength(%u) readLen(%u)\r\n";
constexpr const char *TRACE_OVER = "SSH rxd - received(%u) > expected(%u)\r\n";
constexpr const char *TRACE_EQUAL = "SSH rxd - Received == Expected(%u)\r\n";
constexpr const char *TRACE_NEXT = "SSH rxd - Expected(%u) FrameLength(%u)\r\n";

encoPacketT *last_f(encoPacketT *chain)
{
    while (chain->next != nullptr)
        chain = chain->next;
    return chain;
}

// One TCP read of at most `maximum` bytes to the end of the buffer; the
// bytes read, 0 for an error or nothing.
uint32_t read_f(sshSessionT *session, encoPacketT *buffer, uint32_t maximum)
{
    uint32_t urgent = 0;
    const int32_t count = TCP_ReceiveData(session->tcb, buffer->data + buffer->length, maximum, &urgent);
    if (count <= 0)
        return 0;
    const auto got = static_cast<uint32_t>(count);
    sshCountAdd(session, &sshCountersT::inOctets, got);
    buffer->length = static_cast<uint16_t>(buffer->length + got);
    return got;
}

// The size of the frame on the wire from its length field L: L, its
// padding and the length field (64 bits: L comes from the peer).
uint64_t expected_f(const encoPacketT *frame)
{
    uint8_t field[SSH_PKT_LENGTH_BYTES];
    sshPacketCopyOut(frame, 0, field, sizeof field);
    const uint32_t length = sshPacketBe32(field);
    return static_cast<uint64_t>(length) + sshPacketPadding(length) + SSH_PKT_LENGTH_BYTES;
}

// More bytes for the frame in progress: into its last buffer while that
// has room, else into a new buffer at the end. False when TCP had nothing.
bool readMore_f(sshSessionT *session, uint32_t wanted)
{
    encoPacketT *frame = session->rxFrame;
    encoPacketT *last = last_f(frame);
    if (last->length >= SSH_READ_MAX) {
        encoPacketT *fresh = sshPacketBufferGet();
        if (fresh == nullptr)
            return false;
        last->next = fresh;
        last = fresh;
    }
    const uint32_t room = SSH_READ_MAX - last->length;
    const uint32_t got = read_f(session, last, wanted < room ? wanted : room);
    if (got == 0) {
        // A buffer linked for this read and left empty goes again.
        if (last->length == 0 && last != frame) {
            encoPacketT *before = frame;
            while (before->next != last)
                before = before->next;
            before->next = nullptr;
            monoAppBufferFree(last);
        }
        return false;
    }
    frame->totalLength += got;
    return true;
}

// The first read of a new frame. False when TCP had nothing.
bool readFirst_f(sshSessionT *session)
{
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return false;
    const uint32_t got = read_f(session, buffer, SSH_READ_MAX);
    if (got == 0) {
        monoAppBufferFree(buffer);
        return false;
    }
    buffer->totalLength = got;
    session->rxFrame = buffer;
    session->rxExpected = 0;
    return true;
}

// Bytes a read brought beyond the frame's end move into a buffer of their
// own, the start of the next frame; nullptr when no buffer was to be had
// (the frame stays whole and the split is tried again at the next
// notification).
encoPacketT *splitExcess_f(encoPacketT *frame, uint32_t expected)
{
    const uint32_t excess = frame->totalLength - expected;
    encoPacketT *last = last_f(frame);
    encoPacketT *next = sshPacketBufferGet();
    if (next == nullptr)
        return nullptr;
    sshPutBytes(next, last->data + last->length - excess, excess);
    last->length = static_cast<uint16_t>(last->length - excess);
    frame->totalLength = expected;
    return next;
}

// Step 5: a whole frame to the check, or to the engine to be deciphered.
void frameDeliver_f(sshSessionT *session, encoPacketT *frame)
{
    if (session->protocolState == SSH_STATE_OPEN &&
        (session->serviceMode == SSH_MODE_SHELL || session->serviceMode == SSH_MODE_CMD))
        session->inputAllowed = 0;
    if (session->protocolState < SSH_STATE_AUTHEN || session->cipher == SSH_CIPHER_NONE) {
        sshMessageProcess(session, frame);
        return;
    }
    frame->user[2] = sshPacketBe32(frame->data);
    frame->data += SSH_PKT_LENGTH_BYTES;
    frame->length = static_cast<uint16_t>(frame->length - SSH_PKT_LENGTH_BYTES);
    frame->totalLength -= SSH_PKT_LENGTH_BYTES;
    if (frame->next == nullptr)
        frame->totalLength = frame->length;
    frame->priority = SSH_PKT_PRIORITY_ENGINE;
    if (session->channelState == SSH_CHANNEL_STATE_UP && encoDecode(session->channel, frame, nullptr) == 1) {
        sshCount(session, &sshCountersT::encoDecodeStart);
        return;
    }
    sshCount(session, &sshCountersT::encoDecodeFail);
    encoPacketChainFree(frame);
}

// The session may not read on: disconnected, receive disabled meanwhile
// (a key exchange waiting for the engine), or input paused for the TTY.
bool stopped_f(const sshSessionT *session)
{
    return sshSessionValid(session) == 0 || session->rxEnabled == 0 || session->tcb == nullptr;
}

// A disconnecting session reads nothing more, but takes what arrives and
// drops it: left in TCP, the peer's data (an upload cut short) would fill
// the window and hold the peer's close, and the slot, behind it.
void discard_f(sshSessionT *session)
{
    uint8_t scratch[SSH_TCP_WINDOW];
    uint32_t urgent = 0;
    while (TCP_ReceiveData(session->tcb, scratch, sizeof scratch, &urgent) > 0) {
    }
}

void tooBig_f(sshSessionT *session, uint64_t expected)
{
    const auto shown = static_cast<uint32_t>(expected > 0xFFFFFFFFu ? 0xFFFFFFFFu : expected);
    sshDebugPrint(SSH_DEBUG_SSH, TRACE_TOO_BIG, shown, SSH_FRAME_MAX);
    encoPacketChainFree(session->rxFrame);
    session->rxFrame = nullptr;
    session->rxExpected = 0;
    session->rxEnabled = 0;
    sshDisconnect(session, SSH_REASON_FRAME_TOO_BIG);
}

}  // namespace

void sshReceiveRun(sshSessionT *session)
{
    if (sshSessionValid(session) == 0)
        return;
    // Every notification counts as the peer's activity, read or not.
    session->lastRxTime = sysUptimeTicksGet();
    if (session->disconnecting != 0 && session->tcb != nullptr) {
        discard_f(session);
        return;
    }
    if (stopped_f(session))
        return;
    if (session->protocolState == SSH_STATE_INITIAL) {
        sshIdentReceive(session);
        return;
    }
    if (session->protocolState == SSH_STATE_OPEN &&
        (session->serviceMode == SSH_MODE_SHELL || session->serviceMode == SSH_MODE_CMD) &&
        session->inputAllowed == 0) {
        sshTtyFlowService(session);
        return;
    }
    while (!stopped_f(session)) {
        if (session->rxFrame == nullptr && !readFirst_f(session))
            return;
        encoPacketT *frame = session->rxFrame;
        // Until the length field is whole the frame's size is unknown.
        while (session->rxExpected == 0) {
            if (frame->totalLength >= SSH_PKT_LENGTH_BYTES) {
                const uint64_t expected = expected_f(frame);
                if (expected > SSH_FRAME_MAX) {
                    tooBig_f(session, expected);
                    return;
                }
                session->rxExpected = static_cast<uint32_t>(expected);
                sshDebugPrint(SSH_DEBUG_SSH, TRACE_EXPECTED, session->rxExpected, frame->totalLength);
            } else if (!readMore_f(session, SSH_PKT_LENGTH_BYTES - frame->totalLength)) {
                return;
            }
        }
        const uint32_t expected = session->rxExpected;
        while (frame->totalLength < expected) {
            const uint32_t before = frame->totalLength;
            if (!readMore_f(session, expected - frame->totalLength))
                return;
            sshDebugPrint(SSH_DEBUG_SSH, TRACE_MORE, expected, frame->totalLength, frame->totalLength - before);
        }
        encoPacketT *next = nullptr;
        if (frame->totalLength > expected) {
            sshDebugPrint(SSH_DEBUG_SSH, TRACE_OVER, frame->totalLength, expected);
            next = splitExcess_f(frame, expected);
            if (next == nullptr)
                return;
        }
        sshDebugPrint(SSH_DEBUG_SSH, TRACE_EQUAL, expected);
        // The next frame is the session's before this one is handed on, so
        // a session ended by its handler frees it with the session.
        session->rxFrame = next;
        session->rxExpected = 0;
        frameDeliver_f(session, frame);
        if (next != nullptr && !stopped_f(session) && next->totalLength >= SSH_PKT_LENGTH_BYTES)
            sshDebugPrint(SSH_DEBUG_SSH, TRACE_NEXT, static_cast<uint32_t>(expected_f(next)), next->totalLength);
    }
}

void sshReceive(tcpTcbT *tcb)
{
    auto *session = static_cast<sshSessionT *>(tcb->userData);
    if (session == nullptr || sshSessionValid(session) == 0 || session->tcb != tcb)
        return;
    sshReceiveRun(session);
}

void sshPacketDecodeDone(sshSessionT *session, encoPacketT *output)
{
    if (output == nullptr)
        return;
    // A frame deciphered after input was refused (a disconnect begun while
    // it was in the engine) is not acted on; it may hold a password.
    if (session->rxEnabled == 0) {
        sshHandedFree(output, nullptr, nullptr);
        return;
    }
    if (sshPacketLengthRestore(output) == 0) {
        sshPacketWipeFree(output);
        sshCount(session, &sshCountersT::encoDecodeFail);
        return;
    }
    sshMessageProcess(session, output);
}
