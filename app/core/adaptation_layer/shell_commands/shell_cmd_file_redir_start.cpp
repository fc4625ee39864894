// CREATE FILE and ADD FILE: their parameters, the opening (or joining) of a
// redirection with its file and terminal session, and the run of the
// command line or script whose output goes into the file.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "file_interface.h"
#include "mono.h"
#include "shell_cmd_file_redir.h"
#include "shell_cmd_file_redir_int.h"
#include "tty.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint32_t TEXT_FLAGS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
// Common message of a descriptor the block has no room for.
constexpr uint32_t MSG_INTERNAL = 1;
// The longest script line run; the rest of a longer one is skipped.
constexpr uint32_t SCRIPT_LINE_MAX = 335;
constexpr char MORE_INPUTS[] = "+ More commands\r\n";
// What follows each listed input, so that the next lines up under the first.
constexpr char INPUT_SEPARATOR[] = "\r\n                 ";

redirParamsT params_f;

constexpr utlCmdParamT fileParam_f{"\002FILE", EXACT, 0, TYPE_STRING, REDIR_PARAM_FILE,
                                   TEXT_FLAGS, 0, 5, REDIR_NAME_MAX,
                                   "The text file the output is written to", nullptr};
constexpr utlCmdParamT commandParam_f{"\003COMMAND", EXACT, 0, TYPE_STRING, REDIR_PARAM_COMMAND,
                                      TEXT_FLAGS, 0, 1, REDIR_COMMAND_MAX,
                                      "The command line whose output is written", nullptr};
constexpr utlCmdParamT scriptParam_f{"\002SCRIPT", EXACT, 0, TYPE_STRING, REDIR_PARAM_SCRIPT,
                                     TEXT_FLAGS, 0, 5, REDIR_NAME_MAX,
                                     "The script whose commands' output is written", nullptr};
constexpr utlCmdParamT limitParam_f{"\002LIMIT", EXACT, 0, TYPE_DECIMAL, REDIR_PARAM_LIMIT,
                                    TEXT_FLAGS | UTL_CMD_PARAM_VALUE_REQUIRED, 0, 0,
                                    REDIR_LIMIT_MAX, "The largest size of the file in bytes",
                                    nullptr};
constexpr utlCmdParamT permanentParam_f{
    "\004PERMANENTREDIRECT", EXACT, 0, TYPE_UNUSED, REDIR_PARAM_PERMANENT, UTL_CMD_PARAM_NO_VALUE,
    0, 0, 0, "Keep the redirection open for later ADD FILE commands", nullptr};
constexpr utlCmdParamT paramEnd_f{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

const utlCmdParamT createParams_f[] = {
    fileParam_f,
    {"\002FORCE", EXACT, 0, TYPE_UNUSED, REDIR_PARAM_FORCE, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Replace the file when it exists", nullptr},
    commandParam_f,
    scriptParam_f,
    limitParam_f,
    permanentParam_f,
    paramEnd_f,
};

const utlCmdParamT addParams_f[] = {
    fileParam_f, commandParam_f, scriptParam_f, limitParam_f, permanentParam_f, paramEnd_f,
};

bool endsWith_f(const char *text, const char *end)
{
    const size_t length = std::strlen(text);
    const size_t endLength = std::strlen(end);
    return length >= endLength && strcasecmp(text + length - endLength, end) == 0;
}

// The checks of the command line before anything is opened: TRUE when it
// may go on.
bool lineCheck_f(uint32_t handle, const redirParamsT *params)
{
    if (params->seen[REDIR_PARAM_FILE] == 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_REQUIRED, "FILE");
        return false;
    }
    if (!endsWith_f(params->file, ".TXT")) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_NOT_FOUND, ".TXT extension");
        return false;
    }
    const bool command = params->seen[REDIR_PARAM_COMMAND] != 0;
    const bool script = params->seen[REDIR_PARAM_SCRIPT] != 0;
    if (script && !endsWith_f(params->script, ".SCP") && !endsWith_f(params->script, ".CFG")) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_NOT_FOUND, ".SCP or .CFG extension");
        return false;
    }
    if (command && script) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_EXCLUSIVE, "COMMAND", "SCRIPT");
        return false;
    }
    if (!command && !script) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_REQUIRED, "COMMAND");
        return false;
    }
    return true;
}

