// The statement interpreter's loop: a page's statement block read whole
// and run statement by statement through the code table, with the checks
// after every statement (yield, low memory, stop).
#include <cstring>

#include "gui.h"
#include "guicbuf.h"
#include "guidebug.h"
#include "guimain.h"
#include "guirez.h"
#include "guistmtint.h"
#include "mono.h"
#include "utldtmsg.h"

namespace {

using guiStatementFnT = void (*)(guiPageRunT *run);

struct statementEntryT {
    uint8_t code;
    guiStatementFnT handler;
};
// The codes a page block may use; any other is an incorrect statement.
constexpr statementEntryT statements_f[] = {
    {GUI_CODE_CREATE, guiCStmtHandleCreate},
    {GUI_CODE_CREATE_SELECT, guiCStmtHandleCreateSelect},
    {GUI_CODE_JOIN, guiCStmtHandleJoin},
    {GUI_CODE_IF, guiCStmtHandleIf},
    {GUI_CODE_ELSE, guiCStmtHandleElse},
    {GUI_CODE_END_IF, guiCStmtHandleEndIf},
    {GUI_CODE_FOR_EACH, guiCStmtHandleForEach},
    {GUI_CODE_END_LOOP, guiCStmtHandleEndLoop},
    {GUI_CODE_ORDER, guiCStmtHandleOrder},
    {GUI_CODE_ELEMENT, guiCStmtHandleElement},
    {GUI_CODE_SET, guiCStmtHandleSet},
    {GUI_CODE_CALL, guiCStmtHandleCall},
    {GUI_CODE_CLEAR, guiCStmtHandleClear},
    {GUI_CODE_PRINT_DEBUG, guiCStmtPrintDebug},
    {GUI_CODE_MAKE_COMMAND, guiCStmtMakeCommand},
};

guiStatementFnT handlerFind_f(uint8_t code)
{
    for (const statementEntryT &entry : statements_f)
        if (entry.code == code)
            return entry.handler;
    return nullptr;
}

void incorrectStatement_f(guiPageRunT *run, uint8_t code)
{
    guiRunDataError(run);
    guiDebugPrint(GUI_DEBUG_ALL, "GUI Error: Incorrect statement [%u]", code);
}

// The statements run while the block has bytes and nothing stopped it.
void statementsRun_f(guiPageRunT *run)
{
    uint8_t code = 0;
    while (run->errorKind == GUI_PAGE_DONE && guiCodeByte(run->reader, &code) != 0) {
        const guiStatementFnT handler = handlerFind_f(code);
        if (handler == nullptr)
            incorrectStatement_f(run, code);
        else
            handler(run);
        guiYieldCheck();
        // Object list creation reports low memory in the status block.
        if (run->errorKind == GUI_PAGE_DONE && guiStatus_g.pageError != 0)
            run->errorKind = guiStatus_g.pageErrorKind;
        if (run->errorKind == GUI_PAGE_DONE && guiPoolRoomFor(0) == 0)
            run->errorKind = GUI_PAGE_ERROR_LOW_MEMORY;
    }
}

// The page's statement block read from the resource file into a message;
// nullptr when it cannot be read.
utlDtmsgT *blockRead_f(const guiPageT *page)
{
    utlDtmsgT *block = utlDtmsgCreate();
    if (block != nullptr && guiResourceMessageRead(page->blockOffset, page->blockLength, block) == 0) {
        utlDtmsgFree(block);
        return nullptr;
    }
    return block;
}

}  // namespace

void guiRunRelease(guiPageRunT *run)
{
    for (utlDtmsgReaderT *&slot : run->loops) {
        utlDtmsgReaderFree(slot);
        slot = nullptr;
    }
    utlDtmsgReaderFree(run->reader);
    run->reader = nullptr;
    utlDtmsgFree(run->block);
    run->block = nullptr;
}

void guiRunDataError(guiPageRunT *run)
{
    if (run->errorKind == GUI_PAGE_DONE)
        run->errorKind = GUI_PAGE_ERROR_DATA;
}

uint32_t guiStatementsRun(guiPageT *page, utlDtmsgT *block, utlDtmsgT *output)
{
    // A page starts with no loop of an earlier page, whose lists are gone.
    guiGetLoopReset();
    guiPageRunT run{};
    run.page = page;
    run.block = block;
    run.output = output;
    run.reader = utlDtmsgReaderCreate(block);
    if (run.reader == nullptr) {
        utlDtmsgFree(block);
        return GUI_PAGE_ERROR_LOW_MEMORY;
    }
    statementsRun_f(&run);
    guiRunRelease(&run);
    return run.errorKind;
}

uint32_t guiProcessRequest(guiPageT *page, utlDtmsgT **body)
{
    *body = nullptr;
    guiStatus_g.pageError = 0;
    guiStatus_g.pageErrorKind = GUI_PAGE_DONE;
    // The block takes a buffer per KB: it must leave the level-2 reserve.
    utlDtmsgT *block = nullptr;
    uint32_t kind = GUI_PAGE_ERROR_RESOURCE;
    if (guiPoolRoomFor(page->blockLength) == 0) {
        kind = GUI_PAGE_ERROR_LOW_MEMORY;
    } else if ((block = blockRead_f(page)) != nullptr) {
        *body = utlDtmsgCreate();
        if (*body != nullptr) {
            kind = guiStatementsRun(page, block, *body);
        } else {
            utlDtmsgFree(block);
            kind = GUI_PAGE_ERROR_LOW_MEMORY;
        }
    } else {
        guiStatus_g.resourceStatus = GUI_RESOURCE_READ_ERROR;
        guiStatus_g.loaded = 0;
    }
    // MAKE_COMMAND runs in page blocks too: no line outlives the page.
    guiCmdBufferActionEnd();
    guiStatus_g.pageError = kind != GUI_PAGE_DONE ? 1 : 0;
    guiStatus_g.pageErrorKind = kind;
    return kind;
}
