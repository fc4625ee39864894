// DELETE INSTALL: clears the package, GUI and help file names of the
// temporary or preferred install.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_install_int.h"
#include "user.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr char DELETE_FAILED[] = "Delete install error\r\n";

const utlCmdParamT params_f[] = {
    {INSTALL_KEYWORD, EXACT, 0, TYPE_KEYWORD, 0, UTL_CMD_PARAM_VALUE_REQUIRED, installChangeKinds_g, 0, 0,
     "The install to delete", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct deleteValuesT {
    uint32_t install;
};

deleteValuesT values_f;

deleteValuesT *valuesGet_f(cmdContextT *context)
{
    static_assert(sizeof(deleteValuesT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(deleteValuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    deleteValuesT *values = valuesGet_f(context);
    if (present != 0 && value != nullptr && size == sizeof values->install)
        std::memcpy(&values->install, value, sizeof values->install);
    return 1;
}

}  // namespace

int32_t installDeleteCmd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t install = valuesGet_f(context)->install;
    if (install != INSTALL_TEMPORARY && install != INSTALL_PREFERRED)
        return 0;
    smsInstallInfoT request{};
    request.firstWord = INSTALL_FLAGS_DELETE;
    uint32_t detail = 0;
    const smsStatusT status = installSourceGet()->infoSet(install - 1, &request, &detail);
    if (status == SMS_STATUS_SUCCESS)
        installSuccessReport(context->handle);
    else if (!installWriteFailureReport(context->handle, status))
        utlPrint(context->handle, DELETE_FAILED);
    return status == SMS_STATUS_SUCCESS ? 1 : 0;
}

const utlCmdRecordT installDeleteRecord_g{"DELETE INSTALL", params_f, begin_f, store_f, installDeleteCmd, nullptr};
