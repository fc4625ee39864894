// The session table: records by TTY number, their allocation with every
// field at its initial value, and owners attaching sessions.
#include <cstring>

#include "shim_asyn.h"
#include "tty_int.h"
#include "user.h"

std::array<ttySessionT *, TTY_TABLE_SIZE> ttySessionTable_g{};

namespace {

// Initial values of session fields that differ from zero.
constexpr uint16_t OUTPUT_LIMIT_INITIAL = 8;
constexpr uint32_t MTU_INITIAL = 1500;
constexpr uint8_t ATTENTION_BREAK = 1;
constexpr uint8_t ATTENTION_CHAR_INITIAL = 0x10;  // Control-P
constexpr uint8_t EDIT_MODE_INSERT = 1;
constexpr uint8_t PROMPT_FLAGS_INITIAL = 1;

void outputRetryExpiry_f(uintptr_t tty) { ttyOutputRetry(static_cast<uint32_t>(tty)); }
// The redraw after unsolicited output; while a line entered waits to run,
// the prompt after its answer is that redraw.
void promptExpiry_f(uintptr_t tty)
{
    const ttySessionT *session = ttySessionFind(static_cast<uint32_t>(tty));
    if (session != nullptr && session->linesQueued == 0)
        ttyLineRedisplay(static_cast<uint32_t>(tty));
}
void closeDelayExpiry_f(uintptr_t tty) { ttyCloseDelayExpiry(static_cast<uint32_t>(tty)); }
void loginExpiry_f(uintptr_t tty) { ttySessionEnd(static_cast<uint32_t>(tty)); }
void lockoutExpiry_f(uintptr_t tty) { userLockoutDeviceEnd(static_cast<uint32_t>(tty)); }
void secureDelayExpiry_f(uintptr_t tty) { ttySecureDelayExpiry(static_cast<uint32_t>(tty)); }
void idleExpiry_f(uintptr_t tty) { ttyIdleTimerExpiry(static_cast<uint32_t>(tty)); }

void timersSetUp_f(ttySessionT *session, uint32_t tty)
{
    utlTimerInitInQueue(&session->outputRetryTimer, &ttyOutputRetryQueue_g, outputRetryExpiry_f, tty);
    utlTimerInitInQueue(&session->promptTimer, &ttyPromptQueue_g, promptExpiry_f, tty);
    utlTimerInitInQueue(&session->closeDelayTimer, &ttyCloseDelayQueue_g, closeDelayExpiry_f, tty);
    utlTimerInitInQueue(&session->loginTimer, &ttyLoginQueue_g, loginExpiry_f, tty);
    utlTimerInitInQueue(&session->lockoutTimer, &ttyLockoutQueue_g, lockoutExpiry_f, tty);
    utlTimerInitInQueue(&session->secureDelayTimer, &ttySecurityQueue_g, secureDelayExpiry_f, tty);
    // Until an owner attaches, the idle timer waits on the common queue.
    utlTimerInitInQueue(&session->idleTimer, &ttyIdleQueue_g, idleExpiry_f, tty);
}

// Every field at its initial value; what the defaults seed comes from them.
ttySessionT *recordMake_f(uint32_t tty)
{
    auto *session = static_cast<ttySessionT *>(utlFreeListGetZeroed(&ttySessionFreeList_g));
    session->ttyNumber = tty;
    ttySessionTable_g[tty] = session;
    utlQueueInitNoLock(&session->outputQueue);
    utlQueueInitNoLock(&session->history);
    timersSetUp_f(session, tty);
    session->currentSlot = TTY_SLOT_NONE;
    session->outputLimit = OUTPUT_LIMIT_INITIAL;
    session->inputFlowState = 1;
    session->outputFlowState = 1;
    session->state = TTY_STATE_COMMAND;
    session->terminalType = static_cast<uint8_t>(ttyDefaults_g.terminalType);
    session->idleTimeout = TTY_IDLE_NONE;
    session->promptFlags = PROMPT_FLAGS_INITIAL;
    static_assert(sizeof session->promptText == sizeof ttyDefaults_g.promptText);
    std::memcpy(session->promptText, ttyDefaults_g.promptText, sizeof session->promptText);
    session->promptText[TTY_TEXT_MAX] = '\0';
    session->echo = 1;
    session->attentionMode = ATTENTION_BREAK;
    session->attentionChar = ATTENTION_CHAR_INITIAL;
    session->editMode = EDIT_MODE_INSERT;
    session->historyLength = static_cast<uint8_t>(ttyDefaults_g.historyLength);
    session->pageLength = static_cast<uint8_t>(ttyDefaults_g.pageLength);
    session->inputMode = TTY_INPUT_MODE_LOGIN;
    session->secure = static_cast<uint8_t>(ttyDefaults_g.secure & 0xff);
    session->mtu = MTU_INITIAL;
    session->inputHandler = userLoginInput;
    return session;
}

bool moduleReady_f() { return ttySessionFreeList_g.magic == UTL_FREE_MAGIC; }

// The idle timer of a newly attached owner (a running one is stopped first):
// a terminal-server port's has its own timeout, off until set; everybody
// else's follows the common queue and runs when the defaults give a timeout.
void idleTimerAttach_f(ttySessionT *session)
{
    utlTimerStop(&session->idleTimer);
    const uintptr_t tty = session->ttyNumber;
    if (session->ownerModule == TTY_OWNER_TERMINAL_SERVER) {
        session->idleTimeout = TTY_IDLE_NONE;
        utlTimerInitInQueue(&session->idleTimer, &ttyPortIdleQueue_g, idleExpiry_f, tty);
        utlTimerTimeoutSet(&session->idleTimer, TTY_IDLE_TICKS_NEVER);
        return;
    }
    session->idleTimeout = static_cast<int32_t>(ttyDefaults_g.idleTimeout);
    utlTimerInitInQueue(&session->idleTimer, &ttyIdleQueue_g, idleExpiry_f, tty);
    if (session->idleTimeout != TTY_IDLE_NONE && session->idleTimeout != 0)
        utlTimerStart(&session->idleTimer);
}

}  // namespace

