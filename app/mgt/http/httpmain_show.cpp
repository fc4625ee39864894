// SHOW HTTP: which display the line asks for, and the server's settings
// and counters, the HTTP client's counters, the debug options and the
// end-of-output mark.
#include "httpint.h"
#include "httpmain_cmd.h"
#include "utlprint.h"

namespace {

constexpr uint32_t SERVER_RULE = 65;
constexpr uint32_t CLIENT_RULE = 55;
constexpr uint32_t DEBUG_RULE = 55;

struct counterRowT {
    const char *label;
    uint32_t dots;
    uint32_t httpServerCountersT::*counter;
};
constexpr counterRowT SERVER_COUNTERS_f[] = {
    {"Sessions opened", 23, &httpServerCountersT::sessionsOpened},
    {"Sessions closed", 23, &httpServerCountersT::sessionsClosed},
    {"Received requests", 21, &httpServerCountersT::receivedRequests},
    {"Unknown requests", 22, &httpServerCountersT::unknownRequests},
    {"Transmitted replies", 19, &httpServerCountersT::transmittedReplies},
    {"Aborted replies", 23, &httpServerCountersT::abortedReplies},
    {"Transmitted replies on bad session", 4, &httpServerCountersT::repliesOnBadSession},
    {"Authorisation successes", 15, &httpServerCountersT::authSuccesses},
    {"Authorisation failures", 16, &httpServerCountersT::authFailures},
};

// The names SHOW HTTP DEBUG lists, in its order.
struct debugNameT {
    uint32_t bit;
    const char *name;
};
constexpr debugNameT DEBUG_NAMES_f[] = {
    {HTTP_DEBUG_AUTH, "AUTH"},
    {HTTP_DEBUG_MSG, "MSG"},
    {HTTP_DEBUG_SESSION, "SESSION"},
    {HTTP_DEBUG_STATE, "STATE"},
};

void row_f(uint32_t handle, const char *label, uint32_t dots, uint32_t value)
{
    utlPrint(handle, "  %s %r %u\r\n", label, '.', dots, value);
}

bool given_f(const httpCmdParamsT *params, uint32_t id) { return params->given[id] != 0; }

}  // namespace

void httpShowServer(uint32_t handle)
{
    const httpServerT &server = httpServer_g;
    utlPrint(handle, "\r\nHTTP Server\r\n%r\r\n", '-', SERVER_RULE);
    utlPrint(handle, "  Status %r %s\r\n", '.', 32, server.enabled != 0 ? "Enabled" : "Disabled");
    utlPrint(handle, "  SSL Security %r %s\r\n", '.', 26, server.security != 0 ? "ON" : "OFF");
    utlPrint(handle, "  SSL Key ID %r ", '.', 28);
    if (server.sslKeyId == HTTP_SSL_KEY_NONE)
        utlPrint(handle, "-\r\n");
    else
        utlPrint(handle, "%u\r\n", server.sslKeyId);
    utlPrint(handle, "  Port %r %u\r\n", '.', 34, server.port);
    utlPrint(handle, "  Listen port %r %s\r\n", '.', 27, server.listenerOpen != 0 ? "Open" : "Closed");
    utlPrint(handle, "\r\n");
    for (const counterRowT &row : SERVER_COUNTERS_f)
        row_f(handle, row.label, row.dots, server.counters.*row.counter);
    utlPrint(handle, "\r\n%r\r\n", '-', SERVER_RULE);
}

void httpShowClient(uint32_t handle)
{
    const httpClientCountersT &client = httpClientCounters_g;
    utlPrint(handle, "\r\nHTTP Client\r\n%r\r\n", '-', CLIENT_RULE);
    row_f(handle, "Sessions opened", 12, client.sessionsOpened);
    row_f(handle, "Sessions closed", 12, client.sessionsClosed);
    row_f(handle, "Transmitted requests", 7, client.transmittedRequests);
    row_f(handle, "Received replies", 11, client.receivedReplies);
    utlPrint(handle, "\r\n%r\r\n", '-', CLIENT_RULE);
}

void httpShowDebug(uint32_t handle)
{
    const uint32_t options = httpDebug_g.mask;
    utlPrint(handle, "\r\nEnabled Debug Modes\r\n");
    utlPrint(handle, "%r\r\n", '-', DEBUG_RULE);
    if (options == 0) {
        utlPrint(handle, "  None\r\n");
    } else {
        // Only these four have names here; other options leave the line empty.
        const char *separator = "";
        utlPrint(handle, "  ");
        for (const debugNameT &name : DEBUG_NAMES_f) {
            if ((options & name.bit) == 0)
                continue;
            utlPrint(handle, "%s%s", separator, name.name);
            separator = ", ";
        }
        utlPrint(handle, "\r\n");
    }
    utlPrint(handle, "%r\r\n", '-', DEBUG_RULE);
}

int32_t httpCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const httpCmdParamsT *params = httpCmdParams(context);
    const uint32_t handle = context->handle;
    if (given_f(params, HTTP_PARAM_ENDOFOUTPUT)) {
        utlPrint(handle, "ENDOFOUTPUT\r\n");
        return 1;
    }
    if (given_f(params, HTTP_PARAM_SESSION)) {
        if (!given_f(params, HTTP_PARAM_SERVER))
            return httpCmdMissing(context);
        httpShowSessions(handle);
    } else if (given_f(params, HTTP_PARAM_CLIENT)) {
        httpShowClient(handle);
    } else if (given_f(params, HTTP_PARAM_SERVER)) {
        httpShowServer(handle);
    } else if (given_f(params, HTTP_PARAM_DEBUG)) {
        httpShowDebug(handle);
    } else {
        return httpCmdMissing(context);
    }
    return 1;
}
