// SET INSTALL: names the release package, GUI resource file and help file
// that the temporary or preferred install uses at the next start. The
// names are checked here, the software manager checks that the files
// exist and keeps the record.
#include <algorithm>
#include <cstring>

#include "cmd.h"
#include "gui.h"
#include "guirez.h"
#include "mono.h"
#include "shell_cmd_help.h"
#include "shell_cmd_install_int.h"
#include "shell_cmd_package_type.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_STRING_OR_KEYWORD = 22;
constexpr uint32_t LIMITS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;

enum : uint8_t { ID_INSTALL, ID_PACKAGE, ID_GUI, ID_HELP, ID_COUNT };

constexpr uint32_t NONE_VALUE = 1;
constexpr utlKeywordT NONE_WORD[] = {{"\004NONE", EXACT, 0, NONE_VALUE}, {nullptr, 0, 0, 0}};

const utlCmdParamT params_f[] = {
    {INSTALL_KEYWORD, EXACT, 0, TYPE_KEYWORD, ID_INSTALL, UTL_CMD_PARAM_VALUE_REQUIRED, installChangeKinds_g, 0, 0,
     "The install to change", nullptr},
    {"\004BASEPACKAGE", EXACT, 0, PKG_PARAM_TYPE_CUSTOM, ID_PACKAGE, LIMITS | PKG_WANTS_RELEASE, pkgFileNameType, 1,
     INSTALL_PACKAGE_MAX, "The release package the install starts, or NONE", PKG_FILE_NAME_HELP},
    {"\003GUI", EXACT, 0, PKG_PARAM_TYPE_CUSTOM, ID_GUI, LIMITS, pkgResourceNameType, 1, INSTALL_GUI_MAX,
     "The GUI resource file of the install, or NONE", PKG_RESOURCE_NAME_HELP},
    {"\001HELP", EXACT, 0, TYPE_STRING_OR_KEYWORD, ID_HELP, LIMITS, NONE_WORD, INSTALL_HELP_MIN, INSTALL_HELP_MAX,
     "The help file of the install, or NONE", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

constexpr char PACKAGE_PARAMETER[] = "BASEPACKAGE";
constexpr char SET_FAILED[] = "Set install error\r\n";

// The parameters of one command line; an empty name stands for NONE.
struct setValuesT {
    uint8_t seen[ID_COUNT];
    uint32_t install;
    char package[INSTALL_PACKAGE_MAX + 1];
    char gui[INSTALL_GUI_MAX + 1];
    char help[INSTALL_HELP_MAX + 1];
};

setValuesT values_f;

setValuesT *valuesGet_f(cmdContextT *context)
{
    static_assert(sizeof(setValuesT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &values_f);
}

// Copies a text value into its field (cut to the field), NONE as empty.
void nameStore_f(char *field, size_t fieldSize, const void *value, uint32_t size)
{
    const size_t length = std::min<size_t>(size, fieldSize - 1);
    if (length != 0)
        std::memcpy(field, value, length);
    field[length] = '\0';
    if (pkgValueIsNone(field))
        field[0] = '\0';
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(setValuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    setValuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (present == 0)
        return 1;
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    switch (param->id) {
    case ID_INSTALL:
        if (value == nullptr || size != sizeof values->install)
            return 0;
        std::memcpy(&values->install, value, sizeof values->install);
        break;
    case ID_PACKAGE:
        nameStore_f(values->package, sizeof values->package, value, size);
        break;
    case ID_GUI:
        nameStore_f(values->gui, sizeof values->gui, value, size);
        break;
    default:
        // The keyword NONE arrives without a text (size 0).
        nameStore_f(values->help, sizeof values->help, value, size);
        break;
    }
    return 1;
}

// A GUI file the GUI cannot use is refused, and noted as an event when it
// was meant for the running install.
bool guiCheck_f(uint32_t handle, const setValuesT *values)
{
    if (values->gui[0] == '\0')
        return true;
    const uint32_t status = guiResourceFileCheck(values->gui);
    if (status == GUI_RESOURCE_OK)
        return true;
    const uint32_t number = guiResourceErrorMsgGet(status);
    if (number != 0)
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, GUI_MODULE_ID, number), values->gui);
    if (values->install == installSourceGet()->runningKindGet())
        installEventAdd(installEventMake(values->install, INSTALL_FILE_GUI, false, false));
    return false;
}

// The request's names and flags; false after a message.
bool requestBuild_f(uint32_t handle, const setValuesT *values, smsInstallInfoT *request)
{
    if (values->seen[ID_PACKAGE] != 0) {
        if (!installFileDeviceValid(values->package)) {
            helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, INSTALL_MSG_BAD_DEVICE, PACKAGE_PARAMETER);
            return false;
        }
        std::strcpy(request->releaseFileName, values->package);
        request->firstWord |= INSTALL_FLAG_PACKAGE;
    }
    if (values->seen[ID_GUI] != 0) {
        if (!guiCheck_f(handle, values))
            return false;
        std::strcpy(request->guiFileName, values->gui);
        request->firstWord |= INSTALL_FLAG_GUI;
    }
    if (values->seen[ID_HELP] != 0) {
        std::strcpy(request->helpFileName, values->help);
        request->firstWord |= INSTALL_FLAG_HELP;
        helpIndexDrop();
    }
    return true;
}

// The name of the missing file the detail names, nullptr for another detail.
const char *missingName_f(const smsInstallInfoT *request, uint32_t detail)
{
    switch (detail) {
    case INSTALL_FLAG_PACKAGE: return request->releaseFileName;
    case INSTALL_FLAG_GUI: return request->guiFileName;
    case INSTALL_FLAG_HELP: return request->helpFileName;
    default: return nullptr;
    }
}

void answerReport_f(uint32_t handle, const setValuesT *values, const smsInstallInfoT *request, smsStatusT status,
                    uint32_t detail)
{
    if (status == SMS_STATUS_SUCCESS) {
        if (values->seen[ID_HELP] != 0)
            helpFileNameSet(values->help);
        installSuccessReport(handle);
        return;
    }
    if (installWriteFailureReport(handle, status))
        return;
    const char *missing = status == INSTALL_STATUS_FILE_MISSING ? missingName_f(request, detail) : nullptr;
    if (missing != nullptr)
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_FILE_MISSING, missing);
    else
        utlPrint(handle, SET_FAILED);
}

}  // namespace

int32_t installSetCmd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t handle = context->handle;
    const setValuesT *values = valuesGet_f(context);
    if (values->install != INSTALL_TEMPORARY && values->install != INSTALL_PREFERRED)
        return 0;
    smsInstallInfoT request{};
    if (!requestBuild_f(handle, values, &request))
        return 0;
    uint32_t detail = 0;
    const smsStatusT status = installSourceGet()->infoSet(values->install - 1, &request, &detail);
    if (status == SMS_STATUS_SUCCESS && values->seen[ID_GUI] != 0)
        installGuiApply(handle, values->install, values->gui);
    answerReport_f(handle, values, &request, status, detail);
    return status == SMS_STATUS_SUCCESS ? 1 : 0;
}

const utlCmdRecordT installSetRecord_g{"SET INSTALL", params_f, begin_f, store_f, installSetCmd, nullptr};
