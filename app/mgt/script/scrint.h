// The Script module's private parts: its texts, its log identity, the
// loaders, the interpreter's pieces, the command parameter record and the
// operations tables in use.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "scr.h"
#include "user.h"
#include "utlcmd.h"
#include "utlmsg.h"

struct cmdContextT;

inline constexpr uint32_t SCR_MODULE_SCRIPT = SCR_MODULE_ID;
inline constexpr uint32_t SHO_MODULE_SYSTEM = 34;

// The boot run's log messages: type REST, subtype FAIL, severity 4.
inline constexpr char SCR_LOG_SOURCE[] = "scrmain.c";
inline constexpr char SCR_LOG_REFERENCE[] = "SCR";
inline constexpr uint32_t SCR_LOG_TYPE_REST = 1;
inline constexpr uint32_t SCR_LOG_SUBTYPE_FAIL = 4;
inline constexpr uint32_t SCR_LOG_SEVERITY = 4;

// The boot run's texts.
inline constexpr char SCR_TEXT_NONE[] = "NONE";
inline constexpr char SCR_LOG_INVALID_NAME[] = "Configuration script %s is not a valid script name";
inline constexpr char SCR_LOG_NOT_FOUND[] = "Configuration script %s not found ";
inline constexpr char SCR_PRINT_INVALID_NAME[] = "ERR : Invalid name for configuration script <%s>\r\n";
inline constexpr char SCR_PRINT_NOT_FOUND[] = "ERR : Configuration script <%s> not found\r\n";
inline constexpr char SCR_LOG_TOO_LARGE[] = "Configuration script %s is too large";
inline constexpr char SCR_PRINT_TOO_LARGE[] = "ERR : Configuration script <%s> is too large\r\n";
inline constexpr char SCR_PRINT_EXECUTING[] = " Executing configuration script <%s>\r\n";
// What a boot configuration run could not show on a console that fell behind.
inline constexpr char SCR_PRINT_ERRORS_HELD[] = "ERR : ... %u more errors, see SHOW LOG\r\n";
inline constexpr char SCR_PRINT_WARNINGS_HELD[] = "WARN: ... %u more warnings, see SHOW LOG\r\n";

// The interpreter's texts.
inline constexpr char SCR_PRINT_ECHO[] = "SCR, %s\r\n";
inline constexpr char SCR_PRINT_COMPLETE[] = "Script complete.\r\n";
inline constexpr char SCR_PRINT_SILENCED[] = "Script activating. Please wait...\r\n";

// The open flags of reading and of writing (created or emptied) a script.
inline constexpr uint32_t SCR_OPEN_READ = 0x21;
inline constexpr uint32_t SCR_OPEN_WRITE = 0x22;

// The most a script holds: as many lines as its line numbers reach, each of
// the longest a script line can be with its CR LF.
inline constexpr uint32_t SCR_LINE_NUMBER_MAX = 65535;
inline constexpr uint64_t SCR_SCRIPT_SIZE_MAX = uint64_t{SCR_LINE_NUMBER_MAX} * (SCR_SCRIPT_LINE_MAX + 2);

// Reads a whole boot configuration through the boot table in use: lines end
// at a line feed, carriage returns are dropped, a line longer than
// SCR_LINE_MAX goes on in the next one. A file larger than
// SCR_SCRIPT_SIZE_MAX or of more than SCR_LINE_NUMBER_MAX lines is refused
// (and no line kept), however its size is learnt.
enum class scrLoadT { Loaded, NotOpened, TooLarge };
scrLoadT scrScriptLoad(const char *name, scrScriptT *script);

// The tables in use now, and the unit's own.
const scrBootOpsT *scrBootOpsGet();
extern const scrBootOpsT scrBootOpsUnit_g;
const scrFileOpsT *scrFileOpsGet();
extern const scrFileOpsT scrFileOpsUnit_g;

// The seconds a WAIT line asks for: 1..99999, or 0 when the line is a no-op.
uint32_t scrWaitSecondsGet(const char *line, size_t length);

// Expands %1..%8, %D, %T, %N and %S of `line` into `out`. FALSE, with `out`
// holding what fitted, when the result would pass SCR_EXPANDED_MAX characters.
bool scrLineExpand(const std::string &line, const scrArgsT *args, std::string *out);

// ---------------------------------------------------------------- the interpreter

// The running scripts, oldest first.
extern std::vector<scrScriptT *> scrRunningScripts_g;
// The interpreter's timer queue: 100 ms tick, fixed timeout of 2 ticks.
extern utlTimerQueueT scrStepQueue_g;
// The timer callback: one step of the script given as argument.
void scrScriptStep(uintptr_t argument);
// Takes the script off the running list, stops its timer and frees it.
void scrScriptStop(scrScriptT *script);
// Ends the script without "Script complete.": the prompt comes back on its
// TTY, the script is stopped.
void scrScriptAbandon(scrScriptT *script);

