// A stand-in for the ping and trace engines, the poll table and the MIB
// that the command tests link in place of the module's empty cross-part
// definitions: sessions are kept on their queues with the engines' built-in
// defaults and copy rules, and starts, ends and name lookups are recorded
// for the tests to read (ping_cmd_engine.h). Once the engines are in the
// image the tests run against them and this file goes.
#include "ping_cmd_engine.h"

#include <cstring>

#include "pingcmd.h"
#include "pingmib.h"
#include "pingpoll.h"

pingCmdEngineT pingCmdEngine_g;

namespace {

constexpr const char *LAST_f[PING_MSG_COUNT] = {
    "\r\nHost not found",        "\r\nNo route to host",   "\r\nFinished",
    "\r\nTarget reached",        "\r\nOperation aborted",  "\r\nActive",
    "\r\nTarget host unreachable", "\r\nNo interface",     "\r\nIP module is not active",
    "\r\nIPV6 module is not active", "\r\nType mismatch", "\r\nNumber too large",
    "\r\nTimeout too large",     "\r\nName lookup failed",
};

template <typename SessionT, typename ResultT>
SessionT *sessionGet_f(utlQueueT *head, uint32_t owner, uint32_t *create, const SessionT &defaults)
{
    for (utlQueueT *at = head->next; at != head; at = at->next) {
        auto *session = reinterpret_cast<SessionT *>(at);
        if (session->owner == owner) {
            if (create != nullptr)
                *create = 0;
            return session;
        }
    }
    if (create == nullptr || *create == 0)
        return nullptr;
    auto *session = new SessionT(defaults);
    session->owner = owner;
    session->modified = 0;
    session->result = new ResultT{};
    utlQueueAppend(head, &session->links);
    return session;
}

}  // namespace

// engine
utlQueueT pingSessions_g;
pingSessionT pingDefaults_g;
utlTimerQueueT pingSendTimerQueue_g;
utlTimerQueueT pingRequestTimerQueue_g;
utlTimerQueueT pingProbeTimerQueue_g;
uint32_t pingLinkLocalIfIndex_g = PING_LINK_LOCAL_NONE;
const char *pingLastMsgText(uint32_t index) { return index < PING_MSG_COUNT ? LAST_f[index] : nullptr; }
void pingInit()
{
    utlQueueInit(&pingSessions_g);
    utlQueueInit(&traceSessions_g);
    pingDefaultsInit();
    pingMessagesInstall();
}
void pingDefaultsInit()
{
    pingDefaults_g = pingSessionT{};
    pingDefaults_g.number = 5;
    pingDefaults_g.length = 24;
    pingDefaults_g.timeout = 1;
    pingDefaults_g.delay = 1;
    pingDefaults_g.screenOutput = 1;
    pingDefaults_g.patternNotSet = 1;
    traceDefaultsInit();
}
pingSessionT *pingSessionGet(uint32_t owner, uint32_t *create)
{
    return sessionGet_f<pingSessionT, pingResultT>(&pingSessions_g, owner, create, pingSessionT{});
}
void pingSessionFree(pingSessionT *session)
{
    utlQueueRemove(&session->links);
    delete session->result;
    delete session;
}
void pingSessionsRelease(uint32_t) {}
void pingResultReset(pingSessionT *session, uint32_t)
{
    *session->result = pingResultT{};
    session->result->rttMinimum = PING_RTT_NONE;
}
void pingSettingsCopy(pingSessionT *to, const pingSessionT *from)
{
    const uint32_t owner = to->owner;
    const uint16_t modified = to->modified;
    pingResultT *result = to->result;
    const utlQueueT links = to->links;
    *to = *from;
    to->owner = owner;
    to->modified = modified;
    to->result = result;
    to->links = links;
}
uint32_t pingStart(uint32_t owner)
{
    pingCmdEngine_g.pingStarts.push_back(owner);
    pingSessionT *session = pingSessionGet(owner, nullptr);
    session->result->active = 1;
    session->result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
    return 1;
}
uint32_t pingEchoSend(pingSessionT *) { return 0; }
void pingFinish(uint32_t owner, uint32_t index)
{
    pingCmdEngine_g.pingFinishes.push_back({owner, index});
    pingSessionT *session = pingSessionGet(owner, nullptr);
    if (session == nullptr)
        return;
    session->result->lastMessage = pingLastMsgText(index);
    session->result->active = 0;
}
void pingRttUpdate(uint32_t *, uint32_t *, uint32_t *, uint32_t) {}
int32_t pingProbeStart(uint32_t, pingAddrTypeT, const pingAddrT *, const pingAddrT *, uint32_t, uint32_t, uint32_t,
                       uint32_t, uint32_t, uint32_t, pingProbeCallbackT, uint32_t) { return -1; }
