// LDAP repositories on display and in the configuration. The bind password
// is shown masked; the configuration carries it, since it must read back.
#include "pkicmd.h"
#include "pkioplrdint.h"
#include "utlcmdquote.h"

namespace {

constexpr int32_t INDEX_COLUMNS = 6;
constexpr int32_t NAME_COLUMNS = 24;
constexpr uint32_t RULE_LENGTH = 78;
constexpr char PASSWORD_MASK[] = "********";

void detail_f(utlPrintHandleT handle, const pkiLdapRepositoryT *repository)
{
    const pkiLocationT &location = repository->location;
    utlPrint(handle, "\r\nLDAP Repository Information:\r\n  Index ................ %u\r\n  Name ................. %s\r\n",
             repository->index, repository->name);
    utlPrint(handle, "  Location:\r\n");
    switch (location.addressType) {
    case PKI_ADDR_IPV4:
        utlPrint(handle, "    IP address ......... %I\r\n", location.address.ipv4, 0);
        break;
    case PKI_ADDR_NAME:
        utlPrint(handle, "    domain name ........ %s\r\n", location.address.text);
        break;
    default:
        utlPrint(handle, "    address invalid\r\n");
        break;
    }
    if (location.port != 0)
        utlPrint(handle, "    port ............... %u\r\n", location.port);
    utlPrint(handle, "    base object ........ %s\r\n", location.string);
    if (location.user[0] != '\0')
        utlPrint(handle, "    username ........... %s\r\n", location.user);
    if (location.password[0] != '\0')
        utlPrint(handle, "    password ........... %s\r\n", PASSWORD_MASK);
}

void list_f(utlPrintHandleT handle)
{
    utlPrint(handle, "\r\nLDAP Repository Information:\r\n\r\n   Index  Name                      Address\r\n%r\r\n", '-',
             RULE_LENGTH);
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkioplrdList_g);
    while (auto *repository = reinterpret_cast<const pkiLdapRepositoryT *>(utlListIterNext(&iterator))) {
        utlPrint(handle, "  %U  %w  ", repository->index, INDEX_COLUMNS, repository->name, NAME_COLUMNS);
        const pkiLocationT &location = repository->location;
        if (location.addressType == PKI_ADDR_IPV4)
            utlPrint(handle, "%I\r\n", location.address.ipv4, 0);
        else if (location.addressType == PKI_ADDR_NAME)
            utlPrint(handle, "%s\r\n", location.address.text);
        else
            utlPrint(handle, "INVALID\r\n");
    }
    utlPrint(handle, "%r\r\n", '-', RULE_LENGTH);
}

// The server part of the location ("ldap://host[:port]"), quoted, with the
// base object when asked.
void location_f(utlPrintHandleT handle, const pkiLocationT &location, bool withBase)
{
    utlPrint(handle, "\"ldap://");
    if (location.addressType == PKI_ADDR_IPV4)
        utlPrint(handle, "%I", location.address.ipv4, 0);
    else if (location.addressType == PKI_ADDR_NAME)
        utlPrint(handle, "%s", location.address.text);
    else
        utlPrint(handle, "INVALID");
    if (location.port != 0)
        utlPrint(handle, ":%u", location.port);
    if (withBase)
        utlPrint(handle, "/%s", location.string);
    utlPrint(handle, "\"");
}

void text_f(utlPrintHandleT handle, const char *keyword, const char *text)
{
    const char *quote = utlCmdQuoteAlways(text);
    utlPrint(handle, " %k=%s%s%s", keyword, quote, text, quote);
}

void configLines_f(utlPrintHandleT handle, const pkiLdapRepositoryT *repository)
{
    const pkiLocationT &location = repository->location;
    const char *quote = utlCmdQuoteAlways(repository->name);
    // The add takes no base object after the address; a set line that
    // gives the address again brings it.
    utlPrint(handle, "add pki %k=%s%s%s %k=", PKI_CMD_KW_LDAPREPOSITORY, quote, repository->name, quote,
             PKI_CMD_KW_LOCATION);
    location_f(handle, location, false);
    if (location.user[0] != '\0')
        text_f(handle, PKI_CMD_KW_USERNAME, location.user);
    if (location.password[0] != '\0')
        text_f(handle, PKI_CMD_KW_PASSWORD, location.password);
    utlPrint(handle, "\r\n");
    if (location.string[0] == '\0')
        return;
    utlPrint(handle, "set pki %k=%s%s%s %k=", PKI_CMD_KW_LDAPREPOSITORY, quote, repository->name, quote,
             PKI_CMD_KW_LOCATION);
    location_f(handle, location, true);
    utlPrint(handle, "\r\n");
}

}  // namespace

uint32_t pkioplrdShow(utlPrintHandleT handle, const char *name)
{
    if (name != nullptr) {
        const pkiLdapRepositoryT *repository = pkioplrdFind(name);
        if (repository != nullptr)
            detail_f(handle, repository);
        return 1;
    }
    if (pkioplrdList_g != nullptr)
        list_f(handle);
    return 1;
}

void pkioplrdConfigWrite(utlPrintHandleT handle)
{
    if (pkioplrdList_g == nullptr)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkioplrdList_g);
    while (auto *repository = reinterpret_cast<const pkiLdapRepositoryT *>(utlListIterNext(&iterator)))
        configLines_f(handle, repository);
}
