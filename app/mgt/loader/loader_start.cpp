// Starting the current load by its method: the destination taken, the
// server's name resolved first when it has no address, then the transport
// started (TFTP, HTTP, LDAP, SCP) or the typed text awaited (NONE).
#include <cstring>

#include "httpclnt.h"
#include "ipgnam.h"
#include "ldap.h"
#include "loaderint.h"
#include "ssh.h"
#include "tftp.h"
#include "utl_string.h"
#include "utlstr.h"

namespace {

constexpr char NO_NAME_SERVER_f[] = "No IP nameserver is defined";
constexpr char UDP_FAILURE_f[] = "UDP failure when resolving domain name";
constexpr char NO_HTTP_SESSION_f[] = "No available HTTP sessions";
constexpr char UNRESOLVED_f[] = "Unable to resolve domain name";
constexpr char LDAP_TYPE_f[] = "Invalid DESTFILE Type for METHOD=LDAP";
constexpr char NO_LDAP_SESSION_f[] = "No LDAP session was available";
constexpr char LDAP_OPEN_FAILED_f[] = "Failed to open destination file";

// File types an LDAP load may write: cer and crl.
constexpr uint32_t TYPE_CER_f = 5;
constexpr uint32_t TYPE_CRL_f = 11;

bool isRelease_f()
{
    return loader_g.fileTypeResult == 0 && loaderTypeIsRelease(loader_g.fileType);
}

// Opens the destination for a direct write; false after ending the load
// with the message (by default 311 and the path).
bool destinationOpen_f(uint32_t flags, uint32_t number = LOADER_MSG_OPEN_FAILED,
                       uintptr_t argument = loaderMsgTextArg(loader_g.path))
{
    const int32_t status = fileOpen(loader_g.path, flags, &loader_g.file, loader_g.requesterHandle);
    if (status != FILE_OK) {
        loader_g.file = nullptr;
        loaderLoadFail(number, argument);
        return false;
    }
    loader_g.fileWriting = 1;
    loader_g.directWrite = 1;
    return true;
}

}  // namespace

uint32_t loaderNameResolve(void (*callback)(const ipDnsResultT *result), uint16_t queryType)
{
    // Each look-up has its own handle, so that the answer to one that an
    // ended transfer left behind never starts the next.
    static uint32_t lookups = 0;
    if (++lookups == 0)
        lookups = 1;
    loader_g.dnsLookup = lookups;
    ipDnsRequestT request{};
    request.handle = lookups;
    request.module = LOADER_MODULE_ID;
    request.callback = callback;
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = queryType;
    request.name = loader_g.current.serverName;
    request.family = queryType == IP_DNS_TYPE_AAAA ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
    return loaderTransports_g.dnsResolve(&request);
}