pingProbeT *pingProbeCreate(uint32_t, pingSessionT *, pingProbeCallbackT, uint32_t) { return nullptr; }
void pingProbeFree(pingProbeT *) {}
void pingPromptSave(uint32_t, uint32_t, uint32_t *) {}
void pingPromptRestore(uint32_t, uint32_t) {}
uint32_t pingDnsLookupStart(uint32_t owner, const char *name, uint32_t kind)
{
    pingCmdEngine_g.lookups.push_back({owner, name, kind});
    return pingCmdEngine_g.lookupStarts ? 1 : 0;
}
uint32_t pingDnsReverseLookupStart(uint32_t, uint32_t, uint32_t) { return 0; }
void pingAddressPrint(uint32_t handle, const pingSessionT *session, bool destination, bool withName, uint32_t)
{
    const pingAddrT &address = destination ? session->destination : session->source;
    const uint32_t isIpv6 = destination ? session->destinationIsIpv6 : session->sourceIsIpv6;
    if (withName && session->hostName[0] != '\0')
        utlPrint(handle, "%s ", session->hostName);
    if (isIpv6 != 0)
        utlPrint(handle, "%I6", address.ipv6);
    else if (address.ipv4 != 0)
        utlPrint(handle, "%I", address.ipv4, 0);
    else
        utlPrint(handle, "Not Set");
}
const char *pingAddrTypeName(pingAddrTypeT type)
{
    constexpr const char *names[] = {"-", "AppleTalk", "IP", "IPX", "OSI-CLNS", "IPV6"};
    return type < 6 ? names[type] : "-";
}
// trace
utlQueueT traceSessions_g;
traceSessionT traceDefaults_g;
void traceDefaultsInit()
{
    traceDefaults_g = traceSessionT{};
    traceDefaults_g.destinationFamily = TRACE_FAMILY_IPV4;
    traceDefaults_g.sourceFamily = TRACE_FAMILY_IPV4;
    traceDefaults_g.number = 3;
    traceDefaults_g.timeout = 3;
    traceDefaults_g.port = 33434;
    traceDefaults_g.minimumTtl = 1;
    traceDefaults_g.maximumTtl = 30;
    traceDefaults_g.addressOnly = 1;
    traceDefaults_g.screenOutput = 1;
    traceDefaults_g.interface = 0xffff;
}
void traceInit() {}
traceSessionT *traceSessionGet(uint32_t owner, uint32_t *create)
{
    traceSessionT *session =
        sessionGet_f<traceSessionT, traceResultT>(&traceSessions_g, owner, create, traceSessionT{});
    if (session != nullptr && session->result->hops.next == nullptr)
        utlQueueInit(&session->result->hops);
    return session;
}
void traceSessionFree(traceSessionT *session)
{
    utlQueueRemove(&session->links);
    delete session->result;
    delete session;
}
void traceResultReset(traceSessionT *session, uint32_t)
{
    *session->result = traceResultT{};
    utlQueueInit(&session->result->hops);
    session->result->currentTtl = TRACE_TTL_NOT_STARTED;
}
void traceSettingsCopy(traceSessionT *to, const traceSessionT *from)
{
    const uint32_t owner = to->owner;
    const uint32_t modified = to->modified;
    traceResultT *result = to->result;
    const utlQueueT links = to->links;
    *to = *from;
    to->owner = owner;
    to->modified = modified;
    to->result = result;
    to->links = links;
}
uint32_t traceStart(uint32_t owner)
{
    pingCmdEngine_g.traceStarts.push_back(owner);
    traceSessionT *session = traceSessionGet(owner, nullptr);
    session->result->active = 1;
    session->result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
    return 1;
}
void traceHopNext(traceSessionT *) {}
void traceProbeNext(traceHopT *) {}
void traceFinish(uint32_t owner, uint32_t index)
{
    pingCmdEngine_g.traceFinishes.push_back({owner, index});
    traceSessionT *session = traceSessionGet(owner, nullptr);
    if (session == nullptr)
        return;
    session->result->lastMessage = pingLastMsgText(index);
    session->result->active = 0;
}
void traceHopNameSet(traceSessionT *, uint32_t, uint32_t, const char *) {}
uint32_t traceIsActive(uint32_t owner)
{
    const traceSessionT *session = traceSessionGet(owner, nullptr);
    return session != nullptr && session->result->active != 0 ? 1 : 0;
}
uint32_t traceSavedPromptGet(uint32_t) { return 0; }
// polling: the hand-overs of SET PING POLL and SHOW PING POLL are records of
// their own, told apart by name.
void pingPollInit() {}
void pingPollDebugRegister() {}
void pingPollDisableAll() { ++pingCmdEngine_g.pollDisables; }
void pingPollConfigWrite(uint16_t handle) { utlPrint(handle, "add ping poll=1 ipaddress=198.18.0.9\r\n"); }
uint32_t pingTriggerHandler(uint32_t, ...) { return 0; }
uint32_t pingGuiPage(uint8_t) { return 0; }
namespace {
int32_t pollExecute_f(cmdContextT *context, const utlCmdRecordT *record)
{
    pingCmdEngine_g.pollRecords.push_back(record->name);
    (void)context;
    return 1;
}
constexpr utlCmdParamT POLL_PARAMS_f[] = {
    {"\004POLL", 0, 0, utlCmdRow::T_DECIMAL, 0, utlCmdRow::REQUIRED, 0, 0, 0, nullptr, nullptr},
    {"", 0, 0, utlCmdRow::T_STRING, 1, 0, 0, 0, 0, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};
}  // namespace
const utlCmdRecordT pingPollAddRecord_g{};
const utlCmdRecordT pingPollSetRecord_g{"set ping poll", POLL_PARAMS_f, nullptr, nullptr, pollExecute_f, nullptr};
const utlCmdRecordT pingPollDeleteRecord_g{};
const utlCmdRecordT pingPollEnableRecord_g{};
const utlCmdRecordT pingPollDisableRecord_g{};
const utlCmdRecordT pingPollResetRecord_g{};
const utlCmdRecordT pingPollShowRecord_g{"show ping poll", POLL_PARAMS_f, nullptr, nullptr, pollExecute_f, nullptr};
// MIB
void pingMibInit() {}
