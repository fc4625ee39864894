// ADD, SET, DELETE and SHOW IP HOST: the operator's names for addresses.
#include "ipg.h"
#include "ipgcmd.h"
#include "ipghost.h"
#include "ipghostint.h"
#include "log.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NOT_ENABLED_f = 267;
constexpr uint32_t MSG_NO_MATCH_f = 268;
constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_UPDATED_f = 282;

constexpr const char *ENTRY_f = "Host entry";
constexpr uint32_t RULE_WIDTH_f = 78;

// HOST and IPADDRESS given, the address usable; 0 after the message.
uint32_t entryGiven_f(const cmdContextT *context)
{
    if (!ipCmdValued(IP_P_HOST) || !ipCmdValued(IP_P_ADDRESS)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "HOST and IPADDRESS");
        return 0;
    }
    return ipgCmdAddressUsable(context, ipCmd_g.address);
}

}  // namespace

int32_t ipCmdAddHostPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (entryGiven_f(context) == 0)
        return 0;
    if (ipHostEntryFind(ipCmd_g.name, 0) != nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS_f, ENTRY_f);
        return 0;
    }
    if (ipHostEntryAppend(ipCmd_g.name, ipCmd_g.address) == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_f, "Unable to allocate new host record");
        logTextGenerate(1, "IP, Couldn't allocate new RAM host entry\r\n");
        return 0;
    }
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ADDED_f, ENTRY_f);
    return 1;
}

int32_t ipCmdSetHostPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (entryGiven_f(context) == 0)
        return 0;
    ipHostEntryT *entry = ipHostEntryFind(ipCmd_g.name, 1);
    if (entry == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, ENTRY_f);
        return 0;
    }
    entry->address = ipCmd_g.address;
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_UPDATED_f, ENTRY_f);
    return 1;
}

int32_t ipCmdDeleteHostPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(IP_P_HOST)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "HOST");
        return 0;
    }
    ipHostEntryT *entry = ipHostEntryFind(ipCmd_g.name, 0);
    if (entry == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, ENTRY_f);
        return 0;
    }
    ipHostEntryRemove(entry);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_DELETED_f, ENTRY_f);
    return 1;
}

int32_t ipCmdShowHostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (ipHostTable_g.first == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NO_MATCH_f, "host entries");
        return 1;
    }
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "\r\n  IP Address         Host Name\r\n%r\r\n", '-', RULE_WIDTH_f);
    for (const ipHostEntryT *entry = ipHostTable_g.first; entry != nullptr; entry = entry->next)
        utlPrint(out, "  %I    %s\r\n", entry->address, 1u, entry->name);  // address padded to its column
    utlPrint(out, "%r\r\n\r\n", '-', RULE_WIDTH_f);
    if (ipGlobal_g.enabled == 0)
        ipgCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_NOT_ENABLED_f);
    return 1;
}
