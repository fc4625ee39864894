// COMMUNITY's value in SHOW BGP ROUTE: a well-known community by keyword,
// AS:value, or a community number; the code and the number go to the store
// as two words (all ones and 0 for the one not given).
#include "bgpcmd.h"
#include "bgpcmdshow.h"
#include "cmd.h"
#include "utlparam.h"
#include "utlmsg.h"
#include "utlparamint.h"
#include "utlval.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t NO_CODE_f = 0xFFFFFFFF;
constexpr uint32_t HALF_MAX_f = 65535;
constexpr uint32_t COMMUNITY_MIN_f = 65536;

constexpr utlKeywordT WELL_KNOWN_f[] = {
    {"\003INTERNET", EXACT, 0, BGP_COMMUNITY_INTERNET},
    {"\003NOEXPORT", EXACT, 0, BGP_COMMUNITY_NO_EXPORT},
    {"\003NOADVERTISE", EXACT, 0, BGP_COMMUNITY_NO_ADVERTISE},
    {"\014NOEXPORTSUBCONFED", EXACT, 0, BGP_COMMUNITY_NO_EXPORT_SUBCONFED},
    {nullptr, 0, 0, 0},
};

int32_t store_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                const utlCmdItemT *item, uint32_t code, uint32_t number)
{
    const uint32_t pair[2] = {code, number};
    return utlParamStore(context, record, param, 1, pair, sizeof pair, item->op);
}

int32_t invalid_f(const cmdContextT *context) { return bgpCmdError(context, BGP_SHOW_MSG_BAD_COMMUNITY); }

// One half of AS:value, 0..65535 (the AS from 1).
bool halfGet_f(const cmdContextT *context, const utlCmdParamT *param, const utlTokenT *token, uint32_t min,
               uint32_t *value)
{
    if (token->length == 0 || utlCmdNumberGet(token, value) == 0) {
        invalid_f(context);
        return false;
    }
    if (*value < min) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_LOW, utlCmdParamName(param), min);
        return false;
    }
    if (*value > HALF_MAX_f) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlCmdParamName(param), HALF_MAX_f);
        return false;
    }
    return true;
}

}  // namespace

int32_t bgpCmdCommunityParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    const utlTokenT &text = item->value;
    if (text.length == 0)
        return invalid_f(context);
    if (const utlKeywordT *keyword = utlCmdKeywordMatch(&text, WELL_KNOWN_f))
        return store_f(context, record, param, item, keyword->value, 0);
    for (uint32_t i = 0; i < text.length; ++i) {
        if (text.strPt[i] != ':')
            continue;
        const utlTokenT as{text.strPt, i};
        const utlTokenT value{text.strPt + i + 1, text.length - i - 1};
        uint32_t high = 0;
        uint32_t low = 0;
        if (!halfGet_f(context, param, &as, 1, &high) || !halfGet_f(context, param, &value, 0, &low))
            return 0;
        return store_f(context, record, param, item, NO_CODE_f, high << 16 | low);
    }
    uint32_t number = 0;
    if (utlCmdNumberGet(&text, &number) == 0 || number == 0)
        return invalid_f(context);
    // A number below the range is used after the warning.
    if (number < COMMUNITY_MIN_f)
        bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, BGP_SHOW_MSG_COMMUNITY_RANGE);
    return store_f(context, record, param, item, NO_CODE_f, number);
}
