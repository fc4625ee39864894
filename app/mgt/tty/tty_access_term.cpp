// Accessors of a session's terminal settings and state. Without a session
// a setter does nothing and a getter writes its default and returns 0.
#include "tty_int.h"

namespace {

constexpr uint8_t TERMINAL_TYPE_DEFAULT = 1;
constexpr uint8_t HISTORY_LENGTH_DEFAULT = 20;
constexpr uint8_t PAGE_LENGTH_DEFAULT = 22;
constexpr uint32_t NETMASK_HOST = 0xffffffffu;

}  // namespace

uint32_t ttyStateGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->state : TTY_STATE_COMMAND;
}

uint32_t ttyStateSet(uint32_t tty, uint32_t state)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || state > TTY_STATE_MAX)
        return TTY_STATE_COMMAND;
    session->state = static_cast<uint8_t>(state);
    return state;
}

void ttyInputHandlerSet(uint32_t tty, ttyInputHandlerT handler, uint32_t mode)
{
    if (ttySessionT *session = ttySessionFind(tty)) {
        session->inputHandler = handler;
        session->inputMode = static_cast<uint8_t>(mode);
    }
}

void ttyRawInputHandlerSet(uint32_t tty, ttyRawInputHandlerT handler)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->rawInputHandler = handler;
}

uint32_t ttyInputModeGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->inputMode : 0;
}

void ttyPromptModeSet(uint32_t tty, uint32_t mode)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (mode == TTY_PROMPT_NONE)
        utlTimerStop(&session->promptTimer);
    session->promptMode = mode == TTY_PROMPT_RESTORE ? session->savedPromptMode : static_cast<uint8_t>(mode);
}

void ttySavedPromptModeSet(uint32_t tty, uint32_t mode)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->savedPromptMode = static_cast<uint8_t>(mode);
}

uint32_t ttyPromptGet(uint32_t tty, uint8_t *mode, char **text)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    if (mode != nullptr)
        *mode = session->promptMode;
    if (text != nullptr)
        *text = session->promptMode == TTY_PROMPT_USER ? session->promptText : nullptr;
    return tty;
}

uint32_t ttyEchoGet(uint32_t tty, uint8_t *value)
{
    return ttyFieldGet(tty, value, 0, &ttySessionT::echo);
}

void ttyEchoSet(uint32_t tty, uint32_t flag)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr && flag <= 1)
        session->echo = static_cast<uint8_t>(flag);
}

uint32_t ttyAttentionGet(uint32_t tty, uint8_t *mode, uint8_t *character)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    if (mode != nullptr)
        *mode = session->attentionMode;
    if (character != nullptr)
        *character = session->attentionChar;
    return tty;
}

void ttyAttentionSet(uint32_t tty, uint8_t mode, uint8_t character)
{
    if (ttySessionT *session = ttySessionFind(tty)) {
        session->attentionMode = mode;
        session->attentionSeen = 0;
        session->attentionChar = character;
    }
}

uint32_t ttySecureGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->secure : 0;
}

uint32_t ttyTerminalTypeGet(uint32_t tty, uint8_t *value)
{
    return ttyFieldGet(tty, value, TERMINAL_TYPE_DEFAULT, &ttySessionT::terminalType);
}

void ttyTerminalTypeSet(uint32_t tty, uint8_t value)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->terminalType = value;
}

uint32_t ttyHistoryLengthGet(uint32_t tty, uint8_t *value)
{
    return ttyFieldGet(tty, value, HISTORY_LENGTH_DEFAULT, &ttySessionT::historyLength);
}

void ttyHistoryLengthSet(uint32_t tty, uint8_t value)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (value < session->historyLength)
        ttyHistoryClear(tty);
    session->historyLength = value;
}

uint32_t ttyPageLengthGet(uint32_t tty, uint8_t *value)
{
    return ttyFieldGet(tty, value, PAGE_LENGTH_DEFAULT, &ttySessionT::pageLength);
}

void ttyPageLengthSet(uint32_t tty, uint8_t value)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->pageLength = value;
}

uint32_t ttyCommandBusyGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->commandBusy : 0;
}

void ttyCommandBusySet(uint32_t tty, uint32_t busy)
{
    if (ttySessionT *session = ttySessionFind(tty)) {
        session->commandBusy = static_cast<uint8_t>(busy);
        session->commandRuns = busy != 0 ? 1 : 0;
        session->outputQuit = 0;
    }
}

void ttyCommandBusySetIfPaged(uint32_t tty, uint32_t busy)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->commandBusy = session->pageLength != 0 ? static_cast<uint8_t>(busy) : 0;
}

uint32_t ttyAddressGet(uint32_t tty, uint32_t *address, uint32_t *netmask, uint32_t *mtu)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    if (address != nullptr)
        *address = session->ipAddress;
    if (netmask != nullptr)
        *netmask = NETMASK_HOST;
    if (mtu != nullptr)
        *mtu = session->mtu;
    return tty;
}

void ttyAddressSet(uint32_t tty, uint32_t address, uint32_t mtu)
{
    if (ttySessionT *session = ttySessionFind(tty)) {
        session->ipAddress = address;
        session->mtu = mtu;
    }
}

uint32_t ttyIpxNetworkGet(uint32_t tty, uint32_t *value)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    if (value != nullptr)
        *value = session->ipxNetwork;
    return tty;
}

void ttyIpxNetworkSet(uint32_t tty, uint32_t value)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->ipxNetwork = value;
}

void ttyLineGet(uint32_t tty, char **text, uint32_t *length)
{
    ttySessionT *session = ttySessionFind(tty);
    ttyLineT *line = session != nullptr ? session->lineBuffer : nullptr;
    const bool edited = line != nullptr && line->length != 0;
    if (text != nullptr)
        *text = edited ? line->text : nullptr;
    if (length != nullptr)
        *length = edited ? line->length : 0;
}