// The size of an existing file that ADD FILE appends to, read without
// touching its contents: FALSE, with the message printed, when it cannot be
// read or is already at the limit.
bool existingSizeCheck_f(uint32_t handle, const char *name, uint32_t limit, uint32_t *size)
{
    fileDescT *file = nullptr;
    const int32_t status = fileOpen(name, FILE_OPEN_READ_TEXT, &file, 0);
    if (status != FILE_OK) {
        redirFailurePrint(handle, name, "fileOpen() for read failed with %u",
                          static_cast<uint32_t>(status));
        return false;
    }
    fileClose(file);
    // Asked of the file interface itself: a size that cannot be read is an
    // error, not an empty file.
    uint32_t error = 0;
    const uint64_t bytes = FileIfaceSizeGet(name, &error);
    if (error != 0) {
        redirFailurePrint(handle, name, "FileIfaceSizeGet() failed with %u", error);
        return false;
    }
    if (bytes >= limit) {
        redirFailurePrint(handle, name, "The file is already %llu bytes",
                          static_cast<unsigned long long>(bytes));
        return false;
    }
    *size = static_cast<uint32_t>(bytes);
    return true;
}

// The redirection's own session: no login, no prompt, no paging, and
// nothing queued from its making.
bool sessionCreate_f(redirRecordT *record)
{
    ttySessionParamsT session{};
    session.state = TTY_STATE_COMMAND;
    session.ownerModule = FILE_MODULE_ID;
    session.kind = TTY_KIND_REDIRECT;
    session.ownerContext = record->id;
    session.writeFn = redirOutput;
    session.closeFn = redirSessionClosed;
    const uint32_t tty = ttyAttach(&session);
    if (tty == 0) {
        redirFailurePrint(record->issuingHandle, record->name, "No terminal session is free");
        return false;
    }
    record->tty = tty;
    record->attached = 1;
    ttySecureSet(tty, 0);
    ttySavedPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyPageLengthSet(tty, 0);
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyOutputQueueFlush(tty);
    return true;
}

// A new redirection with its file open and its session made; nullptr, with
// the message printed, when any step fails.
redirRecordT *create_f(cmdContextT *context, const redirParamsT *params, bool append)
{
    const uint32_t handle = context->handle;
    const uint32_t limit =
        params->seen[REDIR_PARAM_LIMIT] != 0 ? params->limit : REDIR_LIMIT_DEFAULT;
    const bool exists = fileExists(params->file);
    if (!append && exists && params->seen[REDIR_PARAM_FORCE] == 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_EXISTS, params->file);
        return nullptr;
    }
    uint32_t existing = 0;
    if (append && exists && !existingSizeCheck_f(handle, params->file, limit, &existing))
        return nullptr;
    if (monoAppBufferFreeCountGet() == 0) {
        redirFailurePrint(handle, "Redirection", "out of memory");
        return nullptr;
    }
    static_assert(sizeof(redirRecordT) <= MONO_APP_BUFFER_USER_SIZE);
    auto *record = static_cast<redirRecordT *>(monoAppBufferGet());
    std::memset(record, 0, sizeof *record);
    record->id = redirIdNext();
    std::memcpy(record->name, params->file, sizeof record->name);
    redirNameKey(record->name, record->key);
    record->append = append ? 1 : 0;
    record->permanent = params->seen[REDIR_PARAM_PERMANENT] != 0 ? 1 : 0;
    record->inputCount = record->permanent != 0 ? REDIR_INPUTS_PERMANENT : 1;
    record->limit = limit;
    record->issuingHandle = handle;
    record->existingBytes = existing;
    record->newFile = append && exists ? 0 : 1;
    utlQueueAppend(redirListGet(), &record->link);
    utlTimerInitInQueue(&record->closeTimer, redirTimerQueueGet(), redirCloseTimerExpiry,
                        reinterpret_cast<uintptr_t>(record));
    utlTimerTimeoutSet(&record->closeTimer, 1);

    // An append goes on after what the file holds; anything else starts it
    // empty. The file is kept even when nothing is written to it.
    const uint32_t mode =
        (append ? FILE_OPEN_TEXT | FILE_OPEN_APPEND : FILE_OPEN_WRITE_TEXT) | FILE_OPEN_KEEP_EMPTY;
    const int32_t status = fileOpen(record->name, mode, &record->file, 0);
    if (status != FILE_OK) {
        record->file = nullptr;
        redirFailurePrint(handle, record->name, "fileOpen() for write failed with %u",
                          static_cast<uint32_t>(status));
        redirClose(record);
        return nullptr;
    }
    if (!sessionCreate_f(record)) {
        redirAbandon(record);
        return nullptr;
    }
    return record;
}

