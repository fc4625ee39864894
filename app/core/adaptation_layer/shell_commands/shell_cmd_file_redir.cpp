// The redirection list: every open output redirection to a file is linked
// on it, and its close timer runs on the list's own timer queue. SHOW FILE
// PERMANENTREDIRECT shows the list; RESET FILE and the close timer end
// redirections.
#include "shell_cmd_file_redir.h"

#include <cstdarg>
#include <cstdio>
#include <strings.h>

#include "file_interface.h"
#include "mono.h"
#include "shell_cmd_file_redir_int.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_UNUSED = 20;
// Width of the SHOW rule and of its numeric columns.
constexpr int32_t RULE_WIDTH = 79;
constexpr int32_t DEVICE_WIDTH = 6;
constexpr int32_t NUMBER_WIDTH = 7;
// Longest detail text of a failure message.
constexpr uint32_t DETAIL_MAX = 120;

utlQueueT redirections_f;
utlTimerQueueT timers_f;
uint32_t lastId_f = 0;

redirRecordT *recordOf_f(utlQueueT *link)
{
    return reinterpret_cast<redirRecordT *>(link);
}

void detailShow_f(uint32_t handle, const redirRecordT *record)
{
    utlPrint(handle, "File............ %s%s\r\n", record->name, "");
    utlPrint(handle, "Device Index.... %u\r\n", record->tty);
    utlPrint(handle, "Current size.... %u\r\n", redirSizeGet(record));
    utlPrint(handle, "Limit........... %u\r\n", record->limit);
    utlPrint(handle, "Input(s)........ %s\r\n", record->inputs);
}

void tableHeadShow_f(uint32_t handle)
{
    utlPrint(handle, "\r\n");
    utlPrint(handle, "Device  Current  Limit    File\r\n");
    utlPrint(handle, "Index   Size                  \r\n");
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
}

void tableRowShow_f(uint32_t handle, const redirRecordT *record)
{
    utlPrint(handle, "%U  %U  %U  %s%s\r\n", record->tty, DEVICE_WIDTH, redirSizeGet(record),
             NUMBER_WIDTH, record->limit, NUMBER_WIDTH, record->name, "");
}

int32_t resetCmd_f(cmdContextT *context, const utlCmdRecordT *)
{
    const redirParamsT *params = redirParamsGet(context);
    const uint32_t handle = context->handle;
    const char *filter = params->seen[REDIR_PARAM_FILE] != 0 ? params->file : nullptr;
    uint32_t matched = 0;
    utlQueueT *list = redirListGet();
    for (utlQueueT *link = list->next; link != list;) {
        redirRecordT *record = recordOf_f(link);
        link = link->next;
        if (!redirMatches(record, filter))
            continue;
        char subject[REDIR_NAME_MAX + 32];
        std::snprintf(subject, sizeof subject, "%s redirection -", record->name);
        fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, FILE_MSG_COMPLETE, subject);
        redirClose(record);
        ++matched;
    }
    if (matched == 0 && filter != nullptr)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, REDIR_MSG_NOT_FOUND, filter);
    else if (matched == 0)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_FAILED, "RESET FILE",
                     "No files are currently redirected");
    return 1;
}

