// The echo buffer: what the terminal is to show for the key being edited,
// collected here and moved into output buffers after every key.
#include <algorithm>
#include <cstring>

#include "tty_input.h"
#include "utlsprint.h"

std::array<char, TTY_ECHO_SIZE> ttyEchoBuffer_g{};
uint32_t ttyEchoPosition_g = 0;

bool ttyEchoRoom() { return ttyEchoPosition_g <= TTY_ECHO_ACTION_LIMIT; }

void ttyEchoAdd(const char *text, uint32_t length)
{
    const uint32_t room = TTY_ECHO_SIZE - std::min(ttyEchoPosition_g, TTY_ECHO_SIZE);
    const uint32_t taken = std::min(length, room);
    if (taken == 0)
        return;
    std::memcpy(ttyEchoBuffer_g.data() + ttyEchoPosition_g, text, taken);
    ttyEchoPosition_g += taken;
}

void ttyEchoString(const char *text) { ttyEchoAdd(text, static_cast<uint32_t>(std::strlen(text))); }

void ttyEchoControl(const ttyControlT &control)
{
    ttyEchoAdd(control.data(), static_cast<uint32_t>(strnlen(control.data(), control.size())));
}

void ttyEchoColumn(const ttySessionT *session, uint32_t column)
{
    const ttyTerminalT &terminal = ttyTerminalOf(session);
    // A count of 0 means 1 to a terminal: the first column is a carriage
    // return alone.
    if (column <= 1) {
        ttyEchoControl(terminal.carriageReturn);
        return;
    }
    // The terminal counts the columns to move right from the first.
    std::array<char, 12> digits{};
    const uint32_t length = utlSnprint(digits.data(), digits.size(), "%u", column - 1);
    ttyEchoControl(terminal.columnPrefix);
    ttyEchoAdd(digits.data(), length);
    ttyEchoControl(terminal.columnSuffix);
}

void ttyEchoDiscard() { ttyEchoPosition_g = 0; }
