// SHOW SYSTEM PACKAGE [PACKAGE=name]: the command's keyword is also its
// parameter, whose value must name a package file, of type ".pkg".
#include <cstring>
#include <strings.h>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_help.h"
#include "shell_cmd_package.h"
#include "shim_file.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t PARAM_PACKAGE = 0;
constexpr uint32_t PARAM_COUNT = 1;
// Common message of a parameter given twice.
constexpr char PACKAGE_TYPE[] = ".pkg";

// The command's state: which parameters were seen and the package name.
struct pkgCmdStateT {
    uint8_t seen[PARAM_COUNT];
    char name[PKG_NAME_MAX + 1];
};

pkgCmdStateT state_f;

pkgCmdStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(pkgCmdStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

const utlCmdParamT params_f[] = {
    {"\007PACKAGE", EXACT, 0, TYPE_STRING, PARAM_PACKAGE,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 0, 1, PKG_NAME_MAX,
     "The name of a release package file", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// A package file name: a plain name (device optional) of type ".pkg".
bool nameCheck_f(cmdContextT *context, const utlCmdParamT *param, const char *name)
{
    if (fileNameCheck(name) != 0) {
        helpSystemMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_BAD_FILE_NAME, utlCmdParamName(param));
        return false;
    }
    const char *type = std::strrchr(name, '.');
    if (type == nullptr || strcasecmp(type, PACKAGE_TYPE) != 0) {
        helpSystemMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_BAD_FILE_TYPE, utlCmdParamName(param),
                           PACKAGE_TYPE);
        return false;
    }
    return true;
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(stateGet_f(context), 0, sizeof(pkgCmdStateT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    pkgCmdStateT *state = stateGet_f(context);
    if (param->id >= PARAM_COUNT)
        return 0;
    // The command's own keyword arrives here without a value; only a value
    // counts as the parameter given.
    if (present == 0 || value == nullptr)
        return 1;
    if (!utlCmdParamOnce(context, param, &state->seen[param->id]))
        return 0;
    const uint32_t length = size < PKG_NAME_MAX ? size : PKG_NAME_MAX;
    std::memcpy(state->name, value, length);
    state->name[length] = '\0';
    return nameCheck_f(context, param, state->name) ? 1 : 0;
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    pkgShow(context->handle, stateGet_f(context)->name);
    return 1;
}

}  // namespace

const utlCmdRecordT pkgShowRecord_g{"SHOW SYSTEM PACKAGE", params_f, begin_f, store_f, execute_f, nullptr};
