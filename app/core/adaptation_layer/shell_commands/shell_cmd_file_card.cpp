// The storage card's commands. They share one parameter block and one pair
// of callbacks; the reset callback refuses the command when no card is in
// the slot, so that nothing below it has to ask again.
#include <array>
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "file_interface.h"
#include "mono.h"
#include "shell_cmd_file.h"
#include "shell_cmd_file_card.h"
#include "shim_file.h"
#include "sys.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_UNUSED = 20;
// The ids the keywords are filed under; every id below SLOT_COUNT has a
// seen byte, anything above is a table fault.
constexpr uint8_t ID_CARD = 0;
constexpr uint8_t ID_COUNTERS = 3;
constexpr uint8_t ID_TOTALLY = 4;
constexpr uint32_t SLOT_COUNT = 8;

// Common messages, printed under the System module.
constexpr uint32_t MSG_INTERNAL = 1;
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;
constexpr uint32_t MSG_PARAMETERS_MISSING = 7;
constexpr uint32_t MSG_NOT_FOUND = 61;

constexpr char DEVICE_NAME[] = "card";
constexpr char DEVICE_TITLE[] = "Card";
// The only counter set of the card.
constexpr uint32_t COUNTER_SET = 0;
// The counters' text is shown from a buffer of this many characters; a
// text that fills it has been cut.
constexpr uint32_t COUNTERS_TEXT_MAX = 2000;

// Which keywords the line held.
struct cardCmdStateT {
    std::array<uint8_t, SLOT_COUNT> seen;
};

cardCmdStateT state_f;

cardCmdStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(cardCmdStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

bool given_f(cmdContextT *context, uint8_t id)
{
    return stateGet_f(context)->seen[id] != 0;
}

void msgPrint_f(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, SYS_MODULE_ID, number), arguments);
    va_end(arguments);
}

// The card device is there on every board with a slot; a card is in the
// slot when the device also answers as ready.
bool cardPresent_f()
{
    return FileIfaceDevicePresent(DEVICE_NAME, nullptr) != FALSE &&
           FileIfaceDeviceMediumPresent(DEVICE_NAME, nullptr) != FALSE;
}

// Success as System 3, a failure of the file server as its File message.
void resultPrint_f(uint32_t handle)
{
    if (FileIfaceLastStatusGet() == FILE_STATUS_SUCCESS)
        msgPrint_f(handle, UTL_MSG_SEVERITY_INFO, MSG_OPERATION_SUCCESSFUL);
    else
        fileStatusMessagePrint(FileIfaceLastStatusCodeGet(), DEVICE_NAME, DEVICE_NAME, DEVICE_NAME,
                               handle);
}

int32_t cardParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (!cardPresent_f()) {
        msgPrint_f(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND, DEVICE_TITLE);
        return 0;
    }
    std::memset(stateGet_f(context), 0, sizeof(cardCmdStateT));
    return 1;
}

int32_t cardParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *,
                       uint32_t, uint32_t)
{
    if (param->id >= SLOT_COUNT) {
        utlCmdParamError(context, MSG_INTERNAL);
        return 0;
    }
    return utlCmdParamOnce(context, param, &stateGet_f(context)->seen[param->id]) ? 1 : 0;
}

// The counters' text, or a note that it was cut (and failure).
int32_t countersShow_f(uint32_t handle)
{
    std::array<char, COUNTERS_TEXT_MAX + 1> text{};
    uint32_t error = 0;
    FileIfaceDeviceCountersGet(DEVICE_NAME, COUNTER_SET, text.data(), COUNTERS_TEXT_MAX, &error);
    if (error != 0) {
        fileStatusMessagePrint(error, DEVICE_NAME, DEVICE_NAME, DEVICE_NAME, handle);
        return 0;
    }
    utlPrint(handle, "%s", text.data());
    if (std::strlen(text.data()) >= COUNTERS_TEXT_MAX) {
        utlPrint(handle, "\r\nThe counters output has been truncated.\r\n");
        return 0;
    }
    return 1;
}

int32_t fileCardShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (given_f(context, ID_COUNTERS))
        return countersShow_f(handle);
    utlPrint(handle, "\r\n");
    return fileVolumeShow(handle, DEVICE_NAME, DEVICE_TITLE) ? 1 : 0;
}

int32_t fileCardResetCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (!given_f(context, ID_COUNTERS)) {
        msgPrint_f(handle, UTL_MSG_SEVERITY_ERROR, MSG_PARAMETERS_MISSING);
        return 0;
    }
    FileIfaceDeviceCountersReset(DEVICE_NAME, COUNTER_SET, nullptr);
    resultPrint_f(handle);
    return FileIfaceLastStatusGet() == FILE_STATUS_SUCCESS ? 1 : 0;
}

int32_t fileCardClearCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!given_f(context, ID_TOTALLY)) {
        msgPrint_f(handle, UTL_MSG_SEVERITY_ERROR, MSG_PARAMETERS_MISSING);
        return 0;
    }
    FileIfaceDeviceFormat(DEVICE_NAME, nullptr);
    resultPrint_f(handle);
    return FileIfaceLastStatusGet() == FILE_STATUS_SUCCESS ? 1 : 0;
}

constexpr utlCmdParamT PARAM_END{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

const utlCmdParamT showParams_f[] = {
    {"\002CARD", EXACT, 0, TYPE_UNUSED, ID_CARD, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Display Card file system information", nullptr},
    {"\003COUNTERS", EXACT, 0, TYPE_UNUSED, ID_COUNTERS, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Display the Card file storage counters", nullptr},
    PARAM_END,
};

const utlCmdParamT resetParams_f[] = {
    {"\002CARD", EXACT, 0, TYPE_UNUSED, ID_CARD, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Reset the Card file storage counters", nullptr},
    {"\003COUNTERS", EXACT, 0, TYPE_UNUSED, ID_COUNTERS, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "The Card file storage counters", nullptr},
    PARAM_END,
};

const utlCmdParamT clearParams_f[] = {
    {"\002CARD", EXACT, 0, TYPE_UNUSED, ID_CARD, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Erase all files from the file storage card", nullptr},
    {"\004TOTALLY", EXACT, 0, TYPE_UNUSED, ID_TOTALLY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Confirm that every file on the card is to be erased", nullptr},
    PARAM_END,
};

}  // namespace

const utlCmdRecordT fileCardShowRecord_g{"SHOW CARD", showParams_f, cardParamsReset,
                                         cardParamStore, fileCardShowCmd, nullptr};
const utlCmdRecordT fileCardResetRecord_g{"RESET CARD", resetParams_f, cardParamsReset,
                                          cardParamStore, fileCardResetCmd, nullptr};
const utlCmdRecordT fileCardClearRecord_g{"CLEAR CARD", clearParams_f, cardParamsReset,
                                          cardParamStore, fileCardClearCmd, nullptr};
