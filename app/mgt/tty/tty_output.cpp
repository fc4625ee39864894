// Output to a session's owner: text becomes pool-buffer packets on the
// session's output queue, and the main loop's service offers them to the
// owner's write routine one buffer per session per pass. A refused buffer
// stays at the head of the queue and is offered again after the next
// second's step.
#include <cstring>

#include "mono.h"
#include "tty_int.h"
#include "tty_login.h"

volatile uint32_t ttyWork_g = 0;

namespace {

// Unsolicited output to a session holding more buffers than this is dropped.
constexpr uint32_t OUTPUT_QUEUE_UNSOLICITED_MAX = 512;

static_assert(offsetof(switchPktT, next) == 0 && offsetof(switchPktT, prev) == sizeof(void *),
              "a packet's first two words are its queue links");

utlQueueT *linkOf_f(switchPktT *buffer) { return reinterpret_cast<utlQueueT *>(buffer); }

bool queueEmpty_f(const ttySessionT *session) { return session->outputQueue.next == &session->outputQueue; }

switchPktT *outputBufferMake_f(const char *text, uint32_t length)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, text, length);
    buffer->length = static_cast<uint16_t>(length);
    return buffer;
}

void serviceOne_f(ttySessionT *session, void *)
{
    if (ttyOutputWriteOne(session))
        ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

void outputRetry_f(ttySessionT *session, void *)
{
    if (session->outputFlowState == 0)
        ttyOutputRetry(session->ttyNumber);
}

}  // namespace

void ttyOutputText(ttySessionT *session, const char *text, uint32_t length)
{
    if (session->writeFn == nullptr) {
        ttyOutputRecord(session->ttyNumber, text, length);
        return;
    }
    while (length > 0) {
        if (session->outputBuffers > OUTPUT_QUEUE_UNSOLICITED_MAX && session->commandBusy == 0)
            return;
        const uint32_t piece = length < TTY_OUTPUT_TEXT_MAX ? length : TTY_OUTPUT_TEXT_MAX;
        utlQueueAppend(&session->outputQueue, linkOf_f(outputBufferMake_f(text, piece)));
        ++session->outputBuffers;
        text += piece;
        length -= piece;
    }
    ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

void ttyOutputQueueFree(ttySessionT *session)
{
    utlQueueFreeAll(&session->outputQueue);
    session->outputBuffers = 0;
}

bool ttyOutputWriteOne(ttySessionT *session)
{
    if (session->outputFlowState == 0 || queueEmpty_f(session) || session->writeFn == nullptr)
        return false;
    auto *buffer = reinterpret_cast<switchPktT *>(session->outputQueue.next);
    utlQueueRemove(linkOf_f(buffer));
    --session->outputBuffers;
    if (session->writeFn(session->ownerContext, buffer) != 1) {
        // Back at the head, to be offered first when the owner takes output again.
        utlQueueAppend(session->outputQueue.next, linkOf_f(buffer));
        ++session->outputBuffers;
        session->outputFlowState = 0;
        return false;
    }
    return !queueEmpty_f(session);
}

void ttyOutputRetry(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->outputFlowState = 1;
    if (!queueEmpty_f(session))
        ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

void ttyService()
{
    ttyWork_g = 0;
    ttySessionsVisit(serviceOne_f, nullptr);
}

void ttySecondTick()
{
    ttySessionsVisit(outputRetry_f, nullptr);
    ttySessionLimitsTick();
}
