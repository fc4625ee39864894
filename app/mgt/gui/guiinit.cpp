// The GUI as a module of the application: its initialiser (the records,
// the object engine, the request queue and the GUI task, whose first pass
// loads the resource file), its part of the configuration script and its
// rows in SHOW DEBUG.
#include "gui.h"
#include "guiagent.h"
#include "guicbuf.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "guiobject.h"
#include "guirez.h"
#include "guitext.h"
#include "guiupd.h"
#include "shell_cmd_debug.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr char DISABLE_TEXT[] = "DIS GUI DEB=ALL";

struct optionT {
    const char *name;
    uint32_t bit;
};
constexpr optionT OPTIONS_f[] = {
    {"VARIABLE", GUI_DEBUG_VARIABLE}, {"STATEMENT", GUI_DEBUG_STATEMENT},       {"ELEMENT", GUI_DEBUG_ELEMENT},
    {"OBJECT", GUI_DEBUG_OBJECT},     {"IF", GUI_DEBUG_IF},                     {"SELECT", GUI_DEBUG_SELECT},
    {"SERVERINSERT", GUI_DEBUG_SERVERINSERT}, {"COMMAND", GUI_DEBUG_COMMAND}, {"STATS", GUI_DEBUG_STATS},
};

// One row per option that is on; nothing (and 0) when none is.
uint32_t debugShow_f(uint32_t)
{
    if (!guiDebugEnabled(GUI_DEBUG_ALL))
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const optionT &option : OPTIONS_f)
        shellDebugShowItem(option.name, "ON", guiDebugEnabled(option.bit) ? 1 : 0);
    return 1;
}

}  // namespace

void guiModuleInit()
{
    guiTokenInit();
    guiResourceMessagesInstall();
    guiMainRecordInit();
    guiDebugInit();
    const uint32_t clearTemporary = guiResourceNameInit();
    guiCommandInit();
    guiCmdBufferInit();
    guiGetInitialise();
    guiErrorListsInit();
    guiRequestInit();
    guiUpdateInit();
    guiAgentCreate();
    // The GUI task's first pass clears the temporary install's name when
    // the name came from it, then loads the resource file.
    guiWorkFlags_g = clearTemporary != 0 ? GUI_WORK_INSTALL_CLEAR : 0;
    guiMain_g.commandPending = 0;
    guiRequestState_g = 0;
    guiWorkFlags_g = guiWorkFlags_g | GUI_WORK_LOAD;
    shellDebugModuleRegister(GUI_MODULE_ID, nullptr, debugShow_f, DISABLE_TEXT);
}

void guiConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, GUI_MODULE_ID);
    if (!guiIsEnabled())
        utlPrint(handle, "disable gui\r\n");
}
