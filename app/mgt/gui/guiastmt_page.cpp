// The action statements that choose the next page and change the GUI main
// record's page settings: GOTO_PAGE, PAGE_BACK, PAGE_PUSH, REMEMBER_PAGE,
// RESET_PAGE and GUI_SETTING.
#include <cstring>

#include "gui.h"
#include "guiastmtint.h"
#include "guicbuf.h"
#include "guimain.h"
#include "guirez.h"
#include "guivar.h"

namespace {

constexpr char MAIN_PAGE_f[] = "MAIN";
// The values useLocalData takes for the next page only.
constexpr uint32_t LOCAL_DATA_FORCE_ON_f = 15;
constexpr uint32_t LOCAL_DATA_FORCE_OFF_f = 16;
// The page history keeps the most recent pages: an action that pushes on
// every submit and never goes back drops the oldest instead of taking
// list nodes without end.
constexpr uint32_t HISTORY_DEPTH_f = 32;

guiPageT *pageNamed_f(const char *name) { return guiPageFind(name[0] != '\0' ? name : MAIN_PAGE_f); }

// A content type goes into the response's header as it is: one holding a
// control character (a line break would start another header) is refused.
bool headerTextSafe_f(const char *text)
{
    for (const char *at = text; *at != '\0'; ++at)
        if (static_cast<unsigned char>(*at) < 0x20 || *at == 0x7F)
            return false;
    return true;
}

void contentTypeSet_f()
{
    const char *line = guiCmdBufferLineGet(0);
    if (line != nullptr && headerTextSafe_f(line)) {
        std::strncpy(guiMain_g.contentType, line, sizeof guiMain_g.contentType - 1);
        guiMain_g.contentType[sizeof guiMain_g.contentType - 1] = '\0';
    }
    guiCmdBufferClear();
}

}  // namespace

void guiAStmtGotoPage(guiPageRunT *run)
{
    char name[GUI_PAGE_OPERAND_SIZE + 1];
    if (guiCodePageName(run->reader, name) == 0) {
        guiRunDataError(run);
        return;
    }
    if (guiRunActive(run))
        run->result = pageNamed_f(name);
}

void guiAStmtPageBack(guiPageRunT *run)
{
    run->result = reinterpret_cast<guiPageT *>(utlListRemoveFirst(guiMain_g.pageHistory));
}

void guiAStmtPagePush(guiPageRunT *run)
{
    (void)run;
    if (guiMain_g.currentPage == nullptr)
        return;
    if (utlListCountGet(guiMain_g.pageHistory) >= HISTORY_DEPTH_f && utlListGetLast(guiMain_g.pageHistory) != 0)
        utlListRemoveCurrent(guiMain_g.pageHistory);
    utlListAdd(guiMain_g.pageHistory, reinterpret_cast<uintptr_t>(guiMain_g.currentPage));
}

void guiAStmtRememberPage(guiPageRunT *run) { (void)run; }

void guiAStmtResetPage(guiPageRunT *run)
{
    char name[GUI_PAGE_OPERAND_SIZE + 1];
    if (guiCodePageName(run->reader, name) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!guiRunActive(run))
        return;
    guiPageT *page = pageNamed_f(name);
    if (page == nullptr)
        page = guiMain_g.currentPage;
    if (page != nullptr)
        guiPageVariablesReset(page);
}

void guiAStmtGuiSetting(guiPageRunT *run)
{
    uint8_t operands[2];
    if (guiCodeBytes(run->reader, operands, sizeof operands) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!guiRunActive(run))
        return;
    const uint8_t kind = operands[0];
    const uint8_t value = operands[1];
    switch (kind) {
    case GUI_SETTING_LOGIN_AGAIN:
        guiMain_g.pageBeforeLogin = guiMain_g.currentPage;
        guiLoggedInClientsClear();
        return;
    case GUI_SETTING_LOCAL_DATA:
        guiMain_g.useLocalData = value != 0 ? LOCAL_DATA_FORCE_ON_f : LOCAL_DATA_FORCE_OFF_f;
        return;
    case GUI_SETTING_OPTION_WORD:
        guiMain_g.optionWord = value;
        return;
    case GUI_SETTING_CONTENT_TYPE:
        contentTypeSet_f();
        return;
    default:
        guiRunDataError(run);
        return;
    }
}
