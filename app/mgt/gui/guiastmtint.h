// Inside the action statement loop: the handlers of the statements only
// page actions use, the operand readers they share and the early end.
#pragma once

#include <cstdint>

#include "guistmtint.h"

struct guiVariableT;

// A page name operand: GUI_PAGE_OPERAND_SIZE bytes, NUL-ended inside the
// field (a field without a NUL is cut at its end) into name (room for
// GUI_PAGE_OPERAND_SIZE + 1). 1, or 0 when the block ends first.
uint32_t guiCodePageName(utlDtmsgReaderT *reader, char *name);
// A counted text: a length byte and that many bytes, of which the first
// `keep` are stored NUL-ended into text (room for keep + 1) and the rest
// read past. 1, or 0 when the block ends first.
uint32_t guiCodeCounted(utlDtmsgReaderT *reader, uint32_t keep, char *text);
// A file name operand of WRITE_FILE and CREATE_CONFIG: 1, or 0 with the
// data error set when the length is above GUI_FILE_OPERAND_MAX (nothing
// more is read) or the block ends first.
uint32_t guiCodeFileName(guiPageRunT *run, char *name);

// The state of the current level lets statements run.
inline bool guiRunActive(const guiPageRunT *run) { return guiRunState(run) < GUI_LEVEL_FALSE; }
// The action ends at once on the page the history's top names (nullptr
// for an empty history), the next page built from the values entered.
void guiActionEndBack(guiPageRunT *run);
// The variable an insert names when it is a list variable, else nullptr.
guiVariableT *guiActionListVariable(const guiInsertSpecT *insert);

// Handlers. Those without operands that the loop runs only while the
// level's state lets statements run:
void guiAStmtCheckInputs(guiPageRunT *run);
void guiAStmtPageBack(guiPageRunT *run);
void guiAStmtPagePush(guiPageRunT *run);
void guiAStmtReturnIfErrors(guiPageRunT *run);
void guiAStmtRememberPage(guiPageRunT *run);
void guiAStmtWriteConfigGui(guiPageRunT *run);
void guiAStmtShowCommandOutput(guiPageRunT *run);
void guiAStmtCommandError(guiPageRunT *run);
void guiAStmtClearErrors(guiPageRunT *run);
// Every state (STORE_INPUTS stores in a skipped branch too):
void guiAStmtStoreInputs(guiPageRunT *run);
// Those that read their operands and then look at the state:
void guiAStmtGotoPage(guiPageRunT *run);
void guiAStmtRunCommands(guiPageRunT *run);
void guiAStmtRunCommandsDelayed(guiPageRunT *run);
void guiAStmtGuiSetting(guiPageRunT *run);
void guiAStmtWriteFile(guiPageRunT *run);
void guiAStmtListAdd(guiPageRunT *run);
void guiAStmtListRemove(guiPageRunT *run);
void guiAStmtListNames(guiPageRunT *run);
void guiAStmtResetPage(guiPageRunT *run);
void guiAStmtSaveFileVariable(guiPageRunT *run);
void guiAStmtCreateConfig(guiPageRunT *run);
void guiAStmtWait(guiPageRunT *run);
void guiAStmtListContains(guiPageRunT *run);
