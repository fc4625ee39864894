// The action statement loop: a page action's statement block read whole
// and run statement by statement through the action code table, the
// checks after every statement (yield, low memory, stop), the early ends
// and what every action leaves behind: a clear command buffer, rewound list
// variables and no object list.
#include "guiaction.h"

#include "gui.h"
#include "guiastmtint.h"
#include "guicbuf.h"
#include "guidebug.h"
#include "guimain.h"
#include "guiobject.h"
#include "guirez.h"
#include "utldtmsg.h"

namespace {

using guiStatementFnT = void (*)(guiPageRunT *run);

// gated: the loop runs the statement only while the current level's state
// lets statements run; otherwise the handler decides (it reads its
// operands whatever the state).
struct actionEntryT {
    uint8_t code;
    guiStatementFnT handler;
    bool gated;
};
// The codes an action block may use; any other (0x00, ELEMENT 0x0a, above
// 0x26) is an incorrect statement.
constexpr actionEntryT statements_f[] = {
    {GUI_CODE_CREATE, guiCStmtHandleCreate, false},
    {GUI_CODE_CREATE_SELECT, guiCStmtHandleCreateSelect, false},
    {GUI_CODE_JOIN, guiCStmtHandleJoin, false},
    {GUI_CODE_IF, guiCStmtHandleIf, false},
    {GUI_CODE_ELSE, guiCStmtHandleElse, false},
    {GUI_CODE_END_IF, guiCStmtHandleEndIf, false},
    {GUI_CODE_FOR_EACH, guiCStmtHandleForEach, false},
    {GUI_CODE_END_LOOP, guiCStmtHandleEndLoop, false},
    {GUI_CODE_ORDER, guiCStmtHandleOrder, false},
    {GUI_CODE_STORE_INPUTS, guiAStmtStoreInputs, false},
    {GUI_CODE_CHECK_INPUTS, guiAStmtCheckInputs, true},
    {GUI_CODE_SET, guiCStmtHandleSet, false},
    {GUI_CODE_GOTO_PAGE, guiAStmtGotoPage, false},
    {GUI_CODE_CALL, guiCStmtHandleCall, false},
    {GUI_CODE_PAGE_BACK, guiAStmtPageBack, true},
    {GUI_CODE_PAGE_PUSH, guiAStmtPagePush, true},
    {GUI_CODE_RETURN_IF_ERRORS, guiAStmtReturnIfErrors, true},
    {GUI_CODE_REMEMBER_PAGE, guiAStmtRememberPage, true},
    {GUI_CODE_MAKE_COMMAND, guiCStmtMakeCommand, false},
    {GUI_CODE_RUN_COMMANDS, guiAStmtRunCommands, false},
    {GUI_CODE_RUN_COMMANDS_DELAYED, guiAStmtRunCommandsDelayed, false},
    {GUI_CODE_GUI_SETTING, guiAStmtGuiSetting, false},
    {GUI_CODE_WRITE_FILE, guiAStmtWriteFile, false},
    {GUI_CODE_WRITE_CONFIG_GUI, guiAStmtWriteConfigGui, true},
    {GUI_CODE_SHOW_COMMAND_OUTPUT, guiAStmtShowCommandOutput, true},
    {GUI_CODE_LIST_ADD, guiAStmtListAdd, false},
    {GUI_CODE_LIST_REMOVE, guiAStmtListRemove, false},
    {GUI_CODE_LIST_NAMES, guiAStmtListNames, false},
    {GUI_CODE_CLEAR, guiCStmtHandleClear, false},
    {GUI_CODE_COMMAND_ERROR, guiAStmtCommandError, true},
    {GUI_CODE_RESET_PAGE, guiAStmtResetPage, false},
    {GUI_CODE_SAVE_FILE_VARIABLE, guiAStmtSaveFileVariable, false},
    {GUI_CODE_CREATE_CONFIG, guiAStmtCreateConfig, false},
    {GUI_CODE_WAIT, guiAStmtWait, false},
    {GUI_CODE_LIST_CONTAINS, guiAStmtListContains, false},
    {GUI_CODE_PRINT_DEBUG, guiCStmtPrintDebug, false},
    {GUI_CODE_CLEAR_ERRORS, guiAStmtClearErrors, true},
};

const actionEntryT *entryFind_f(uint8_t code)
{
    for (const actionEntryT &entry : statements_f)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

void statementRun_f(guiPageRunT *run, uint8_t code)
{
    const actionEntryT *entry = entryFind_f(code);
    if (entry == nullptr) {
        guiRunDataError(run);
        guiDebugPrint(GUI_DEBUG_ALL, "GUI Error: Incorrect statement [%u]", code);
        return;
    }
    if (!entry->gated || guiRunActive(run))
        entry->handler(run);
}

// The statements run while the block has bytes and nothing stopped it. An
// early end skips the checks; low memory replaces any other stop reason.
void statementsRun_f(guiPageRunT *run)
{
    uint8_t code = 0;
    while (guiCodeByte(run->reader, &code) != 0) {
        statementRun_f(run, code);
        if (run->ended != 0)
            return;
        guiYieldCheck();
        if (guiPoolRoomFor(0) == 0) {
            run->errorKind = GUI_PAGE_ERROR_LOW_MEMORY;
            return;
        }
        // Object list creation reports low memory in the status block.
        if (run->errorKind == GUI_PAGE_DONE && guiStatus_g.pageError != 0)
            run->errorKind = guiStatus_g.pageErrorKind;
        if (run->errorKind != GUI_PAGE_DONE)
            return;
    }
}

// The action's block from the resource file, opened again for the read;
// nullptr with the resource read error recorded when it cannot be read.
utlDtmsgT *blockRead_f(const guiActionT *action)
{
    fileDescT *handle = nullptr;
    utlDtmsgT *block = nullptr;
    if (guiResourceFileOpen(&handle) != 0 && (block = utlDtmsgCreate()) != nullptr &&
        guiResourceMessageRead(action->blockOffset, action->blockLength, block) != 0)
        return block;
    utlDtmsgFree(block);
    guiStatus_g.resourceStatus = GUI_RESOURCE_READ_ERROR;
    guiStatus_g.loaded = 0;
    return nullptr;
}

// Whatever stopped the action: nothing it built outlives it.
void actionEnd_f(const guiPageRunT *run)
{
    guiCmdBufferActionEnd();
    guiListVariablesRewind();
    guiGetObjectListsFreeAll();
    guiGetContextReset();
    if (run->errorKind != GUI_PAGE_DONE) {
        guiStatus_g.pageError = 1;
        guiStatus_g.pageErrorKind = run->errorKind;
    }
}

}  // namespace

void guiActionEndBack(guiPageRunT *run)
{
    run->result = reinterpret_cast<guiPageT *>(utlListRemoveFirst(guiMain_g.pageHistory));
    guiMain_g.forceLocalData = 1;
    run->ended = 1;
}

guiPageT *guiProcessAction(httpRequestT *request, guiPageT *page)
{
    const guiActionT *action = page->currentAction;
    if (action == nullptr)
        return nullptr;
    guiGetLoopReset();
    guiPageRunT run{};
    run.page = page;
    run.request = request;
    // The block takes a buffer per KB: it must leave the level-2 reserve.
    if (guiPoolRoomFor(action->blockLength) == 0)
        run.errorKind = GUI_PAGE_ERROR_LOW_MEMORY;
    else if ((run.block = blockRead_f(action)) == nullptr)
        run.errorKind = GUI_PAGE_ERROR_RESOURCE;
    else if ((run.reader = utlDtmsgReaderCreate(run.block)) == nullptr)
        run.errorKind = GUI_PAGE_ERROR_LOW_MEMORY;
    else
        statementsRun_f(&run);
    guiRunRelease(&run);
    actionEnd_f(&run);
    return run.result;
}
