// Picking a command from the history: the numbered list of the last
// entries, and the answer to "Enter command number> " that puts the chosen
// entry on the line for editing. The list shows every secret value masked;
// the entry itself is kept whole, so that the chosen line runs as typed.
#include "tty_cmd.h"
#include "tty_input.h"
#include "tty_int.h"
#include "utlcmd.h"
#include "utlsecret.h"
#include "utlval.h"

namespace {

const char *const textAsk_f = "\r\nEnter command number> ";

ttyHistoryEntryT *entryOf_f(utlQueueT *links) { return reinterpret_cast<ttyHistoryEntryT *>(links); }

// The entry numbered `number`, or nullptr.
ttyHistoryEntryT *entryFind_f(ttySessionT *session, uint32_t number)
{
    for (utlQueueT *links = session->history.next; links != &session->history; links = links->next) {
        if (entryOf_f(links)->sequence == number)
            return entryOf_f(links);
    }
    return nullptr;
}

}  // namespace

uint32_t ttyHistorySelect(utlPrintHandleT handle, uint32_t tty, uint32_t count)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    if (session->historyCount == 0) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_HISTORY_EMPTY);
        return 0;
    }
    // The list runs newest first: start `count` entries back from the newest.
    utlQueueT *links = session->history.next;
    for (uint32_t taken = 1; taken < count && links->next != &session->history; ++taken)
        links = links->next;
    utlPrintString(handle, "\r\n");
    for (; links != &session->history; links = links->prev) {
        char shown[TTY_HISTORY_LINE_MAX + 1];
        utlSecretMask(entryOf_f(links)->text, shown, sizeof shown,
                      utlCmdAssignOperator_g == UTL_CMD_ASSIGN_SPACE_OR_EQUAL);
        utlPrint(handle, "%u  %s\r\n", entryOf_f(links)->sequence, shown);
    }
    if (handle == tty) {
        utlPrintString(handle, textAsk_f);
        ttyInputHandlerSet(tty, ttyHistorySelectInput, TTY_INPUT_MODE_COMMAND);
        session->promptFlags = static_cast<uint8_t>(session->promptFlags | TTY_PROMPT_FLAG_SUPPRESSED);
    }
    return 0;
}

uint32_t ttyHistorySelectInput(uint32_t tty, const char *line)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    ttyInputHandlerSet(tty, nullptr, TTY_INPUT_MODE_COMMAND);
    session->promptFlags = static_cast<uint8_t>(session->promptFlags & ~TTY_PROMPT_FLAG_SUPPRESSED);
    uint32_t length = 0;
    while (line[length] >= '0' && line[length] <= '9')
        ++length;
    const utlTokenT word{line, length};
    uint32_t number = 0;
    if (length == 0 || utlCmdNumberGet(&word, &number) == 0 || number == 0)
        return 0;
    ttyHistoryEntryT *entry = entryFind_f(session, number);
    if (entry == nullptr) {
        ttyCmdMsg(tty, UTL_MSG_SEVERITY_WARNING, TTY_MSG_NO_COMMAND_NUMBER);
        return 0;
    }
    session->historyPosition = entry;
    ttyLineErase(session);
    ttyPromptEcho(session, 0);
    ttyLineHistoryShow(session);
    return 0;
}
