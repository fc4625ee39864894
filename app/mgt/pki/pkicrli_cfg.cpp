// The CRL database's configuration lines: one "add pki crl=" line per CRL,
// with a "set pki crl=" continuation when the user name or password would
// make the line too long. Passwords are written so that the
// configuration reads back.
#include "pkicmd.h"
#include "pkicrli.h"
#include "pkicrliint.h"
#include "utlcmdquote.h"

namespace {

// Longest line before a user name or password goes on a continuation line.
constexpr uint32_t LINE_MAX_f = 80;

// The location value after "location="; the characters printed.
uint32_t locationWrite_f(utlPrintHandleT handle, const pkiLocationT *location)
{
    if (location->type == PKI_LOCATION_FILE)
        return utlPrint(handle, "%s", location->string);
    if (location->type != PKI_LOCATION_LDAP && location->type != PKI_LOCATION_HTTP)
        return utlPrint(handle, "INVALID");
    uint32_t printed = utlPrint(handle, "%c%s", '"', location->type == PKI_LOCATION_LDAP ? "ldap://" : "http://");
    switch (location->addressType) {
    case PKI_ADDR_IPV4:
        printed += utlPrint(handle, "%I", location->address.ipv4, 0);
        break;
    case PKI_ADDR_NAME:
        printed += utlPrint(handle, "%s", location->address.text);
        break;
    case PKI_ADDR_IPV6:
        printed += utlPrint(handle, "[%I6]", location->address.ipv6);
        break;
    default:
        printed += utlPrint(handle, "INVALID");
        break;
    }
    if (location->port != 0)
        printed += utlPrint(handle, ":%u", location->port);
    printed += utlPrint(handle, "/%s%c", location->string, '"');
    return printed;
}

// " keyword="value"", first ending the line and starting "set pki crl=..."
// when the line is already too long; the length of the line after it.
uint32_t credentialWrite_f(utlPrintHandleT handle, const pkiCrlT *crl, uint32_t printed, const char *keyword,
                           const char *value, const char *continuation)
{
    if (printed > LINE_MAX_f) {
        const char *quote = utlCmdQuoteAlways(crl->name);
        utlPrint(handle, "\r\n");
        printed = utlPrint(handle, continuation, "set pki ", PKI_CMD_KW_CRL, quote, crl->name, quote);
    }
    const char *quote = utlCmdQuoteAlways(value);
    return printed + utlPrint(handle, " %k=%s%s%s", keyword, quote, value, quote);
}

void lineWrite_f(utlPrintHandleT handle, const pkiCrlT *crl)
{
    const char *quote = utlCmdQuoteAlways(crl->name);
    uint32_t printed =
        utlPrint(handle, "add pki %k=%s%s%s %k=", PKI_CMD_KW_CRL, quote, crl->name, quote, PKI_CMD_KW_LOCATION);
    printed += locationWrite_f(handle, &crl->location);
    printed += utlPrint(handle, " ");
    if (crl->proxy.addressType == PKI_ADDR_IPV4)
        printed += utlPrint(handle, " %k=%I", PKI_CMD_KW_PROXYADDRESS, crl->proxy.address.ipv4, 0);
    else if (crl->proxy.addressType == PKI_ADDR_NAME)
        printed += utlPrint(handle, " %k=%s", PKI_CMD_KW_PROXYADDRESS, crl->proxy.address.text);
    if (crl->proxy.port != 0)
        printed += utlPrint(handle, " %k=%u", PKI_CMD_KW_PROXYPORT, crl->proxy.port);
    if (crl->location.user[0] != '\0')
        printed = credentialWrite_f(handle, crl, printed, PKI_CMD_KW_USERNAME, crl->location.user, "%s%k=%s%s%s");
    if (crl->location.password[0] != '\0')
        credentialWrite_f(handle, crl, printed, PKI_CMD_KW_PASSWORD, crl->location.password, "%s%k=%s%s%s ");
    utlPrint(handle, "\r\n");
}

}  // namespace

// Oldest first: each add links its record at the front, so the replayed
// configuration rebuilds the list in the order it had.
void crliConfigWrite(utlPrintHandleT handle)
{
    if (pkiCrliList_g == nullptr)
        return;
    for (uintptr_t item = utlListGetLast(pkiCrliList_g); item != 0; item = utlListGetPrev(pkiCrliList_g))
        lineWrite_f(handle, reinterpret_cast<const pkiCrlT *>(item));
}