// The control statements. Each returns FALSE when it ended the script.
bool scrIfRun(scrScriptT *script, const std::string &line);
bool scrElseRun(scrScriptT *script);
// TRUE when the line starts with the keyword, case ignored.
bool scrLineStartsWith(const std::string &line, const char *keyword);

// ---------------------------------------------------------------- commands

// Parameter ids of the script commands.
enum : uint8_t {
    SCR_PARAM_SCRIPT,
    SCR_PARAM_LINE,
    SCR_PARAM_TEXT,
    SCR_PARAM_AFTER,
    SCR_PARAM_BEFORE,
    SCR_PARAM_OUTPUT,
    SCR_PARAM_ARGUMENTS,
    SCR_PARAM_COUNT,
};
inline constexpr size_t SCR_TEXT_SIZE = 129;
inline constexpr uint32_t SCR_OUTPUT_LOG = 1;

// The parameters of one script command line.
struct scrParamsT {
    uint32_t seen[SCR_PARAM_COUNT];
    uint32_t given[SCR_PARAM_COUNT];
    uint32_t value[SCR_PARAM_COUNT];
    char name[SCR_SCRIPT_NAME_SIZE];
    char text[SCR_TEXT_SIZE];
    char args[SCR_ARGS_MAX][SCR_ARG_SIZE];
    uint32_t argCount;
};
// The record of the command being parsed (the context's work area).
scrParamsT *scrParamsGet(cmdContextT *context);
// The record callbacks every script command shares.
int32_t scrParamsBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t scrParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                      uint32_t size, uint32_t op);
// The parser of the words after the named parameters: each is an argument.
int32_t scrArgumentParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item);

// Numbers of the module's messages (texts in scrmsg.cpp).
inline constexpr uint32_t SCR_MSG_TWICE = 0;
inline constexpr uint32_t SCR_MSG_NOT_FOUND = 256;
inline constexpr uint32_t SCR_MSG_LINE_DELETED = 259;
inline constexpr uint32_t SCR_MSG_LINE_NOT_DELETED = 260;
inline constexpr uint32_t SCR_MSG_DELETED = 261;
inline constexpr uint32_t SCR_MSG_LINE_REQUIRED = 262;
inline constexpr uint32_t SCR_MSG_TEXT_REQUIRED = 263;
inline constexpr uint32_t SCR_MSG_DEACTIVATED = 264;
inline constexpr uint32_t SCR_MSG_NOT_ACTIVE = 265;

// The execute callback of a security command: the security-officer check,
// then the user module's password prompt, which runs the handler.
template <userSecurityHandlerT handler>
int32_t scrSecurityExecute(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return userSecurityCmdPasswordPrompt(context, nullptr, handler);
}

// The name rule on the command's SCRIPT value; message 258 when refused.
bool scrCmdNameCheck(cmdContextT *context, scrParamsT *params);
// The contents display of a script with fewer than SCR_DISPLAY_LIMIT lines.
inline constexpr size_t SCR_DISPLAY_LIMIT = 12;
void scrContentsShow(uint32_t handle, const scrScriptT *script);

// The session's handed-over mark (0 without a session), and setting it.
uint32_t scrTtyScriptConnectedGet(uint32_t tty);
void scrTtyScriptConnectedSet(uint32_t tty);

// ---------------------------------------------------------------- parameter descriptors

inline constexpr uint8_t SCR_EXACT = 1;
inline constexpr uint8_t SCR_TYPE_DECIMAL = 0;
inline constexpr uint8_t SCR_TYPE_STRING = 2;
inline constexpr uint8_t SCR_TYPE_KEYWORD = 9;
inline constexpr uint8_t SCR_TYPE_CUSTOM = 10;
inline constexpr uint32_t SCR_FLAGS_VALUE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;

// SCRIPT=name; the SHOW command's may stand without a value.
constexpr utlCmdParamT scrParamScript(uint32_t flags = SCR_FLAGS_VALUE)
{
    return {"\003SCRIPT", SCR_EXACT, 0, SCR_TYPE_STRING, SCR_PARAM_SCRIPT, flags, 0, 1, SCR_SCRIPT_NAME_SIZE - 1,
            "The name of the script file", nullptr};
}
constexpr utlCmdParamT scrParamNumber(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, SCR_EXACT, 0, SCR_TYPE_DECIMAL, id, SCR_FLAGS_VALUE, 0, 1, SCR_LINE_NUMBER_MAX, help, nullptr};
}
constexpr utlCmdParamT scrParamLine()
{
    return scrParamNumber("\001LINE", SCR_PARAM_LINE, "The number of a line of the script");
}
constexpr utlCmdParamT scrParamText()
{
    return {"\001TEXT", SCR_EXACT, 0, SCR_TYPE_STRING, SCR_PARAM_TEXT, SCR_FLAGS_VALUE, 0, 1, SCR_TEXT_SIZE - 1,
            "The text of a script line", nullptr};
}
inline constexpr utlCmdParamT SCR_PARAM_END = {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
