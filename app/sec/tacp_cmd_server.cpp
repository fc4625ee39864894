// ADD, DELETE and SET TACPLUS SERVER: the server list changed from the
// command's parameter block.
#include <cstdio>
#include <cstring>

#include "cmd.h"
#include "ip.h"
#include "tacp_cmdint.h"
#include "utlmsg.h"

namespace {

constexpr const char *SPECIFIED_SERVER_f = "Specified server";

void keyCopy_f(char *to, const char *from)
{
    std::snprintf(to, TACP_KEY_MAX + 1, "%s", from);
}

// The LOCAL parameter's interface exists (NONE always does); else message 104.
bool localUsable_f(const cmdContextT *context, const tacpParamBlockT *block)
{
    if (block->present[TACP_P_LOCAL] == 0 || block->localInterface == TACP_LOCAL_INTERFACE_NONE ||
        ipLocalIntExists(block->localInterface) != 0)
        return true;
    tacpCmdMsg(context, UTL_MSG_SEVERITY_ERROR, TACP_MSG_NO_LOCAL, block->localInterface);
    return false;
}

tacpServerT *serverNamed_f(const cmdContextT *context, const tacpParamBlockT *block)
{
    tacpServerT *server = tacpServerFind(block->server);
    if (server == nullptr)
        tacpCmdMsg(context, UTL_MSG_SEVERITY_ERROR, TACP_MSG_NOT_FOUND, SPECIFIED_SERVER_f);
    return server;
}

}  // namespace

int32_t tacpCmdServerAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const tacpParamBlockT *block = tacpParams(context);
    if (tacpServerFind(block->server) != nullptr) {
        tacpCmdMsg(context, UTL_MSG_SEVERITY_ERROR, TACP_MSG_EXISTS, SPECIFIED_SERVER_f);
        return 0;
    }
    if (!localUsable_f(context, block))
        return 0;
    tacpServerT *server = tacpServerNew();
    if (server == nullptr) {
        tacpCmdMsg(context, UTL_MSG_SEVERITY_ERROR, TACP_MSG_NOT_FOUND, "Sufficient memory to add server was");
        return 0;
    }
    server->address = block->server;
    server->port = static_cast<uint16_t>(block->port);
    server->timeout = static_cast<uint8_t>(block->timeout);
    server->singleConnection = block->singleConnection;
    keyCopy_f(server->key, block->key);
    server->sessionCount = 0;
    server->status = 0;
    server->localInterface = block->localInterface;
    utlQueueAppend(&tacpServerList_g, &server->links);
    tacpCmdChanged(context);
    return 1;
}

int32_t tacpCmdServerDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    tacpServerT *server = serverNamed_f(context, tacpParams(context));
    if (server == nullptr)
        return 0;
    tacpServerDelete(server);
    tacpCmdChanged(context);
    return 1;
}

int32_t tacpCmdServerSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const tacpParamBlockT *block = tacpParams(context);
    tacpServerT *server = serverNamed_f(context, block);
    if (server == nullptr)
        return 0;
    if (block->present[TACP_P_PORT] != 0)
        server->port = static_cast<uint16_t>(block->port);
    if (block->present[TACP_P_TIMEOUT] != 0)
        server->timeout = static_cast<uint8_t>(block->timeout);
    if (block->present[TACP_P_SINGLECONNECTION] != 0)
        server->singleConnection = block->singleConnection;
    if (block->present[TACP_P_KEY] != 0)
        keyCopy_f(server->key, block->key);
    // A missing local interface stops the command with what it changed so far.
    if (!localUsable_f(context, block))
        return 0;
    if (block->present[TACP_P_LOCAL] != 0)
        server->localInterface = block->localInterface;
    tacpCmdChanged(context);
    return 1;
}