// The redirection the line writes to: an open one of that name joined by
// ADD FILE of the same kind, or a new one. *created is TRUE for a new one.
redirRecordT *open_f(cmdContextT *context, const redirParamsT *params, bool append, bool *created)
{
    redirRecordT *record = redirFind(params->file);
    *created = record == nullptr;
    if (record == nullptr)
        return create_f(context, params, append);
    const uint8_t permanent = params->seen[REDIR_PARAM_PERMANENT] != 0 ? 1 : 0;
    if (!append || record->permanent != permanent || record->attached == 0) {
        char subject[REDIR_NAME_MAX + 32];
        std::snprintf(subject, sizeof subject, "Redirection to %s", record->name);
        fileMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, REDIR_MSG_EXISTS, subject);
        return nullptr;
    }
    if (record->permanent == 0) {
        // One more input must end before it closes.
        ++record->inputCount;
        utlTimerStop(&record->closeTimer);
    }
    return record;
}

// Adds the input to the description SHOW FILE gives, until it is full.
void inputsAdd_f(redirRecordT *record, const char *keyword, const char *text)
{
    if (record->inputsFull != 0)
        return;
    char entry[REDIR_COMMAND_MAX + 32];
    const int length =
        std::snprintf(entry, sizeof entry, "%s=\"%s\"%s", keyword, text, INPUT_SEPARATOR);
    const uint32_t room = REDIR_INPUTS_MAX - record->inputsLength;
    const char *added = entry;
    if (static_cast<uint32_t>(length) + sizeof MORE_INPUTS - 1 > room) {
        added = MORE_INPUTS;
        record->inputsFull = 1;
    }
    const size_t addedLength = std::strlen(added);
    std::memcpy(record->inputs + record->inputsLength, added, addedLength + 1);
    record->inputsLength += static_cast<uint32_t>(addedLength);
}

// Runs one line on the redirection's session and writes its output into the
// file at once: the session's queue drops output once it holds more than its
// unsolicited limit, and the main loop does not empty it while a script runs.
// The line counts as a command the user waits for, so nothing it prints is
// dropped for its length. FALSE when the line ended the redirection.
bool lineRun_f(uint32_t id, const char *line)
{
    const redirRecordT *record = redirFindById(id);
    if (record == nullptr || record->attached == 0)
        return false;
    const uint32_t tty = record->tty;
    ttyCommandBusySet(tty, 1);
    cmdCommandExecute(tty, line, 0);
    // A RESET FILE in the line has closed the session; its number may be
    // another session's now.
    record = redirFindById(id);
    if (record == nullptr || record->attached == 0)
        return false;
    utlPrintFlush();
    ttyOutputDrain(tty);
    ttyCommandBusySet(tty, 0);
    return redirFindById(id) != nullptr;
}

// Reads the rest of a line longer than the buffer took, so that it is not
// run as a line of its own: the status of the last read.
int32_t lineRestSkip_f(fileDescT *file)
{
    char rest[SCRIPT_LINE_MAX + 2];
    int32_t status = FILE_OK;
    do
        status = fileReadLine(rest, sizeof rest, file);
    while (status == FILE_OK && std::strlen(rest) == sizeof rest - 1);
    return status == FILE_END ? FILE_OK : status;
}

// Runs every line of the script on the redirection's session, each cut to
// its first SCRIPT_LINE_MAX characters; FALSE, with the message printed, when
// the script cannot be read. Its input is listed once the script is open.
bool scriptRun_f(redirRecordT *record, uint32_t handle, const char *script)
{
    if (!fileExists(script)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_NOT_FOUND, script);
        return false;
    }
    fileDescT *file = nullptr;
    const int32_t opened = fileOpen(script, FILE_OPEN_READ_TEXT, &file, 0);
    if (opened != FILE_OK) {
        redirFailurePrint(handle, script, "fileOpen() for read failed with %u",
                          static_cast<uint32_t>(opened));
        return false;
    }
    inputsAdd_f(record, "SCRIPT", script);
    const uint32_t id = record->id;
    // One byte more than a line may hold shows a line that is too long.
    char line[SCRIPT_LINE_MAX + 2];
    int32_t status = FILE_OK;
    while ((status = fileReadLine(line, sizeof line, file)) == FILE_OK) {
        if (std::strlen(line) > SCRIPT_LINE_MAX) {
            line[SCRIPT_LINE_MAX] = '\0';
            if ((status = lineRestSkip_f(file)) != FILE_OK)
                break;
        }
        // A line may end the redirection itself (RESET FILE): the rest of
        // the script has nowhere to go then.
        if (line[0] != '\0' && !lineRun_f(id, line))
            break;
    }
    fileClose(file);
    if (status != FILE_OK && status != FILE_END) {
        redirFailurePrint(handle, script, "fileReadLine() failed with %u",
                          static_cast<uint32_t>(status));
        return false;
    }
    return true;
}

