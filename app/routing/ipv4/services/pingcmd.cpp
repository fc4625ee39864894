// PING and TRACE, their stored defaults (SET PING, SET TRACE), and STOP
// PING and STOP TRACE. Every output goes to the issuing terminal, which is
// also the owner of the ping or trace the command starts.
#include "ip.h"
#include "ipgutl.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "pingcmd.h"
#include "pingcmdint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;

bool isLegacyType_f(pingAddrTypeT type)
{
    return type == PING_ADDR_APPLETALK || type == PING_ADDR_IPX || type == PING_ADDR_OSI;
}

// A refusal after the command's settings reached the session: they stay
// there for SHOW PING, with the reason as the last message.
int32_t pingRefused_f(uint32_t owner, pingSessionT *session, uint32_t index)
{
    pingResultReset(session, 0);
    pingFinish(owner, index);
    return 0;
}

int32_t traceRefused_f(uint32_t owner, traceSessionT *session, uint32_t index)
{
    traceResultReset(session, 0);
    traceFinish(owner, index);
    return 0;
}

// The family the SET PING line names, or the stored type when it names none.
pingAddrTypeT commandFamily_f(const pingCmdBlockT *block, pingAddrTypeT stored)
{
    if ((block->given & PING_FAMILY_IP) != 0)
        return block->destination.type == PING_ADDR_IPV6 ? PING_ADDR_IPV6 : PING_ADDR_IP;
    if ((block->given & (PING_FAMILY_APPLETALK | PING_FAMILY_IPX | PING_FAMILY_OSI)) != 0)
        return block->otherDestination.type != PING_ADDR_NONE ? block->otherDestination.type
                                                              : block->otherSource.type;
    return stored;
}

// True when the line gives both a destination and a source of the family.
bool familyComplete_f(const pingCmdBlockT *block, pingAddrTypeT family)
{
    if (family == PING_ADDR_IP || family == PING_ADDR_IPV6)
        return block->isGiven[PING_P_IPADDRESS] != 0 && block->isGiven[PING_P_SIPADDRESS] != 0;
    return block->otherDestination.type == family && block->otherSource.type == family;
}

}  // namespace

int32_t pingCmdPing(cmdContextT *context, const utlCmdRecordT *)
{
    const pingCmdBlockT *block = pingCmdBlock(context);
    const uint32_t owner = context->handle;
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(owner, &create);
    if (session == nullptr || session->result == nullptr) {
        pingMsg(owner, ERROR_f, PING_MSG_INTERNAL);
        return 0;
    }
    if (session->result->active != 0) {
        pingMsg(owner, ERROR_f, PING_MSG_ACTIVE_ALREADY, "Ping");
        return 0;
    }
    if (pingCmdFamilyCount(block->given) > 1) {
        pingMsg(owner, ERROR_f, PING_MSG_COMBINATION);
        return 0;
    }
    pingSettingsCopy(session, &pingDefaults_g);
    pingCmdSettingsApply(block, session);
    if (session->length < PING_LENGTH_MIN)
        session->length = PING_LENGTH_MIN;
    if (session->type == PING_ADDR_APPLETALK && session->length > PING_APPLETALK_LENGTH_MAX) {
        pingMsg(owner, ERROR_f, PING_MSG_APPLETALK_LENGTH, PING_APPLETALK_LENGTH_MAX);
        return 0;
    }
    if (session->number > PING_CONTINUOUS_MAX && session->timeout == 0) {
        pingMsg(owner, ERROR_f, PING_MSG_CONTINUOUS_LIMIT, PING_CONTINUOUS_MAX);
        return pingRefused_f(owner, session, PING_MSG_NUMBER_TOO_LARGE);
    }
    if (session->timeout > PING_TIMEOUT_MAX) {
        pingMsg(owner, ERROR_f, PING_MSG_TIMEOUT_LIMIT);
        return pingRefused_f(owner, session, PING_MSG_TIMEOUT_TOO_LARGE);
    }
    if (session->type == PING_ADDR_IPV6 && ipv6Enabled_g == 0) {
        pingMsg(owner, ERROR_f, PING_MSG_MODULE_INACTIVE, "IPV6");
        return pingRefused_f(owner, session, PING_MSG_IPV6_INACTIVE);
    }
    if (session->type == PING_ADDR_IP && ipIsEnabled() == 0) {
        pingMsg(owner, ERROR_f, PING_MSG_MODULE_INACTIVE, "IP");
        return pingRefused_f(owner, session, PING_MSG_IP_INACTIVE);
    }
    if (session->destinationSet != 0)
        return pingStart(owner) != 0 ? 1 : 0;
    if (session->hostName[0] == '\0') {
        pingMsg(owner, ERROR_f, PING_MSG_NO_DESTINATION);
        return 0;
    }
    // The name is resolved first; the ping counts as running meanwhile, so
    // that a second PING is refused.
    pingResultReset(session, 0);
    session->result->active = 1;
    session->result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
    if (session->screenOutput != 0)
        pingPromptSave(owner, PING_KIND_PING, &session->savedPrompt);
    if (pingDnsLookupStart(owner, session->hostName, PING_KIND_PING) == 0) {
        pingFinish(owner, PING_MSG_DNS_FAILED);
        return 0;
    }
    return 1;
}

