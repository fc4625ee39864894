// Output to a session's owner: text and forwarded data become pool-buffer
// packets on the output queue of the session that shows them, and the main
// loop's service offers them to the owner's write routine. Flow control
// counts buffers: a sender's input stops while the queue it fills is long.
#include <cstring>

#include "mono.h"
#include "tty_output.h"

namespace {

static_assert(offsetof(switchPktT, next) == 0 && offsetof(switchPktT, prev) == sizeof(void *),
              "a packet's first two words are its queue links");

utlQueueT *linkOf_f(switchPktT *buffer) { return reinterpret_cast<utlQueueT *>(buffer); }

bool queueEmpty_f(const ttySessionT *session) { return session->outputQueue.next == &session->outputQueue; }

// A session no owner writes for keeps what it is sent in its output record.
void recordChain_f(ttySessionT *session, switchPktT *chain)
{
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (buffer->data != nullptr && buffer->length != 0)
            ttyOutputRecord(session->ttyNumber, reinterpret_cast<const char *>(buffer->data), buffer->length);
    }
    monoAppBufferChainFree(chain);
}

// Appends the chain to the session's queue; FALSE when it went to the
// output record instead.
bool append_f(ttySessionT *session, switchPktT *chain)
{
    if (session->writeFn == nullptr) {
        recordChain_f(session, chain);
        return false;
    }
    utlQueueAppend(&session->outputQueue, linkOf_f(chain));
    ++session->outputBuffers;
    ttyOutputListAdd(session);
    ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
    return true;
}

// Data typed on a connected session goes to the peer of its current slot.
void forwardToPeer_f(ttySessionT *sender, switchPktT *chain)
{
    ttySessionT *receiver = nullptr;
    if (sender->currentSlot < TTY_CONNECTION_SLOTS)
        receiver = ttySessionFind(sender->connections[sender->currentSlot].peerTty);
    if (receiver == nullptr || receiver->connected == 0 ||
        receiver->outputBuffers >= TTY_FORWARD_LIMIT_FACTOR * receiver->outputLimit) {
        monoAppBufferChainFree(chain);
        return;
    }
    if (append_f(receiver, chain) && receiver->outputBuffers > receiver->outputLimit)
        ttyInputStop(sender);
}

void queueOwn_f(ttySessionT *session, switchPktT *chain)
{
    if (session->outputBuffers > TTY_OUTPUT_UNSOLICITED_MAX && session->commandBusy == 0) {
        monoAppBufferChainFree(chain);
        return;
    }
    if (!append_f(session, chain))
        return;
    const bool command = session->state == TTY_STATE_COMMAND;
    // Unsolicited output breaks into a partly typed line: prompt and line
    // are shown again once it has stopped for a moment.
    if (command && session->commandBusy == 0)
        utlTimerStart(&session->promptTimer);
    // The output of a command the user has just entered never holds up
    // the user's own typing.
    if (session->outputBuffers > session->outputLimit && !(command && session->lineSubmitted != 0))
        ttyInputStop(session);
}

}  // namespace

bool ttyOutputPoolShort()
{
    return monoAppBufferFreeCountGet() <= monoAppBufferLevel2Get() + monoAppBufferLevel3Get();
}

switchPktT *ttyOutputBufferMake(const char *text, uint32_t length)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    const uint32_t taken = length < TTY_OUTPUT_TEXT_MAX ? length : TTY_OUTPUT_TEXT_MAX;
    if (taken != 0)
        std::memcpy(buffer->data, text, taken);
    buffer->length = static_cast<uint16_t>(taken);
    return buffer;
}

void ttyOutputQueuePushFront(ttySessionT *session, switchPktT *buffer)
{
    utlQueueAppend(session->outputQueue.next, linkOf_f(buffer));
    ++session->outputBuffers;
}

