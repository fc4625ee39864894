// Prompts: each session shows the prompt of its mode, printed after output
// has finished or written into the echo when the line editor redraws. The
// columns the prompt took are kept, as the editor's cursor counts from
// there.
#include <algorithm>
#include <array>
#include <cstring>

#include "mono.h"
#include "shim_file.h"
#include "tty_input.h"
#include "utlprint.h"
#include "utlsprint.h"

std::array<char *, TTY_LIMIT> ttyServerPrompt_g{};

namespace {

constexpr uint32_t PROMPT_PASSWORD = 4;
constexpr uint32_t PROMPT_CONFIRM = 5;
constexpr uint32_t PROMPT_ENCAPSULATION = 6;
constexpr uint32_t PROMPT_OLD_PASSWORD = 7;
constexpr uint32_t PROMPT_NEW_PASSWORD = 8;
constexpr uint32_t PROMPT_SERVER = 9;

constexpr char PROMPT_MANAGER[] = "Manager ";
constexpr char PROMPT_SECURITY_OFFICER[] = "SecOff ";
constexpr char PROMPT_END[] = "> ";
constexpr char PROMPT_LOGIN_TEXT[] = " login: ";
constexpr char PROMPT_PASSWORD_TEXT[] = "Password: ";
constexpr char PROMPT_CONFIRM_TEXT[] = "Confirm: ";
constexpr char PROMPT_ENCAPSULATION_TEXT[] = "Encap> ";
constexpr char PROMPT_OLD_PASSWORD_TEXT[] = "Old password: ";
constexpr char PROMPT_NEW_PASSWORD_TEXT[] = "New password: ";
// %n with this argument prints the whole system name.
constexpr uint32_t PROMPT_NAME_WHOLE = 1;
// The CR LF in front of a printed prompt takes no columns.
constexpr char PROMPT_LEAD[] = "\r\n";
// Room for the longest prompt: a prefix, the system name and the end, or a
// server's text (cut there).
constexpr uint32_t PROMPT_TEXT_SIZE = 256;
// The longest server prompt text read from its buffer.
constexpr uint32_t SERVER_PROMPT_MAX = PROMPT_TEXT_SIZE - 1;

// A prompt as text: what it reads, whether a printed prompt has CR LF in
// front of it, and whether the mode has a prompt at all.
struct promptT {
    std::array<char, PROMPT_TEXT_SIZE> text;
    uint32_t length;
    bool lead;
    bool shown;
};

const char *serverPrompt_f(uint32_t tty)
{
    return tty < ttyServerPrompt_g.size() ? ttyServerPrompt_g[tty] : nullptr;
}

void promptSet_f(promptT *prompt, const char *text, bool lead)
{
    prompt->length = utlSnprint(prompt->text.data(), prompt->text.size(), "%s", text);
    prompt->lead = lead;
    prompt->shown = true;
}

void serverPromptSet_f(promptT *prompt, const char *text, bool lead)
{
    const uint32_t length = static_cast<uint32_t>(strnlen(text, SERVER_PROMPT_MAX));
    std::memcpy(prompt->text.data(), text, length);
    prompt->text[length] = '\0';
    prompt->length = length;
    prompt->lead = lead;
    prompt->shown = true;
}

// The prompt of the session's mode. `printed` selects the printed form:
// the password prompt shows a server's text, which the echo does not use.
promptT promptOf_f(const ttySessionT *session, bool printed)
{
    promptT prompt{};
    const char *server = serverPrompt_f(session->ttyNumber);
    switch (session->promptMode) {
    case TTY_PROMPT_DEFAULT: {
        const char *prefix = session->privilege == 0 ? ""
                             : session->securityOfficer == 1 ? PROMPT_SECURITY_OFFICER
                                                             : PROMPT_MANAGER;
        prompt.length = utlSnprint(prompt.text.data(), prompt.text.size(), "%s%n%s", prefix, PROMPT_NAME_WHOLE,
                                   PROMPT_END);
        prompt.lead = true;
        prompt.shown = true;
        break;
    }
    case TTY_PROMPT_USER:
        promptSet_f(&prompt, session->promptText, true);
        break;
    case TTY_PROMPT_LOGIN:
        prompt.length = utlSnprint(prompt.text.data(), prompt.text.size(), "%n%s", PROMPT_NAME_WHOLE,
                                   PROMPT_LOGIN_TEXT);
        prompt.lead = true;
        prompt.shown = true;
        break;
    case PROMPT_PASSWORD:
        if (printed && server != nullptr)
            serverPromptSet_f(&prompt, server, false);
        else
            promptSet_f(&prompt, PROMPT_PASSWORD_TEXT, false);
        break;
    case PROMPT_CONFIRM:
        promptSet_f(&prompt, PROMPT_CONFIRM_TEXT, true);
        break;
    case PROMPT_ENCAPSULATION:
        promptSet_f(&prompt, PROMPT_ENCAPSULATION_TEXT, false);
        break;
    case PROMPT_OLD_PASSWORD:
        promptSet_f(&prompt, PROMPT_OLD_PASSWORD_TEXT, true);
        break;
    case PROMPT_NEW_PASSWORD:
        promptSet_f(&prompt, PROMPT_NEW_PASSWORD_TEXT, true);
        break;
    case PROMPT_SERVER:
        serverPromptSet_f(&prompt, server != nullptr ? server : "", true);
        break;
    default:
        break;
    }
    return prompt;
}

// A server's prompt text is shown once in its own mode.
void serverPromptConsume_f(uint32_t tty)
{
    if (tty >= ttyServerPrompt_g.size() || ttyServerPrompt_g[tty] == nullptr)
        return;
    monoAppBufferFree(ttyServerPrompt_g[tty]);
    ttyServerPrompt_g[tty] = nullptr;
}

bool promptPrintable_f(const ttySessionT *session)
{
    return session != nullptr && session->promptMode != TTY_PROMPT_NONE &&
           (session->promptFlags & TTY_PROMPT_FLAG_SUPPRESSED) == 0 && session->state == TTY_STATE_COMMAND;
}

uint8_t columns_f(uint32_t length) { return static_cast<uint8_t>(std::min<uint32_t>(length, UINT8_MAX)); }

}  // namespace

