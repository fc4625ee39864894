// The statements that build and order a page's object lists (CREATE,
// CREATE_SELECT, JOIN, ORDER), change variables (CLEAR), write elements
// and print the command buffer (PRINT_DEBUG).
#include <cstring>

#include "guicbuf.h"
#include "guidebug.h"
#include "guimain.h"
#include "guiobject.h"
#include "guirez.h"
#include "guistmtint.h"
#include "guivar.h"
#include "sys.h"
#include "utlprint.h"
#include "utlsecret.h"

namespace {

bool runs_f(const guiPageRunT *run) { return guiRunState(run) < GUI_LEVEL_FALSE; }

// The key of the page's object lists and selection lists.
const char *pageKey_f(const guiPageRunT *run) { return run->page != nullptr ? run->page->name : ""; }

// Builds the object list and keeps the slowest creation for the statistics.
void listCreate_f(const guiPageRunT *run, uint16_t module, uint8_t objectType)
{
    guiGetLoopListForget(module, objectType);
    const uint32_t start = sysMicrosecondsGet();
    guiGetCreateObjectList(module, objectType, pageKey_f(run));
    const uint32_t spent = sysMicrosecondsGet() - start;
    guiStatsT &stats = guiStatus_g.statistics;
    if (spent > stats.maxSelectTime) {
        stats.maxSelectTime = spent;
        stats.maxSelectModule = module;
        stats.maxSelectObjectType = objectType;
    }
}

// One selection field of CREATE_SELECT: a literal item text, or the text of
// an insert (resolved whether the statement runs or not).
uint32_t selectionFieldRead_f(utlDtmsgReaderT *reader, guiSelectionEntryT *entry)
{
    uint8_t flag = 0;
    if (guiCodeByte(reader, &flag) == 0 || guiCodeShort(reader, &entry->fieldId) == 0)
        return 0;
    if (flag == GUI_SELECT_LITERAL) {
        uint8_t length = 0;
        if (guiCodeByte(reader, &length) == 0 || guiCodeBytes(reader, entry->items, length) == 0)
            return 0;
        entry->items[length] = '\0';
        return 1;
    }
    guiInsertSpecT insert{};
    if (guiCodeInsert(reader, &insert) == 0)
        return 0;
    guiInsertValueT value{};
    guiGetServerInsert(&value, &insert);
    entry->items[0] = '\0';
    if (value.kind == GUI_INSERT_TEXT && std::strlen(value.text) <= GUI_SELECTION_TEXT_MAX)
        std::strcpy(entry->items, value.text);
    return 1;
}

}  // namespace

void guiCStmtHandleCreate(guiPageRunT *run)
{
    uint16_t module = 0;
    uint8_t objectType = 0;
    if (guiCodeShort(run->reader, &module) == 0 || guiCodeByte(run->reader, &objectType) == 0) {
        guiRunDataError(run);
        return;
    }
    if (runs_f(run))
        listCreate_f(run, module, objectType);
}

void guiCStmtHandleCreateSelect(guiPageRunT *run)
{
    uint16_t module = 0;
    uint8_t objectType = 0;
    guiSelectionDescT descriptor{};
    if (guiCodeShort(run->reader, &module) == 0 || guiCodeByte(run->reader, &objectType) == 0 ||
        guiCodeByte(run->reader, &descriptor.count) == 0 || descriptor.count > GUI_SELECT_FIELDS_MAX) {
        guiRunDataError(run);
        return;
    }
    for (uint32_t i = 0; i < descriptor.count; ++i)
        if (selectionFieldRead_f(run->reader, &descriptor.entries[i]) == 0) {
            guiRunDataError(run);
            return;
        }
    if (!runs_f(run))
        return;
    guiGetMakeSelectionList(&descriptor, pageKey_f(run));
    listCreate_f(run, module, objectType);
}

void guiCStmtHandleJoin(guiPageRunT *run)
{
    guiInsertSpecT child{};
    guiInsertSpecT parent{};
    if (guiCodeInsert(run->reader, &child) == 0 || guiCodeInsert(run->reader, &parent) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!runs_f(run))
        return;
    guiDebugPrint(GUI_DEBUG_SELECT, "\r\nguiCStmtHandleJoin: join [%u.%u.%u] to [%u.%u.%u] in %s", child.module,
                  child.objectType, child.field, parent.module, parent.objectType, parent.field, pageKey_f(run));
    guiGetLoopListForget(child.module, child.objectType);
    guiGetCreateJoinedObjectList(&child, &parent, pageKey_f(run));
}

void guiCStmtHandleOrder(guiPageRunT *run)
{
    uint16_t module = 0;
    uint8_t objectType = 0;
    uint16_t field = 0;
    char names[GUI_ORDER_TEXT_MAX + 1];
    if (guiCodeShort(run->reader, &module) == 0 || guiCodeByte(run->reader, &objectType) == 0 ||
        guiCodeShort(run->reader, &field) == 0 || guiCodeText(run->reader, GUI_ORDER_TEXT_MAX, names) == 0) {
        guiRunDataError(run);
        return;
    }
    if (runs_f(run) && names[0] != '\0')
        guiGetListFieldOrder(module, objectType, field, names);
}

void guiCStmtHandleClear(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    if (guiCodeInsert(run->reader, &insert) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!runs_f(run))
        return;
    guiVariableT *variable = guiVariableFind(&insert);
    if (variable != nullptr)
        guiVariableReset(variable);
}

void guiCStmtHandleElement(guiPageRunT *run)
{
    if (guiGStmtHandleElement(run->reader, runs_f(run) ? 1 : 0, run->output) != 0)
        guiRunDataError(run);
}

// Every line of the command buffer on the GUI debug output (the console
// while no debug option is on), the values of secret parameters masked as
// the command log masks them; the buffer is then cleared unless the
// statement keeps it. It prints in a skipped branch too.
void guiCStmtPrintDebug(guiPageRunT *run)
{
    uint8_t keep = 0;
    if (guiCodeByte(run->reader, &keep) == 0) {
        guiRunDataError(run);
        return;
    }
    const bool debugging = guiDebugEnabled(GUI_DEBUG_ALL);
    auto print = [debugging](const char *format, const char *text) {
        if (debugging)
            guiDebugPrint(GUI_DEBUG_ALL, format, text);
        else
            utlPrint(GUI_DEBUG_HANDLE_DEFAULT, format, text);
    };
    if (guiCmdBufferHasText() == 0) {
        print("%s", "\r\nPRINT_DEBUG ERROR: No string to print");
    } else {
        static char masked[GUI_CMD_BUFFER_TEXT_MAX + 1];
        const uint32_t count = guiCmdBufferLineCount();
        for (uint32_t k = 0; k < count; ++k) {
            utlSecretMask(guiCmdBufferLineGet(k), masked, sizeof masked, false);
            print("\r\nPRINT_DEBUG: [%s]", masked);
        }
    }
    if (keep == 0)
        guiCmdBufferClear();
}
