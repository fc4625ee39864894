// The top-level report of a line the walk could not place, and module 35's
// own message texts.
#include <array>

#include "curcomm.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SYNTAX_ERROR = 6;  // common text
constexpr uint32_t MSG_UNKNOWN_COMMAND = 256;
constexpr uint32_t MSG_PRIVILEGE_VIOLATION = 257;
// At most this much of an unknown word is quoted.
constexpr uint32_t REPORT_WORD_MAX = 20;

constexpr std::array<const char *, 2> texts_f{
    "Unknown command \"%W\"",  // 256
    "Privilege violation",     // 257
};

utlMsgCodeT errorCode_f(uint32_t number)
{
    return utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, CMD_MODULE_COMMAND_HANDLER, number);
}

}  // namespace

void curcommResultReport(const cmdContextT *context, uint32_t result, const utlCmdItemT *item)
{
    // The texts are put in place by the first report, so that a line run
    // before the module's initialiser (start-up, tests) reads them too.
    utlMsgModuleTableSet(CMD_MODULE_COMMAND_HANDLER, texts_f);
    const bool incomplete = context->tokenError == UTL_CMD_ERR_END_OF_LINE;
    if (result == UTL_CMD_WALK_NO_ITEM && !incomplete) {
        const char *text =
            context->tokenError < UTL_CMD_ERR_COUNT ? utlCmdErrorText_g[context->tokenError] : nullptr;
        utlMsgPrint(context->handle, errorCode_f(MSG_SYNTAX_ERROR), text != nullptr ? text : "");
    } else if (result == UTL_CMD_WALK_UNKNOWN && !incomplete) {
        utlMsgPrint(context->handle, errorCode_f(MSG_UNKNOWN_COMMAND), item->par.strPt, item->par.length,
                    REPORT_WORD_MAX);
    } else if (result == UTL_CMD_WALK_PRIVILEGE) {
        utlMsgPrint(context->handle, errorCode_f(MSG_PRIVILEGE_VIOLATION));
    }
}
