// The main loop's TTY service: received data fetched from owners that are
// polled, and one queued output buffer per session per pass written to its
// owner, paged on the way. A refused buffer stays at the head of the queue
// and is offered again when the retry timer runs out 0.5 s later.
#include <cstddef>
#include <type_traits>

#include "mono.h"
#include "tty_login.h"
#include "tty_output.h"

volatile uint32_t ttyWork_g = 0;
utlQueueT ttyInputList_g{};
utlQueueT ttyOutputList_g{};

namespace {

static_assert(std::is_standard_layout_v<ttySessionT>);

enum class writeResultT { NOTHING, WRITTEN, REFUSED, GONE };

// The lists are rings made on first use (and left empty when the module
// restarts, since every session leaves them as it goes).
utlQueueT *listOf_f(utlQueueT *head)
{
    if (head->next == nullptr)
        utlQueueInitNoLock(head);
    return head;
}

ttySessionT *sessionOfInputLink_f(utlQueueT *link)
{
    return reinterpret_cast<ttySessionT *>(reinterpret_cast<char *>(link) - offsetof(ttySessionT, inputServiceLink));
}

ttySessionT *sessionOfOutputLink_f(utlQueueT *link)
{
    return reinterpret_cast<ttySessionT *>(reinterpret_cast<char *>(link) - offsetof(ttySessionT, outputServiceLink));
}

bool queueEmpty_f(const ttySessionT *session) { return session->outputQueue.next == &session->outputQueue; }

bool pagedHere_f(const ttySessionT *session, const switchPktT *buffer)
{
    return session->connected == 0 && session->state == TTY_STATE_COMMAND && session->inputHandler == nullptr &&
           ttyOutputPageableGet(buffer) != 0;
}

// Once the queue has drained to a quarter of its limit, whoever filled it
// may send again: the peer of a connected session, else the session, once
// its lines waiting for the command processor are few too (the last of
// them to run resumes it otherwise).
void resumeCheck_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->outputBuffers > session->outputLimit / TTY_RESUME_DIVISOR)
        return;
    ttySessionT *sender = session;
    if (session->connected != 0)
        sender = session->currentSlot < TTY_CONNECTION_SLOTS
                     ? ttySessionFind(session->connections[session->currentSlot].peerTty)
                     : nullptr;
    else if (ttyLinesBackedUp(session))
        return;
    if (sender != nullptr)
        ttyInputRestart(sender);
}

void refused_f(ttySessionT *session, switchPktT *buffer, bool paged, const ttyPageCutT &cut)
{
    if (paged)
        ttyPageUndo(session, buffer, cut);
    utlQueueAppend(session->outputQueue.next, reinterpret_cast<utlQueueT *>(buffer));
    session->outputFlowState = 0;
    utlTimerStart(&session->outputRetryTimer);
}

writeResultT writeStep_f(ttySessionT *session)
{
    if (session->outputFlowState == 0 || queueEmpty_f(session) || session->moreShown != 0 ||
        session->writeFn == nullptr)
        return writeResultT::NOTHING;
    const uint32_t tty = session->ttyNumber;
    auto *buffer = reinterpret_cast<switchPktT *>(session->outputQueue.next);
    utlQueueRemove(reinterpret_cast<utlQueueT *>(buffer));
    const bool paged = pagedHere_f(session, buffer);
    // Whether the pager holds this output at page ends.
    const bool held = paged && ttyPagerHolds(session);
    ttyPageCutT cut{};
    if (paged) {
        cut = ttyPageSplit(session, buffer);
        if (cut.remainder != nullptr)
            ttyOutputQueuePushFront(session, cut.remainder);
    }
    const uint32_t accepted = session->writeFn(session->ownerContext, buffer);
    session = ttySessionFind(tty);
    if (session == nullptr) {
        if (accepted != 1)
            monoAppBufferChainFree(buffer);
        return writeResultT::GONE;
    }
    if (accepted != 1) {
        refused_f(session, buffer, paged, cut);
        resumeCheck_f(tty);
        return writeResultT::REFUSED;
    }
    --session->outputBuffers;
    // Paged output goes out at the user's pace: typing may go on at once,
    // unless typed lines still wait to run and no --More-- waits for a key.
    // Output no pager holds (page length 0, continuous) resumes typing only
    // once its queue is short, or a paste at a console with paging off would
    // fill the buffer pool with answers until the line editor drops keys.
    if (held && (session->moreShown != 0 || !ttyLinesBackedUp(session)) && !ttyInputRestart(session))
        return writeResultT::GONE;
    resumeCheck_f(tty);
    return ttySessionFind(tty) != nullptr ? writeResultT::WRITTEN : writeResultT::GONE;
}

