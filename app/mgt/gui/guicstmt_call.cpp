// CALL, in page and action blocks: a row of the CALL/CHECK table answers
// into the call result text, given the command buffer's first line when
// MAKE_COMMAND built one, else the statement's own argument.
#include "guicall.h"
#include "guicbuf.h"
#include "guistmtint.h"

void guiCStmtHandleCall(guiPageRunT *run)
{
    uint8_t row = 0;
    char argument[GUI_CALL_ARGUMENT_MAX + 1];
    if (guiCodeByte(run->reader, &row) == 0 || guiCodeText(run->reader, GUI_CALL_ARGUMENT_MAX, argument) == 0) {
        guiRunDataError(run);
        return;
    }
    if (guiRunState(run) >= GUI_LEVEL_FALSE)
        return;
    if (guiCmdBufferHasText() != 0) {
        guiCallRun(row, guiCmdBufferLineGet(0));
        guiCmdBufferClear();
        return;
    }
    guiCallRun(row, argument);
}
