// Starting the current upload: the remote name without a device prefix,
// the local file, then SCP or TFTP (a server name resolved first).
#include <cstring>

#include "ipgnam.h"
#include "loaderint.h"
#include "tftp.h"
#include "utlsprint.h"

namespace {

void uploadTftp_f()
{
    if (!loaderServerHasAddress(loader_g.current)) {
        loaderServerResolve(loaderDnsUploadCallback);
        return;
    }
    const int32_t status =
        fileOpen(loader_g.path, FILE_OPEN_BINARY | FILE_OPEN_READ, &loader_g.file, loader_g.requesterHandle);
    if (status != FILE_OK) {
        loader_g.file = nullptr;
        loaderLoadAbort(LOADER_MSG_OPEN_FAILED, reinterpret_cast<uintptr_t>(loader_g.path));
        return;
    }
    loader_g.fileWriting = 0;
    // Counted as a full block before the first, so that an empty file
    // still sends one (empty) block.
    loader_g.lastBlockLength = TFTP_BLOCK_SIZE;
    loader_g.byteCount = 0;
    loader_g.status = LOADER_STATUS_LOADING;
    if (loaderTftpOpen(TFTP_DIRECTION_WRITE, TFTP_MODE_OCTET) == 0)
        loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
}

}  // namespace

void loaderRemoteNameStrip(char *name)
{
    char *component = name;
    for (char *at = name; *at != '\0'; ++at)
        if (*at == '/' || *at == '\\')
            component = at + 1;
    char *colon = std::strrchr(component, ':');
    if (colon != nullptr)
        std::memmove(component, colon + 1, std::strlen(colon + 1) + 1);
}

void loaderUploadStart()
{
    loaderTextLoadStart(loader_g.current.destination, loader_g.current.destFile);
    loader_g.upload = 1;
    loader_g.directWrite = 0;
    loader_g.last = {};
    loaderRequestT &load = loader_g.current;
    loaderRemoteNameStrip(load.file);
    if (std::strchr(load.destFile, ':') == nullptr && load.destination == LOADER_DEST_NVS)
        utlSnprint(loader_g.path, sizeof loader_g.path, "nvs:%s", load.destFile);
    else
        utlSnprint(loader_g.path, sizeof loader_g.path, "%s", load.destFile);
    loaderQueueEmpty();
    if (load.method == LOADER_METHOD_SCP) {
        loaderScpFill(1);
        if (loaderTransports_g.scpStart(&loader_g.scp) != 0)
            loader_g.status = LOADER_STATUS_LOADING;
        return;
    }
    uploadTftp_f();
}

void loaderDnsUploadCallback(const ipDnsResultT *result)
{
    if (result->handle != loader_g.dnsLookup)
        return;
    loader_g.dnsLookup = 0;
    if (loader_g.status != LOADER_STATUS_LOADING || loader_g.upload == 0 ||
        loader_g.current.method != LOADER_METHOD_TFTP)
        return;
    loaderRequestT &load = loader_g.current;
    switch (result->status) {
    case IP_DNS_STATUS_IPV4_OK:
        load.serverIsIpv6 = 0;
        load.serverIpv4 = result->ipv4;
        loaderUploadStart();
        return;
    case IP_DNS_STATUS_IPV6_OK:
        load.serverIsIpv6 = 1;
        std::memcpy(load.serverIpv6, result->ipv6, sizeof load.serverIpv6);
        loaderUploadStart();
        return;
    case IP_DNS_STATUS_IPV4_FAILED:
        if (loaderNameResolve(loaderDnsUploadCallback, IP_DNS_TYPE_AAAA) == 0)
            loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
        return;
    default:
        loaderLoadAbort(LOADER_MSG_TFTP_OPEN_FAILED);
        return;
    }
}
