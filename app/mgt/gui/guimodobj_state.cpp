// The GUI module's single objects of state: the page command's output
// (type 2, escaped for HTML), the result texts of commands and CALLs (type 8), the WAIT state
// (type 9), the local-data flag (type 10) and what the encryption engine
// can do (type 11). The texts of type 8 are fields by reference: a page
// reads them as they are when it reads them, after a later CALL too.
#include <cstring>

#include "enco.h"
#include "guiget.h"
#include "guimain.h"
#include "guimodobj.h"
#include "guimodobjint.h"
#include "guiobject.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t MODULE_f = 93;

void start_f(uint8_t objectType)
{
    guiStartObject(MODULE_f, objectType);
    guiAddNumber(GUI_OBJECT_FIELD_INDEX, 1);
}

void textReference_f(uint32_t field, const char *text)
{
    guiAddField(field, static_cast<uint32_t>(std::strlen(text)) + 1, GUI_FIELD_BY_REFERENCE, text, 0);
}

}  // namespace

void guiModObjCommandOutputBuild()
{
    start_f(GUI_OBJECT_COMMAND_OUTPUT);
    // The output may echo what a form sent: the page gets an escaped copy,
    // which the browser shows exactly as the console printed the output.
    if (utlDtmsgT *output = guiMain_g.commandOutput)
        guiModObjHtmlMessage(0x32, output);
    guiEndObject();
}

void guiModObjResultsBuild()
{
    start_f(GUI_OBJECT_RESULTS);
    textReference_f(0x46, guiMain_g.callResultText);
    textReference_f(0x49, guiGetLoopIndexText());
    textReference_f(0x47, guiMain_g.lastCommandFailed);
    textReference_f(0x4a, guiMain_g.commandErrorCount);
    guiEndObject();
}

void guiModObjWaitBuild()
{
    start_f(GUI_OBJECT_WAIT);
    guiAddFlagByte(0x50, guiMain_g.waitDone);
    guiAddNumberByte(0x51, guiMain_g.waitResult);
    guiAddNumberByte(0x52, guiMain_g.waitParameter);
    guiEndObject();
}

void guiModObjLocalDataBuild()
{
    start_f(GUI_OBJECT_LOCAL_DATA);
    guiAddFlag(0x3d, guiMain_g.forceLocalData);
    guiEndObject();
}

void guiModObjCapabilitiesBuild()
{
    start_f(GUI_OBJECT_CAPABILITIES);
    guiAddFlag(0x65, 0);
    guiAddFlag(0x66, 1);
    guiAddFlag(0x67, 1);
    guiAddFlag(0x68, 0);
    guiAddFlag(0x6b, 0);
    guiAddFlag(0x69, encoProcessAvailable(ENCO_PROCESS_DES));
    guiAddFlag(0x6a, encoProcessAvailable(ENCO_PROCESS_3DES));
    guiEndObject();
}
