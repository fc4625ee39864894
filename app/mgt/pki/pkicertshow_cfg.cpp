// The configuration lines that re-create the operator's certificates: one
// "add pki certificate" line each, with the location, type, credentials,
// proxy and manual trust the operator gave.
#include "pkicertshow.h"
#include "pkicmd.h"
#include "pkicrtru.h"
#include "shim_file.h"
#include "utlcmdquote.h"

namespace {

constexpr char QUOTE_f = '"';
// A longer add line gets its manual trust on a separate set line.
constexpr uint32_t ADD_LINE_LIMIT_f = 118;

// The location as ADD PKI reads it; false for a location type that cannot
// be written (the line then ends with "INVALID").
bool location_f(utlPrintHandleT handle, const pkiLocationT *location, uint32_t &written)
{
    if (location->type == PKI_LOCATION_FILE) {
        char expanded[FILE_NAME_MAX + 1] = {};
        const bool longer = fileNameExpand(location->string, nullptr, expanded) != nullptr && expanded[0] != 0;
        written += utlPrint(handle, "%s", longer ? expanded : location->string);
        return true;
    }
    if (location->type == PKI_LOCATION_LDAP)
        written += utlPrint(handle, "%cldap://", QUOTE_f);
    else if (location->type == PKI_LOCATION_HTTP)
        written += utlPrint(handle, "%chttp://", QUOTE_f);
    else
        return false;
    if (location->addressType == PKI_ADDR_IPV4)
        written += utlPrint(handle, "%I", location->address.ipv4, 0);
    else if (location->addressType == PKI_ADDR_NAME)
        written += utlPrint(handle, "%s", location->address.text);
    else
        written += utlPrint(handle, "INVALID");
    if (location->port != 0)
        written += utlPrint(handle, ":%u", location->port);
    written += utlPrint(handle, "/%s%c", location->string, QUOTE_f);
    return true;
}

uint32_t credential_f(utlPrintHandleT handle, const char *keyword, const char *value)
{
    const char *quote = utlCmdQuoteAlways(value);
    return utlPrint(handle, " %k=%s%s%s", keyword, quote, value, quote);
}

void line_f(utlPrintHandleT handle, const char *name, const pkiLocationT *location, const pkiLocationT *proxy,
            uint32_t type, uint32_t manualTrust)
{
    // A name or credential that holds a double quote was typed as one bare
    // word and is written bare, since no quote can stand between quotes.
    const char *nameQuote = utlCmdQuoteAlways(name);
    uint32_t written = utlPrint(handle, "add pki %k=%s%s%s %k=", PKI_CMD_KW_CERTIFICATE, nameQuote, name, nameQuote,
                                PKI_CMD_KW_LOCATION);
    if (!location_f(handle, location, written)) {
        utlPrint(handle, "INVALID\r\n");
        return;
    }
    if (type == PKI_CERT_TYPE_SELF)
        written += utlPrint(handle, " %k=self", PKI_CMD_KW_TYPE);
    else if (type == PKI_CERT_TYPE_CA)
        written += utlPrint(handle, " %k=ca", PKI_CMD_KW_TYPE);
    if (location->user[0] != 0)
        written += credential_f(handle, PKI_CMD_KW_USERNAME, location->user);
    // Written so that the configuration reads back; never shown by a display.
    if (location->password[0] != 0)
        written += credential_f(handle, PKI_CMD_KW_PASSWORD, location->password);
    if (proxy != nullptr) {
        if (proxy->addressType == PKI_ADDR_IPV4)
            written += utlPrint(handle, " %k=%I", PKI_CMD_KW_PROXYADDRESS, proxy->address.ipv4, 0);
        else if (proxy->addressType == PKI_ADDR_NAME)
            written += utlPrint(handle, " %k=%s", PKI_CMD_KW_PROXYADDRESS, proxy->address.text);
        if (proxy->port != 0)
            written += utlPrint(handle, " %k=%u", PKI_CMD_KW_PROXYPORT, proxy->port);
    }
    if (manualTrust == 0)
        utlPrint(handle, "\r\n");
    else if (written > ADD_LINE_LIMIT_f)
        utlPrint(handle, "\r\nset pki %k=%s%s%s %k=true\r\n", PKI_CMD_KW_CERTIFICATE, nameQuote, name, nameQuote,
                 PKI_CMD_KW_TRUSTED);
    else
        utlPrint(handle, " %k=true\r\n", PKI_CMD_KW_TRUSTED);
}

}  // namespace

void pkiCertConfigLine(utlPrintHandleT handle, const pkiCertT *cert)
{
    line_f(handle, cert->name, &cert->location, &cert->proxy, cert->type, cert->manualTrust);
}

void pkiCertFailedConfigLine(utlPrintHandleT handle, const pkiCertFailedT *entry)
{
    line_f(handle, entry->name, &entry->location, &entry->proxy, entry->type, entry->manualTrust);
}

void pkiCrtruConfigLine(utlPrintHandleT handle, const char *name, const pkiLocationT *location,
                        const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust)
{
    line_f(handle, name, location, proxy, type, manualTrust);
}

void pkiCertConfigWrite(utlPrintHandleT handle)
{
    for (const pkiCertT *cert = pkiCrtdbGetPrev(1); cert != nullptr; cert = pkiCrtdbGetPrev(0))
        if (cert->source == PKI_CERT_SOURCE_COMMAND)
            pkiCertConfigLine(handle, cert);
    for (const pkiCertFailedT *entry = pkiCrtdbFailedGetNext(1); entry != nullptr; entry = pkiCrtdbFailedGetNext(0))
        pkiCertFailedConfigLine(handle, entry);
    crtruConfigWrite(handle);
}
