// SET HTTP SERVER: the home page name's check, the SSL key and security,
// and the port. Each step that succeeds keeps its change even when a later
// one fails; the listener follows while the server is enabled, a disabled
// server keeps the settings for its next ENABLE.
#include "encokey.h"
#include "httpint.h"
#include "httpmain_cmd.h"
#include "loader_name.h"
#include "ssltcp.h"
#include "tcp.h"
#include "mono.h"
#include "utl_memory.h"
#include "utlmsg.h"

namespace {


bool given_f(const httpCmdParamsT *params, uint32_t id) { return params->given[id] != 0; }

int32_t refuse_f(const cmdContextT *context, uint32_t number)
{
    httpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number);
    return 0;
}

// True when `keyId` names a private key of the key store. The record read
// for the check is wiped and given back whatever it held.
bool privateKey_f(uint32_t keyId)
{
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferTryGet());
    if (record == nullptr)
        return false;
    const bool found = encoUserKeyGet(keyId, record) != 0 && record->type == ENCO_KEY_TYPE_RSA_PRIVATE;
    UtlMemWipe(record, sizeof *record);
    monoAppBufferFree(record);
    return found;
}

// SSL on the listener needs the key and the SSL layer's context for it
// (TCP_SslEnable refuses a key without one); the context made for the check
// goes back at once.
bool sslUsable_f(uint32_t keyId)
{
    if (!privateKey_f(keyId))
        return false;
    void *context = sslContextGet(keyId);
    sslContextFree(context);
    return context != nullptr;
}

bool homepageCheck_f(const cmdContextT *context, const httpCmdParamsT *params)
{
    if (params->valued[HTTP_PARAM_HOMEPAGE] == 0)
        return true;
    const uint32_t check = params->homepageCheck;
    if (check != LOADER_NAME_INVALID && check != LOADER_NAME_TOO_LONG)
        return true;
    httpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, HTTP_MSG_INVALID_FILE, params->homepage,
                   params->homepageLength, HTTP_CMD_HOMEPAGE_SHOWN);
    return false;
}

}  // namespace

int32_t httpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const httpCmdParamsT *params = httpCmdParams(context);
    const bool anything = given_f(params, HTTP_PARAM_HOMEPAGE) || given_f(params, HTTP_PARAM_SECURITY) ||
                          given_f(params, HTTP_PARAM_SSLKEY) || given_f(params, HTTP_PARAM_PORT);
    if (!given_f(params, HTTP_PARAM_SERVER) || !anything)
        return httpCmdMissing(context);
    if (!homepageCheck_f(context, params))
        return 0;
    httpServerT &server = httpServer_g;
    bool changed = false;
    if (given_f(params, HTTP_PARAM_SSLKEY) && params->sslKey != server.sslKeyId) {
        if (!privateKey_f(params->sslKey))
            return refuse_f(context, HTTP_MSG_SSLKEY);
        server.sslKeyId = params->sslKey;
        changed = true;
    }
    if (given_f(params, HTTP_PARAM_SECURITY)) {
        if (server.sslKeyId == HTTP_SSL_KEY_NONE)
            return refuse_f(context, HTTP_MSG_SSLKEY);
        if (params->security != server.security) {
            if (params->security != 0 && !sslUsable_f(server.sslKeyId))
                return refuse_f(context, HTTP_MSG_SSLKEY);
            server.security = params->security;
            changed = true;
        }
    }
    uint32_t port = server.port;
    if (given_f(params, HTTP_PARAM_PORT) && params->port != server.port) {
        if (TCP_FindListener(params->port) != nullptr)
            return refuse_f(context, HTTP_MSG_PORT_IN_USE);
        port = params->port;
        changed = true;
    }
    if (!changed)
        return httpCmdSuccess(context);
    return httpCmdListenerAnswer(context, httpServerRestart(port, server.security, server.sslKeyId));
}
