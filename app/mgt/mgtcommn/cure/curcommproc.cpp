// The processor's step for one command line: context, mode, history, log,
// stack decision, host list, walk, report and the line given back for
// editing.
#include <array>
#include <cstring>
#include <new>

#include "curcomm.h"
#include "log.h"
#include "mono.h"
#include "sysmod.h"
#include "tty.h"
#include "utlprint.h"

volatile uint32_t cmdInProgress_g = 0;

namespace {

uint32_t currentTty_f = 0;

constexpr uint8_t PRIVILEGE_MANAGER = 2;
constexpr uint8_t PRIVILEGE_USER = 0;

// Log record of each line: the command type, with subtype and severity by
// the line's privilege (0x22 is severity 2 with the SECURE flag).
constexpr char LOG_SOURCE[] = "curcomm";
constexpr uint32_t LOG_TYPE_COMMAND = 20;
constexpr uint32_t LOG_SUBTYPE_MANAGER = 1;
constexpr uint32_t LOG_SUBTYPE_USER = 2;
constexpr uint32_t LOG_SEVERITY_MANAGER = 0x22;
constexpr uint32_t LOG_SEVERITY_USER = 1;

// TTYs whose privileged lines go to the stack: the GUI's command device and
// the sessions created at run time (above the console, TTY_FIRST).
constexpr uint32_t TTY_GUI_COMMANDS = 9;

constexpr char END_OF_OUTPUT[] = "ENDOFOUTPUT";

static_assert(sizeof(cmdContextT) <= MONO_APP_BUFFER_USER_SIZE);

// The record's line ends in CR and NUL within its text field whatever the
// builder did: cut at the first CR or NUL inside the length (or the field).
void recordLineSeal_f(cmdQueuedCommandT *record)
{
    size_t limit = record->length;
    if (limit == 0 || limit > CMD_QUEUED_TEXT_MAX + 1)
        limit = CMD_QUEUED_TEXT_MAX + 1;
    size_t end = 0;
    while (end < limit && record->text[end] != '\r' && record->text[end] != 0)
        end++;
    if (end > CMD_QUEUED_TEXT_MAX)
        end = CMD_QUEUED_TEXT_MAX;
    record->text[end] = '\r';
    record->text[end + 1] = 0;
    record->textStart = record->text;
    record->writePosition = record->text + end;
    record->length = static_cast<uint16_t>(end + 1);
}

// The context and value area of a command, or null when the pool cannot
// give both: the line is then dropped, as input is when the pool is empty.
cmdContextT *contextTake_f(uint32_t tty, cmdQueuedCommandT *record, uint32_t fromScript, uint32_t privileged)
{
    void *area = monoAppBufferTryGet();
    void *work = area == nullptr ? nullptr : monoAppBufferTryGet();
    if (work == nullptr) {
        if (area != nullptr)
            monoAppBufferFree(area);
        return nullptr;
    }
    auto *context = new (area) cmdContextT{};
    std::memset(work, 0, MONO_APP_BUFFER_USER_SIZE);
    context->line = record->text;
    context->lineLimit = record->text + sizeof record->text;
    context->handle = static_cast<uint16_t>(tty);
    context->privilege = privileged != 0 ? PRIVILEGE_MANAGER : PRIVILEGE_USER;
    context->valueArea = work;
    context->record = record;
    context->module = CMD_MODULE_COMMAND_HANDLER;
    context->cmdFromScript = fromScript;
    context->freeWhenDone = 1;
    return context;
}

void contextGiveBack_f(cmdContextT *context)
{
    if (context->freeWhenDone != 1)
        return;
    monoAppBufferFree(context->valueArea);
    monoAppBufferFree(context);
}

// The mode from the line's last character; execute-mode lines typed on a
// session go into its history.
void modeSet_f(cmdContextT *context, uint32_t tty)
{
    cmdQueuedCommandT *record = context->record;
    const size_t length = record->length - 1u;  // before the CR
    context->lastCharacter = length > 0 ? record->text + length - 1 : nullptr;
    const char last = context->lastCharacter != nullptr ? *context->lastCharacter : 0;
    if (last == '?' || last == '\t') {
        context->mode = last == '?' ? CMD_MODE_HELP : CMD_MODE_COMPLETE;
        context->redisplay = 1;
        return;
    }
    context->mode = CMD_MODE_EXECUTE;
    uint8_t historyLength = 0;
    if (tty >= TTY_FIRST && ttySessionExists(tty) && ttyHistoryLengthGet(tty, &historyLength) != 0 &&
        historyLength > 0 && context->cmdFromScript == 0)
        ttyHistoryAdd(tty, record);
}

void lineLog_f(const cmdContextT *context, uint32_t tty)
{
    std::array<char, CMD_QUEUED_TEXT_MAX + 1> masked{};
    curcommLineMask(context->record->text, masked.data(), masked.size());
    const bool manager = context->privilege == PRIVILEGE_MANAGER;
    logMessageGenerate(LOG_SOURCE, __LINE__, CMD_MODULE_COMMAND_HANDLER, LOG_TYPE_COMMAND,
                       manager ? LOG_SUBTYPE_MANAGER : LOG_SUBTYPE_USER,
                       manager ? LOG_SEVERITY_MANAGER : LOG_SEVERITY_USER, "", tty, 0, "%s", masked.data());
}

bool blankLine_f(const char *line)
{
    while (*line == ' ' || *line == '\t')
        line++;
    return *line == '\r' || *line == 0;
}

bool stackBound_f(const cmdContextT *context, uint32_t tty)
{
    const uint32_t action = context->stackAction;
    if (!stkApiIsEnabled() || blankLine_f(context->line))
        return false;
    if (action == UTL_CMD_STACK_LOCAL || action == CMD_STACK_ACTION_UNKNOWN || action == UTL_CMD_STACK_NO_SCRIPT_30)
        return false;
    if (tty >= CMD_TTY_REMOTE_FIRST || context->privilege != PRIVILEGE_MANAGER || context->mode != CMD_MODE_EXECUTE)
        return false;
    // The console's lines run on this unit only.
    return tty == TTY_GUI_COMMANDS || tty > TTY_FIRST;
}

uint32_t walk_f(cmdContextT *context)
{
    uint32_t hosts = 0;
    context->hdcNotThisHost = utlCmdHostListGet(context, &hosts) == 0 ? 1 : 0;
    context->cmdHostNumListLen = hosts;
    utlCmdItemT item{};
    const uint32_t result = cmdServiceSelectTable(context, utlCmdVerbTable_g, &item);
    curcommResultReport(context, result, &item);
    return result;
}

// Help and completion give the line back to the session for editing.
void lineGiveBack_f(const cmdContextT *context, uint32_t tty)
{
    char *text = context->record->text;
    text[sizeof context->record->text - 1] = 0;
    cmdLineStrip(text);
    ttyInputLineRestore(tty, text);
}

}  // namespace

