// The list value parsers of the DHCP options: comma-separated addresses
// and IPPLATEAU's comma-separated numbers, each handed to the record's
// store callback as the bytes the policy keeps.
#include "dhcpcmd.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint32_t MSG_BAD_LIST_f = 25;
constexpr uint32_t SHOWN_f = 32;  // characters of the value a message shows
constexpr uint32_t ADDRESS_PARTS_f = 4;
constexpr uint32_t PART_MAX_f = 255;
constexpr uint32_t MTU_MAX_f = 65535;

// A cursor over the value text.
struct textT {
    const char *at;
    uint32_t left;
};

bool isDigit_f(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at least one digit, at most `maximum`.
bool numberRead_f(textT *text, uint32_t maximum, uint32_t *value)
{
    if (text->left == 0 || !isDigit_f(*text->at))
        return false;
    uint32_t number = 0;
    while (text->left > 0 && isDigit_f(*text->at)) {
        number = number * 10 + static_cast<uint32_t>(*text->at - '0');
        if (number > maximum)
            return false;
        text->at++;
        text->left--;
    }
    *value = number;
    return true;
}

bool charTake_f(textT *text, char c)
{
    if (text->left == 0 || *text->at != c)
        return false;
    text->at++;
    text->left--;
    return true;
}

// The outcome of reading a list: its byte count, or why it was refused.
enum class listT { READ, BAD, TOO_MANY };

// Values separated by commas, each read by `one` into `bytes`; no more
// than `maximum` of them, no empty value and no trailing comma.
template <typename readT>
listT listRead_f(const utlTokenT *value, uint32_t maximum, uint32_t *count, readT one)
{
    textT text{value->strPt, value->length};
    *count = 0;
    for (;;) {
        if (*count == maximum)
            return listT::TOO_MANY;
        if (!one(&text, *count))
            return listT::BAD;
        ++*count;
        if (text.left == 0)
            return listT::READ;
        if (!charTake_f(&text, ',') || text.left == 0)
            return listT::BAD;
    }
}

int32_t store_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, int32_t present,
                const void *value, uint32_t size, const utlCmdItemT *item)
{
    return record->store == nullptr ? 1 : record->store(context, param, present, value, size, item->op);
}

// The refusal of a list that did not read; 0.
int32_t refuse_f(cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item, listT outcome)
{
    if (outcome == listT::TOO_MANY)
        dhcpCmdMessage(context, dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_TOO_MANY_ADDRESSES), utlCmdParamName(param));
    else
        utlCmdParamError(context, MSG_BAD_LIST_f, utlCmdParamName(param), item->value.strPt, item->value.length,
                         SHOWN_f);
    return 0;
}

}  // namespace

int32_t dhcpCmdAddressListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                utlCmdItemT *item)
{
    if (item->value.length == 0)
        return store_f(context, record, param, 0, nullptr, 0, item);
    uint8_t bytes[DHCP_CMD_ADDRESSES_MAX * ADDRESS_PARTS_f];
    uint32_t count = 0;
    const listT outcome = listRead_f(&item->value, DHCP_CMD_ADDRESSES_MAX, &count, [&](textT *text, uint32_t n) {
        for (uint32_t part = 0; part < ADDRESS_PARTS_f; ++part) {
            uint32_t number = 0;
            if ((part > 0 && !charTake_f(text, '.')) || !numberRead_f(text, PART_MAX_f, &number))
                return false;
            bytes[n * ADDRESS_PARTS_f + part] = static_cast<uint8_t>(number);
        }
        return true;
    });
    // Pairs (address and mask, destination and router) come two by two.
    const bool pairs = param->id < DHCP_OPTION_CODES && dhcpOptionInfo_g[param->id].kind == DHCP_KIND_PAIRS;
    if (outcome == listT::READ && pairs && count % 2 != 0)
        return refuse_f(context, param, item, listT::BAD);
    if (outcome != listT::READ)
        return refuse_f(context, param, item, outcome);
    return store_f(context, record, param, 1, bytes, count * ADDRESS_PARTS_f, item);
}

int32_t dhcpCmdMtuListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    if (item->value.length == 0)
        return store_f(context, record, param, 0, nullptr, 0, item);
    uint8_t bytes[DHCP_CMD_MTU_VALUES_MAX * 2];
    uint32_t count = 0;
    const listT outcome = listRead_f(&item->value, DHCP_CMD_MTU_VALUES_MAX, &count, [&](textT *text, uint32_t n) {
        uint32_t number = 0;
        if (!numberRead_f(text, MTU_MAX_f, &number))
            return false;
        bytes[n * 2] = static_cast<uint8_t>(number >> 8);
        bytes[n * 2 + 1] = static_cast<uint8_t>(number);
        return true;
    });
    if (outcome != listT::READ)
        return refuse_f(context, param, item, outcome);
    return store_f(context, record, param, 1, bytes, count * 2, item);
}
