// The session table: a record per TTY number in use, owners attaching
// sessions, and the accessors the command processor and the owners use.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "cmd.h"
#include "mono.h"
#include "tty_int.h"

volatile uint32_t ttyWork_g = 0;

namespace {

constexpr uint32_t HISTORY_LENGTH_DEFAULT = 20;
// ttyAttach gives out the numbers from 16 up to, not including, this one.
constexpr uint32_t TTY_ATTACH_LIMIT = 252;

std::map<uint32_t, ttySessionT> sessions_f;
std::set<uint32_t> closed_f;

bool ttyValid_f(uint32_t tty) { return tty >= TTY_FIRST && tty < TTY_LIMIT; }

void buffersFree_f(std::deque<switchPktT *> *queue)
{
    for (switchPktT *buffer : *queue)
        monoAppBufferChainFree(buffer);
    queue->clear();
}

// The lowest number from 16 whose session no owner has attached.
uint32_t freeNumberFind_f()
{
    for (uint32_t tty = TTY_FIRST; tty < TTY_ATTACH_LIMIT; ++tty) {
        auto found = sessions_f.find(tty);
        if (closed_f.count(tty) == 0 && (found == sessions_f.end() || !found->second.attached))
            return tty;
    }
    return 0;
}

}  // namespace

bool ttySessionExists(uint32_t tty) { return ttyValid_f(tty) && closed_f.count(tty) == 0; }

void ttySessionSet(uint32_t tty, bool open)
{
    if (open) {
        closed_f.erase(tty);
    } else {
        closed_f.insert(tty);
    }
}

ttySessionT *ttySessionGet(uint32_t tty)
{
    if (!ttySessionExists(tty))
        return nullptr;
    ttySessionT &session = sessions_f[tty];
    session.ttyNumber = tty;
    return &session;
}

ttySessionT *ttySessionFind(uint32_t tty)
{
    auto found = sessions_f.find(tty);
    return found != sessions_f.end() && ttySessionExists(tty) ? &found->second : nullptr;
}

void ttySessionsVisit(void (*visit)(ttySessionT *session, void *context), void *context)
{
    for (auto &[tty, session] : sessions_f) {
        if (ttySessionExists(tty))
            visit(&session, context);
    }
}

void ttySessionsClear()
{
    for (auto &[tty, session] : sessions_f) {
        buffersFree_f(&session.outputQueue);
        buffersFree_f(&session.inputQueue);
    }
    sessions_f.clear();
    closed_f.clear();
}

uint32_t ttyModuleInit()
{
    ttySessionsClear();
    ttyWork_g = 0;
    return 0;
}

uint32_t ttyFindByAsynPort(uint32_t port)
{
    for (const auto &[tty, session] : sessions_f) {
        if (session.attached && session.kind == TTY_KIND_ASYN && session.ownerContext == port &&
            ttySessionExists(tty))
            return tty;
    }
    return 0;
}

uint32_t ttyAttach(const ttySessionParamsT *params)
{
    if (params == nullptr)
        return 0;
    uint32_t tty = params->kind == TTY_KIND_ASYN ? ttyFindByAsynPort(params->ownerContext) : 0;
    const bool reused = tty != 0;
    if (!reused)
        tty = freeNumberFind_f();
    ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr)
        return 0;
    if (!reused) {
        *session = ttySessionT{};
        session->ttyNumber = tty;
        session->promptMode = 0;
        ttyLineReset(session);
    }
    session->attached = true;
    session->state = params->state;
    session->ownerModule = params->ownerModule;
    session->kind = params->kind;
    session->ownerContext = params->ownerContext;
    session->writeFn = params->writeFn;
    return tty;
}

uint32_t ttyPrivilegeGet(uint32_t tty, uint16_t *privilege)
{
    const ttySessionT *session = ttySessionGet(tty);
    if (privilege != nullptr)
        *privilege = session != nullptr ? session->privilege : 0;
    return session != nullptr ? tty : 0;
}

void ttyPrivilegeSet(uint32_t tty, uint16_t privilege)
{
    if (ttySessionT *session = ttySessionGet(tty))
        session->privilege = privilege;
}

void ttyInputHandlerSet(uint32_t tty, ttyInputHandlerT handler, uint32_t mode)
{
    if (ttySessionT *session = ttySessionGet(tty)) {
        session->inputHandler = handler;
        session->inputMode = mode;
    }
}

uint32_t ttyCommandBusyGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionGet(tty);
    return session != nullptr ? session->commandBusy : 0;
}

void ttyCommandBusySet(uint32_t tty, uint32_t busy)
{
    if (ttySessionT *session = ttySessionGet(tty))
        session->commandBusy = busy;
}

void ttyPromptModeSet(uint32_t tty, uint32_t mode)
{
    ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr)
        return;
    if (mode == TTY_PROMPT_RESTORE) {
        session->promptMode = session->savedPromptMode;
        return;
    }
    session->savedPromptMode = session->promptMode;
    session->promptMode = static_cast<uint8_t>(mode);
}

void ttyEchoSet(uint32_t tty, bool on)
{
    if (ttySessionT *session = ttySessionGet(tty))
        session->echo = on;
}

uint32_t ttyHistoryLengthGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionGet(tty);
    return session != nullptr ? session->historyLength : HISTORY_LENGTH_DEFAULT;
}

void ttyHistoryAdd(uint32_t tty, const cmdQueuedCommandT *record)
{
    ttySessionT *session = ttySessionGet(tty);
    if (session == nullptr || record == nullptr || record->textStart == nullptr ||
        session->historyLength == 0)
        return;
    // The record's text ends with its CR, which is not part of the line.
    size_t length = record->length > 0 ? record->length - 1u : 0u;
    length = std::min<size_t>(length, TTY_LINE_MAX);
    std::string line(record->textStart, length);
    const auto sameIgnoringCase = [](const std::string &a, const std::string &b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (!session->history.empty() && sameIgnoringCase(session->history.back(), line))
        return;
    session->history.push_back(std::move(line));
    while (session->history.size() > session->historyLength)
        session->history.pop_front();
}
