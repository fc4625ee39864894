// SET and SHOW SYSTEM COREDUMP: which memory a core dump holds and which
// threads it covers, kept by the thread monitor.
#include "cmd.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_exception.h"
#include "shell_cmd_system_int.h"
#include "tms_api.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;

constexpr uint32_t SECTIONS_STACK = 1;
constexpr uint32_t SECTIONS_RANGE = 2;
constexpr uint32_t THREAD_EXCEPTION = 1;
constexpr uint32_t THREAD_ALL = 2;

const utlKeywordT sectionsKeywords_f[] = {
    {"\003STACKREG", EXACT, 0, SECTIONS_STACK},
    {"\003RANGE", EXACT, 0, SECTIONS_RANGE},
    {nullptr, 0, 0, 0},
};

const utlKeywordT threadKeywords_f[] = {
    {"\003EXCEPTION", EXACT, 0, THREAD_EXCEPTION},
    {"\003ALL", EXACT, 0, THREAD_ALL},
    {nullptr, 0, 0, 0},
};

const utlCmdParamT setParams_f[] = {
    {"\003COREDUMP", EXACT, 0, SYS_TYPE_UNUSED, SYS_PARAM_COREDUMP, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Set what a core dump holds", nullptr},
    {"\003SECTIONS", EXACT, 0, SYS_TYPE_KEYWORD, SYS_PARAM_SECTIONS, UTL_CMD_PARAM_VALUE_REQUIRED,
     sectionsKeywords_f, 0, 0, "The memory sections a core dump holds", nullptr},
    {"\003THREAD", EXACT, 0, SYS_TYPE_KEYWORD, SYS_PARAM_CORE_THREAD, UTL_CMD_PARAM_VALUE_REQUIRED,
     threadKeywords_f, 0, 0, "The threads a core dump covers", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const char *sectionsText_f(uint32_t sections)
{
    switch (sections) {
    case SECTIONS_STACK:
        return "Stack and registers";
    case SECTIONS_RANGE:
        return "Stack and registers plus writable range";
    default:
        return "Unknown";
    }
}

const char *threadText_f(uint32_t thread)
{
    switch (thread) {
    case THREAD_EXCEPTION:
        return "Exception";
    case THREAD_ALL:
        return "All";
    default:
        return "Unknown";
    }
}

// Sends both words (0 leaves a setting as it is).
int32_t sysCoreDumpSet(cmdContextT *context, const utlCmdRecordT *)
{
    const sysCmdParamsT *state = sysCmdParamsGet(context);
    if (!sysCmdParamSeen(context, SYS_PARAM_SECTIONS) &&
        !sysCmdParamSeen(context, SYS_PARAM_CORE_THREAD)) {
        sysMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_PARAMETERS_REQUIRED,
                    "LEVEL and/or THREAD");
        return 0;
    }
    if (TmsCoreDumpConfigSet(state->coreSections, state->coreThread) != TMS_STATUS_SUCCESS) {
        sysMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_INTERNAL);
        return 0;
    }
    sysMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_OPERATION_SUCCESSFUL);
    return 1;
}

}  // namespace

void sysCoreDumpShow(cmdContextT *context)
{
    const uint32_t handle = context->handle;
    uint32_t sections = 0;
    uint32_t thread = 0;
    if (TmsCoreDumpConfigGet(&sections, &thread) != TMS_STATUS_SUCCESS) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_INTERNAL);
        return;
    }
    utlPrint(handle, "\r\nSystem core dump configuration:\r\n\r\n");
    utlPrint(handle, "  Sections: %s\r\n", sectionsText_f(sections));
    utlPrint(handle, "  Thread:   %s\r\n", threadText_f(thread));
}

int32_t sysCoreDumpShowCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    sysCoreDumpShow(context);
    return 1;
}

const utlCmdRecordT sysCoreDumpSetRecord_g{
    "SET SYSTEM COREDUMP", setParams_f, sysCmdParamsInit, sysCmdParamStore,
    sysCoreDumpSet, nullptr};
