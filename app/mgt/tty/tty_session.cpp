// The least session state the command processor drives: the input handler,
// the busy mark, prompt mode and echo per TTY, and the command history.
#include <deque>
#include <map>
#include <string>

#include "cmd.h"
#include "tty.h"

volatile uint32_t ttyWork_g = 0;

namespace {

constexpr uint32_t HISTORY_LENGTH_DEFAULT = 20;

struct sessionStateT {
    ttyInputHandlerT handler = nullptr;
    uint32_t inputMode = 0;
    uint32_t busy = 0;
    uint32_t promptMode = 0;
    uint32_t savedPromptMode = 0;
    bool echo = true;
    std::deque<std::string> history;
};
std::map<uint32_t, sessionStateT> sessions_f;

sessionStateT *state_f(uint32_t tty)
{
    return ttySessionExists(tty) ? &sessions_f[tty] : nullptr;
}

}  // namespace

void ttyInputHandlerSet(uint32_t tty, ttyInputHandlerT handler, uint32_t mode)
{
    if (sessionStateT *state = state_f(tty)) {
        state->handler = handler;
        state->inputMode = mode;
    }
}

uint32_t ttyCommandBusyGet(uint32_t tty)
{
    const sessionStateT *state = state_f(tty);
    return state != nullptr ? state->busy : 0;
}

void ttyCommandBusySet(uint32_t tty, uint32_t busy)
{
    if (sessionStateT *state = state_f(tty))
        state->busy = busy;
}

void ttyPromptPrint(uint32_t tty) { (void)tty; }

void ttyPromptModeSet(uint32_t tty, uint32_t mode)
{
    sessionStateT *state = state_f(tty);
    if (state == nullptr)
        return;
    if (mode == TTY_PROMPT_RESTORE) {
        state->promptMode = state->savedPromptMode;
        return;
    }
    state->savedPromptMode = state->promptMode;
    state->promptMode = mode;
}

void ttyEchoSet(uint32_t tty, bool on)
{
    if (sessionStateT *state = state_f(tty))
        state->echo = on;
}

void ttyInputLineRestore(uint32_t tty, const char *text)
{
    ttyInputStateSet(tty, text, 1);
    ttyCommandBusySet(tty, 1);
}

uint32_t ttyHistoryLengthGet(uint32_t tty)
{
    (void)tty;
    return HISTORY_LENGTH_DEFAULT;
}

void ttyHistoryAdd(uint32_t tty, const cmdQueuedCommandT *record)
{
    sessionStateT *state = state_f(tty);
    if (state == nullptr || record == nullptr)
        return;
    std::string line(record->textStart, record->length > 0 ? record->length - 1 : 0);
    if (!state->history.empty() && state->history.back() == line)
        return;
    state->history.push_back(line);
    while (state->history.size() > HISTORY_LENGTH_DEFAULT)
        state->history.pop_front();
}

void ttyService()
{
    ttyWork_g = 0;
}

void ttySecondTick() {}
