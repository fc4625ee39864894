// Stage 3 of SNMPv3 messages: a message that failed is counted, logged,
// answered with a Report or dropped; one that passed goes on to the
// processing under view-based access control. Also the message
// processing's counters and the escaping of user names for the log.
#include <cstdio>

#include "log.h"
#include "snmp_agent.h"
#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_notify.h"
#include "snmp_oid.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_stages.h"
#include "snmp_stats.h"
#include "snmp_trap.h"
#include "snmp_usm.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"

snmpMpdStatsT snmpMpdStats_g{};

namespace {

snmpV3AccessFnT accessHandler_f = nullptr;

constexpr uint32_t LOG_TYPE_SECURITY = 11;
constexpr uint32_t LOG_SUBTYPE_SECURITY = 2;
constexpr uint32_t LOG_SEVERITY_SECURITY = 5;
constexpr char TEXT_AUTHENTICATION_FAILED[] =
    "SNMP engine failed to authenticate request from %I:%u for user '%s'";

constexpr uint32_t AUTHENTICATION_FAILURES = SNMP_V3_ERR_UNKNOWN_USER | SNMP_V3_ERR_SECURITY_LEVEL |
                                             SNMP_V3_ERR_UNKNOWN_ENGINE | SNMP_V3_ERR_TIME_WINDOW |
                                             SNMP_V3_ERR_WRONG_DIGEST;

// How a report's msgFlags are set.
enum reportLevelT { REPORT_NO_AUTH, REPORT_REDUCED };

struct reportT {
    uint32_t bits;
    uint32_t oid[10];
    uint32_t oidLength;
    const uint32_t *counter;
    reportLevelT level;
};

const reportT REPORTS_f[] = {
    {SNMP_V3_ERR_ENGINE_DISCOVERY | SNMP_V3_ERR_UNKNOWN_ENGINE,
     {1, 3, 6, 1, 6, 3, 15, 1, 1, 4}, 10, &usmStats_g.unknownEngineIds, REPORT_NO_AUTH},
    {SNMP_V3_ERR_TIME_DISCOVERY | SNMP_V3_ERR_TIME_WINDOW,
     {1, 3, 6, 1, 6, 3, 15, 1, 1, 2}, 10, &usmStats_g.notInTimeWindows, REPORT_REDUCED},
    {SNMP_V3_ERR_UNKNOWN_USER, {1, 3, 6, 1, 6, 3, 15, 1, 1, 3}, 10, &usmStats_g.unknownUserNames,
     REPORT_NO_AUTH},
    {SNMP_V3_ERR_SECURITY_LEVEL, {1, 3, 6, 1, 6, 3, 15, 1, 1, 1}, 10,
     &usmStats_g.unsupportedSecLevels, REPORT_REDUCED},
    {SNMP_V3_ERR_WRONG_DIGEST, {1, 3, 6, 1, 6, 3, 15, 1, 1, 5}, 10, &usmStats_g.wrongDigests,
     REPORT_NO_AUTH},
    {SNMP_V3_ERR_PRIVACY, {1, 3, 6, 1, 6, 3, 15, 1, 1, 6}, 10, &usmStats_g.decryptionErrors,
     REPORT_NO_AUTH},
    {SNMP_V3_ERR_PDU_HANDLER, {1, 3, 6, 1, 6, 3, 11, 2, 1, 3}, 10, &snmpMpdStats_g.unknownPduHandlers,
     REPORT_REDUCED},
    {SNMP_V3_ERR_PARSE, {1, 3, 6, 1, 2, 1, 11, 6}, 8, &snmpCounters_g.snmpInASNParseErrs,
     REPORT_REDUCED},
};

const reportT *reportFind_f(uint32_t bits)
{
    for (const reportT &report : REPORTS_f)
        if ((bits & report.bits) != 0)
            return &report;
    return nullptr;
}

uint8_t reportFlags_f(const snmpRequestT *request, reportLevelT level)
{
    if (level == REPORT_NO_AUTH)
        return 0;
    const usmUserT *user = request->v3.user;
    if (user == nullptr || user->authProtocol == USM_AUTH_NONE)
        return 0;
    return request->v3.msgFlags & SNMP_V3_FLAG_AUTH;
}

// The Report PDU with its one binding, and the scopedPDU around it.
bool reportEncode_f(snmpRequestT *request, const reportT *report)
{
    if (snmpV3BufferGet(request) == nullptr)
        return false;
    snmpV3FieldsT *v3 = &request->v3;
    uint8_t *const end = v3->outData;
    int32_t room = static_cast<int32_t>(end - static_cast<uint8_t *>(request->v3Buffer));
    snmpOidT name{};
    snmpOidSet(&name, report->oid, report->oidLength);
    name.subIds[name.count++] = 0;
    snmpValueT value{};
    value.type = SNMP_TYPE_COUNTER32;
    value.u.integer = static_cast<int32_t>(*report->counter);
    uint8_t *at = snmpBerVarBindEncode(end, &room, &name, &value);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    at = snmpPduHeaderEncode(request, at, end, &room, SNMP_BER_REPORT, 0, 0);
    if (at == nullptr)
        return false;
    v3->outData = at;
    v3->outLength = static_cast<uint32_t>(end - at);
    return snmpV3ScopedPduEncode(request) != 0;
}

void reportSend_f(snmpRequestT *request)
{
    const reportT *report = reportFind_f(request->v3Flags);
    if (report == nullptr) {
        snmpV3SilentDrop(request);
        return;
    }
    request->v3.msgFlags = reportFlags_f(request, report->level);
    if (!reportEncode_f(request, report)) {
        snmpV3SilentDrop(request);
        return;
    }
    request->stage = SNMP_STAGE_V3_BUILD;
    snmpRxQueuePutFirst(request);
}

void authenticationFailureLog_f(const snmpRequestT *request)
{
    char name[SNMP_V3_NAME_ESCAPED_MAX];
    snmpV3NameEscape(request->v3.userName, request->v3.userNameLength, name);
    logMessageGenerate(__FILE__, __LINE__, SNMP_MODULE_ID, LOG_TYPE_SECURITY, LOG_SUBTYPE_SECURITY,
                       LOG_SEVERITY_SECURITY, "", 0, 0, TEXT_AUTHENTICATION_FAILED,
                       request->sourceAddress, 0u, request->sourcePort, name);
}

}  // namespace