namespace {

void startNone_f()
{
    if (!destinationOpen_f(FILE_OPEN_WRITE_TEXT | FILE_OPEN_KEEP_EMPTY))
        return;
    loader_g.status = LOADER_STATUS_LOADING;
}

// HTTP and LDAP by name: the look-up runs with the status Loading, since
// its answer may come before the resolver returns.
void nameLoad_f()
{
    if (ipgDnsServerGet() == 0) {
        loaderLoadAbort(LOADER_MSG_NOT_STARTED, loaderMsgTextArg(NO_NAME_SERVER_f));
        return;
    }
    loader_g.status = LOADER_STATUS_LOADING;
    if (loaderNameResolve(loaderDnsLoadCallback, IP_DNS_TYPE_A) == 0)
        loaderLoadAbort(LOADER_MSG_NOT_STARTED, loaderMsgTextArg(UDP_FAILURE_f));
}

void startHttp_f()
{
    loaderRequestT &load = loader_g.current;
    if (load.serverIpv4 == 0) {
        nameLoad_f();
        return;
    }
    if (isRelease_f())
        loader_g.directWrite = 0;
    else if (!destinationOpen_f(FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY))
        return;
    loader_g.status = LOADER_STATUS_LOADING;
    httpClientSessionT *session = nullptr;
    const uint32_t address = load.serverIpv4;
    const uint32_t result = loaderTransports_g.httpGet(load.requestPath, &address, load.port, load.userName,
                                                       load.password, loaderHttpCallback,
                                                       load.method == LOADER_METHOD_HTTPS ? 1 : 0, &session);
    if (result == HTTP_CLIENT_OK) {
        loader_g.httpSession = session;
        return;
    }
    // A connection that failed at once has been reported by the callback.
    if (loader_g.status == LOADER_STATUS_LOADING)
        loaderLoadAbort(LOADER_MSG_NOT_STARTED, loaderMsgTextArg(NO_HTTP_SESSION_f));
}

// LDAP: one read of the base object's attribute, its value written
// straight into the destination as the client hands it over.
void startLdap_f()
{
    const loaderRequestT &load = loader_g.current;
    if (load.serverIpv4 == 0) {
        nameLoad_f();
        return;
    }
    if (loader_g.fileTypeResult != 0 || (loader_g.fileType != TYPE_CER_f && loader_g.fileType != TYPE_CRL_f)) {
        loaderLoadFail(LOADER_MSG_NOT_STARTED, loaderMsgTextArg(LDAP_TYPE_f));
        return;
    }
    if (!destinationOpen_f(FILE_OPEN_WRITE | FILE_OPEN_BINARY, LOADER_MSG_INTERNAL,
                           loaderMsgTextArg(LDAP_OPEN_FAILED_f)))
        return;
    ldapRequestParamsT params{};
    params.serverAddress = load.serverIpv4;
    params.serverPort = load.serverPort != 0 ? load.serverPort : LOADER_LDAP_PORT;
    params.bindName = load.userName;
    params.password = load.password;
    params.baseObject = load.baseObject;
    static_assert(LOADER_LDAP_CERT == LDAP_ATTR_USER_CERTIFICATE && LOADER_LDAP_CRL == LDAP_ATTR_CRL &&
                  LOADER_LDAP_CACERT == LDAP_ATTR_CA_CERTIFICATE && LOADER_LDAP_AUTHRL == LDAP_ATTR_ARL &&
                  LOADER_LDAP_DELTACRL == LDAP_ATTR_DELTA_CRL);
    params.scopeOrAttribute = static_cast<int32_t>(load.ldapAttribute);
    // The id is known before any callback can come.
    loader_g.status = LOADER_STATUS_LOADING;
    const uint32_t result = loaderTransports_g.ldapRequest(&loader_g.ldapSession, LDAP_SCHEMA_PKI,
                                                           LDAP_OPERATION_READ, &params, loaderLdapCallback);
    if (result == 0)
        return;
    loader_g.ldapSession = 0;
    loader_g.ldapResult = result;
    loaderLoadFail(LOADER_MSG_NOT_STARTED,
                   loaderMsgTextArg(result == LDAP_RC_NO_MEMORY ? NO_LDAP_SESSION_f : ldapResultText(result)));
}

void startTftp_f()
{
    if (!loaderServerHasAddress(loader_g.current)) {
        loaderServerResolve(loaderDnsLoadCallback);
        return;
    }
    uint32_t mode = TFTP_MODE_OCTET;
    if (isRelease_f()) {
        loader_g.directWrite = 0;
        mode = TFTP_MODE_NETASCII;
    } else if (!destinationOpen_f(FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY)) {
        return;
    }
    loader_g.status = LOADER_STATUS_LOADING;
    if (loaderTftpOpen(TFTP_DIRECTION_READ, mode) == 0)
        loaderLoadFail(LOADER_MSG_TFTP_OPEN_FAILED);
}

}  // namespace

uint32_t loaderServerIpv6Set(const loaderRequestT &request)
{
    return request.serverIsIpv6 != 0 && utlMemIsAll(request.serverIpv6, 0, sizeof request.serverIpv6) == 0;
}

uint32_t loaderServerHasAddress(const loaderRequestT &request)
{
    return request.serverIpv4 != 0 || loaderServerIpv6Set(request) != 0;
}

void loaderServerResolve(void (*callback)(const ipDnsResultT *result))
{
    if (ipgDnsServerGet() == 0) {
        loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
        return;
    }
    loader_g.status = LOADER_STATUS_LOADING;
    if (loaderNameResolve(callback, IP_DNS_TYPE_A) == 0)
        loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
}

