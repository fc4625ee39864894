// The GUI's update check: an HTTP load of one path into the default
// destination, started without a command and reported through a callback.
#include <cstring>

#include "ip.h"
#include "ipgnam.h"
#include "loader_name.h"
#include "loaderint.h"
#include "utl_number.h"
#include "utl_string.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t PATH_MAX_f = 99;

// An address or, with a name server, a name: false when neither will do.
bool hostTake_f(const char *text, loaderRequestT *load)
{
    uint32_t address = 0;
    if (UtlStringDottedToU32(text, &address)) {
        load->serverIpv4 = address;
        return true;
    }
    if (ipgDnsServerGet() == 0 || std::strlen(text) > LOADER_HOST_MAX)
        return false;
    UtlStringCopyBounded(load->serverName, text, LOADER_HOST_MAX);
    return true;
}

}  // namespace

uint32_t loaderHttpLoadStart(const char *server, const char *path, uint32_t countingOff, const char *proxy,
                             uint32_t proxyPort, void (*callback)(uint32_t success, uint32_t code))
{
    if (loaderIsBusy() != 0 || ipIsEnabled() == 0 || server == nullptr || path == nullptr)
        return 0;
    const uint32_t length = static_cast<uint32_t>(std::strlen(path));
    uint32_t split = 0;
    if (length > PATH_MAX_f || loaderFileNameSplit(path, length, &split) != LOADER_NAME_VALID)
        return 0;
    const char *name = path + (split >> 16);
    if (std::strlen(name) > LOADER_DEST_FILE_MAX)
        return 0;
    loaderRequestT load;
    loaderRequestInit(&load);
    load.destination = loader_g.defaults.destination != 0 ? loader_g.defaults.destination : LOADER_DEST_FLASH;
    UtlStringCopyBounded(load.destFile, name, LOADER_DEST_FILE_MAX);
    char destination[FILE_NAME_MAX + 1];
    uint32_t type = 0;
    uint32_t text = 0;
    if (loaderDestinationCheck(&load, destination) != LOADER_DEST_OK ||
        fileNameTypeGet(destination, &type, &text) != 0)
        return 0;
    load.serverIpv4 = 0;
    if (proxy == nullptr || proxy[0] == '\0') {
        if (!hostTake_f(server, &load))
            return 0;
        UtlStringCopyBounded(load.requestPath, path, LOADER_PATH_SIZE - 1);
        load.port = LOADER_HTTP_PORT;
    } else {
        if (!hostTake_f(proxy, &load))
            return 0;
        load.port = proxyPort != 0 ? proxyPort : LOADER_HTTP_PORT;
        if (utlSnprint(load.requestPath, sizeof load.requestPath, "http://%s%s", server, path) >=
            sizeof load.requestPath - 1)
            return 0;
    }
    load.method = LOADER_METHOD_HTTP;
    UtlStringCopyBounded(load.file, path, LOADER_FILE_MAX);
    loader_g.current = load;
    loaderRequesterSet(0);
    loader_g.requesterCallback = callback;
    loader_g.countingOff = countingOff != 0 ? 1 : 0;
    loader_g.byteCount = 0;
    loaderLoadStart();
    return 1;
}
