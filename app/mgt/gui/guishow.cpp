// SHOW GUI: the display its parameters choose, and the configuration
// display of plain SHOW GUI.
#include <cstring>

#include "gui.h"
#include "guicmd.h"
#include "guimain.h"
#include "guirez.h"
#include "guishow.h"
#include "utlprint.h"

namespace {

constexpr char VARIABLE_NAME[] = "VARIABLE";
constexpr char PAGE_NAME[] = "PAGE";
constexpr char VERSION[] = "Version";
constexpr uint32_t LABEL_WIDTH = 22;

void headerShow_f(uint32_t handle)
{
    const guiMainT &main = guiMain_g;
    utlPrint(handle, "\r\nHeader Info\r\n-----------------------\r\n");
    utlPrint(handle, "Type                  : %s\r\n", guiShowResourceTypeName(main.guiType));
    utlPrint(handle, "Model                 : %s\r\n", main.headerModelName);
    utlPrint(handle, "Gui Builder Version   : %s\r\n", main.builderVersion);
    utlPrint(handle, "Resource File Format  : %u\r\n", static_cast<uint32_t>(main.formatNumber));
    utlPrint(handle, "Language              : %s\r\n", guiShowLanguageName(main.language));
    const char *version = guiSettingFind(VERSION);
    utlPrint(handle, "%w: %s\r\n", VERSION, LABEL_WIDTH, version != nullptr ? version : main.releaseCode);
    utlPrint(handle, "File Creation Date    : %u/%u/%u\r\n", static_cast<uint32_t>(main.creationDay),
             static_cast<uint32_t>(main.creationMonth), static_cast<uint32_t>(main.creationYear));
    utlPrint(handle, "File Size             : %u\r\n", main.fileSize);
}

// Every settings pair but the version, in file order.
void settingsShow_f(uint32_t handle)
{
    if (guiMain_g.settings == nullptr)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, guiMain_g.settings);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const auto *setting = reinterpret_cast<const guiSettingT *>(item);
        if (std::strcmp(setting->name, VERSION) != 0)
            utlPrint(handle, "%w: %s\r\n", setting->name, LABEL_WIDTH, setting->value);
    }
}

// The name of the file the status describes: the loaded file's, else the
// configured one.
const char *fileName_f()
{
    return guiMain_g.resourceFileName[0] != '\0' ? guiMain_g.resourceFileName : guiResourceFileNameGet();
}

void disabledShow_f(uint32_t handle)
{
    const bool loaded = guiStatus_g.loaded != 0;
    if (!loaded)
        utlPrint(handle, "Name                  : Specified resource file not found\r\n");
    else
        utlPrint(handle, "Name                  : %s\r\n", guiResourceFileNameGet());
    const bool error = !loaded && std::strcmp(guiMain_g.resourceFileName, guiResourceFileNameGet()) == 0;
    utlPrint(handle, "Status                : %s\r\n", error ? "Error" : "Good");
}

void enabledShow_f(uint32_t handle)
{
    const guiStatusT &status = guiStatus_g;
    if (status.loaded == 0 && status.resourceStatus == GUI_RESOURCE_NOT_FOUND) {
        utlPrint(handle, "Specified resource file not found\r\n");
    } else {
        utlPrint(handle, "Name                  : %s\r\n", fileName_f());
        if (status.loaded != 0) {
            utlPrint(handle, "Status                : %s\r\n", "Good");
            headerShow_f(handle);
        } else if (status.resourceStatus == GUI_RESOURCE_LOADING) {
            utlPrint(handle, "Status                : Loading\r\n");
        } else {
            utlPrint(handle, "Status                : %s\r\n", "Error");
            utlPrint(handle, "Error Type            : %s\r\n", guiResourceErrorText(status.resourceStatus));
        }
    }
    settingsShow_f(handle);
}

// SHOW GUI VARIABLE[=name] [PAGE=name].
int32_t variableShow_f(const cmdContextT *context, const guiCmdParamsT *params)
{
    const bool named = guiCmdValued(params, GUI_PARAM_VARIABLE);
    if (guiCmdGiven(params, GUI_PARAM_PAGE)) {
        if (!guiCmdValued(params, GUI_PARAM_PAGE))
            return guiCmdNeedsValue(context, PAGE_NAME);
        if (!named)
            return guiCmdNeedsValue(context, VARIABLE_NAME);
        guiShowPageVariable(context->handle, params->pageName, params->variableName);
        return 1;
    }
    guiShowGlobalVariables(context->handle, named ? params->variableName : nullptr);
    return 1;
}

}  // namespace

void guiShowConfig(uint32_t handle)
{
    const bool enabled = guiIsEnabled();
    utlPrint(handle, "\r\nGUI Configuration\r\n-------------------\r\n");
    utlPrint(handle, "Module Status         : %s\r\n", enabled ? "Enabled" : "Disabled");
    utlPrint(handle, "\r\nResource File\r\n-----------------------\r\n");
    if (enabled)
        enabledShow_f(handle);
    else
        disabledShow_f(handle);
}

int32_t guiCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const guiCmdParamsT *params = guiCmdParams(context);
    const uint32_t handle = context->handle;
    if (!guiCmdGiven(params, GUI_PARAM_GUI))
        return 0;
    if (params->count == 0) {
        guiShowConfig(handle);
        return 1;
    }
    if (guiCmdGiven(params, GUI_PARAM_VARIABLE))
        return variableShow_f(context, params);
    if (guiCmdGiven(params, GUI_PARAM_DEBUG)) {
        guiShowDebugModes(handle);
    } else if (guiCmdGiven(params, GUI_PARAM_PAGE)) {
        guiShowPages(handle, guiCmdValued(params, GUI_PARAM_PAGE) ? params->pageName : nullptr);
    } else if (guiCmdGiven(params, GUI_PARAM_ELEMENT)) {
        guiShowElements(handle);
    } else if (guiCmdGiven(params, GUI_PARAM_FILE)) {
        guiShowFiles(handle);
    } else if (guiCmdGiven(params, GUI_PARAM_STATS)) {
        guiShowStats(handle);
    } else if (guiCmdGiven(params, GUI_PARAM_TEXT)) {
        // The resource file keeps no text blocks to summarise.
    } else if (guiCmdGiven(params, GUI_PARAM_ALL)) {
        guiShowPages(handle, nullptr);
        utlPrint(handle, "\r\n");
        guiShowElements(handle);
        utlPrint(handle, "\r\n");
        guiShowFiles(handle);
        utlPrint(handle, "\r\n");
    } else {
        // FULL alone chooses no display.
        return 0;
    }
    return 1;
}
