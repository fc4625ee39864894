// The location block of the certificate displays, and the displays of an
// operator certificate that is not in the database: its retrieval failed,
// or it is still being retrieved.
#include "pkicertshow.h"
#include "pkicertshowint.h"

namespace {

// Shown in place of a password, whatever its length.
constexpr const char *PASSWORD_MASK_f = "********";

void address_f(utlPrintHandleT handle, const pkiLocationT *location)
{
    switch (location->addressType) {
    case PKI_ADDR_IPV4:
        utlPrint(handle, "    IP address ........ %I\r\n", location->address.ipv4, 0);
        break;
    case PKI_ADDR_NAME:
        utlPrint(handle, "    domain name ....... %s\r\n", location->address.text);
        break;
    case PKI_ADDR_IPV6:
        utlPrint(handle, "    IP address ........ %I6\r\n", location->address.ipv6);
        break;
    case PKI_ADDR_DN:
        utlPrint(handle, "    distinguished name  %s\r\n", location->address.text);
        break;
    default:
        utlPrint(handle, "    address invalid\r\n");
        break;
    }
}

void proxy_f(utlPrintHandleT handle, const pkiLocationT *proxy)
{
    if (proxy == nullptr)
        return;
    if (proxy->addressType == PKI_ADDR_IPV4)
        utlPrint(handle, "    proxy address...... %I\r\n", proxy->address.ipv4, 0);
    else if (proxy->addressType == PKI_ADDR_NAME)
        utlPrint(handle, "    proxy address...... %s\r\n", proxy->address.text);
    if (proxy->port != 0)
        utlPrint(handle, "    proxy port ........ %u\r\n", proxy->port);
}

void notListed_f(utlPrintHandleT handle, const char *name, const char *state, const pkiLocationT *location,
                 const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust)
{
    utlPrint(handle, "\r\nCertificate:\r\n  name ................ %s\r\n  state ............... %s\r\n", name, state);
    utlPrint(handle, "  manually trusted .... %s\r\n  type ................ %s\r\n  source .............. %s\r\n",
             pkiCertTrustText(manualTrust), pkiCertTypeName(type), pkiCertSourceName(PKI_CERT_SOURCE_COMMAND));
    utlPrint(handle, "\r\n  Source Location:\r\n");
    pkiCertShowLocation(handle, location, proxy);
}

}  // namespace

void pkiCertShowLocation(utlPrintHandleT handle, const pkiLocationT *location, const pkiLocationT *proxy)
{
    if (location->type == PKI_LOCATION_FILE) {
        utlPrint(handle, "    file .............. %s\r\n\r\n", location->string);
        return;
    }
    utlPrint(handle, "    type .............. %s\r\n", pkiLocationTypeName(location->type));
    if (location->type != PKI_LOCATION_ANYLDAP) {
        address_f(handle, location);
        if (location->port != 0)
            utlPrint(handle, "    port .............. %u\r\n", location->port);
    }
    if (location->type == PKI_LOCATION_LDAP || location->type == PKI_LOCATION_ANYLDAP)
        utlPrint(handle, "    distinguished name  %s\r\n", location->string);
    else if (location->type == PKI_LOCATION_HTTP)
        utlPrint(handle, "    HTTP file name .... %s\r\n", location->string);
    if (location->user[0] != 0)
        utlPrint(handle, "    username .......... %s\r\n", location->user);
    if (location->password[0] != 0)
        utlPrint(handle, "    password .......... %s\r\n", PASSWORD_MASK_f);
    proxy_f(handle, proxy);
    utlPrint(handle, "\r\n");
}

void pkiCertShowFailed(utlPrintHandleT handle, const pkiCertFailedT *entry)
{
    notListed_f(handle, entry->name, PKI_CERT_STATE_RETRIEVAL_FAILED, &entry->location, &entry->proxy, entry->type,
                entry->manualTrust);
}

void pkiCrtruShowRequest(utlPrintHandleT handle, const char *name, const pkiLocationT *location,
                         const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust)
{
    notListed_f(handle, name, "RETRIEVING", location, proxy, type, manualTrust);
}
