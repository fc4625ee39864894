// The packet generator's commands: SET PKT's record and callbacks, and the
// START, STOP and SHOW PKT handlers.
#include <cstring>

#include "cmd.h"
#include "utlgen.h"
#include "utlmsg.h"

namespace {

// Parameter types used here.
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_IPV4_ADDRESS = 4;

// Descriptor ids: which setting a value is for.
enum : uint8_t { ID_IPADDRESS = 1, ID_NUMBER, ID_SIZE, ID_RATE, ID_RANGE, ID_TICKS };

constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;

constexpr utlCmdParamT setPktParams_f[] = {
    // The command's own keyword comes first, as every record's list begins.
    {UTL_GEN_KEYWORD_PKT, 1, 0, 20, 0, UTL_CMD_PARAM_NO_VALUE, {}, 0, 0, nullptr, nullptr},
    {UTL_GEN_KEYWORD_IPADDRESS, 0, 0, TYPE_IPV4_ADDRESS, ID_IPADDRESS, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0,
     nullptr, nullptr},
    {UTL_GEN_KEYWORD_NUMBER, 0, 0, TYPE_DECIMAL, ID_NUMBER,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0xFFFFFFFF, nullptr, nullptr},
    {UTL_GEN_KEYWORD_SIZE, 0, 0, TYPE_DECIMAL, ID_SIZE,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, UTL_GEN_SIZE_MAX, nullptr,
     nullptr},
    {UTL_GEN_KEYWORD_RATE, 0, 0, TYPE_DECIMAL, ID_RATE, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, nullptr, nullptr},
    {UTL_GEN_KEYWORD_RANGE, 0, 0, TYPE_DECIMAL, ID_RANGE, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_VALUE_REQUIRED, {}, 1,
     0, nullptr, nullptr},
    {UTL_GEN_KEYWORD_TICKS, 0, 0, TYPE_DECIMAL, ID_TICKS, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, nullptr,
     nullptr},
    {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr},
};

// The values of the line being parsed.
utlGenSetT pending_f = {};

int32_t setBegin_f(cmdContextT *context, const utlCmdRecordT *record)
{
    (void)context;
    (void)record;
    pending_f = {};
    return 1;
}

int32_t setStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                   uint32_t size, uint32_t op)
{
    (void)context;
    (void)op;
    if (present == 0 || value == nullptr || size != sizeof(uint32_t)) {
        return 1;
    }
    uint32_t number = 0;
    std::memcpy(&number, value, sizeof(number));
    switch (param->id) {
    case ID_IPADDRESS: pending_f.ipAddress = number; pending_f.given |= UTL_GEN_SET_IPADDRESS; break;
    case ID_NUMBER: pending_f.number = number; pending_f.given |= UTL_GEN_SET_NUMBER; break;
    case ID_SIZE: pending_f.size = number; pending_f.given |= UTL_GEN_SET_SIZE; break;
    case ID_RATE: pending_f.rate = number; pending_f.given |= UTL_GEN_SET_RATE; break;
    case ID_RANGE: pending_f.range = number; pending_f.given |= UTL_GEN_SET_RANGE; break;
    case ID_TICKS: pending_f.ticks = number; pending_f.given |= UTL_GEN_SET_TICKS; break;
    default: break;
    }
    return 1;
}

int32_t setExecute_f(cmdContextT *context, const utlCmdRecordT *record)
{
    (void)record;
    utlGenSet(&pending_f);
    utlMsgPrint(context->handle,
                utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, UTL_GEN_MODULE, MSG_OPERATION_SUCCESSFUL));
    return 1;
}

}  // namespace

const utlCmdRecordT utlGenSetPktRecord_g = {"SET PKT", setPktParams_f, setBegin_f, setStore_f, setExecute_f,
                                           nullptr};

int32_t utlGenStartPktHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    (void)entry;
    (void)item;
    return static_cast<int32_t>(utlGenStart(context->handle));
}

int32_t utlGenStopPktHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    (void)context;
    (void)entry;
    (void)item;
    return static_cast<int32_t>(utlGenStop());
}

int32_t utlGenShowPktHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    (void)entry;
    (void)item;
    return static_cast<int32_t>(utlGenShow(context->handle));
}
