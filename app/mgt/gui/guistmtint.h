// Inside the statement interpreter: reading operands from the statement
// block, the inserts that follow a statement's text, and the handlers that
// the interpreter's code table names.
#pragma once

#include <cstdint>
#include <string>

#include "guiget.h"
#include "guipagerun.h"

// Condition stack states of a level.
inline constexpr uint32_t GUI_LEVEL_OPEN = 0;     // nothing open: statements run
inline constexpr uint32_t GUI_LEVEL_TRUE = 1;     // IF true or FOR_EACH iterating
inline constexpr uint32_t GUI_LEVEL_FALSE = 2;    // IF false: skipped until ELSE
inline constexpr uint32_t GUI_LEVEL_SKIPPED = 3;  // IF met while skipped
inline constexpr uint32_t GUI_LEVEL_NO_LOOP = 4;  // FOR_EACH not iterating

// Operand readers: 1 read, 0 the block ended first (nothing is stored).
uint32_t guiCodeBytes(utlDtmsgReaderT *reader, void *buffer, uint32_t count);
uint32_t guiCodeByte(utlDtmsgReaderT *reader, uint8_t *value);
uint32_t guiCodeShort(utlDtmsgReaderT *reader, uint16_t *value);
uint32_t guiCodeLong(utlDtmsgReaderT *reader, uint32_t *value);
uint32_t guiCodeInsert(utlDtmsgReaderT *reader, guiInsertSpecT *insert);
// Reads a length (2 bytes) of at most `limit` and that many bytes of text,
// NUL-ended, into text (room for limit + 1): 1, or 0 when the length is over
// the limit or the block ends first.
uint32_t guiCodeText(utlDtmsgReaderT *reader, uint32_t limit, char *text);

// The bytes of a data message appended to a text.
void guiMessageBytesAppend(const utlDtmsgT *message, std::string *text);

// The inserts after a statement's text, taken in order; the rest are
// skipped when the statement is done so that the reader stands at the next
// statement.
struct guiInsertSourceT {
    utlDtmsgReaderT *reader;
    uint32_t left;
    uint32_t shortBlock;  // 1 when the block ended inside the inserts
};
// Reads the insert count: 1, or 0 when the block ends first or cannot hold
// that many inserts.
uint32_t guiInsertSourceOpen(guiInsertSourceT *source, utlDtmsgReaderT *reader);
// The next insert: 1 taken, 0 none left.
uint32_t guiInsertNext(guiInsertSourceT *source, guiInsertSpecT *insert);
// Skips the inserts not taken: 1, or 0 when the block ended inside them.
uint32_t guiInsertSourceClose(guiInsertSourceT *source);
// The operands of IF and SET: a text of at most GUI_CONDITION_TEXT_MAX
// characters (room for one more) and the inserts after it. 1, or 0 (the
// data error is set) when the text is too long or the block ends first.
uint32_t guiCodeTextWithInserts(guiPageRunT *run, char *text, guiInsertSourceT *inserts);

// The condition of an IF: 1 holds, 0 not.
uint32_t guiCStmtConditionEvaluate(const char *text, guiInsertSourceT *inserts);
// SET: assigns the value of the expression to the variable the first insert
// names; every problem leaves the variable as it was.
void guiCStmtSetEvaluate(const char *text, guiInsertSourceT *inserts);

// The condition state of the current level.
inline uint32_t guiRunState(const guiPageRunT *run) { return run->conditions[run->depth]; }
// A handler stops the page with the data error page.
void guiRunDataError(guiPageRunT *run);
// Frees a run's readers (the statement reader and the saved loop readers)
// and its statement block.
void guiRunRelease(guiPageRunT *run);

// The statement handlers, each reading all of its operands whatever the
// state so that the reader stands at the next statement.
void guiCStmtHandleIf(guiPageRunT *run);
void guiCStmtHandleElse(guiPageRunT *run);
void guiCStmtHandleEndIf(guiPageRunT *run);
void guiCStmtHandleForEach(guiPageRunT *run);
void guiCStmtHandleEndLoop(guiPageRunT *run);
void guiCStmtHandleCreate(guiPageRunT *run);
void guiCStmtHandleCreateSelect(guiPageRunT *run);
void guiCStmtHandleJoin(guiPageRunT *run);
void guiCStmtHandleOrder(guiPageRunT *run);
void guiCStmtHandleSet(guiPageRunT *run);
void guiCStmtHandleClear(guiPageRunT *run);
void guiCStmtHandleElement(guiPageRunT *run);
void guiCStmtPrintDebug(guiPageRunT *run);
// CALL, in page and action blocks: the row of the CALL/CHECK table with the
// command buffer's first line, or else the statement's argument.
void guiCStmtHandleCall(guiPageRunT *run);

// The loop context as field and variable reads see it: a list loop runs
// (loop state 1), or one runs around the current inner object loop.
uint32_t guiGetListLoopRunning();
uint32_t guiGetListLoopAround();
// A variable's value text as inserts read it, stepping a list variable
// outside list loops; "" for none.
struct guiVariableT;
const char *guiGetVariableText(guiVariableT *variable);
// The object list of (module, object type) is about to be built again:
// the loops over it (or over a list field of its objects) end.
void guiGetLoopListForget(uint16_t module, uint8_t objectType);
