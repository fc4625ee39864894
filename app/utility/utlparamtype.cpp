// The type table of the parameter parser and the helpers every type parser
// shares: value presence, the store call, messages naming the value and the
// keyword-first rule.
#include <cstring>

#include "cmd.h"
#include "utlparam.h"
#include "utlparamint.h"

namespace {

// Indexed by the descriptor's type; types 5, 7, 14, 17, 19 and 45 exist
// only in help and have no parser.
constexpr utlCmdTypeParserT typeTable_f[UTL_CMD_TYPE_COUNT] = {
    /*  0 */ utlParamDecimal,
    /*  1 */ utlParamHex,
    /*  2 */ utlParamString,
    /*  3 */ utlParamMac,
    /*  4 */ utlParamIp,
    /*  5 */ nullptr,
    /*  6 */ utlParamX121,
    /*  7 */ nullptr,
    /*  8 */ utlParamCharacter,
    /*  9 */ utlParamKeyword,
    /* 10 */ utlParamCustom,
    /* 11 */ utlParamL2Interface,
    /* 12 */ utlParamIpInterface,
    /* 13 */ utlParamDecimalOrKeyword,
    /* 14 */ nullptr,
    /* 15 */ utlParamHexOrKeyword,
    /* 16 */ utlParamIpOrKeyword,
    /* 17 */ nullptr,
    /* 18 */ utlParamRange,
    /* 19 */ nullptr,
    /* 20 */ utlParamUnused,
    /* 21 */ utlParamDecimalOrString,
    /* 22 */ utlParamStringOrKeyword,
    /* 23 */ utlParamIpWildcard,
    /* 24 */ utlParamAuthSources,
    /* 25 */ utlParamIpRange,
    /* 26 */ utlParamKeywordList,
    /* 27 */ utlParamByteList,
    /* 28 */ utlParamDecimal,
    /* 29 */ utlParamDecimalOrKeyword,
    /* 30 */ utlParamDateTime,
    /* 31 */ utlParamSigned,
    /* 32 */ utlParamIpCidr,
    /* 33 */ utlParamRangeList,
    /* 34 */ utlParamTextNumberList,
    /* 35 */ utlParamIpAny,
    /* 36 */ utlParamIpRangeOrKeyword,
    /* 37 */ utlParamListOrKeyword,
    /* 38 */ utlParamPort,
    /* 39 */ utlParamRangeList,
    /* 40 */ utlParamPort,
    /* 41 */ nullptr,  // file names: no table uses them, and the file-type table is not there yet
    /* 42 */ utlParamIpv6Prefix,
    /* 43 */ utlParamQuantity,
    /* 44 */ utlParamQuantityOrKeyword,
    /* 45 */ nullptr,
    /* 46 */ utlParamPeriod,
};

}  // namespace

utlCmdTypeParserT utlCmdTypeParserGet(uint32_t type)
{
    return type < UTL_CMD_TYPE_COUNT ? typeTable_f[type] : nullptr;
}

bool utlParamHasValue(const utlCmdItemT *item)
{
    return item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED;
}

int32_t utlParamStore(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      int32_t present, const void *value, uint32_t size, uint32_t op)
{
    if (record->store == nullptr) {
        return 1;
    }
    return record->store(context, param, present, value, size, op);
}

int32_t utlParamStoreAbsent(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            const utlCmdItemT *item)
{
    return utlParamStore(context, record, param, 0, nullptr, 0, item->op);
}

int32_t utlParamStoreWord(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          const utlCmdItemT *item, uint32_t value)
{
    return utlParamStore(context, record, param, 1, &value, sizeof value, item->op);
}

void utlParamValueError(const cmdContextT *context, uint32_t number, const utlCmdParamT *param,
                        const utlCmdItemT *item, uint32_t width)
{
    utlCmdParamError(context, number, utlCmdParamName(param), item->value.strPt, item->value.length, width);
}

uint32_t utlParamLevel(uint8_t privilege)
{
    return privilege & UTL_CMD_LEVEL_MASK;
}

utlParamKeywordT utlParamKeywordFirst(const cmdContextT *context, const utlCmdParamT *param,
                                      const utlCmdItemT *item, uint32_t *value)
{
    return utlParamKeywordFirstIn(context, param, param->arg.keywords, item, value);
}

utlParamKeywordT utlParamKeywordFirstIn(const cmdContextT *context, const utlCmdParamT *param,
                                        const utlKeywordT *table, const utlCmdItemT *item, uint32_t *value)
{
    const utlKeywordT *keyword = utlCmdKeywordMatch(&item->value, table);
    if (keyword == nullptr) {
        return utlParamKeywordT::NONE;
    }
    const uint32_t level = utlParamLevel(keyword->privilege);
    if (level >= UTL_CMD_LEVEL_HIDDEN && level > utlParamLevel(context->privilege)) {
        return utlParamKeywordT::HIDDEN;
    }
    if (level > utlParamLevel(context->privilege)) {
        utlCmdParamError(context, UTL_PARAM_MSG_KEYWORD_PRIVILEGE, utlCmdParamName(param),
                         utlCmdKeywordText(keyword->name));
        return utlParamKeywordT::REFUSED;
    }
    *value = keyword->value;
    return utlParamKeywordT::FOUND;
}

utlParamKeywordT utlParamKeywordFirstReported(const cmdContextT *context, const utlCmdParamT *param,
                                              const utlKeywordT *table, const utlCmdItemT *item, uint32_t *value,
                                              uint32_t number, uint32_t width)
{
    const utlParamKeywordT found = utlParamKeywordFirstIn(context, param, table, item, value);
    if (found != utlParamKeywordT::HIDDEN) {
        return found;
    }
    utlParamValueError(context, number, param, item, width);
    return utlParamKeywordT::REFUSED;
}

bool utlParamKeywordStored(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           const utlCmdItemT *item, uint32_t number, uint32_t width, int32_t *result)
{
    uint32_t value = 0;
    switch (utlParamKeywordFirstReported(context, param, param->arg.keywords, item, &value, number, width)) {
    case utlParamKeywordT::FOUND:
        *result = utlParamStoreWord(context, record, param, item, value);
        return true;
    case utlParamKeywordT::REFUSED:
    case utlParamKeywordT::HIDDEN:
        *result = 0;
        return true;
    case utlParamKeywordT::NONE:
        break;
    }
    return false;
}

bool utlParamDecimalLimitsCheck(const cmdContextT *context, const utlCmdParamT *param, uint32_t value)
{
    if ((param->flags & UTL_CMD_PARAM_MIN) != 0 && value < param->min) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_LOW, utlCmdParamName(param), param->min);
        return false;
    }
    if ((param->flags & UTL_CMD_PARAM_MAX) != 0 && value > param->max) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlCmdParamName(param), param->max);
        return false;
    }
    return true;
}

bool utlParamTokenText(const utlTokenT *token, char *buffer, uint32_t size)
{
    if (token->length >= size) {
        return false;
    }
    std::memcpy(buffer, token->strPt, token->length);
    buffer[token->length] = 0;
    return true;
}