// Runs the line's input into the redirection: TRUE when it ran.
bool inputRun_f(redirRecordT *record, uint32_t handle, const redirParamsT *params)
{
    if (params->seen[REDIR_PARAM_COMMAND] == 0)
        return scriptRun_f(record, handle, params->script);
    inputsAdd_f(record, "COMMAND", params->command);
    lineRun_f(record->id, params->command);
    return true;
}

int32_t start_f(cmdContextT *context, bool append)
{
    // In secure mode the input runs with every privilege: only a security
    // officer may start it.
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const redirParamsT *params = redirParamsGet(context);
    const uint32_t handle = context->handle;
    if (!lineCheck_f(handle, params))
        return 0;
    bool created = false;
    redirRecordT *record = open_f(context, params, append, &created);
    if (record == nullptr)
        return 0;
    const uint32_t id = record->id;
    const uint8_t failedBefore = record->writeFailed;
    const bool ran = inputRun_f(record, handle, params);
    // The input may have ended the redirection (RESET FILE in it).
    record = redirFindById(id);
    if (!ran && created && record != nullptr) {
        redirAbandon(record);
        return 0;
    }
    // Its output is in the file now: the input has ended, also one that
    // failed on a joined redirection, which it had counted on.
    if (record != nullptr)
        redirInputEnded(record);
    if (!ran)
        return 0;
    // A write error of this input has been reported here in place of the
    // success.
    if (record != nullptr && failedBefore == 0 && record->writeFailed != 0 &&
        record->issuingHandle == handle)
        return 0;
    fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, REDIR_MSG_SUCCESS);
    return 1;
}

int32_t createCmd_f(cmdContextT *context, const utlCmdRecordT *)
{
    return start_f(context, false);
}

int32_t addCmd_f(cmdContextT *context, const utlCmdRecordT *)
{
    return start_f(context, true);
}

}  // namespace

const utlCmdRecordT redirCreateRecord_g{"CREATE FILE", createParams_f, redirParamsReset,
                                        redirParamStore, createCmd_f, nullptr};
const utlCmdRecordT redirAddRecord_g{"ADD FILE", addParams_f, redirParamsReset, redirParamStore,
                                     addCmd_f, nullptr};

redirParamsT *redirParamsGet(cmdContextT *context)
{
    static_assert(sizeof(redirParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &params_f);
}

int32_t redirParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(redirParamsGet(context), 0, sizeof(redirParamsT));
    return 1;
}

int32_t redirParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                        const void *value, uint32_t size, uint32_t)
{
    redirParamsT *params = redirParamsGet(context);
    if (param->id >= REDIR_PARAM_COUNT) {
        utlCmdParamError(context, MSG_INTERNAL);
        return 0;
    }
    // The command's own keyword FILE arrives here without a value; only a
    // value counts as the parameter given.
    if (param->id == REDIR_PARAM_FILE && (present == 0 || value == nullptr))
        return 1;
    if (!utlCmdParamOnce(context, param, &params->seen[param->id]))
        return 0;
    const auto text = [&](char *into, uint32_t room) {
        const uint32_t length = size < room ? size : room;
        std::memcpy(into, value, length);
        into[length] = '\0';
    };
    switch (param->id) {
    case REDIR_PARAM_FILE:
        text(params->file, REDIR_NAME_MAX);
        break;
    case REDIR_PARAM_COMMAND:
        if (value != nullptr)
            text(params->command, REDIR_COMMAND_MAX);
        break;
    case REDIR_PARAM_SCRIPT:
        if (value != nullptr)
            text(params->script, REDIR_NAME_MAX);
        break;
    case REDIR_PARAM_LIMIT:
        if (value != nullptr && size == sizeof(uint32_t))
            std::memcpy(&params->limit, value, sizeof params->limit);
        break;
    default:
        break;
    }
    return 1;
}
