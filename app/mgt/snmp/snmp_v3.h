// SNMPv3 message processing: the msgGlobalData and scopedPDU layer of the
// request pipeline, the reports, and stage 4, which finishes, protects and
// sends every outgoing SNMPv3 message. Outgoing messages are built
// backwards in the request's v3Buffer; v3.outData and v3.outLength
// describe what is built so far.
#pragma once

#include <cstdint>

#include "snmp_request.h"
#include "snmp_v3tab.h"

// msgFlags.
inline constexpr uint8_t SNMP_V3_FLAG_AUTH = 0x01;
inline constexpr uint8_t SNMP_V3_FLAG_PRIV = 0x02;
inline constexpr uint8_t SNMP_V3_FLAG_REPORTABLE = 0x04;

// Error bits (request->v3Flags). SNMP_V3_ERR_FAILED: no PDU processing.
inline constexpr uint32_t SNMP_V3_ERR_DECRYPTION = 0x00000001;
inline constexpr uint32_t SNMP_V3_ERR_ENGINE_DISCOVERY = 0x00000004;
inline constexpr uint32_t SNMP_V3_ERR_TIME_DISCOVERY = 0x00000008;
inline constexpr uint32_t SNMP_V3_ERR_SECURITY_MODEL = 0x00000010;
inline constexpr uint32_t SNMP_V3_ERR_UNKNOWN_USER = 0x00000020;
inline constexpr uint32_t SNMP_V3_ERR_SECURITY_LEVEL = 0x00000040;
inline constexpr uint32_t SNMP_V3_ERR_MALFORMED = 0x00000080;
inline constexpr uint32_t SNMP_V3_ERR_UNKNOWN_ENGINE = 0x00000100;
inline constexpr uint32_t SNMP_V3_ERR_TIME_WINDOW = 0x00000200;
inline constexpr uint32_t SNMP_V3_ERR_WRONG_DIGEST = 0x00000400;
inline constexpr uint32_t SNMP_V3_ERR_PRIVACY = 0x00000800;
inline constexpr uint32_t SNMP_V3_ERR_PDU_HANDLER = 0x00001000;
// A notification's user: no access entry for its group and level, an OID
// that no family of the notify view covers (an excluded family sets
// SNMP_V3_ERR_AUTHORIZATION).
inline constexpr uint32_t SNMP_V3_ERR_NO_ACCESS_ENTRY = 0x00010000;
inline constexpr uint32_t SNMP_V3_ERR_NOT_IN_VIEW = 0x00040000;
inline constexpr uint32_t SNMP_V3_ERR_AUTHORIZATION = 0x00100000;
inline constexpr uint32_t SNMP_V3_ERR_PARSE = 0x08000000;
inline constexpr uint32_t SNMP_V3_ERR_FAILED = 0x80000000;

inline constexpr uint32_t SNMP_V3_MAX_SIZE_MIN = 484;
// Octets kept free behind an outgoing scopedPDU for its privacy padding.
inline constexpr uint32_t SNMP_V3_PAD_ROOM = 8;

// At agent start: the message processing's and the security model's
// counters cleared, the msgID counter at 0, the privacy salt counter random.
void snmpV3Init();

