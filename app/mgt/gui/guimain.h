// The web GUI's two module-wide records: the status block (debugging,
// whether a resource file is loaded, the error of the page being built,
// the statistics) and the main record (the resource file's header, the
// unit's model identity, lock and login state, the request being built and
// the lists a loaded resource file fills). Both exist once; the GUI thread
// and the main loop never run at the same time, so neither takes a lock.
#pragma once

#include <cstdint>

#include "utllist.h"
#include "utltimer.h"

struct guiPageT;
struct utlDtmsgT;

// The counters of SHOW GUI STATS; all cleared together by guiStatisticsClear.
struct guiStatsT {
    uint32_t queuedEvents;
    uint32_t sentEvents;
    uint32_t errorEvents;
    uint32_t notFoundEvents;
    uint32_t maxQueued;
    uint32_t maxSelectTime;  // microseconds
    uint32_t maxSelectModule;
    uint32_t maxSelectObjectType;
    uint32_t elementTime;  // microseconds, over elementCount elements
    uint32_t elementCount;
    uint32_t threadEntries;
    uint32_t commandBusyEntries;
    uint32_t requestMatches;
    uint32_t noJobEntries;
    uint32_t totalSuspends;
    uint32_t lastPageSuspends;
    uint32_t lastPageTicks;
};

// Error pages a page being built may be replaced by (pageErrorKind).
inline constexpr uint32_t GUI_PAGE_ERROR_INTERNAL = 0;
inline constexpr uint32_t GUI_PAGE_ERROR_RESOURCE = 1;
inline constexpr uint32_t GUI_PAGE_ERROR_DATA = 2;
inline constexpr uint32_t GUI_PAGE_ERROR_LOW_MEMORY = 3;

inline constexpr uint32_t GUI_DEBUG_HANDLE_DEFAULT = 16;

struct guiStatusT {
    uint32_t debugOptions;
    uint32_t debugHandle;
    uint32_t loaded;          // 1 while a resource file is loaded
    uint32_t resourceStatus;  // GUI_RESOURCE_* (gui.h), 10 while loading
    uint32_t pageError;       // the page being built must be replaced by an error page
    uint32_t pageErrorKind;   // GUI_PAGE_ERROR_*
    guiStatsT statistics;
};

// Text widths of the main record (each field holds one more byte, a NUL).
inline constexpr uint32_t GUI_MODEL_NAME_WIDTH = 31;
inline constexpr uint32_t GUI_MODEL_CODE_WIDTH = 4;
inline constexpr uint32_t GUI_RESOURCE_FILE_NAME_WIDTH = 40;
inline constexpr uint32_t GUI_HEADER_MODEL_NAME_WIDTH = 32;
inline constexpr uint32_t GUI_DEFAULT_PAGE_NAME_WIDTH = 51;
inline constexpr uint32_t GUI_ELEMENT_TEMPLATE_NONE = 0xFFFF;
inline constexpr char GUI_UNSUPPORTED_MODEL[] = "Unsupported model";

struct guiMainT {
    // From the resource file's header.
    uint32_t guiType;
    char releaseCode[3];
    uint8_t language;
    char resourceFileName[GUI_RESOURCE_FILE_NAME_WIDTH + 1];
    uint8_t creationDay;
    uint8_t creationMonth;
    uint16_t creationYear;
    char builderVersion[4];
    uint8_t formatNumber;
    uint32_t fileSize;
    char headerModelName[GUI_HEADER_MODEL_NAME_WIDTH + 1];

    // The page being built.
    char defaultPageName[GUI_DEFAULT_PAGE_NAME_WIDTH + 1];  // served for an empty path
    utlListT pageHistory;                                   // last in, first out
    guiPageT *currentPage;
    uint8_t pageState;  // 2 action running, 1 body being generated
    uint32_t requestBrowser;
    uint32_t requestPrivilege;
    uint32_t requestMethod;  // HTTP_METHOD_* of the request being served
    char requestInterface[16];
    char contentType[40];  // one-shot content type of the next page response

    // The unit's model identity.
    uint32_t modelIndex;
    char modelName[GUI_MODEL_NAME_WIDTH + 1];
    char modelCode[GUI_MODEL_CODE_WIDTH + 1];  // empty: only files for every model load
    uint32_t modelNumber;
    char boardText2[8];

    // The single-user page lock.
    uint32_t lockHeld;
    uint32_t lockHolder;
    uint32_t lockExpiredHolder;
    utlTimerT lockTimer;  // tick queue 2

    uint32_t enabled;
    uint32_t optionWord;  // the config.gui option word a page leaves
    uint32_t reservedWord1;
    uint32_t reservedWord2;
    uint32_t useLocalData;
    uint32_t forceLocalData;
    uint32_t noticeWord;  // the option word read back from config.gui
    uint32_t configWritten;  // 1 after a page wrote config.gui
    uint32_t responseReceived;
    guiPageT *pageBeforeLogin;
    utlListT loggedInClients;  // client IPv4 addresses, front first
    guiPageT *commandResultPage;
    utlListT wizardPages;
    char callResultText[50];
    uint32_t settingsObjectCount;
    char lastCommandFailed[2];
    char commandErrorCount[6];

    // The element writer's template cache.
    utlDtmsgT *elementTemplate;
    uint16_t elementTemplateId;  // GUI_ELEMENT_TEMPLATE_NONE for none

    // Page commands and their WAIT state.
    uint8_t waitDone;
    uint8_t waitParameter;
    uint8_t waitResult;
    utlTimerT waitTimer;  // tick queue 0
    uint32_t pageCommandSession;
    utlDtmsgT *commandOutput;  // the running page command's output

    // The resource file's tables (guirez.h records).
    utlListT embeddedFiles;    // guiEmbeddedFileT
    utlListT elements;         // guiElementT
    utlListT pages;            // guiPageT
    utlListT globalVariables;  // guiVariableT
    utlListT listVariables;    // guiListValueT of every list variable
    utlListT settings;         // guiSettingT, file order

    uint32_t agentBusy;       // the GUI thread builds a page or loads the file
    uint32_t commandPending;  // a GUI command runs
};

extern guiStatusT guiStatus_g;
extern guiMainT guiMain_g;

// Sets every statistics counter to 0.
void guiStatisticsClear();
// 1 when the pool can give bytes' worth of message blocks and keep more
// than its level-2 reserve (always, in a process without a pool): what a
// page, a field or an embedded file may take.
uint32_t guiPoolRoomFor(uint32_t bytes);
// Sets the status block and the main record to their initial values,
// chooses the model identity from the board's product code and creates the
// records' lists, timers and template cache; a second call frees what the
// first created and starts again. Runs once at module start, before the
// resource file is loaded.
void guiMainRecordInit();
// The model identity of a product code: its row of the model table, or
// the default row ("Unsupported model", empty code, number and index 0).
struct guiModelT {
    uint32_t productCode;
    const char *name;
    const char *code;
    uint32_t number;
    uint32_t index;
};
const guiModelT *guiModelFind(uint32_t productCode);
