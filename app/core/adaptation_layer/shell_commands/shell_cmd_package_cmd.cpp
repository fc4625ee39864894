// SHOW SYSTEM PACKAGE [PACKAGE=name]: the command's keyword is also its
// parameter, whose value must name a package file, of type ".pkg" (the
// package file type checks it).
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_package.h"
#include "shell_cmd_package_type.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t PARAM_PACKAGE = 0;
constexpr uint32_t PARAM_COUNT = 1;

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
    {"\007PACKAGE", EXACT, 0, PKG_PARAM_TYPE_CUSTOM, PARAM_PACKAGE,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | PKG_WANTS_PACKAGE, pkgFileNameType, 1, PKG_NAME_MAX,
     "The name of a release package file", PKG_FILE_NAME_HELP},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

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
    return 1;
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    pkgShow(context->handle, stateGet_f(context)->name);
    return 1;
}

}  // namespace

const utlCmdRecordT pkgShowRecord_g{"SHOW SYSTEM PACKAGE", params_f, begin_f, store_f, execute_f, nullptr};
