// The actions of ENABLE, DISABLE and RESET HTTP: the server switched on
// and off (its listener opened and closed; established connections go on),
// the debug options and their output session, and the server's restart
// with its counters zeroed.
#include "httpint.h"
#include "httpmain_cmd.h"
#include "ip.h"
#include "tcp.h"
#include "utlmsg.h"

namespace {

constexpr char SERVER_NAME[] = "HTTP Server";
constexpr char IP_NAME[] = "IP";

bool given_f(const httpCmdParamsT *params, uint32_t id) { return params->given[id] != 0; }

// The listener on the configured port, switched to SSL when security is
// set; a listener that cannot take SSL is closed again and the server
// stays disabled.
int32_t serverEnable_f(const cmdContextT *context)
{
    httpServerT &server = httpServer_g;
    if (server.enabled != 0) {
        httpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, HTTP_MSG_ALREADY_ENABLED, SERVER_NAME);
        return 0;
    }
    if (ipIsEnabled() == 0)
        httpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, HTTP_MSG_NOT_ENABLED, IP_NAME);
    uint32_t result = httpServerListenerOpen(HTTP_LISTENER_SERVER, server.port);
    // Accepted connections inherit SSL from the listener.
    if (result == HTTP_LISTENER_OPENED && server.security != 0 &&
        TCP_SslEnable(server.listener, server.sslKeyId, 0) < 0) {
        httpServerListenerClose(HTTP_LISTENER_SERVER);
        result = HTTP_RESTART_SSL_REFUSED;
    }
    if (result == HTTP_LISTENER_OPENED)
        server.enabled = 1;
    return httpCmdListenerAnswer(context, result);
}

int32_t serverDisable_f(const cmdContextT *context)
{
    httpServerT &server = httpServer_g;
    if (server.enabled == 0) {
        httpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, HTTP_MSG_ALREADY_DISABLED, SERVER_NAME);
        return 0;
    }
    server.enabled = 0;
    httpServerListenerClose(HTTP_LISTENER_SERVER);
    return httpCmdSuccess(context);
}

// The options go to the session that typed the line from now on.
int32_t debugEnable_f(const cmdContextT *context, const httpCmdParamsT *params)
{
    httpDebug_g.mask |= params->debug;
    httpDebug_g.handle = context->handle;
    return httpCmdSuccess(context);
}

int32_t debugDisable_f(const cmdContextT *context, const httpCmdParamsT *params)
{
    httpDebug_g.mask &= ~params->debug;
    return httpCmdSuccess(context);
}

}  // namespace

int32_t httpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const httpCmdParamsT *params = httpCmdParams(context);
    if (given_f(params, HTTP_PARAM_SERVER))
        return serverEnable_f(context);
    if (given_f(params, HTTP_PARAM_DEBUG))
        return debugEnable_f(context, params);
    return httpCmdMissing(context);
}

int32_t httpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const httpCmdParamsT *params = httpCmdParams(context);
    if (given_f(params, HTTP_PARAM_SERVER))
        return serverDisable_f(context);
    if (given_f(params, HTTP_PARAM_DEBUG))
        return debugDisable_f(context, params);
    return httpCmdMissing(context);
}

int32_t httpCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (!given_f(httpCmdParams(context), HTTP_PARAM_SERVER))
        return httpCmdMissing(context);
    return httpCmdListenerAnswer(context, httpServerReset());
}
