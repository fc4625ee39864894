// The GUI module's settings object (type 1): the resource file's header,
// the unit's model, the page lock, the request being served and the page
// history, as the page being built sees them.
#include <cstring>

#include "guicall.h"
#include "guimain.h"
#include "guimodobj.h"
#include "guimodobjint.h"
#include "guiobject.h"
#include "guirez.h"
#include "guitext.h"
#include "shim_board_info.h"
#include "utllist.h"

namespace {

constexpr uint32_t MODULE_f = 93;
// Boards whose model name takes the suffix of their DC power supply.
constexpr uint32_t PRODUCT_DC_A_f = 0xCB;
constexpr uint32_t PRODUCT_DC_B_f = 0xCC;
constexpr char DC_SUFFIX_f[] = "-DC";
constexpr uint32_t RELEASE_CODE_LENGTH_f = 2;
constexpr uint32_t PORT_LIST_FIELD_FIRST_f = 0x54;
constexpr char NO_HISTORY_f[] = "-";

void modelNameAdd_f()
{
    const uint32_t product = boardTypeCodeGet(0);
    if (product != PRODUCT_DC_A_f && product != PRODUCT_DC_B_f) {
        guiAddText(0x15, guiMain_g.modelName);
        return;
    }
    char name[sizeof guiMain_g.modelName + sizeof DC_SUFFIX_f];
    std::strcpy(name, guiMain_g.modelName);
    std::strcat(name, DC_SUFFIX_f);
    guiAddText(0x15, name);
}

void pageNameAdd_f(uint32_t field, const guiPageT *page)
{
    if (page != nullptr)
        guiAddText(field, page->name);
}

// The page on top of the history, which stays as it is.
void historyTopAdd_f()
{
    const guiPageT *top = nullptr;
    if (guiMain_g.pageHistory != nullptr) {
        utlListIterT iterator{};
        utlListIterInit(&iterator, guiMain_g.pageHistory);
        if (utlListIterValid(&iterator))
            top = reinterpret_cast<const guiPageT *>(utlListIterNext(&iterator));
    }
    guiAddText(0x22, top != nullptr ? top->name : NO_HISTORY_f);
}

}  // namespace

void guiModObjSettingsBuild()
{
    guiMainT &main = guiMain_g;
    guiStartObject(MODULE_f, GUI_OBJECT_SETTINGS);
    guiAddNumber(GUI_OBJECT_FIELD_INDEX, 1);
    guiAddNumber(0x0a, main.useLocalData);
    guiAddNumber(0x0b, main.reservedWord2);
    guiAddNumber(0x0c, main.reservedWord1);
    guiAddFlag(0x0e, main.optionWord);
    // The notice from config.gui shows once.
    guiAddFlag(0x27, main.noticeWord);
    main.noticeWord = 0;
    guiAddNumber(0x0f, main.enabled);
    guiAddNumber(0x10, main.lockExpiredHolder);
    guiAddNumber(0x11, main.lockHolder);
    guiAddNumber(0x12, main.lockHeld);
    guiAddText(0x13, main.builderVersion);
    guiAddText(0x14, main.resourceFileName);
    modelNameAdd_f();
    guiAddText(0x16, main.boardText2);
    pageNameAdd_f(0x17, main.currentPage);
    guiAddText(0x18, main.defaultPageName);
    guiAddText(0x19, main.releaseCode);
    guiAddFlag(0x1a, main.configWritten);
    guiAddNumber(0x1b, main.modelIndex);
    guiAddNumber(0x1c, main.modelNumber);
    guiAddNumber(0x1d, main.requestBrowser);
    guiAddNumberByte(0x1e, main.language);
    guiAddNumber(0x1f, main.guiType);
    guiAddFlag(0x23, main.forceLocalData);
    guiAddField(0x25, static_cast<uint32_t>(strnlen(main.releaseCode, RELEASE_CODE_LENGTH_f)), GUI_FIELD_TEXT,
                main.releaseCode, 0);
    main.settingsObjectCount += 1;
    guiAddNumber(0x26, main.settingsObjectCount);
    if (const char *privilege = guiPrivilegeName(main.requestPrivilege))
        guiAddText(0x24, privilege);
    guiAddText(0x28, main.requestInterface);
    // The page asked for before the login shows once.
    pageNameAdd_f(0x21, main.pageBeforeLogin);
    main.pageBeforeLogin = nullptr;
    for (uint32_t text = 0; text < GUI_PORT_LIST_TEXTS; ++text)
        guiAddText(PORT_LIST_FIELD_FIRST_f + text, guiPortListText_g[text]);
    historyTopAdd_f();
    guiEndObject();
}