// One session of the output pass; TRUE to keep it on the list.
bool outputServe_f(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || writeStep_f(session) != writeResultT::WRITTEN)
        return false;
    session = ttySessionFind(tty);
    if (session == nullptr || queueEmpty_f(session))
        return false;
    ttyWork_g = ttyWork_g | TTY_WORK_OUTPUT;
    return true;
}

// One session of the input pass; TRUE to keep it on the list.
bool inputServe_f(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->readFn == nullptr)
        return false;
    if (session->inputFlowState == 0) {
        ttyWork_g = ttyWork_g | TTY_WORK_INPUT;
        return true;
    }
    switchPktT *chain = session->readFn(session->ownerContext);
    if (chain == nullptr)
        return false;
    ttyReceive(tty, chain);
    ttyWork_g = ttyWork_g | TTY_WORK_INPUT;
    return ttySessionFind(tty) != nullptr;
}

// Walks the sessions on a list once. They are moved to a list of their own
// first: a session that leaves the table on the way leaves that one, and
// one queued anew meanwhile waits for the next pass.
void listPass_f(utlQueueT *head, ttySessionT *(*sessionOf)(utlQueueT *), utlQueueT ttySessionT::*link,
                bool (*serve)(uint32_t tty))
{
    utlQueueT pass;
    utlQueueInitNoLock(&pass);
    listOf_f(head);
    while (head->next != head) {
        utlQueueT *element = head->next;
        utlQueueRemove(element);
        utlQueueAppend(&pass, element);
    }
    while (pass.next != &pass) {
        utlQueueT *element = pass.next;
        utlQueueRemove(element);
        const uint32_t tty = sessionOf(element)->ttyNumber;
        if (!serve(tty))
            continue;
        if (ttySessionT *session = ttySessionFind(tty))
            utlQueueAppendUnlinked(head, &(session->*link));
    }
}

}  // namespace

void ttyOutputListAdd(ttySessionT *session)
{
    utlQueueAppendUnlinked(listOf_f(&ttyOutputList_g), &session->outputServiceLink);
}

void ttyInputListAdd(ttySessionT *session)
{
    utlQueueAppendUnlinked(listOf_f(&ttyInputList_g), &session->inputServiceLink);
}

bool ttyOutputWriteOne(ttySessionT *session)
{
    const uint32_t tty = session->ttyNumber;
    if (writeStep_f(session) != writeResultT::WRITTEN)
        return false;
    session = ttySessionFind(tty);
    return session != nullptr && !queueEmpty_f(session);
}

void ttyOutputDrain(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    while (session != nullptr && ttyOutputWriteOne(session))
        session = ttySessionFind(tty);
}

void ttyService()
{
    ttyWork_g = 0;
    listPass_f(&ttyInputList_g, sessionOfInputLink_f, &ttySessionT::inputServiceLink, inputServe_f);
    listPass_f(&ttyOutputList_g, sessionOfOutputLink_f, &ttySessionT::outputServiceLink, outputServe_f);
}

void ttySecondTick()
{
    ttySessionLimitsTick();
}
