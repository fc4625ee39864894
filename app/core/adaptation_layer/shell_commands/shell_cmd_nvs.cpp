// CLEAR NVS TOTALLY: the word TOTALLY must be given, so that a short CLEAR
// NVS erases nothing; the whole device is then formatted by the file
// server and its answer reported.
#include <array>
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "file_interface.h"
#include "mono.h"
#include "shell_cmd_nvs.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "sys.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_UNUSED = 20;
// The parameter ids the command's keywords are filed under; every id below
// SLOT_COUNT has a seen byte, anything above is a table fault.
constexpr uint8_t ID_NVS = 0;
constexpr uint8_t ID_TOTALLY = 4;
constexpr uint32_t SLOT_COUNT = 16;

// Common messages.
constexpr uint32_t MSG_INTERNAL = 1;
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;
constexpr uint32_t MSG_PARAMETERS_MISSING = 7;
constexpr uint32_t MSG_NOT_FOUND = 61;

constexpr char DEVICE_NAME[] = "nvs";
constexpr char DEVICE_TITLE[] = "NVS";

// Which keywords the line held.
struct nvsCmdStateT {
    std::array<uint8_t, SLOT_COUNT> seen;
};

nvsCmdStateT state_f;
bool (*present_f)() = nvsIsPresent;

nvsCmdStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(nvsCmdStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

void msgPrint_f(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, SYS_MODULE_ID, number), arguments);
    va_end(arguments);
}

const utlCmdParamT params_f[] = {
    {"\003NVS", EXACT, 0, TYPE_UNUSED, ID_NVS, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Erase the non-volatile storage device", nullptr},
    {"\007TOTALLY", EXACT, 0, TYPE_UNUSED, ID_TOTALLY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Confirm that every file in NVS is to be erased", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// A board without NVS fails the command before any parameter is read.
int32_t nvsCmdInit(cmdContextT *context, const utlCmdRecordT *)
{
    if (!present_f()) {
        msgPrint_f(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND, DEVICE_TITLE);
        return 0;
    }
    std::memset(stateGet_f(context), 0, sizeof(nvsCmdStateT));
    return 1;
}

int32_t nvsCmdParam(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *, uint32_t, uint32_t)
{
    nvsCmdStateT *state = stateGet_f(context);
    if (param->id >= SLOT_COUNT) {
        utlCmdParamError(context, MSG_INTERNAL);
        return 0;
    }
    if (!utlCmdParamOnce(context, param, &state->seen[param->id]))
        return 0;
    return 1;
}

int32_t nvsClearCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (stateGet_f(context)->seen[ID_TOTALLY] == 0) {
        msgPrint_f(handle, UTL_MSG_SEVERITY_ERROR, MSG_PARAMETERS_MISSING);
        return 0;
    }
    FileIfaceDeviceFormat(DEVICE_NAME, nullptr);
    if (FileIfaceLastStatusGet() == FILE_STATUS_SUCCESS)
        msgPrint_f(handle, UTL_MSG_SEVERITY_INFO, MSG_OPERATION_SUCCESSFUL);
    else
        fileStatusMessagePrint(FileIfaceLastStatusCodeGet(), DEVICE_NAME, DEVICE_NAME, DEVICE_NAME, handle);
    return 1;
}

}  // namespace

const utlCmdRecordT nvsClearRecord_g{"CLEAR NVS", params_f, nvsCmdInit, nvsCmdParam, nvsClearCmd, nullptr};

void nvsCmdPresenceSet(bool (*present)())
{
    present_f = present != nullptr ? present : nvsIsPresent;
}
