// The command line's own commands (module 35): SET COMMAND
// ASSIGNMENTOPERATOR, SHOW COMMAND HISTORY, and the configuration writer.
#include <cstring>

#include "cmd.h"
#include "tty.h"
#include "utlcmd.h"
#include "utlcmdint.h"
#include "utllayout.h"
#include "utlmsg.h"

uint32_t utlCmdAssignOperator_g = UTL_CMD_ASSIGN_EQUAL;

namespace {

constexpr uint8_t ID_COMMAND_f = 0;
constexpr uint8_t ID_ASSIGNMENT_f = 1;
constexpr uint8_t ID_HISTORY_f = 2;
constexpr uint32_t ID_COUNT_f = 3;
constexpr uint8_t TYPE_KEYWORD_f = 9;
constexpr uint8_t TYPE_UNUSED_f = 20;
constexpr uint32_t HISTORY_ALL_f = 0xFFFFFF;

// The value area of these commands (44 bytes).
struct valuesT {
    uint32_t seen[ID_COUNT_f];
    uint32_t assignment;
    uint32_t assignmentGiven;
    uint32_t spare[6];
};
static_assert(sizeof(valuesT) == 44);

valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

const utlKeywordT assignmentKeywords_f[] = {
    {"\002EQUAL", 1, 0, UTL_CMD_ASSIGN_EQUAL},
    {"\002SPACEOREQUAL", 1, 0, UTL_CMD_ASSIGN_SPACE_OR_EQUAL},
    {nullptr, 0, 0, 0},
};

const utlCmdParamT setParams_f[] = {
    {"\003COMMAND", 1, 0, TYPE_UNUSED_f, ID_COMMAND_f, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\003ASSIGNMENTOPERATOR", 1, 2, TYPE_KEYWORD_f, ID_ASSIGNMENT_f, UTL_CMD_PARAM_VALUE_REQUIRED,
     assignmentKeywords_f, 0, 0, "Set the assignment operator that binds each value to its parameter", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdParamT showParams_f[] = {
    {"\003COMMAND", 1, 0, TYPE_UNUSED_f, ID_COMMAND_f, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\004HISTORY", 1, 0, TYPE_UNUSED_f, ID_HISTORY_f, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Display the interactive command history", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT_f) {
        return 0;
    }
    if (values->seen[param->id] != 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    values->seen[param->id] = 1;
    if (param->id == ID_ASSIGNMENT_f && present != 0 && value != nullptr && size == sizeof(uint32_t)) {
        std::memcpy(&values->assignment, value, sizeof(uint32_t));
        values->assignmentGiven = 1;
    }
    return 1;
}

int32_t setExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    if (values->assignmentGiven == 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_REQUIRED, utlCmdTextAssignmentOperator_g);
        return 0;
    }
    utlCmdAssignOperator_g = values->assignment;
    utlMsgPrint(context->handle,
                utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, UTL_CMD_MODULE_COMMAND_HANDLER, UTL_CMD_MSG_SUCCESS));
    return 1;
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    if (values->seen[ID_HISTORY_f] == 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_REQUIRED, utlCmdKeywordText(showParams_f[1].keyword));
        return 0;
    }
    ttyHistorySelect(context->handle, context->handle, HISTORY_ALL_f);
    return 1;
}

}  // namespace

const utlCmdRecordT utlCmdSetCommandRecord_g{"SET COMMAND", setParams_f, begin_f, store_f, setExecute_f, nullptr};
const utlCmdRecordT utlCmdShowCommandRecord_g{"SHOW COMMAND", showParams_f, begin_f, store_f, showExecute_f,
                                              nullptr};

void utlCmdConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, UTL_CMD_MODULE_COMMAND_HANDLER);
    if (utlCmdAssignOperator_g == UTL_CMD_ASSIGN_SPACE_OR_EQUAL) {
        utlPrint(handle, utlCmdTextSetCommand_g, utlCmdTextAssignmentOperator_g, utlCmdTextSpaceOrEqual_g);
    }
}
