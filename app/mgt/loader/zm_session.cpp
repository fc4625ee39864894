// ZMODEM sessions: the queue of running sessions, their start and end,
// the port's input handler, and the loader's two-call stop.
#include <cstdlib>
#include <cstring>

#include "loaderint.h"
#include "shim_asyn.h"
#include "tty.h"
#include "utlpkt.h"
#include "utlmsg.h"
#include "zmint.h"

namespace {

zmSessionT *sessions_f = nullptr;

void unlink_f(zmSessionT *session)
{
    if (session->prev != nullptr)
        session->prev->next = session->next;
    else if (sessions_f == session)
        sessions_f = session->next;
    if (session->next != nullptr)
        session->next->prev = session->prev;
    session->next = nullptr;
    session->prev = nullptr;
}

void free_f(zmSessionT *session)
{
    utlTimerStop(&session->timer);
    utlTimerStop(&session->endDelay);
    unlink_f(session);
    monoAppBufferFree(session);
}

// The port goes back to its terminal session.
void portBack_f(uint32_t tty)
{
    ttyRawInputHandlerSet(tty, nullptr);
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    loader_g.current.asynPort = LOADER_ASYN_NONE;
}

// The end delay of a stop has run out: the loader's service makes the
// second call.
void endDelayExpired_f(uintptr_t argument)
{
    auto *session = reinterpret_cast<zmSessionT *>(argument);
    if (!zmSessionAlive(session))
        return;
    session->stopDue = 1;
    loaderWork_g = loaderWork_g | LOADER_WORK_STOP;
}

zmSessionT *sessionOfLoaderPort_f()
{
    if (loader_g.current.asynPort == LOADER_ASYN_NONE)
        return nullptr;
    for (zmSessionT *session = sessions_f; session != nullptr; session = session->next) {
        if (session->port == loader_g.current.asynPort)
            return session;
    }
    return nullptr;
}

void stopSecond_f(zmSessionT *session)
{
    const uint32_t tty = session->tty;
    asynLineReceiveRestart(session->port);
    free_f(session);
    zmLoaderStopRelease();
    portBack_f(tty);
    ttyPromptPrint(tty);
}

}  // namespace

uint32_t zmInit()
{
    sessions_f = nullptr;
    return zmTimerQueueInit();
}

zmSessionT *zmSessionTake(utlPrintHandleT handle, uint32_t port, uint32_t tty)
{
    auto *session = static_cast<zmSessionT *>(monoAppBufferTryGet());
    if (session == nullptr)
        return nullptr;
    std::memset(static_cast<void *>(session), 0, sizeof *session);
    session->handle = handle;
    session->port = port;
    session->tty = tty;
    session->garbageBase = zmLineSpeedGet(port) + ZM_RECEIVE_WINDOW;
    session->garbage = session->garbageBase;
    session->reload = ZM_RELOAD_NORMAL;
    session->answerType = ZM_ZRINIT;
    zmTimerInit(session);
    utlTimerInit(&session->endDelay, UTL_TIMER_TICK_1S, endDelayExpired_f, reinterpret_cast<uintptr_t>(session));
    utlTimerTimeoutSet(&session->endDelay, ZM_END_DELAY_TICKS);
    session->next = sessions_f;
    if (sessions_f != nullptr)
        sessions_f->prev = session;
    sessions_f = session;
    loader_g.asynTransfer = 1;
    return session;
}

zmSessionT *zmSessionFindByTty(uint32_t tty)
{
    for (zmSessionT *session = sessions_f; session != nullptr; session = session->next) {
        if (session->tty == tty)
            return session;
    }
    return nullptr;
}

bool zmSessionAlive(const zmSessionT *session)
{
    for (const zmSessionT *each = sessions_f; each != nullptr; each = each->next) {
        if (each == session)
            return true;
    }
    return false;
}

uint32_t zmLineSpeedGet(uint32_t port)
{
    uint8_t index = 0;
    if (asynLineSpeedGet(port, &index) != ASYN_OK || index == 0 || index >= ASYN_SPEED_NAME_COUNT)
        return ZM_LINE_SPEED_DEFAULT;
    const uint32_t speed = static_cast<uint32_t>(std::strtoul(asynSpeedNames_g[index], nullptr, 10));
    return speed != 0 ? speed : ZM_LINE_SPEED_DEFAULT;
}

void zmSessionEnd(zmSessionT *session, bool success, uint32_t number, const char *argument)
{
    if (session->ending != 0)
        return;
    session->ending = 1;
    if (!success)
        zmTextSend(session, ZM_CANCEL_TEXT, sizeof ZM_CANCEL_TEXT - 1);
    const uint32_t tty = session->tty;
    char text[ZM_PATH_MAX + 1] = "";
    if (argument != nullptr) {
        std::strncpy(text, argument, ZM_PATH_MAX);
        text[ZM_PATH_MAX] = '\0';
    }
    portBack_f(tty);
    free_f(session);
    if (number != 0) {
        const uint32_t severity = success || number == LOADER_MSG_FILE_SKIPPED ? UTL_MSG_SEVERITY_INFO
                                                                              : UTL_MSG_SEVERITY_ERROR;
        loaderReport(severity, number, argument != nullptr ? reinterpret_cast<uintptr_t>(text) : 0);
    }
    zmLoaderEnd(success);
}

uint32_t zmStop(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    zmSessionT *session = sessionOfLoaderPort_f();
    if (session == nullptr)
        return 0;
    // The service takes the work bit before it calls: the session knows
    // its delay has run out.
    if (session->stopDue != 0 || (loaderWork_g & LOADER_WORK_STOP) != 0) {
        stopSecond_f(session);
        return 0;
    }
    if (session->stopping != 0)
        return 0;
    session->stopping = 1;
    zmTextSend(session, ZM_CANCEL_TEXT, sizeof ZM_CANCEL_TEXT - 1);
    zmParseIdle(session);
    zmLoaderStopClean(number, a1, a2, a3);
    utlTimerStart(&session->endDelay);
    return 0;
}

uint32_t zmInputHandler(uint32_t tty, uint32_t reserved, const switchPktT *chain)
{
    (void)reserved;
    zmSessionT *session = zmSessionFindByTty(tty);
    if (session == nullptr)
        return 0;
    zmTimerStop(session);
    session->cut = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        for (uint32_t i = 0; buffer->data != nullptr && i < buffer->length; ++i) {
            zmFrameInput(session, buffer->data[i]);
            if (!zmSessionAlive(session))
                return 0;
            if (session->cut != 0) {
                zmEchoFlush(session);
                return 0;
            }
        }
    }
    zmEchoFlush(session);
    if (session->parse != ZM_PARSE_IDLE)
        zmTimerStart(session);
    return 0;
}
