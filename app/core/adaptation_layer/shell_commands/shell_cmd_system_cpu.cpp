// SHOW SYSTEM CPU UTILISATION and RESET CPU UTILISATION: the software
// manager's processor load measurement, shown or started again. Both
// report under the Install module, whose SHOW CPU shows the same figures.
#include <array>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "sho.h"
#include "shell_cmd_install.h"
#include "shell_cmd_system_ctl_int.h"
#include "shell_cmd_system_int.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;

enum : uint8_t { ID_CPU, ID_UTILISATION, ID_COUNT };

const utlCmdParamT showParams_f[] = {
    {"\003CPU", EXACT, 0, SYS_TYPE_UNUSED, ID_CPU, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Display CPU information", nullptr},
    {"\003UTILISATION", EXACT, 0, SYS_TYPE_UNUSED, ID_UTILISATION, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Display the CPU utilisation percentages", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdParamT resetParams_f[] = {
    {"\003CPU", EXACT, 0, SYS_TYPE_UNUSED, ID_CPU, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Reset CPU information", nullptr},
    {"\003UTILISATION", EXACT, 0, SYS_TYPE_UNUSED, ID_UTILISATION, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Reset the CPU utilisation percentages back to 0%", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// Which keywords the line held.
struct cpuParamsT {
    std::array<uint8_t, ID_COUNT> seen;
};

cpuParamsT ownParams_f;

cpuParamsT *paramsGet_f(cmdContextT *context)
{
    static_assert(sizeof(cpuParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &ownParams_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = INSTALL_MODULE_ID;
    std::memset(paramsGet_f(context), 0, sizeof(cpuParamsT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *, uint32_t,
                uint32_t)
{
    if (param->id >= ID_COUNT)
        return 0;
    return utlCmdParamOnce(context, param, &paramsGet_f(context)->seen[param->id]) ? 1 : 0;
}

// UTILISATION is required: without it the command does nothing.
bool utilisationGiven_f(cmdContextT *context)
{
    if (paramsGet_f(context)->seen[ID_UTILISATION] != 0)
        return true;
    sysModuleMsgPrint(context->handle, INSTALL_MODULE_ID, UTL_MSG_SEVERITY_ERROR,
                      SYS_MSG_PARAMETERS_MISSING);
    return false;
}

int32_t sysCpuShow(cmdContextT *context, const utlCmdRecordT *)
{
    if (!utilisationGiven_f(context))
        return 0;
    shoCpuShow(context->handle);
    return 1;
}

int32_t sysCpuReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (!utilisationGiven_f(context))
        return 0;
    sysSmsOpsGet()->cpuUtilisationReset();
    sysModuleMsgPrint(context->handle, INSTALL_MODULE_ID, UTL_MSG_SEVERITY_INFO,
                      SYS_MSG_OPERATION_SUCCESSFUL);
    return 1;
}

}  // namespace

const utlCmdRecordT sysCpuShowRecord_g{"SHOW SYSTEM CPU", showParams_f, begin_f,
                                       store_f,           sysCpuShow,   nullptr};
const utlCmdRecordT sysCpuResetRecord_g{"RESET CPU", resetParams_f, begin_f,
                                        store_f,     sysCpuReset,   nullptr};