const utlCmdParamT resetParams_f[] = {
    {"\002FILE", EXACT, 0, TYPE_STRING, REDIR_PARAM_FILE, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 0,
     1, REDIR_NAME_MAX, "The file whose output redirection ends", nullptr},
    {"\004PERMANENTREDIRECT", EXACT, 0, TYPE_UNUSED, REDIR_PARAM_PERMANENT, UTL_CMD_PARAM_NO_VALUE,
     0, 0, 0, "End permanent output redirections too", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT redirResetRecord_g{"RESET FILE", resetParams_f, redirParamsReset,
                                       redirParamStore, resetCmd_f, nullptr};

void redirInit()
{
    utlQueueInit(&redirections_f);
    // Per-record timeouts, on the fastest tick queue, so that a redirection
    // closes soon after its last input ended.
    utlTimerQueueInit(&timers_f, UTL_TIMER_TICK_20MS, nullptr, 0);
}

utlQueueT *redirListGet()
{
    if (redirections_f.next == nullptr)
        utlQueueInit(&redirections_f);
    return &redirections_f;
}

utlTimerQueueT *redirTimerQueueGet()
{
    return &timers_f;
}

void redirNameKey(const char *name, char *key)
{
    uint32_t error = 0;
    FileIfaceNameExpand(name, key, REDIR_NAME_MAX, &error);
    if (error != 0)
        std::snprintf(key, REDIR_NAME_MAX + 1, "%s", name);
}

bool redirMatches(const redirRecordT *record, const char *filter)
{
    if (filter == nullptr || filter[0] == '\0')
        return true;
    char key[REDIR_NAME_MAX + 1];
    redirNameKey(filter, key);
    return strcasecmp(record->key, key) == 0;
}

redirRecordT *redirFind(const char *name)
{
    utlQueueT *list = redirListGet();
    for (utlQueueT *link = list->next; link != list; link = link->next) {
        if (redirMatches(recordOf_f(link), name))
            return recordOf_f(link);
    }
    return nullptr;
}

redirRecordT *redirFindById(uint32_t id)
{
    utlQueueT *list = redirListGet();
    for (utlQueueT *link = list->next; link != list; link = link->next) {
        if (recordOf_f(link)->id == id)
            return recordOf_f(link);
    }
    return nullptr;
}

uint32_t redirIdNext()
{
    do
        ++lastId_f;
    while (lastId_f == 0 || redirFindById(lastId_f) != nullptr);
    return lastId_f;
}

uint32_t redirSizeGet(const redirRecordT *record)
{
    return record->existingBytes + record->writtenBytes;
}

bool redirShow(uint32_t handle, const char *filter)
{
    const bool detailed = filter != nullptr && filter[0] != '\0';
    uint32_t shown = 0;
    utlQueueT *list = redirListGet();
    for (utlQueueT *link = list->next; link != list; link = link->next) {
        const redirRecordT *record = recordOf_f(link);
        if (!redirMatches(record, filter))
            continue;
        if (detailed) {
            detailShow_f(handle, record);
        } else {
            if (shown == 0)
                tableHeadShow_f(handle);
            tableRowShow_f(handle, record);
        }
        ++shown;
    }
    if (shown == 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_INFO, REDIR_MSG_NOTHING);
        return false;
    }
    if (!detailed)
        utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
    return true;
}

void redirClose(redirRecordT *record)
{
    if (record->attached != 0) {
        // What was printed to the session and not yet written belongs in
        // the file.
        utlPrintFlush();
        ttyOutputDrain(record->tty);
        record->attached = 0;
        ttySessionClose(record->tty);
    }
    if (record->file != nullptr) {
        const int32_t status = fileClose(record->file);
        record->file = nullptr;
        if (status != FILE_OK && record->writeFailed == 0)
            redirFailurePrint(record->issuingHandle, record->name, "fileClose() failed with %u",
                              static_cast<uint32_t>(status));
    }
    utlTimerStop(&record->closeTimer);
    utlQueueRemove(&record->link);
    monoAppBufferFree(record);
}

void redirAbandon(redirRecordT *record)
{
    if (record->attached != 0) {
        // The output of an input that failed is not kept.
        utlPrintFlush();
        record->attached = 0;
        ttyOutputQueueFlush(record->tty);
        ttySessionClose(record->tty);
    }
    if (record->file != nullptr && record->newFile != 0) {
        fileDiscard(record->file);
        record->file = nullptr;
    }
    redirClose(record);
}

void redirSessionClosed(uint32_t id)
{
    redirRecordT *record = redirFindById(id);
    if (record == nullptr || record->attached == 0)
        return;
    ttyOutputDrain(record->tty);
    record->attached = 0;
    record->tty = 0;
    redirClose(record);
}

void redirFailurePrint(uint32_t handle, const char *subject, const char *detail, ...)
{
    char text[DETAIL_MAX];
    va_list arguments;
    va_start(arguments, detail);
    std::vsnprintf(text, sizeof text, detail, arguments);
    va_end(arguments);
    fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_FAILED, subject, text);
}
