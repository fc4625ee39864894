// PURGE PING: the stored defaults back to their built-in values, every poll
// disabled, and every ping and trace session ended and freed, their owners
// told who purged them.
#include "pingcmd.h"
#include "pingcmdint.h"
#include "pingpoll.h"
#include "tty.h"

namespace {

constexpr uint32_t NO_CALLER_f = 0xFFFFFFFF;

// Whether the owner of a session is told of a purge by the caller: a
// terminal other than the caller's (poll samples print nothing).
bool isOtherUser_f(uint32_t caller, uint32_t owner)
{
    return caller != NO_CALLER_f && owner != caller && owner < PING_OWNER_POLL_BASE;
}

template <typename SessionT>
bool otherUserFound_f(utlQueueT *head, uint32_t caller)
{
    for (const utlQueueT *at = head->next; at != head; at = at->next)
        if (isOtherUser_f(caller, reinterpret_cast<const SessionT *>(at)->owner))
            return true;
    return false;
}

void purgedTell_f(uint32_t caller, uint32_t owner, const char *what)
{
    if (!isOtherUser_f(caller, owner))
        return;
    char *description = nullptr;
    const char *login = ttyNamesGet(caller, &description);
    pingMsg(owner, UTL_MSG_SEVERITY_WARNING, PING_MSG_PURGED, what, caller, login != nullptr ? login : "");
}

void pingSessionsPurge_f(uint32_t caller)
{
    for (utlQueueT *at = pingSessions_g.next; at != &pingSessions_g;) {
        auto *session = reinterpret_cast<pingSessionT *>(at);
        at = at->next;
        const uint32_t owner = session->owner;
        purgedTell_f(caller, owner, "PING");
        if (session->result != nullptr && session->result->active != 0)
            pingFinish(owner, PING_MSG_ABORTED);
        pingSessionFree(session);
    }
}

void traceSessionsPurge_f(uint32_t caller)
{
    for (utlQueueT *at = traceSessions_g.next; at != &traceSessions_g;) {
        auto *session = reinterpret_cast<traceSessionT *>(at);
        at = at->next;
        const uint32_t owner = session->owner;
        purgedTell_f(caller, owner, "TRACE");
        if (session->result != nullptr && session->result->active != 0)
            traceFinish(owner, PING_MSG_ABORTED);
        traceSessionFree(session);
    }
}

}  // namespace

uint32_t pingPurge(uint32_t caller, uint32_t totally)
{
    // Without TOTALLY nothing is taken from another user's terminal: the
    // purge goes ahead only while no other terminal has a ping or trace.
    if (totally == 0 && (otherUserFound_f<pingSessionT>(&pingSessions_g, caller) ||
                         otherUserFound_f<traceSessionT>(&traceSessions_g, caller))) {
        if (caller < PING_OWNER_POLL_BASE)
            pingMsg(caller, UTL_MSG_SEVERITY_ERROR, PING_MSG_OTHER_USERS);
        return 1;
    }
    pingDefaultsInit();
    pingPollDisableAll();
    pingSessionsPurge_f(caller);
    traceSessionsPurge_f(caller);
    return 0;
}

void pingPurgeAll()
{
    pingPurge(NO_CALLER_f, 1);
}

int32_t pingCmdPurge(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t totally = pingCmdBlock(context)->isGiven[PING_P_TOTALLY];
    if (pingPurge(context->handle, totally) != 0)
        return 0;
    pingMsg(context->handle, UTL_MSG_SEVERITY_INFO, PING_MSG_SUCCESS);
    return 1;
}
