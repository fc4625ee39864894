// Output to a session's owner: text becomes pool-buffer packets on the
// session's output queue, and the main loop's service offers them to the
// owner's write routine one buffer per session per pass. A refused buffer
// stays at the head of the queue and is offered again after the next
// second's step.
#include <cstring>

#include "mono.h"
#include "tty_int.h"

namespace {

// Unsolicited output to a session holding more buffers than this is dropped.
constexpr size_t OUTPUT_QUEUE_UNSOLICITED_MAX = 512;

switchPktT *outputBufferMake_f(const char *text, uint32_t length)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, text, length);
    buffer->length = static_cast<uint16_t>(length);
    return buffer;
}

// The input edit of one session's next received buffer; TRUE when more wait.
bool inputEditOne_f(ttySessionT *session)
{
    if (session->inputQueue.empty())
        return false;
    switchPktT *buffer = session->inputQueue.front();
    session->inputQueue.pop_front();
    const bool more = !session->inputQueue.empty();
    const uint32_t tty = session->ttyNumber;
    ttyInputEdit(session, buffer);
    monoAppBufferChainFree(buffer);
    // The line's command may have ended the session.
    return more && ttySessionGet(tty) != nullptr;
}

void serviceOne_f(ttySessionT *session, void *)
{
    if (inputEditOne_f(session))
        ttyWork_g = ttyWork_g | TTY_WORK_INPUT;
    if (ttyOutputWriteOne(session))
        ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

void outputRetry_f(ttySessionT *session, void *)
{
    if (session->outputFlowState)
        return;
    session->outputFlowState = true;
    if (!session->outputQueue.empty())
        ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

}  // namespace

void ttyOutputText(ttySessionT *session, const char *text, uint32_t length)
{
    if (session->writeFn == nullptr) {
        ttyOutputRecord(session->ttyNumber, text, length);
        return;
    }
    while (length > 0) {
        if (session->outputQueue.size() > OUTPUT_QUEUE_UNSOLICITED_MAX && session->commandBusy == 0)
            return;
        const uint32_t piece = length < TTY_OUTPUT_TEXT_MAX ? length : TTY_OUTPUT_TEXT_MAX;
        session->outputQueue.push_back(outputBufferMake_f(text, piece));
        text += piece;
        length -= piece;
    }
    ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
}

bool ttyOutputWriteOne(ttySessionT *session)
{
    if (!session->outputFlowState || session->outputQueue.empty() || session->writeFn == nullptr)
        return false;
    switchPktT *buffer = session->outputQueue.front();
    session->outputQueue.pop_front();
    if (session->writeFn(session->ownerContext, buffer) != 1) {
        session->outputQueue.push_front(buffer);
        session->outputFlowState = false;
        return false;
    }
    return !session->outputQueue.empty();
}

void ttyService()
{
    ttyWork_g = 0;
    ttySessionsVisit(serviceOne_f, nullptr);
}

void ttySecondTick()
{
    ttySessionsVisit(outputRetry_f, nullptr);
}