int32_t pingCmdTrace(cmdContextT *context, const utlCmdRecordT *)
{
    const pingCmdBlockT *block = pingCmdBlock(context);
    const uint32_t owner = context->handle;
    uint32_t create = 1;
    traceSessionT *session = traceSessionGet(owner, &create);
    if (session == nullptr || session->result == nullptr) {
        pingMsg(owner, ERROR_f, PING_MSG_INTERNAL);
        return 0;
    }
    if (session->result->active != 0) {
        pingMsg(owner, ERROR_f, PING_MSG_ACTIVE_ALREADY, "Trace");
        return 0;
    }
    if ((block->given & ~PING_TRACE_MASK) != 0) {
        pingMsg(owner, ERROR_f, PING_MSG_COMBINATION);
        return 0;
    }
    traceSettingsCopy(session, &traceDefaults_g);
    traceCmdSettingsApply(block, session);
    const bool ipv6 = session->destinationFamily == TRACE_FAMILY_IPV6;
    if ((session->destinationSet != 0 || session->hostName[0] != '\0') && !ipv6 && ipIsEnabled() == 0) {
        pingMsg(owner, ERROR_f, PING_MSG_MODULE_INACTIVE, "IP");
        return traceRefused_f(owner, session, PING_MSG_IP_INACTIVE);
    }
    if (session->destinationSet != 0) {
        if (ipv6 && ipv6Enabled_g == 0) {
            pingMsg(owner, ERROR_f, PING_MSG_MODULE_INACTIVE, "IPV6");
            return traceRefused_f(owner, session, PING_MSG_IPV6_INACTIVE);
        }
        return traceStart(owner) != 0 ? 1 : 0;
    }
    // Neither the line nor the stored defaults name a destination: refused
    // as PING refuses it, rather than tracing toward 0.0.0.0.
    if (session->hostName[0] == '\0') {
        pingMsg(owner, ERROR_f, PING_MSG_NO_DESTINATION);
        return 0;
    }
    traceResultReset(session, 0);
    session->result->active = 1;
    session->result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
    if (session->screenOutput != 0)
        pingPromptSave(owner, PING_KIND_TRACE, &session->savedPrompt);
    if (pingDnsLookupStart(owner, session->hostName, PING_KIND_TRACE) == 0) {
        traceFinish(owner, PING_MSG_DNS_FAILED);
        return 0;
    }
    return 1;
}

