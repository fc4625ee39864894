// The HTTP client's request: one GET of the session's path that names the
// running release, the server's address, the credentials when both are
// set, and asks the server to close the connection after its answer.
#include <cstring>

#include "guitext.h"
#include "httpclntint.h"
#include "httpsrvrint.h"
#include "utlsprint.h"

namespace {

// The longest line built here: "Host: " and a dotted address.
constexpr uint32_t LINE_SIZE = 64;

bool put_f(utlDtmsgT *message, const char *text) { return utlDtmsgStringPut(message, text) != nullptr; }

}  // namespace

utlDtmsgT *httpClientRequestBuild(const httpClientSessionT *client)
{
    utlDtmsgT *message = utlDtmsgCreate();
    if (message == nullptr)
        return nullptr;
    char version[HTTP_VERSION_TEXT_SIZE];
    httpServerVersionGet(version);
    char host[LINE_SIZE];
    utlSnprint(host, sizeof host, "Host: %I\r\n", client->remoteAddress, 0);
    char credentials[HTTP_BASIC_CREDENTIALS_SIZE];
    httpBasicCredentialsEncode(client, credentials, sizeof credentials);
    bool ok = put_f(message, "GET ") && put_f(message, client->url) && put_f(message, " HTTP/1.1\r\n") &&
              put_f(message, "User-Agent: VEK-HTTP-Server/") && put_f(message, version) && put_f(message, "\r\n") &&
              put_f(message, host);
    if (ok && credentials[0] != '\0')
        ok = put_f(message, "Authorization: Basic ") && put_f(message, credentials) && put_f(message, "\r\n");
    ok = ok && put_f(message, "Connection: close\r\n") && put_f(message, "\r\n");
    std::memset(credentials, 0, sizeof credentials);
    if (!ok) {
        utlDtmsgFree(message);
        return nullptr;
    }
    return message;
}
