// Running a page: the statement interpreter's entry for the request entry
// on the GUI_Agent thread.
#pragma once

#include <cstdint>

#include "guicode.h"
#include "guimain.h"

struct guiPageT;
struct utlDtmsgT;
struct utlDtmsgReaderT;

// A page run that stopped for nothing; otherwise it answers the status
// block's pageErrorKind (guimain.h): GUI_PAGE_ERROR_RESOURCE when the
// statement block could not be read, GUI_PAGE_ERROR_DATA for an incorrect
// statement or operand, GUI_PAGE_ERROR_LOW_MEMORY when the buffer pool fell
// to buffer level 2.
inline constexpr uint32_t GUI_PAGE_DONE = 0;

struct httpRequestT;

// The state of one page or action run: the statement reader over the
// block, the condition stack with its depth, the FOR_EACH loop slots (each
// a reader saved at the first statement of a loop body) with the index of
// the innermost, the output the HTML goes to (nullptr for an action) and
// the stop reason. An action run also has the request whose form it
// handles, the page it chose so far and whether it ended early (CHECK_INPUTS,
// RETURN_IF_ERRORS, SHOW_COMMAND_OUTPUT).
struct guiPageRunT {
    guiPageT *page;
    httpRequestT *request;  // an action's request; nullptr for a page
    guiPageT *result;       // the page the action chose, nullptr for none
    uint32_t ended;         // 1 once the action ended early
    utlDtmsgT *block;
    utlDtmsgReaderT *reader;
    utlDtmsgT *output;
    uint32_t conditions[GUI_CONDITION_LEVELS];
    uint32_t depth;
    utlDtmsgReaderT *loops[GUI_LOOP_SLOTS];
    uint32_t loopIndex;
    uint32_t errorKind;
};

// Runs the page's statement block and hands the page body to *body (also
// after a stop, nullptr when the block could not be read; the caller frees
// it). Returns GUI_PAGE_DONE or the stop reason, which also goes into the
// status block's pageError and pageErrorKind. The call yields to the main
// loop inside (guiYieldCheck after every statement) and returns when the
// page is done; the caller ends the page with guiGetPageEnd.
uint32_t guiProcessRequest(guiPageT *page, utlDtmsgT **body);

// Runs a statement block already read (it is freed), writing to output:
// what guiProcessRequest does once it has the block. GUI_PAGE_DONE or the
// stop reason.
uint32_t guiStatementsRun(guiPageT *page, utlDtmsgT *block, utlDtmsgT *output);
