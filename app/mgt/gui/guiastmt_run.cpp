// The action statements around the form and the command lines: storing
// and checking the submitted values, running the command buffer's lines
// now, later or as a page command, command errors and WAIT.
#include "gui.h"
#include "guiaction.h"
#include "guiastmtint.h"
#include "guicbuf.h"
#include "guicmdrun.h"
#include "guierr.h"
#include "guimain.h"
#include "guivar.h"
#include "http.h"

namespace {

constexpr uint32_t SEVERITY_ERROR_f = 3;

// The page whose action stored form values: its variables are reset once
// the page that follows has been served.
guiPageT *inputsPage_f = nullptr;

const httpParamListT *params_f(const guiPageRunT *run)
{
    return run->request != nullptr ? run->request->params : nullptr;
}

bool commandErrorsListed_f() { return utlListCountGet(guiCommandErrorList()) != 0; }

}  // namespace

guiPageT *guiActionInputsPageTake()
{
    guiPageT *page = inputsPage_f;
    inputsPage_f = nullptr;
    return page;
}

void guiAStmtStoreInputs(guiPageRunT *run)
{
    guiVariablesStore(params_f(run), run->page);
    inputsPage_f = run->page;
}

void guiAStmtCheckInputs(guiPageRunT *run)
{
    if (guiVariablesCheck(params_f(run), run->page) != 0)
        guiActionEndBack(run);
}

void guiAStmtReturnIfErrors(guiPageRunT *run)
{
    if (commandErrorsListed_f())
        guiActionEndBack(run);
}

void guiAStmtClearErrors(guiPageRunT *run)
{
    (void)run;
    guiCommandErrorsClear();
}

void guiAStmtCommandError(guiPageRunT *run)
{
    (void)run;
    const char *text = guiCmdBufferLineGet(0);
    guiCommandResponse(0, SEVERITY_ERROR_f, GUI_MODULE_ID, 0, text != nullptr ? text : "");
    guiCmdBufferClear();
}

void guiAStmtRunCommands(guiPageRunT *run)
{
    if (!guiRunActive(run))
        return;
    // A value MAKE_COMMAND refused leaves lines that must not run.
    if (guiCmdBufferRefused() == 0) {
        const uint32_t count = guiCmdBufferLineCount();
        for (uint32_t k = 0; k < count; ++k)
            guiRunCommandChecked(guiCmdBufferLineGet(k));
    }
    guiCmdBufferClear();
}

void guiAStmtRunCommandsDelayed(guiPageRunT *run)
{
    uint16_t delay = 0;
    if (guiCodeShort(run->reader, &delay) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!guiRunActive(run))
        return;
    if (guiCmdBufferRefused() == 0) {
        if (delay == 0) {
            const uint32_t count = guiCmdBufferLineCount();
            for (uint32_t k = 0; k < count; ++k)
                guiRunSystemCommand(guiCmdBufferLineGet(k));
        } else {
            guiDelayedQueue(delay);
        }
    }
    guiCmdBufferClear();
}

void guiAStmtShowCommandOutput(guiPageRunT *run)
{
    guiMain_g.commandResultPage = guiMain_g.currentPage;
    run->ended = 1;
    run->result = nullptr;
    const char *line = guiCmdBufferLineGet(0);
    // Nothing to run (no line, or a value MAKE_COMMAND refused): the page
    // is shown again with its errors instead of a command's output.
    if (line == nullptr || line[0] == '\0' || guiCmdBufferRefused() != 0) {
        run->result = guiMain_g.currentPage;
        guiMain_g.forceLocalData = 1;
        return;
    }
    // Refused (not a submitted form): the page at once, the refusal among
    // its command errors. Not started (no session): no result, the request
    // entry answers with the internal-error page.
    if (guiRunPageCommand(run->request, line) == GUI_PAGE_COMMAND_REFUSED)
        run->result = guiMain_g.currentPage;
}

void guiAStmtWait(guiPageRunT *run)
{
    uint8_t operands[3];
    if (guiCodeBytes(run->reader, operands, sizeof operands) == 0) {
        guiRunDataError(run);
        return;
    }
    if (guiRunActive(run))
        guiWait(operands[0], operands[1], operands[2]);
}
