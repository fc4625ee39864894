// The terminal types the line editor knows: the control strings it sends
// to move the cursor and redraw. A dumb terminal has no cursor control, so
// every movement there is a new line.
#include "tty_input.h"

namespace {

constexpr ttyControlT control_f(const char *text)
{
    ttyControlT control{};
    for (uint32_t i = 0; text[i] != '\0' && i + 1 < control.size(); ++i)
        control[i] = text[i];
    return control;
}

}  // namespace

const std::array<ttyTerminalT, 2> ttyTerminalTable_g = {{
    {control_f("\x1b[c"), control_f("\r\n"), control_f("\r"), control_f("\r\n"), control_f("\r\n"),
     control_f("\r\n"), control_f("\r\n"), control_f("\r\n"), control_f("\r\n"), control_f("\r\n"),
     control_f("")},
    {control_f("\x1b[c"), control_f("\x1b[!p"), control_f("\r"), control_f("\x1b[2K"), control_f("\x1b[K"),
     control_f("\x1b" "7"), control_f("\x1b" "8"), control_f("\r\x1b[A"), control_f("\r\x1b[80C"),
     control_f("\r\x1b["), control_f("C")},
}};

const ttyTerminalT &ttyTerminalOf(const ttySessionT *session)
{
    const uint8_t type = session->terminalType < ttyTerminalTable_g.size() ? session->terminalType : TTY_TERMINAL_DUMB;
    return ttyTerminalTable_g[type];
}