// Stage 0, after the version: msgGlobalData. 1 decoded, 0 not.
uint32_t snmpV3GlobalDataDecode(snmpRequestT *request);
// Stage 0: msgSecurityParameters of model 3; another model 1..2147483647
// sets error bits 0x80000010 and gives 1; model 0 gives 0.
uint32_t snmpV3SecurityParametersDecode(snmpRequestT *request);
// Stage 1: the security checks and decryption; always 1 (the request goes
// on to stage 2; its failures are error bits).
uint32_t snmpV3SecurityStage(snmpRequestT *request);
// Stage 2: the scopedPDU and the PDU; always 1, failures are error bits.
uint32_t snmpV3PduDecodeStage(snmpRequestT *request);
// Stage 3: a request with error bits is reported or dropped, any other goes
// to the processing under view-based access control. The request is gone
// or queued for stage 4 afterwards.
void snmpV3RequestProcess(snmpRequestT *request);
// The processing under view-based access control that stage 3 hands a
// request to once it passed security; it answers (snmpV3ResponseSend and
// the like) or drops the request. Until one is set, such requests are
// dropped and counted in snmpSilentDrops.
using snmpV3AccessFnT = void (*)(snmpRequestT *request);
void snmpV3AccessHandlerSet(snmpV3AccessFnT handler);
// Counts, logs, reports or drops a request with error bits.
void snmpV3ErrorProcess(snmpRequestT *request);
// Stage 4: finishes the message in v3Buffer (security parameters, header,
// digest) and sends it to the request's source; frees the request. A
// notification (v3.notification) goes from port 161 to its target (the
// request's source address and port) and counts snmpOutTraps, or is held
// until the release of the delayed traps; its user is looked up again by
// name, and the message dropped when the user is gone.
void snmpV3OutgoingSend(snmpRequestT *request);

// The most octets the scopedPDU of an outgoing message may take in the
// clear so that the finished message (header, security parameters at the
// message's level, privacy padding) fits the smaller of the request's
// msgMaxSize and the engine's maximum; 0 when nothing fits.
uint32_t snmpV3ScopedPduRoom(const snmpRequestT *request);
// What of that room the encoded bindings of a Response to the request may
// take: the sum of their snmpVarBindSize.
uint32_t snmpV3BindingsRoom(const snmpRequestT *request);
// The request's outgoing buffer, taken from the pool when it has none, and
// emptied (outData at its end less SNMP_V3_PAD_ROOM); null when the pool
// has none.
uint8_t *snmpV3BufferGet(snmpRequestT *request);
// A PDU (tag, request-id, error-status, error-index and the request's
// bindings, or none when withBindings is false) in front of what v3Buffer
// holds; 1, or 0 when it does not fit the request's msgMaxSize.
uint32_t snmpV3PduEncode(snmpRequestT *request, uint8_t pduTag, uint32_t errorStatus,
                         uint32_t errorIndex, bool withBindings);
// contextEngineID, contextName and the scopedPDU SEQUENCE in front of the
// encoded PDU; 1 or 0.
uint32_t snmpV3ScopedPduEncode(snmpRequestT *request);
// A Response of the request's bindings with the status and index, encrypted
// when the request came encrypted, and queued for stage 4; a request that
// cannot be answered is dropped (counted in snmpSilentDrops).
void snmpV3ResponseSend(snmpRequestT *request, uint32_t errorStatus, uint32_t errorIndex);
// The received scopedPDU answered with its PDU tag, error-status and
// error-index octets replaced (encoded afresh when they are not one octet
// each), queued for stage 4 like snmpV3ResponseSend.
void snmpV3ResponseInPlaceSend(snmpRequestT *request, uint32_t errorIndex, uint32_t errorStatus,
                               uint8_t pduTag);
// Counts snmpSilentDrops and frees the request.
void snmpV3SilentDrop(snmpRequestT *request);
// The next msgID of an outgoing notification: the low 15 bits of boots
// shifted left 16, plus a counter that runs 1..32766; at most 2147450878.
uint32_t snmpV3MsgIdNext();

// The user name as a log line shows it: printable ASCII as it is, a
// backslash as "\\", any other octet as "\xNN"; room for 4 x 32 + 1.
inline constexpr uint32_t SNMP_V3_NAME_ESCAPED_MAX = 4 * SNMP_V3_USER_NAME_MAX + 1;
void snmpV3NameEscape(const char *name, uint32_t length, char (&out)[SNMP_V3_NAME_ESCAPED_MAX]);

// The message processing's counters (snmpMPDStats).
struct snmpMpdStatsT {
    uint32_t unknownSecurityModels;
    uint32_t invalidMsgs;
    uint32_t unknownPduHandlers;
};
extern snmpMpdStatsT snmpMpdStats_g;
uint32_t snmpUnknownSecurityModelsGet();
uint32_t snmpInvalidMsgsGet();
uint32_t snmpUnknownPduHandlersGet();
void snmpMpdStatsClear();