uint32_t ttyPromptColumnGet(const ttySessionT *session)
{
    return session->promptMode == TTY_PROMPT_NONE ? 0 : session->promptLength;
}

bool ttyPromptCommandMode(const ttySessionT *session)
{
    return session->promptMode == TTY_PROMPT_DEFAULT || session->promptMode == TTY_PROMPT_NONE ||
           session->promptMode == TTY_PROMPT_USER;
}

void ttyLineReset(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr)
        return;
    line->length = 0;
    line->text[0] = '\0';
    line->promptColumn = ttyPromptColumnGet(session);
    line->cursor = line->promptColumn + 1;
}

void ttyPromptPrint(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (!promptPrintable_f(session))
        return;
    // A fresh prompt is what a pending redraw after unsolicited output
    // would show: left running, it would print a second one into the next
    // line being typed.
    utlTimerStop(&session->promptTimer);
    const uint32_t busy = session->commandBusy;
    session->commandBusy = 1;
    session->pageLineCount = 0;
    session->promptFlags |= TTY_PROMPT_FLAG_PRINTING;
    if (session->promptMode == TTY_PROMPT_LOGIN) {
        fileLoginTextPrint(tty);
        utlPrintFlush();
        session = ttySessionFind(tty);
        if (session == nullptr)
            return;
    }
    const promptT prompt = promptOf_f(session, true);
    if (prompt.shown) {
        utlPrint(tty, "%s%s", prompt.lead ? PROMPT_LEAD : "", prompt.text.data());
        session->promptLength = columns_f(prompt.length);
    }
    if (session->promptMode == PROMPT_SERVER)
        serverPromptConsume_f(tty);
    utlPrintFlush();
    session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->pageLineCount = 0;
    session->commandBusy = static_cast<uint8_t>(busy);
    session->promptFlags &= static_cast<uint8_t>(~TTY_PROMPT_FLAG_PRINTING);
    // A line that has not been started yet starts after this prompt.
    if (session->lineBuffer != nullptr && session->lineBuffer->length == 0)
        ttyLineReset(session);
}

void ttyPromptEcho(ttySessionT *session, uint32_t newline)
{
    if ((session->promptFlags & TTY_PROMPT_FLAG_SUPPRESSED) != 0 || !ttyEchoRoom() ||
        session->state != TTY_STATE_COMMAND)
        return;
    if (newline != 0)
        ttyEchoString(PROMPT_LEAD);
    if (session->promptMode == TTY_PROMPT_NONE)
        return;
    const promptT prompt = promptOf_f(session, false);
    if (!prompt.shown)
        return;
    ttyEchoAdd(prompt.text.data(), prompt.length);
    session->promptLength = columns_f(prompt.length);
}

void ttyPromptTimerStart(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr)
        utlTimerStart(&session->promptTimer);
}

void ttyPromptTimerStop(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr)
        utlTimerStop(&session->promptTimer);
}