uint32_t loaderTftpOpen(uint32_t direction, uint32_t mode)
{
    const loaderRequestT &load = loader_g.current;
    tftpStartParamsT params{};
    params.serverAddress = load.serverIpv4;
    params.ipv6 = load.serverIsIpv6;
    std::memcpy(params.serverAddress6, load.serverIpv6, sizeof params.serverAddress6);
    params.direction = direction;
    params.fileName = load.file;
    params.mode = mode;
    params.callback = loaderTftpCallback;
    const int32_t session = loaderTransports_g.tftpStart(&params);
    if (session < 0)
        return 0;
    loader_g.tftpSession = session;
    loader_g.acksDue = 0;
    loader_g.acksHeld = 0;
    return 1;
}

void loaderScpFill(uint32_t upload)
{
    const loaderRequestT &load = loader_g.current;
    loaderTransferT &scp = loader_g.scp;
    scp = {};
    scp.ipv6 = load.serverIsIpv6;
    scp.ipv4Address = load.serverIpv4;
    std::memcpy(scp.ipv6Address, load.serverIpv6, sizeof scp.ipv6Address);
    UtlStringCopyBounded(scp.userName, load.userName, LOADER_NAME_MAX);
    UtlStringCopyBounded(scp.password, load.password, LOADER_PASSWORD_MAX);
    scp.keyNumber = load.keyId == LOADER_KEY_ID_NONE ? LOADER_KEY_NONE : static_cast<int32_t>(load.keyId);
    scp.upload = upload;
    UtlStringCopyBounded(scp.remoteName, load.file, FILE_NAME_MAX);
    UtlStringCopyBounded(scp.localName, upload != 0 ? load.destFile : loader_g.path, FILE_NAME_MAX);
    scp.localDevice = load.destination;
    scp.outputHandle = static_cast<uint16_t>(loader_g.requesterHandle);
}

void loaderLoadStart()
{
    loaderTextLoadStart(loader_g.current.destination, loader_g.current.destFile);
    loader_g.upload = 0;
    loader_g.directWrite = 0;
    loader_g.last = {};
    loaderDestPathGet(loader_g.path, &loader_g.current);
    loader_g.fileTypeResult = fileNameTypeGet(loader_g.path, &loader_g.fileType, &loader_g.fileText);
    loaderQueueEmpty();
    switch (loader_g.current.method) {
    case LOADER_METHOD_NONE:
        startNone_f();
        return;
    case LOADER_METHOD_HTTP:
    case LOADER_METHOD_HTTPS:
        startHttp_f();
        return;
    case LOADER_METHOD_LDAP:
        startLdap_f();
        return;
    case LOADER_METHOD_SCP:
        loaderScpFill(0);
        if (loaderTransports_g.scpStart(&loader_g.scp) != 0)
            loader_g.status = LOADER_STATUS_LOADING;
        return;
    default:
        startTftp_f();
        return;
    }
}

void loaderDnsLoadCallback(const ipDnsResultT *result)
{
    const uint32_t method = loader_g.current.method;
    const bool tftp = method == LOADER_METHOD_TFTP;
    if (result->handle != loader_g.dnsLookup)
        return;
    loader_g.dnsLookup = 0;
    if (loader_g.status != LOADER_STATUS_LOADING || loader_g.upload != 0 ||
        !(tftp || method == LOADER_METHOD_HTTP || method == LOADER_METHOD_HTTPS || method == LOADER_METHOD_LDAP))
        return;
    loaderRequestT &load = loader_g.current;
    switch (result->status) {
    case IP_DNS_STATUS_IPV4_OK:
        load.serverIsIpv6 = 0;
        load.serverIpv4 = result->ipv4;
        loaderLoadStart();
        return;
    case IP_DNS_STATUS_IPV6_OK:
        load.serverIsIpv6 = 1;
        std::memcpy(load.serverIpv6, result->ipv6, sizeof load.serverIpv6);
        loaderLoadStart();
        return;
    case IP_DNS_STATUS_IPV4_FAILED:
        if (!tftp)
            loaderLoadAbort(LOADER_MSG_NOT_STARTED, loaderMsgTextArg(UNRESOLVED_f));
        else if (loaderNameResolve(loaderDnsLoadCallback, IP_DNS_TYPE_AAAA) == 0)
            loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
        return;
    default:
        loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
        return;
    }
}
