// The port values of SPORT and DPORT: a numeric range or the name of a
// well-known port.
#include "cmd.h"
#include "ipgfiltcmdint.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

// The parser type of a numeric range with a separator character.
constexpr uint8_t T_RANGE_f = 18;
constexpr uint32_t MSG_NOT_RECOGNISED_f = 31;
constexpr uint32_t SHOWN_VALUE_MAX_f = 20;

constexpr utlKeywordT portNames_f[] = {
    {"\003ANY", EXACT, 0, IP_FILTER_PORT_ANY},
    {"\006BOOTPC", EXACT, 0, 68},
    {"\006BOOTPS", EXACT, 0, 67},
    {"\006DOMAIN", EXACT, 0, 53},
    {"\006FINGER", EXACT, 0, 79},
    {"\003FTP", EXACT, 0, 21},
    {"\007FTPDATA", EXACT, 0, 20},
    {"\006GOPHER", EXACT, 0, 70},
    {"\010HOSTNAME", EXACT, 0, 101},
    {"\003IPX", EXACT, 0, 213},
    {"\010KERBEROS", EXACT, 0, 88},
    {"\005LOGIN", EXACT, 0, 49},
    {"\006MSGICP", EXACT, 0, 29},
    {"\012NAMESERVER", EXACT, 0, 42},
    {"\004NEWS", EXACT, 0, 144},
    {"\004NNTP", EXACT, 0, 119},
    {"\003NTP", EXACT, 0, 123},
    {"\007RTELNET", EXACT, 0, 107},
    {"\004SFTP", EXACT, 0, 115},
    {"\004SMTP", EXACT, 0, 25},
    {"\004SNMP", EXACT, 0, 161},
    {"\010SNMPTRAP", EXACT, 0, 162},
    {"\006SYSTAT", EXACT, 0, 11},
    {"\006TELNET", EXACT, 0, 23},
    {"\004TFTP", EXACT, 0, 69},
    {"\004TIME", EXACT, 0, 37},
    {"\004UUCP", EXACT, 0, 540},
    {"\012UUCPRLOGIN", EXACT, 0, 541},
    {"\007WWWHTTP", EXACT, 0, 80},
    {"\007XNSTIME", EXACT, 0, 52},
    {nullptr, 0, 0, 0},
};

bool numeric_f(const utlTokenT *value)
{
    for (uint32_t i = 0; i < value->length; ++i) {
        const char c = value->strPt[i];
        if ((c < '0' || c > '9') && c != ':')
            return false;
    }
    return true;
}

}  // namespace

int32_t ipFilterPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    if (numeric_f(&item->value)) {
        // The range parser with ':' between the ends, 0..65535.
        const utlCmdParamT range{param->keyword, param->exact, param->privilege, T_RANGE_f, param->id,
                                 param->flags | RANGE, static_cast<uint32_t>(':'), 0, IP_FILT_PORT_MAX,
                                 param->help, param->valueHelp};
        return utlCmdTypeParserGet(T_RANGE_f)(context, record, &range, item);
    }
    const utlKeywordT *name = utlCmdKeywordMatch(&item->value, portNames_f);
    if (name == nullptr) {
        utlCmdParamError(context, MSG_NOT_RECOGNISED_f, utlCmdParamName(param), item->value.strPt,
                         item->value.length, SHOWN_VALUE_MAX_f);
        return 0;
    }
    ipFilterCmdParams(context)->portKeyword = 1;
    const uint32_t pair[2] = {name->value, name->value};
    return record->store(context, param, 1, pair, sizeof pair, item->op);
}

const char *ipFilterPortName(uint32_t port)
{
    if (port == IP_FILTER_PORT_ANY)
        return nullptr;
    return utlCmdKeywordNameGet(port, portNames_f);
}