int32_t pingCmdSetPing(cmdContextT *context, const utlCmdRecordT *)
{
    const pingCmdBlockT *block = pingCmdBlock(context);
    const uint32_t handle = context->handle;
    if (pingCmdFamilyCount(block->given) > 1) {
        pingMsg(handle, ERROR_f, PING_MSG_COMBINATION);
        return 0;
    }
    // Moving the defaults off an AppleTalk, IPX or OSI-CLNS address takes a
    // destination and a source of the new family at once.
    const pingAddrTypeT stored = pingDefaults_g.type;
    const pingAddrTypeT family = commandFamily_f(block, stored);
    if (isLegacyType_f(stored) && family != stored && !familyComplete_f(block, family)) {
        pingMsg(handle, ERROR_f, PING_MSG_INCOMPATIBLE);
        return 0;
    }
    if (block->isGiven[PING_P_SIPADDRESS] != 0) {
        const pingCmdAddrT &source = block->source;
        if (source.type == PING_ADDR_IP && source.address.ipv4 != 0 && ipAddressIsOwn(source.address.ipv4) == 0) {
            pingMsg(handle, ERROR_f, PING_MSG_BAD_SOURCE, source.address.ipv4, 0);
            return 0;
        }
        if (source.type == PING_ADDR_IPV6 && ipv6AddressIsOwn(source.address.ipv6) == 0) {
            pingMsg(handle, ERROR_f, PING_MSG_BAD_IPV6_SOURCE);
            return 0;
        }
    }
    if (block->isGiven[PING_P_TIMEOUT] != 0 && block->value[PING_P_TIMEOUT] > PING_TIMEOUT_MAX) {
        pingMsg(handle, ERROR_f, PING_MSG_TIMEOUT_LIMIT);
        return 0;
    }
    pingCmdSettingsApply(block, &pingDefaults_g);
    if (block->isGiven[PING_P_SIPADDRESS] != 0)
        pingDefaults_g.type =
            pingDefaults_g.sourceIsIpv6 != 0 && pingDefaults_g.destinationIsIpv6 != 0 ? PING_ADDR_IPV6 : PING_ADDR_IP;
    pingMsg(handle, UTL_MSG_SEVERITY_INFO, PING_MSG_SUCCESS);
    return 1;
}

int32_t pingCmdSetTrace(cmdContextT *context, const utlCmdRecordT *)
{
    const pingCmdBlockT *block = pingCmdBlock(context);
    const uint32_t handle = context->handle;
    // Each bound is checked against the other as the line leaves it: the
    // value given beside it, else the stored one (so the configuration's
    // "set trace minttl=40 maxttl=50" replays whatever was stored before).
    const auto minimum = block->isGiven[PING_P_MINTTL] != 0 ? block->value[PING_P_MINTTL] : traceDefaults_g.minimumTtl;
    const auto maximum = block->isGiven[PING_P_MAXTTL] != 0 ? block->value[PING_P_MAXTTL] : traceDefaults_g.maximumTtl;
    if (block->isGiven[PING_P_MAXTTL] != 0 && maximum < minimum) {
        pingMsg(handle, ERROR_f, PING_MSG_BOUND, "MAXTTL", "greater", "MINTTL");
        return 0;
    }
    if (block->isGiven[PING_P_MINTTL] != 0 && minimum > maximum) {
        pingMsg(handle, ERROR_f, PING_MSG_BOUND, "MINTTL", "less", "MAXTTL");
        return 0;
    }
    if ((block->given & ~PING_TRACE_MASK) != 0) {
        pingMsg(handle, ERROR_f, PING_MSG_COMBINATION);
        return 0;
    }
    if (block->isGiven[PING_P_SOURCE] != 0) {
        const pingCmdAddrT &source = block->source;
        if (source.type == PING_ADDR_IP && source.address.ipv4 != 0 && ipAddressIsOwn(source.address.ipv4) == 0) {
            pingMsg(handle, ERROR_f, PING_MSG_BAD_SOURCE, source.address.ipv4, 0);
            return 0;
        }
        if (source.type == PING_ADDR_IPV6 && ipv6AddressIsOwn(source.address.ipv6) == 0) {
            utlPrint(handle, "Error:Invalid IPv6 source address %I6.\r\n", source.address.ipv6);
            return 0;
        }
    }
    traceCmdSettingsApply(block, &traceDefaults_g);
    pingMsg(handle, UTL_MSG_SEVERITY_INFO, PING_MSG_SUCCESS);
    return 1;
}

int32_t pingCmdStopPing(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t owner = context->handle;
    uint32_t create = 0;
    const pingSessionT *session = pingSessionGet(owner, &create);
    if (session == nullptr || session->result == nullptr || session->result->active == 0) {
        pingMsg(owner, ERROR_f, PING_MSG_NOT_ACTIVE, "ping");
        return 0;
    }
    pingFinish(owner, PING_MSG_ABORTED);
    return 1;
}

int32_t pingCmdStopTrace(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t owner = context->handle;
    if (traceIsActive(owner) == 0) {
        pingMsg(owner, ERROR_f, PING_MSG_NOT_ACTIVE, "trace");
        return 0;
    }
    traceFinish(owner, PING_MSG_ABORTED);
    return 1;
}
