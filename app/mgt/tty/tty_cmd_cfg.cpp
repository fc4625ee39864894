// The TTY module's configuration output: the aliases and the SET TTY line
// of the defaults that differ from their initial values.
#include "tty_alias.h"
#include "tty_cmd.h"
#include "tty_int.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

bool defaultsInitial_f()
{
    const ttyDefaultsT &now = ttyDefaults_g;
    const ttyDefaultsT &initial = TTY_DEFAULTS_INITIAL;
    return now.historyLength == initial.historyLength && now.pageLength == initial.pageLength &&
           now.promptText[0] == '\0' && now.promptMode == initial.promptMode &&
           now.terminalType == initial.terminalType && now.idleTimeout == initial.idleTimeout;
}

void setLineWrite_f(uint16_t handle)
{
    const ttyDefaultsT &now = ttyDefaults_g;
    const ttyDefaultsT &initial = TTY_DEFAULTS_INITIAL;
    utlPrintString(handle, "set tty");
    if (now.historyLength != initial.historyLength)
        utlPrint(handle, " hist=%u", now.historyLength);
    if (now.pageLength == 0)
        utlPrintString(handle, " page=off");
    else if (now.pageLength != initial.pageLength)
        utlPrint(handle, " page=%u", now.pageLength);
    if (now.promptMode == TTY_PROMPT_USER)
        utlPrint(handle, " prompt=\"%s\"", now.promptText);
    else if (now.promptMode == TTY_PROMPT_NONE)
        utlPrintString(handle, " prompt=off");
    if (now.terminalType != initial.terminalType)
        utlPrintString(handle, " type=dumb");
    if (now.idleTimeout != initial.idleTimeout)
        utlPrint(handle, " idle=%u", now.idleTimeout);
    utlPrintString(handle, "\r\n");
}

}  // namespace

void ttyConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, TTY_MODULE_ID);
    if (utlListStateGet(ttyAliasList_g) == UTL_LIST_STATE_ITEMS) {
        utlListIterT iterator{};
        utlListIterInit(&iterator, ttyAliasList_g);
        while (utlListIterValid(&iterator)) {
            const auto *alias = reinterpret_cast<const ttyAliasT *>(utlListIterNext(&iterator));
            utlPrint(handle, "add alias=\"%s\" string=\"%s\"\r\n", alias->name, alias->string);
        }
    }
    if (!defaultsInitial_f())
        setLineWrite_f(handle);
}
