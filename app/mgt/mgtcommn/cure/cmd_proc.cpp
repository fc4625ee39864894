// The command processor's per-line step: the host-list prefix, the line's
// stack action, the walk from the verb table and the top-level report of
// what the walk could not place.
#include "cmd.h"

#include <algorithm>
#include <array>

#include "utlcmd.h"
#include "utlmsg.h"

volatile uint32_t cmdInProgress_g = 0;

namespace {

// Message numbers of the top-level report.
constexpr uint32_t MSG_SYNTAX_ERROR = 6;
constexpr uint32_t MSG_NOT_RECOGNISED = 12;
constexpr uint32_t MSG_PRIVILEGE = 14;
// At most this much of an unrecognised word is quoted.
constexpr uint32_t REPORT_KEYWORD_MAX = 20;

utlMsgCodeT errorCode_f(const cmdContextT *context, uint32_t number)
{
    return utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, number);
}

void resultReport_f(const cmdContextT *context, uint32_t result, const utlCmdItemT *item)
{
    const bool endOfLine = context->tokenError == UTL_CMD_ERR_END_OF_LINE;
    if (result == UTL_CMD_WALK_NO_ITEM && !endOfLine) {
        const char *text = context->tokenError < UTL_CMD_ERR_COUNT ? utlCmdErrorText_g[context->tokenError]
                                                                   : nullptr;
        utlMsgPrint(context->handle, errorCode_f(context, MSG_SYNTAX_ERROR), text != nullptr ? text : "");
    } else if (result == UTL_CMD_WALK_UNKNOWN && !endOfLine) {
        utlMsgPrint(context->handle, errorCode_f(context, MSG_NOT_RECOGNISED), item->par.strPt,
                    item->par.length, REPORT_KEYWORD_MAX);
    } else if (result == UTL_CMD_WALK_PRIVILEGE) {
        // The keyword is not terminated in the line: quote a bounded copy.
        std::array<char, REPORT_KEYWORD_MAX + 1> keyword{};
        const uint32_t length = std::min<uint32_t>(item->par.length, REPORT_KEYWORD_MAX);
        if (item->par.strPt != nullptr) {
            std::copy_n(item->par.strPt, length, keyword.begin());
        }
        utlMsgPrint(context->handle, errorCode_f(context, MSG_PRIVILEGE), keyword.data());
    }
}

}  // namespace

uint32_t cmdProccessor(cmdContextT *context)
{
    uint32_t hosts = 0;
    context->hdcNotThisHost = utlCmdHostListGet(context, &hosts) == 0 ? 1 : 0;
    context->cmdHostNumListLen = hosts;
    context->stackAction = cmdStackActionGet(context);
    utlCmdItemT item{};
    const uint32_t result = cmdServiceSelectTable(context, utlCmdVerbTable_g, &item);
    resultReport_f(context, result, &item);
    return result;
}

uint32_t cmdLineRun(const char *text, size_t length, uint16_t handle, uint8_t privilege, uint32_t mode,
                    bool fromScript)
{
    // The line always ends in a CR sentinel inside its own buffer, so no
    // scan can run past it whatever the source handed over.
    std::array<char, CMD_LINE_MAX + 2> line{};
    size_t used = 0;
    while (text != nullptr && used < length && used < CMD_LINE_MAX && text[used] != '\r' && text[used] != '\0') {
        line[used] = text[used];
        used++;
    }
    line[used] = '\r';
    line[used + 1] = '\0';

    cmdContextT context{};
    context.line = line.data();
    context.lineLimit = line.data() + line.size();
    context.handle = handle;
    context.privilege = privilege;
    context.module = CMD_MODULE_COMMAND_HANDLER;
    context.cmdFromScript = fromScript ? 1 : 0;
    context.mode = mode;

    const uint32_t previous = cmdInProgress_g;
    cmdInProgress_g = 1;
    const uint32_t result = cmdProccessor(&context);
    cmdInProgress_g = previous;
    return result;
}
