// The GUI status block and main record, their initial values, and the
// model identity the unit shows and checks resource files against.
#include <cstring>

#include "gui.h"
#include "guicmdrun.h"
#include "guimain.h"
#include "guirezint.h"
#include "mono.h"
#include "shim_board_info.h"
#include "sys_product.h"
#include "utldtmsg.h"

guiStatusT guiStatus_g = {0, GUI_DEBUG_HANDLE_DEFAULT, 0, GUI_RESOURCE_LOADING, 0, 0, {}};
guiMainT guiMain_g = {};

namespace {

// The models this GUI knows, by product code (the board type). The rows are
// this product line's: board 255 is the 24-port unit of the product table,
// whose resource files carry the model code "QL24".
constexpr guiModelT models_f[] = {
    {255, SYS_PRODUCTS[0].name, "QL24", 1, 1},
};
constexpr guiModelT unsupported_f = {0, GUI_UNSUPPORTED_MODEL, "", 0, 0};

void copyText_f(char *to, size_t size, const char *text)
{
    std::strncpy(to, text, size - 1);
    to[size - 1] = '\0';
}

// Gives back what an earlier initialisation created.
void listsFree_f()
{
    guiMainT &main = guiMain_g;
    for (utlListT *list : {&main.pageHistory, &main.loggedInClients, &main.wizardPages, &main.settings}) {
        if (*list == nullptr)
            continue;
        while (utlListRemoveFirst(*list) != 0) {
        }
        utlListDestroy(*list);
        *list = nullptr;
    }
    if (main.elementTemplate != nullptr)
        utlDtmsgFree(main.elementTemplate);
    main.elementTemplate = nullptr;
    for (utlTimerT *timer : {&main.lockTimer, &main.waitTimer}) {
        if (timer->tag == UTL_TIMER_TAG)
            utlTimerStop(timer);
    }
}

// Pages of a wizard are matched by page number or name.
uint32_t wizardMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *page = reinterpret_cast<const guiPageT *>(item);
    const auto *wanted = reinterpret_cast<const guiPageT *>(key);
    return page->number == wanted->number || std::strcmp(page->name, wanted->name) == 0 ? UTL_LIST_MATCH : 0;
}

// Settings pairs are matched by name.
uint32_t settingMatch_f(uintptr_t key, uintptr_t item)
{
    return std::strcmp(reinterpret_cast<const guiSettingT *>(item)->name, reinterpret_cast<const char *>(key)) == 0
               ? UTL_LIST_MATCH
               : 0;
}

}  // namespace

const guiModelT *guiModelFind(uint32_t productCode)
{
    for (const guiModelT &model : models_f) {
        if (model.productCode == productCode)
            return &model;
    }
    return &unsupported_f;
}

void guiStatisticsClear() { guiStatus_g.statistics = {}; }

uint32_t guiPoolRoomFor(uint32_t bytes)
{
    const uint32_t buffers = (bytes + UTL_DTMSG_BLOCK_DATA - 1) / UTL_DTMSG_BLOCK_DATA;
    return monoAppBufferPool_g.totalCount == 0 || monoAppBufferFreeCountGet() > monoAppBufferLevel2Get() + buffers
               ? 1
               : 0;
}

void guiMainRecordInit()
{
    guiStatusT &status = guiStatus_g;
    status.debugOptions = 0;
    status.debugHandle = GUI_DEBUG_HANDLE_DEFAULT;
    status.loaded = 0;
    status.resourceStatus = GUI_RESOURCE_LOADING;
    status.pageError = 0;
    status.pageErrorKind = GUI_PAGE_ERROR_INTERNAL;
    guiStatisticsClear();

    // The resource tables belong to the loader; an earlier load is freed
    // with them and the fresh lists are kept.
    guiResourceUnload();
    listsFree_f();
    guiMainT &main = guiMain_g;
    const guiMainT tables = main;
    main = {};
    main.embeddedFiles = tables.embeddedFiles;
    main.elements = tables.elements;
    main.pages = tables.pages;
    main.globalVariables = tables.globalVariables;
    main.listVariables = tables.listVariables;
    // The page command's output and session are ended by guiCommandInit.
    main.commandOutput = tables.commandOutput;
    main.pageCommandSession = tables.pageCommandSession;
    guiRezListsCreate();

    main.pageHistory = utlListCreate(UTL_LIST_LIFO, nullptr, nullptr);
    // The board information record of this system carries no product code
    // of its own: the board type is the product code.
    const guiModelT *model = guiModelFind(boardTypeCodeGet(0));
    copyText_f(main.modelName, sizeof main.modelName, model->name);
    copyText_f(main.modelCode, sizeof main.modelCode, model->code);
    main.modelNumber = model->number;
    main.modelIndex = model->index;
    utlTimerInit(&main.lockTimer, 2, nullptr, 0);
    copyText_f(main.defaultPageName, sizeof main.defaultPageName, "MAIN");
    main.enabled = 1;
    main.loggedInClients = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    main.wizardPages = utlListCreate(UTL_LIST_FRONT, wizardMatch_f, nullptr);
    main.lastCommandFailed[0] = '0';
    main.elementTemplate = utlDtmsgCreate();
    main.elementTemplateId = GUI_ELEMENT_TEMPLATE_NONE;
    main.waitDone = 1;
    utlTimerInit(&main.waitTimer, UTL_TIMER_TICK_100MS, guiWaitTimeout, 0);
    main.responseReceived = 1;
    main.settings = utlListCreate(UTL_LIST_FRONT, settingMatch_f, nullptr);
}

bool guiIsEnabled() { return guiMain_g.enabled != 0; }

void guiEnabledSet(bool enabled) { guiMain_g.enabled = enabled ? 1 : 0; }