void ttyConnectionForward(uint32_t tty, switchPktT *chain)
{
    if (chain == nullptr)
        return;
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr) {
        monoAppBufferChainFree(chain);
        return;
    }
    if (session->connected != 0)
        forwardToPeer_f(session, chain);
    else if (session->state == TTY_STATE_BUSY)
        monoAppBufferChainFree(chain);
    else
        queueOwn_f(session, chain);
}

void ttyOutputText(ttySessionT *session, const char *text, uint32_t length)
{
    const uint32_t tty = session->ttyNumber;
    while (length > 0) {
        const uint32_t piece = length < TTY_OUTPUT_TEXT_MAX ? length : TTY_OUTPUT_TEXT_MAX;
        ttyConnectionForward(tty, ttyOutputBufferMake(text, piece));
        text += piece;
        length -= piece;
    }
}

void ttyOutputOwnText(ttySessionT *session, const char *text, uint32_t length)
{
    while (length > 0) {
        const uint32_t piece = length < TTY_OUTPUT_TEXT_MAX ? length : TTY_OUTPUT_TEXT_MAX;
        switchPktT *buffer = ttyOutputBufferMake(text, piece);
        if (session->state == TTY_STATE_BUSY || session->outputBuffers > TTY_OUTPUT_UNSOLICITED_MAX)
            monoAppBufferChainFree(buffer);
        else
            append_f(session, buffer);
        text += piece;
        length -= piece;
    }
}

void ttyInputStop(ttySessionT *session)
{
    if (session->inputFlowState == 0 || session->moreShown != 0)
        return;
    session->inputFlowState = 0;
    if (session->stopInputFn != nullptr)
        session->stopInputFn(session->ownerContext);
}

bool ttyInputRestart(ttySessionT *session)
{
    if (session->inputFlowState != 0)
        return true;
    session->inputFlowState = 1;
    const uint32_t tty = session->ttyNumber;
    if (session->resumeInputFn == nullptr) {
        ttyInputResume(tty);
        return true;
    }
    session->resumeInputFn(session->ownerContext);
    return ttySessionFind(tty) != nullptr;
}

void ttyCommandQueued(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->linesQueued < UINT16_MAX)
        ++session->linesQueued;
    if (session->linesQueued > session->outputLimit)
        ttyInputStop(session);
}

bool ttyLinesBackedUp(const ttySessionT *session)
{
    return session->linesQueued > session->outputLimit / TTY_RESUME_DIVISOR;
}

// A line queued for a session that has since been made anew counts for
// nobody. Input resumes here when the output queue is short too, or when
// --More-- waits for the user; otherwise the output pass resumes it.
void ttyCommandDone(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->linesQueued != 0)
        --session->linesQueued;
    if (session->inputFlowState != 0 || session->connected != 0 || ttyLinesBackedUp(session))
        return;
    if (session->moreShown != 0 || session->outputBuffers <= session->outputLimit / TTY_RESUME_DIVISOR)
        ttyInputRestart(session);
}

void ttyInputResume(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    ttyInputListAdd(session);
    ttyWork_g = ttyWork_g | TTY_WORK_INPUT;
}

void ttyOutputRetry(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    utlTimerStop(&session->outputRetryTimer);
    session->outputFlowState = 1;
    if (queueEmpty_f(session))
        return;
    ttyOutputListAdd(session);
    ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

void ttyOutputQueueFree(ttySessionT *session)
{
    utlQueueFreeAll(&session->outputQueue);
    session->outputBuffers = 0;
}

uint32_t ttyOutputQueueFlush(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty))
        ttyOutputQueueFree(session);
    return 0;
}

uint32_t ttyOutputAbortedGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->outputAborted : 0;
}

void ttyOutputAbortedClear(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->outputAborted = 0;
}

uint32_t ttyOutputBacklogGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->writeFn == nullptr)
        return 0;
    return session->outputBuffers > session->outputLimit || ttyOutputPoolShort() ? 1 : 0;
}

uint32_t ttyOutputQuitGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->outputQuit : 0;
}