uint32_t curcommLineProcess(uint32_t tty, cmdQueuedCommandT *record, uint32_t fromScript, uint32_t privileged)
{
    if (record == nullptr)
        return UTL_CMD_WALK_REPORTED;
    recordLineSeal_f(record);
    const uint32_t previousTty = currentTty_f;
    const uint32_t previousInProgress = cmdInProgress_g;
    currentTty_f = tty;
    cmdInProgress_g = 1;

    cmdContextT *context = contextTake_f(tty, record, fromScript, privileged);
    if (context == nullptr) {
        currentTty_f = previousTty;
        cmdInProgress_g = previousInProgress;
        return UTL_CMD_WALK_REPORTED;
    }
    modeSet_f(context, tty);
    lineLog_f(context, tty);
    context->stackAction = cmdStackActionGet(context);

    uint32_t result = UTL_CMD_WALK_DONE;
    if (stackBound_f(context, tty)) {
        if ((stkTraceFlags_g & STK_TRACE_COMMAND) != 0)
            stkUtilTracePrint("cmdProccessor", LOG_SOURCE, "-->cmdStkSendRequest");
        cmdStkSendRequest(context);
    } else {
        result = walk_f(context);
        if (context->redisplay != 0)
            lineGiveBack_f(context, tty);
        // The parser may have moved the command to the local TTY.
        if (stkApiIsEnabled() && context->handle >= CMD_TTY_REMOTE_FIRST)
            utlPrint(context->handle, END_OF_OUTPUT);
    }

    contextGiveBack_f(context);
    currentTty_f = previousTty;
    cmdInProgress_g = previousInProgress;
    return result;
}

void cmdProccessor(uint32_t tty, cmdQueuedCommandT *record, uint32_t fromScript, uint32_t privileged)
{
    curcommLineProcess(tty, record, fromScript, privileged);
}

uint32_t cmdCurrentTtyGet()
{
    return currentTty_f;
}