ttySessionT *ttySessionFind(uint32_t tty)
{
    return tty < TTY_TABLE_SIZE ? ttySessionTable_g[tty] : nullptr;
}

bool ttySessionUnowned(const ttySessionT *session)
{
    return session->ownerModule == 0 && session->kind == 0;
}

void ttySessionsVisit(void (*visit)(ttySessionT *session, void *context), void *context)
{
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        if (ttySessionTable_g[tty] != nullptr)
            visit(ttySessionTable_g[tty], context);
    }
}

uint32_t ttySessionUnownedMake(uint32_t tty)
{
    if (!moduleReady_f() || tty >= TTY_TABLE_SIZE || ttySessionTable_g[tty] != nullptr)
        return 0;
    ttySessionT *session = recordMake_f(tty);
    session->secure = 0;
    session->inputHandler = nullptr;
    session->inputMode = TTY_INPUT_MODE_COMMAND;
    session->promptMode = static_cast<uint8_t>(TTY_PROMPT_NONE);
    session->savedPromptMode = static_cast<uint8_t>(TTY_PROMPT_NONE);
    session->historyLength = 0;
    return tty;
}

uint32_t ttySessionAllocate(uint32_t tty)
{
    if (!moduleReady_f() || tty >= TTY_TABLE_SIZE || tty == TTY_NONE || ttySessionTable_g[tty] != nullptr)
        return 0;
    ttySessionT *session = recordMake_f(tty);
    // A remote device's user logged in at the unit the lines come from.
    if (tty >= TTY_REMOTE_FIRST)
        session->secure = 0;
    ttySecureSet(tty, session->secure);
    return tty;
}

uint32_t ttySessionAllocateNext()
{
    uint32_t tty = TTY_FIRST;
    while (tty < TTY_ATTACH_LIMIT && ttySessionTable_g[tty] != nullptr)
        ++tty;
    return tty < TTY_ATTACH_LIMIT ? ttySessionAllocate(tty) : 0;
}

uint32_t ttyFindByAsynPort(uint32_t port)
{
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        const ttySessionT *session = ttySessionTable_g[tty];
        if (session != nullptr && session->kind == TTY_KIND_ASYN && session->ownerContext == port)
            return tty;
    }
    return 0;
}

uint32_t ttyAttach(const ttySessionParamsT *params)
{
    if (params == nullptr)
        return 0;
    uint32_t tty = 0;
    if (params->kind == TTY_KIND_ASYN) {
        if (params->ownerContext >= asynPortCountGet())
            return 0;
        tty = ttyFindByAsynPort(params->ownerContext);
    }
    if (tty == 0)
        tty = ttySessionAllocateNext();
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    session->state = params->state;
    session->ownerModule = params->ownerModule;
    session->kind = params->kind;
    session->ownerContext = params->ownerContext;
    session->writeFn = params->writeFn;
    session->readFn = params->readFn;
    session->stopInputFn = params->stopInputFn;
    session->resumeInputFn = params->resumeInputFn;
    session->closeFn = params->closeFn;
    session->ownerRecord = params->ownerRecord;
    if (session->kind == TTY_KIND_NETWORK) {
        utlTimerStart(&session->loginTimer);
        session->promptMode = static_cast<uint8_t>(TTY_PROMPT_LOGIN);
        session->savedPromptMode = static_cast<uint8_t>(ttyDefaults_g.promptMode);
    }
    idleTimerAttach_f(session);
    utlTimerStop(&session->lockoutTimer);
    session->lockedOut = 0;
    session->securityPasswordTries = 0;
    session->secOffActive = 0;
    session->securityPasswordGiven = 0;
    utlTimerStop(&session->secureDelayTimer);
    session->pendingSecurityCommand = nullptr;
    return tty;
}
