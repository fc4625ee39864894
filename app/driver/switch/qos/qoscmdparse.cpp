// The QoS value parsers: port lists and number lists that also take ALL
// (and DEFAULT for traffic classes), the eight-entry map texts, and the
// PORT list's conversion into the block's port map.
#include <cstring>

#include "cmd.h"
#include "qoscmd.h"
#include "qoscmdint.h"
#include "swicmd.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr utlKeywordT allKeywords_f[] = {{"\003ALL", 1, 0, QOS_CMD_VALUE_ALL}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT noKeywords_f[] = {{nullptr, 0, 0, 0}};
constexpr utlKeywordT classKeywords_f[] = {
    {"\003ALL", 1, 0, QOS_CMD_VALUE_ALL}, {"\003DEFAULT", 1, 0, QOS_CMD_VALUE_DEFAULT}, {nullptr, 0, 0, 0}};

using listReaderT = uint32_t (*)(const utlTokenT *, uint32_t *, uint32_t, uint32_t *);

int32_t store_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, int32_t present,
                const void *value, uint32_t size, const utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, present, value, size, item->op);
}

// A keyword of the table gives its value as one word; anything else is
// read as a list of [low, high] pairs.
int32_t listOrKeyword_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item, const utlKeywordT *keywords, listReaderT reader)
{
    const bool has = item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED;
    if (!has)
        return store_f(context, record, param, 0, nullptr, 0, item);
    if (const utlKeywordT *keyword = utlCmdKeywordMatch(&item->value, keywords); keyword != nullptr) {
        const uint32_t word = keyword->value;
        return store_f(context, record, param, 1, &word, 1, item);
    }
    uint32_t list[UTL_CMD_LIST_WORDS];
    uint32_t count = 0;
    const uint32_t code = reader(&item->value, list, UTL_CMD_LIST_WORDS - 1, &count);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, utlCmdParamName(param), code);
        return 0;
    }
    if (count == 0) {
        utlCmdListErrorReport(context, utlCmdParamName(param), UTL_CMD_LIST_NOT_NUMBER);
        return 0;
    }
    return store_f(context, record, param, 1, list, count, item);
}

bool digitAt_f(const utlTokenT &rest)
{
    return rest.length > 0 && rest.strPt[0] >= '0' && rest.strPt[0] <= '9';
}

// The number whose digits start the token, taken off it.
bool numberTake_f(utlTokenT *rest, uint32_t *value)
{
    uint32_t length = 0;
    while (length < rest->length && rest->strPt[length] >= '0' && rest->strPt[length] <= '9')
        ++length;
    const utlTokenT digits{rest->strPt, length};
    if (utlCmdNumberGet(&digits, value) == 0)
        return false;
    rest->strPt += length;
    rest->length -= length;
    return true;
}

// A classifier list as [low, high] pairs in the order given: numbers as
// large as a word holds and repeats kept, for the handlers to judge.
uint32_t classifierListRead_f(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count)
{
    *count = 0;
    utlTokenT rest = *token;
    for (;;) {
        uint32_t low = 0;
        if (!digitAt_f(rest))
            return UTL_CMD_LIST_NOT_NUMBER;
        if (!numberTake_f(&rest, &low))
            return UTL_CMD_LIST_BAD_NUMBER;
        uint32_t high = low;
        if (rest.length > 0 && rest.strPt[0] == '-') {
            ++rest.strPt;
            --rest.length;
            if (!digitAt_f(rest))
                return UTL_CMD_LIST_NOT_NUMBER;
            if (!numberTake_f(&rest, &high))
                return UTL_CMD_LIST_BAD_NUMBER;
            if (high <= low)
                return UTL_CMD_LIST_BAD_RANGE;
        }
        if (*count + 2 > capacity)
            return UTL_CMD_LIST_BAD_NUMBER;
        list[(*count)++] = low;
        list[(*count)++] = high;
        if (rest.length == 0)
            return UTL_CMD_LIST_OK;
        if (rest.strPt[0] != ',')
            return UTL_CMD_LIST_BAD_CHAR;
        ++rest.strPt;
        --rest.length;
    }
}

}  // namespace

int32_t qosCmdClassifierListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                  utlCmdItemT *item)
{
    return listOrKeyword_f(context, record, param, item, noKeywords_f, classifierListRead_f);
}

int32_t qosCmdClassifierListOrAllParse(cmdContextT *context, const utlCmdRecordT *record,
                                       const utlCmdParamT *param, utlCmdItemT *item)
{
    return listOrKeyword_f(context, record, param, item, allKeywords_f, classifierListRead_f);
}

int32_t qosCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    return listOrKeyword_f(context, record, param, item, allKeywords_f, utlCmdPortListParse);
}

int32_t qosCmdNumberListOrAllParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                   utlCmdItemT *item)
{
    return listOrKeyword_f(context, record, param, item, allKeywords_f, utlCmdNumberListParse);
}

int32_t qosCmdTrafficClassListParse(cmdContextT *context, const utlCmdRecordT *record,
                                    const utlCmdParamT *param, utlCmdItemT *item)
{
    return listOrKeyword_f(context, record, param, item, classKeywords_f, utlCmdNumberListParse);
}

uint32_t qosCmdMapTextParse(const char *text, uint32_t length, uint32_t result[8])
{
    uint32_t entries[QOS_PRIORITIES] = {};
    uint32_t count = 0;
    bool digitNext = true;
    for (uint32_t at = 0; at < length; ++at) {
        const char c = text[at];
        if (digitNext) {
            if (c < '0' || c > '7' || count == QOS_PRIORITIES)
                return 0;
            entries[count++] = static_cast<uint32_t>(c - '0');
        } else if (c != ',') {
            return 0;
        }
        digitNext = !digitNext;
    }
    // A map ends with a digit and holds all eight entries.
    if (digitNext || count != QOS_PRIORITIES)
        return 0;
    std::memcpy(result, entries, sizeof entries);
    return 1;
}

int32_t qosCmdPortListStore(cmdContextT *context, const uint32_t *values, uint32_t count)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (count == 1 && values[0] == QOS_CMD_VALUE_ALL) {
        block->portCount = 0;
        block->allPorts = 1;
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
            switchPortMapAddPort(&block->portMap, port);
        return 0;
    }
    if (count == 0 || count % 2 != 0 || count >= UTL_CMD_LIST_WORDS)
        return QOS_FAILED;
    // The conversion takes the host bits off the words it reads.
    uint32_t list[UTL_CMD_LIST_WORDS];
    std::memcpy(list, values, count * sizeof(uint32_t));
    block->portCount = count;
    if (switchCmdProcessPortNumList(context, list, count, 1, &block->portMap) == 0)
        return QOS_FAILED;
    return 0;
}
