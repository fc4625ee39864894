// The LOCATION value's parser: "ldap://" address [":" port] ["/" DN],
// "http://" address [":" port] ["/" path], a certificate or CRL file name
// on the unit's own devices, or a plain address [":" port] ["/" string]
// (IP when it starts with a digit, else the unrecognised form a CMP server
// location uses). The record it fills is handed to the command record's
// parameter callback like any other value.
#include <cstring>

#include "pki.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "pkiop.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

constexpr char LDAP_SCHEME[] = "ldap://";
constexpr char HTTP_SCHEME[] = "http://";
constexpr uint32_t SCHEME_LENGTH = 7;
constexpr uint32_t FILE_NAME_MIN = 5;
constexpr uint32_t FILE_NAME_MAX_CHARS = 32;
constexpr uint32_t EXTENSION_LENGTH = 3;
constexpr uint32_t DOTTED_MAX = 15;
constexpr uint32_t PORT_MAX = 65535;
constexpr uint32_t DIGITS8 = 8;
constexpr uint32_t DIGITS2 = 2;
constexpr const char *EXTENSIONS_f[] = {"cer", "ccr", "crl"};

// The record of the value being parsed; overwritten by every LOCATION.
pkiLocationT location_f;

bool syntaxError_f(const cmdContextT *context, const char *text, uint32_t value, uint32_t digits)
{
    pkiMsgError(context->handle, PKI_MSG_LOCATION_SYNTAX, text, value, digits);
    return false;
}

bool hasScheme_f(const utlTokenT &value, const char *scheme)
{
    return value.length >= SCHEME_LENGTH && utlMemCaseCmp(value.strPt, scheme, SCHEME_LENGTH) == 0;
}

// 5 to 32 characters ending in a dot and one of the certificate or CRL extensions.
bool isFileName_f(const utlTokenT &value)
{
    if (value.length < FILE_NAME_MIN || value.length > FILE_NAME_MAX_CHARS)
        return false;
    const char *dot = value.strPt + value.length - EXTENSION_LENGTH - 1;
    if (*dot != '.')
        return false;
    for (const char *extension : EXTENSIONS_f)
        if (utlMemCaseCmp(dot + 1, extension, EXTENSION_LENGTH) == 0)
            return true;
    return false;
}

const char *typeName_f(uint32_t type)
{
    switch (type) {
    case PKI_LOCATION_LDAP:
        return "LDAP";
    case PKI_LOCATION_HTTP:
        return "HTTP";
    case PKI_LOCATION_FILE:
        return "FILE";
    case PKI_LOCATION_IP:
        return "IP";
    default:
        return "OTHER";
    }
}

// The address runs to the first ":" or "/" or the end; *at moves past it.
bool addressParse_f(const cmdContextT *context, const utlTokenT &value, uint32_t *at)
{
    uint32_t end = *at;
    while (end < value.length && value.strPt[end] != ':' && value.strPt[end] != '/')
        ++end;
    const utlTokenT address{value.strPt + *at, end - *at};
    *at = end;
    uint32_t ipv4 = 0;
    if (address.length <= DOTTED_MAX && utlCmdIpAddrGet(&address, &ipv4) != 0) {
        location_f.addressType = PKI_ADDR_IPV4;
        location_f.address.ipv4 = ipv4;
        pkiTracePrint(PKI_DEBUG_CMDTRACE, "  address: type=ipaddr %x\r\n", ipv4, DIGITS8);
        return true;
    }
    if (address.length > PKI_LOCATION_TEXT_MAX)
        return syntaxError_f(context, "domain name too long, maximum is hex ", PKI_LOCATION_TEXT_MAX, DIGITS2);
    location_f.addressType = PKI_ADDR_NAME;
    utlCmdTokenCopy(&address, PKI_LOCATION_TEXT_MAX, location_f.address.text);
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "  address: type=domain %s\r\n", location_f.address.text);
    return true;
}

bool portParse_f(const cmdContextT *context, const utlTokenT &value, uint32_t *at)
{
    if (*at >= value.length || value.strPt[*at] != ':')
        return true;
    const uint32_t start = *at + 1;
    uint32_t end = start;
    while (end < value.length && value.strPt[end] != '/')
        ++end;
    *at = end;
    const utlTokenT port{value.strPt + start, end - start};
    uint32_t number = 0;
    if (utlCmdNumberGet(&port, &number) == 0 || number > PORT_MAX)
        return syntaxError_f(context, "bad port ", number, DIGITS8);
    location_f.port = number;
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "  port=%u\r\n", number);
    return true;
}

bool stringParse_f(const cmdContextT *context, const utlTokenT &value, uint32_t at)
{
    if (at >= value.length)
        return true;
    const utlTokenT rest{value.strPt + at + 1, value.length - at - 1};
    if (rest.length > PKI_LOCATION_TEXT_MAX)
        return syntaxError_f(context, "type specific string too long ", rest.length, DIGITS8);
    utlCmdTokenCopy(&rest, PKI_LOCATION_TEXT_MAX, location_f.string);
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "  tss=%s\r\n", location_f.string);
    return true;
}

bool fileParse_f(const cmdContextT *context, const utlTokenT &value)
{
    location_f.type = PKI_LOCATION_FILE;
    utlCmdTokenCopy(&value, FILE_NAME_MAX_CHARS, location_f.string);
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdLocationParse: type=FILE\r\n");
    if (pkiOPFileLocationValid(location_f.string) == 0)
        return syntaxError_f(context, "invalid file name", 0, 0);
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "  filename=%s\r\n", location_f.string);
    return true;
}

bool parse_f(const cmdContextT *context, const utlTokenT &value)
{
    if (value.length == 0)
        return syntaxError_f(context, "bad length ", 0, DIGITS8);
    std::memset(&location_f, 0, sizeof location_f);
    uint32_t at = 0;
    if (hasScheme_f(value, LDAP_SCHEME)) {
        location_f.type = PKI_LOCATION_LDAP;
        at = SCHEME_LENGTH;
    } else if (hasScheme_f(value, HTTP_SCHEME)) {
        location_f.type = PKI_LOCATION_HTTP;
        at = SCHEME_LENGTH;
    } else if (isFileName_f(value)) {
        return fileParse_f(context, value);
    } else {
        const char first = value.strPt[0];
        location_f.type = first >= '0' && first <= '9' ? PKI_LOCATION_IP : PKI_LOCATION_UNRECOGNISED;
    }
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdLocationParse: type=%s\r\n", typeName_f(location_f.type));
    return addressParse_f(context, value, &at) && portParse_f(context, value, &at) &&
           stringParse_f(context, value, at);
}

}  // namespace

int32_t pkiCmdLocationParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    if (!parse_f(context, item->value))
        return 0;
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, 1, &location_f, sizeof location_f, item->op);
}
