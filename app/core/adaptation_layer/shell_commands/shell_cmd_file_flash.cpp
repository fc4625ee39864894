// CLEAR FLASH TOTALLY. The command only asks; a yes starts a short timer
// and the erase runs from the main loop's timer service when it expires,
// so that the answer is printed and the command has returned before the
// file server is busy formatting.
#include <array>
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "file_interface.h"
#include "mono.h"
#include "shell_cmd_file_flash.h"
#include "shim_file.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utltimer.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint8_t ID_FLASH = 2;
constexpr uint8_t ID_TOTALLY = 4;
constexpr uint32_t SLOT_COUNT = 8;

constexpr uint32_t MSG_INTERNAL = 1;

constexpr char DEVICE_NAME[] = "flash";
constexpr char CORRECT_COMMAND[] = "CLEAR FL[ASH] TOTAL[LY]";
constexpr char QUESTION[] =
    "\r\nWARNING: This will delete the operating system, patches,\r\n configurations and licence "
    "files.\r\nAre you sure you wish to proceed? (y/n) > ";
constexpr char STARTED[] = "\r\nFlash formatting started.  It may take several minutes.\r\n";
constexpr char COMPLETED[] = "\r\nFlash formatting successfully completed.\r\n";
constexpr char FAILED[] = "\r\nFlash formatting failed.\r\n Error %u: %s.\r\n";

constexpr uint32_t TEXT_COUNT = FLASH_MSG_BAD_COMBINATION - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, TEXT_COUNT> texts_f = [] {
    std::array<const char *, TEXT_COUNT> table{};
    table[FLASH_MSG_BAD_COMBINATION - UTL_MSG_MODULE_BASE] =
        "Invalid parameter combination. The correct command should be:\r\n%s";
    return table;
}();

// Which keywords the line held.
struct flashCmdStateT {
    std::array<uint8_t, SLOT_COUNT> seen;
};

flashCmdStateT state_f;
// Between the answer and the erase; its argument is the output handle.
utlTimerT clearTimer_f;

flashCmdStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(flashCmdStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

// The module's message table goes in place with its first message.
void flashMsgPrint_f(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    utlMsgModuleTableSet(FLASH_MODULE_ID, texts_f);
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, FLASH_MODULE_ID, number), arguments);
    va_end(arguments);
}

// The timer's expiry: the erase and its outcome.
void flashFormat_f(uintptr_t handle)
{
    const auto output = static_cast<uint32_t>(handle);
    FileIfaceDeviceFormat(DEVICE_NAME, nullptr);
    const uint32_t status = FileIfaceLastStatusGet();
    if (status == FILE_STATUS_SUCCESS)
        utlPrintString(output, COMPLETED);
    else
        utlPrint(output, FAILED, status, FileIfaceStatusDetailText(status));
}

// The operator's answer; only a yes goes on.
void flashAnswer_f(uint32_t answer, uintptr_t handle, uintptr_t)
{
    if (answer == 0)
        return;
    utlPrintString(static_cast<uint32_t>(handle), STARTED);
    if (clearTimer_f.tag != UTL_TIMER_TAG)
        utlTimerInit(&clearTimer_f, UTL_TIMER_TICK_100MS, flashFormat_f, handle);
    utlTimerArgSet(&clearTimer_f, handle);
    utlTimerTimeoutSet(&clearTimer_f, FLASH_CLEAR_DELAY_TICKS);
    utlTimerStart(&clearTimer_f);
}

int32_t flashParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(stateGet_f(context), 0, sizeof(flashCmdStateT));
    return 1;
}

int32_t flashParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *,
                        uint32_t, uint32_t)
{
    if (param->id >= SLOT_COUNT) {
        utlCmdParamError(context, MSG_INTERNAL);
        return 0;
    }
    return utlCmdParamOnce(context, param, &stateGet_f(context)->seen[param->id]) ? 1 : 0;
}

int32_t fileFlashClearCmd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const flashCmdStateT *state = stateGet_f(context);
    if (state->seen[ID_FLASH] == 0 || state->seen[ID_TOTALLY] == 0) {
        flashMsgPrint_f(context->handle, UTL_MSG_SEVERITY_ERROR, FLASH_MSG_BAD_COMBINATION,
                        CORRECT_COMMAND);
        return 0;
    }
    cmdConfirmRequest(context->handle, QUESTION, flashAnswer_f, context->handle, 0);
    return 1;
}

const utlCmdParamT params_f[] = {
    {"\002FLASH", EXACT, 0, TYPE_UNUSED, ID_FLASH, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Erase all files from flash memory.  Not required for normal operation", nullptr},
    {"\004TOTALLY", EXACT, 0, TYPE_UNUSED, ID_TOTALLY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Confirm that every file in flash memory is to be erased", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT fileFlashClearRecord_g{"CLEAR FLASH", params_f, flashParamsReset,
                                           flashParamStore, fileFlashClearCmd, nullptr};
