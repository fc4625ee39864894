// SET SYSTEM EXCEPTIONLOG and SHOW SYSTEM EXCEPTIONLOG LOCATION: the devices
// the thread monitor keeps the exception log on. Flash always holds it.
#include "cmd.h"
#include "shell_cmd_system_exception.h"
#include "shell_cmd_system_int.h"
#include "tms_api.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
// The thread monitor's answer when a device of the mask is not there.
constexpr tmsStatusT LOG_DEVICE_ABSENT = 5;

const utlKeywordT locationKeywords_f[] = {
    {"\002FLASH", EXACT, 0, SYS_LOG_LOCATION_FLASH},
    {"\002NVS", EXACT, 0, SYS_LOG_LOCATION_NVS},
    {"\004CARD", EXACT, 0, SYS_LOG_LOCATION_CARD},
    {"\005CARD2", EXACT, 0, SYS_LOG_LOCATION_CARD2},
    {nullptr, 0, 0, 0},
};

const utlCmdParamT setParams_f[] = {
    {"\003EXCEPTIONLOG", EXACT, 0, SYS_TYPE_UNUSED, SYS_PARAM_EXCEPTIONLOG, UTL_CMD_PARAM_NO_VALUE,
     0, 0, 0, "Set the devices that hold the exception log", nullptr},
    {"\003LOCATION", EXACT, 0, SYS_TYPE_KEYWORD_LIST, SYS_PARAM_LOG_LOCATION,
     UTL_CMD_PARAM_VALUE_REQUIRED, locationKeywords_f, 0, 0,
     "The devices besides flash that hold the exception log", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdParamT showParams_f[] = {
    {"\003EXCEPTIONLOG", EXACT, 0, SYS_TYPE_UNUSED, SYS_PARAM_EXCEPTIONLOG, UTL_CMD_PARAM_NO_VALUE,
     0, 0, 0, "Display the exception log settings", nullptr},
    {"\003LOCATION", EXACT, 0, SYS_TYPE_UNUSED, SYS_PARAM_LOG_LOCATION, UTL_CMD_PARAM_NO_VALUE, 0,
     0, 0, "Display the devices that hold the exception log", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct locationNameT {
    uint32_t bit;
    const char *shown;
};

constexpr locationNameT locationNames_f[] = {
    {SYS_LOG_LOCATION_FLASH, "Flash"},
    {SYS_LOG_LOCATION_NVS, "NVS"},
    {SYS_LOG_LOCATION_CARD, "Card slot 1"},
    {SYS_LOG_LOCATION_CARD2, "Card slot 2"},
};

int32_t sysExceptionLogSet(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    const uint32_t mask = sysCmdParamsGet(context)->logLocationMask | SYS_LOG_LOCATION_FLASH;
    switch (TmsExceptionLogLocationSet(mask)) {
    case TMS_STATUS_SUCCESS:
        sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_OPERATION_SUCCESSFUL);
        return 1;
    case LOG_DEVICE_ABSENT:
        // The setting is kept: the log goes there once the device is present.
        sysMsgPrint(handle, UTL_MSG_SEVERITY_WARNING, SYS_MSG_DEVICES_NOT_PRESENT);
        return 1;
    default:
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_INTERNAL);
        return 0;
    }
}

int32_t sysExceptionLogShow(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    if (!sysCmdParamSeen(context, SYS_PARAM_LOG_LOCATION)) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_PARAMETERS_MISSING);
        return 0;
    }
    uint32_t mask = 0;
    if (TmsExceptionLogLocationGet(&mask) != TMS_STATUS_SUCCESS) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_INTERNAL);
        return 0;
    }
    utlPrint(handle, "\r\nSystem exception log location configuration:\r\n\r\n");
    for (const locationNameT &location : locationNames_f) {
        if ((mask & location.bit) != 0)
            utlPrint(handle, "  %s\r\n", location.shown);
    }
    return 1;
}

}  // namespace

const utlCmdRecordT sysExceptionLogSetRecord_g{
    "SET SYSTEM EXCEPTIONLOG", setParams_f, sysCmdParamsInit, sysCmdParamStore,
    sysExceptionLogSet, nullptr};
const utlCmdRecordT sysExceptionLogShowRecord_g{
    "SHOW SYSTEM EXCEPTIONLOG", showParams_f, sysCmdParamsInit, sysCmdParamStore,
    sysExceptionLogShow, nullptr};
