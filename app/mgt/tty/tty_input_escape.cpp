// Escape sequences from the terminal's keys: ESC A / ESC B and the CSI
// forms of the arrows, ESC [ n ~ for the editing keys, and the terminal's
// answer ESC [ ? ... c that shows it understands VT100 controls.
#include "tty_input.h"

namespace {

constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_CSI = 155;

constexpr uint8_t ESCAPE_NONE = 0;
constexpr uint8_t ESCAPE_STARTED = 1;  // after ESC
constexpr uint8_t ESCAPE_CSI = 2;      // after ESC [ or CSI
constexpr uint8_t ESCAPE_PRIVATE = 3;  // after CSI ?

// The parameters of ESC [ n ~.
constexpr uint8_t TILDE_HOME = 2;
constexpr uint8_t TILDE_END = 5;

void parametersClear_f(ttySessionT *session)
{
    session->escapeParams.fill(0);
    session->escapeParamCount = 0;
}

// A digit or ';' of a parameter list; FALSE for any other byte.
bool parameterByte_f(ttySessionT *session, uint8_t c)
{
    if (c >= '0' && c <= '9') {
        uint8_t &value = session->escapeParams[session->escapeParamCount];
        value = static_cast<uint8_t>(value * 10 + (c - '0'));
        return true;
    }
    if (c == ';') {
        if (session->escapeParamCount + 1u < session->escapeParams.size())
            ++session->escapeParamCount;
        return true;
    }
    return false;
}

bool vt100_f(const ttySessionT *session) { return session->terminalType == TTY_TERMINAL_VT100; }

void afterEscape_f(ttySessionT *session, uint8_t c)
{
    if (c == KEY_ESC || c == KEY_CSI)
        return;
    session->escapeState = ESCAPE_NONE;
    if (c == 'A') {
        ttyHistoryPrevious(session);
    } else if (c == 'B') {
        ttyHistoryNext(session);
    } else if (c == '[') {
        session->escapeState = ESCAPE_CSI;
        parametersClear_f(session);
    }
}

void afterCsi_f(ttySessionT *session, uint8_t c)
{
    if (parameterByte_f(session, c))
        return;
    if (c == '?') {
        session->escapeState = ESCAPE_PRIVATE;
        return;
    }
    session->escapeState = ESCAPE_NONE;
    switch (c) {
    case 'A':
        ttyHistoryPrevious(session);
        break;
    case 'B':
        ttyHistoryNext(session);
        break;
    case 'C':
        if (vt100_f(session))
            ttyCursorRight(session);
        break;
    case 'D':
        if (vt100_f(session))
            ttyCursorLeft(session);
        break;
    case '~':
        if (!vt100_f(session))
            break;
        if (session->escapeParams[session->escapeParamCount] == TILDE_HOME)
            ttyLineHome(session);
        else if (session->escapeParams[session->escapeParamCount] == TILDE_END)
            ttyLineEnd(session);
        break;
    default:
        break;
    }
}

void afterPrivate_f(ttySessionT *session, uint8_t c)
{
    if (parameterByte_f(session, c))
        return;
    session->escapeState = ESCAPE_NONE;
    if (c == 'c')
        session->terminalType = TTY_TERMINAL_VT100;
}

}  // namespace

void ttyEscapeProcess(ttySessionT *session, uint8_t c)
{
    if (!ttyEchoRoom())
        return;
    switch (session->escapeState) {
    case ESCAPE_STARTED:
        afterEscape_f(session, c);
        break;
    case ESCAPE_CSI:
        afterCsi_f(session, c);
        break;
    case ESCAPE_PRIVATE:
        afterPrivate_f(session, c);
        break;
    default:
        session->escapeState = ESCAPE_NONE;
        break;
    }
}