void snmpV3RequestProcess(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    if (request->v3Flags != 0)
        snmpV3ErrorProcess(request);
    else if (accessHandler_f != nullptr)
        accessHandler_f(request);
    else
        snmpV3SilentDrop(request);
}

void snmpV3AccessHandlerSet(snmpV3AccessFnT handler)
{
    accessHandler_f = handler;
}

void snmpV3ErrorProcess(snmpRequestT *request)
{
    const uint32_t bits = request->v3Flags;
    if ((bits & SNMP_V3_ERR_PDU_HANDLER) != 0) {
        ++snmpMpdStats_g.unknownPduHandlers;
        // The report names the PDU handler, also for a discovery.
        request->v3Flags = SNMP_V3_ERR_FAILED | SNMP_V3_ERR_PDU_HANDLER;
        if ((bits & SNMP_V3_ERR_ENGINE_DISCOVERY) != 0 || request->v3.contextEngineIdLength == 0)
            reportSend_f(request);
        else
            snmpRequestFree(request);
        return;
    }
    if (request->v3.msgMaxSize > snmpEngineMaxMsgSizeGet())
        request->v3.msgMaxSize = snmpEngineMaxMsgSizeGet();
    if ((bits & (SNMP_V3_ERR_ENGINE_DISCOVERY | SNMP_V3_ERR_TIME_DISCOVERY)) != 0 &&
        (bits & SNMP_V3_ERR_PARSE) == 0) {
        reportSend_f(request);
        return;
    }
    if ((bits & SNMP_V3_ERR_PARSE) != 0) {
        ++snmpCounters_g.snmpInASNParseErrs;
        snmpRequestFree(request);
        return;
    }
    if ((bits & AUTHENTICATION_FAILURES) != 0) {
        authenticationFailureLog_f(request);
        if ((request->v3.msgFlags & SNMP_V3_FLAG_REPORTABLE) != 0)
            reportSend_f(request);
        else
            snmpRequestFree(request);
        // To the SNMPv3 targets only: the community trap hosts hear of
        // failed community checks.
        if (snmpCounters_g.snmpEnableAuthenTraps == SNMP_AUTHEN_TRAPS_ENABLED &&
            snmpTrapPoolCheck() != 0)
            snmpV3TrapSend(nullptr, SNMP_TRAP_AUTHENTICATION_FAILURE, nullptr);
        return;
    }
    if ((bits & SNMP_V3_ERR_MALFORMED) != 0)
        ++snmpMpdStats_g.invalidMsgs;
    if ((bits & SNMP_V3_ERR_SECURITY_MODEL) != 0)
        ++snmpMpdStats_g.unknownSecurityModels;
    if ((bits & SNMP_V3_ERR_PRIVACY) != 0 && (bits & SNMP_V3_ERR_DECRYPTION) != 0) {
        reportSend_f(request);
        return;
    }
    snmpRequestFree(request);
}

void snmpV3NameEscape(const char *name, uint32_t length, char (&out)[SNMP_V3_NAME_ESCAPED_MAX])
{
    uint32_t at = 0;
    for (uint32_t i = 0; name != nullptr && i < length && i < SNMP_V3_USER_NAME_MAX; ++i) {
        const auto octet = static_cast<uint8_t>(name[i]);
        if (octet == '\\') {
            out[at++] = '\\';
            out[at++] = '\\';
        } else if (octet >= 0x20 && octet < 0x7F) {
            out[at++] = static_cast<char>(octet);
        } else {
            std::snprintf(out + at, 5, "\\x%02X", octet);
            at += 4;
        }
    }
    out[at] = '\0';
}

uint32_t snmpUnknownSecurityModelsGet()
{
    return snmpMpdStats_g.unknownSecurityModels;
}

uint32_t snmpInvalidMsgsGet()
{
    return snmpMpdStats_g.invalidMsgs;
}

uint32_t snmpUnknownPduHandlersGet()
{
    return snmpMpdStats_g.unknownPduHandlers;
}

void snmpMpdStatsClear()
{
    snmpMpdStats_g = {};
}
